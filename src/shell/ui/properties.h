#pragma once

#include "shell/model/fileproperties.h"

#include <QDialog>
#include <array>
#include <functional>

class QLabel;
class QPushButton;

namespace shell {

// "File Properties": a picture's nine values as the imaging engine reads them from the
// file, or the size on disk of any other file.
class TProperties1 : public QDialog
{
    Q_OBJECT
public:
    struct Host
    {
        std::function<void(QWidget*)> applyColors;
        std::function<void(const QString&)> showHelp;
        std::function<QString()> currentFile;
    };

    explicit TProperties1(Host host, QWidget* parent = nullptr);

    // Fills the window for `path`.
    void SetupImageProperties(const QString& path);

    QLabel* Label19 = nullptr;         // the file's path
    std::array<QLabel*, 9> Captions{}; // Label1 .. Label9
    std::array<QLabel*, 9> Values{};   // Label10 .. Label18
    QLabel* NoteLabel = nullptr;
    QLabel* PhotoLabel = nullptr; // date taken, camera, dimensions, profile of a photo
    QPushButton* OKBtn1 = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    Host m_host;
};

} // namespace shell
