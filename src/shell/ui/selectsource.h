#pragma once

#include "platform/api/scanner.h"

#include <QDialog>
#include <functional>

class QLabel;
class QListWidget;
class QPushButton;

namespace core {
struct TGlobals;
}

namespace shell {

// "Twain Select Source": the scanners and cameras SANE finds, vendor and model with the device
// name below. Listing runs on the scanner's thread; the window says "Looking for Scanners..."
// meanwhile. OK keeps the choice in "Scanner.Ini".
class TSelectSource1 : public QDialog
{
    Q_OBJECT
public:
    TSelectSource1(core::TGlobals& g, platform::Scanner& scanner, QWidget* parent = nullptr);

    // Shows the window (not blocking) and starts listing.
    void start();
    QString chosenDevice() const;

    // Called when listing found nothing (or failed, with SANE's text); the window closes.
    std::function<void(const QString& error)> onNoDevice;
    // Called when the choice could not be written.
    std::function<void(const QString& path)> onNotKept;

    QLabel* StatusLabel = nullptr;
    QListWidget* ListBox1 = nullptr;
    QPushButton* OKBtn1 = nullptr;
    QPushButton* CancelBtn1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void devicesListed(const QList<platform::ScannerDevice>& devices, const QString& error);
    void OKBtn1Click();

    core::TGlobals& m_g;
    platform::Scanner& m_scanner;
    bool m_listing = false;
};

} // namespace shell
