#pragma once

#include "core/globals.h"
#include "core/tabports.h"
#include "media/model/printlayout.h"

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <functional>
#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QGroupBox;

namespace media {

// "Print Pictures and Images": one picture on one page, with a title above it and a one-line
// description, sized and placed on a small page preview that prints in the same proportions.
class TPrintImg1 : public QDialog, public core::CommandProvider
{
    Q_OBJECT
public:
    explicit TPrintImg1(core::TGlobals& g, QWidget* parent = nullptr);
    ~TPrintImg1() override;

    // The printer OK prints on (the one "Printer Setup" set up); null gives the dialog its own.
    std::function<QPrinter*()> printerSource;
    // Where the page goes when no printer is installed: a PDF file the user names (empty: cancel).
    std::function<QString()> choosePdfFile;
    // Shows a help page of the program.
    std::function<void(const QString& page)> showHelp;

    // core::CommandProvider: "Print File" and the toolbar's Print show this window.
    void attachCommands(QObject* mainWindow) override;

    void OpenImage1(const QString& path);
    void SetupImage();
    void PrintPicture();
    // The printer OK prints on.
    QPrinter* printer();

    void HScrollBarChange(int position);
    void VScrollBarChange(int position);

    // Designer names.
    QFrame* Panel1 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr; // title in the preview
    QLabel* Label2 = nullptr; // description in the preview
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* TFontBtn = nullptr;
    QPushButton* TextClrBtn = nullptr;
    QPushButton* DFontBtn = nullptr;
    QPushButton* DClrBtn = nullptr;
    QGroupBox* RDSIZEPOS = nullptr;
    QRadioButton* SizeRadio = nullptr;
    QRadioButton* PositionRadio = nullptr;
    QScrollBar* HScrollBar = nullptr;
    QScrollBar* VScrollBar = nullptr;
    QPushButton* OKBtn1 = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

    const QImage& picture() const { return m_picture; }
    printlayout::PrintJob job() const;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void InitColors();
    void placeDescription();
    void chooseFont(bool title);
    void chooseColour(bool title);
    printlayout::ScrollMode mode() const;

    core::TGlobals& m_g;
    QImage m_picture;
    int m_h0 = 0;
    int m_v0 = 0;
    QColor m_titleColour = Qt::black;
    QColor m_descriptionColour = Qt::black;
    QPointer<QObject> m_main;
    std::unique_ptr<QPrinter> m_ownPrinter;
};

} // namespace media
