#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace uikit {

// A file chosen in a file dialog and the filter row that was in force.
struct FileChoice
{
    QString path;
    int filterIndex = 0;
};

// How a save dialog treats the name typed. With a default suffix (no dot: "Luz"), a name that
// does not end in it (in any case) gets it, and the question about replacing an existing file
// is about that name; without confirmation the caller asks its own questions.
struct SaveNameOptions
{
    QString defaultSuffix;
    bool confirmOverwrite = true;
};

// Message boxes and standard pickers the forms use. The program shows real dialogs; tests
// put in a scripted prompter so that no modal dialog is left open.
class Prompter
{
public:
    virtual ~Prompter() = default;
    // A question with Yes and No; true for Yes.
    virtual bool askYesNo(QWidget* parent, const QString& caption, const QString& text) = 0;
    // A notice with the information icon and an OK button.
    virtual void inform(QWidget* parent, const QString& caption, const QString& text) = 0;
    // A failure with the warning icon and an OK button.
    virtual void warn(QWidget* parent, const QString& caption, const QString& text) = 0;
    // The platform's colour picker preset to `initial`; nullopt when cancelled.
    virtual std::optional<QColor> pickColor(QWidget* parent, const QColor& initial) = 0;
    // File dialogs; `filters` are Qt filter strings, `filterIndex` the row preselected.
    virtual std::optional<FileChoice> openFileName(QWidget* parent, const QString& title, const QString& folder,
                                                   const QStringList& filters, int filterIndex) = 0;
    virtual std::optional<FileChoice> saveFileName(QWidget* parent, const QString& title, const QString& presetPath,
                                                   const QStringList& filters, int filterIndex,
                                                   const SaveNameOptions& options = {}) = 0;
    // The folder picker opened at `folder`; nullopt when cancelled. The platform's dialog unless
    // a prompter scripts it.
    virtual std::optional<QString> chooseFolder(QWidget* parent, const QString& title, const QString& folder);
};

class DialogPrompter : public Prompter
{
public:
    bool askYesNo(QWidget* parent, const QString& caption, const QString& text) override;
    void inform(QWidget* parent, const QString& caption, const QString& text) override;
    void warn(QWidget* parent, const QString& caption, const QString& text) override;
    std::optional<QColor> pickColor(QWidget* parent, const QColor& initial) override;
    std::optional<FileChoice> openFileName(QWidget* parent, const QString& title, const QString& folder,
                                           const QStringList& filters, int filterIndex) override;
    std::optional<FileChoice> saveFileName(QWidget* parent, const QString& title, const QString& presetPath,
                                           const QStringList& filters, int filterIndex,
                                           const SaveNameOptions& options = {}) override;
};

// `path` ending in "." + suffix, compared ignoring case: added when it does not.
QString withDefaultSuffix(const QString& path, const QString& suffix);

// The caption of the program's notices and questions.
inline const QString kAppTitle = QStringLiteral("Lumora");

} // namespace uikit
