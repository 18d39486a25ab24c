/*
 * Implements the prompter with real modal dialogs. Message boxes map to the three notice methods,
 * and a colour dialog backs the colour picker. A shared helper runs both file dialogs. The save
 * dialog can add a default suffix and then asks its own overwrite question, reopening until the
 * user accepts a name or cancels.
 */
#include "uikit/prompter.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace uikit {

bool DialogPrompter::askYesNo(QWidget* parent, const QString& caption, const QString& text)
{
    // The question uses the information icon; exec returns the button pressed, and closing the box
    // counts as No.
    QMessageBox box(QMessageBox::Information, caption, text, QMessageBox::Yes | QMessageBox::No, parent);
    return box.exec() == QMessageBox::Yes;
}

void DialogPrompter::inform(QWidget* parent, const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Information, caption, text, QMessageBox::Ok, parent);
    box.exec();
}

void DialogPrompter::warn(QWidget* parent, const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Ok, parent);
    box.exec();
}

std::optional<QColor> DialogPrompter::pickColor(QWidget* parent, const QColor& initial)
{
    // An invalid colour means the user cancelled.
    const QColor c = QColorDialog::getColor(initial, parent);
    if (!c.isValid())
        return std::nullopt;
    return c;
}

namespace {

std::optional<FileChoice> runFileDialog(QFileDialog& dialog, const QStringList& filters, int filterIndex)
{
    dialog.setNameFilters(filters);
    // An index outside the filter list leaves the dialog's own first filter selected.
    if (filterIndex >= 0 && filterIndex < filters.size())
        dialog.selectNameFilter(filters[filterIndex]);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // The index is -1 when the selected filter is not in the list, for example when the list is
    // empty.
    return FileChoice{dialog.selectedFiles().first(), int(filters.indexOf(dialog.selectedNameFilter()))};
}

} // namespace

std::optional<FileChoice> DialogPrompter::openFileName(QWidget* parent, const QString& title, const QString& folder,
                                                       const QStringList& filters, int filterIndex)
{
    QFileDialog dialog(parent, title, folder);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    return runFileDialog(dialog, filters, filterIndex);
}

QString withDefaultSuffix(const QString& path, const QString& suffix)
{
    // With the suffix "Luz", "scan.luz" stays as it is and "scan" becomes "scan.Luz"; an empty
    // suffix leaves every path unchanged.
    if (suffix.isEmpty() || path.endsWith('.' + suffix, Qt::CaseInsensitive))
        return path;
    return path + '.' + suffix;
}

std::optional<FileChoice> DialogPrompter::saveFileName(QWidget* parent, const QString& title, const QString& presetPath,
                                                       const QStringList& filters, int filterIndex,
                                                       const SaveNameOptions& options)
{
    QFileDialog dialog(parent, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // With a suffix to add, the dialog's own question would be about the name typed, not the
    // name used: the question is asked here instead.
    const bool ownQuestion = !options.defaultSuffix.isEmpty();
    // The dialog asks about overwriting only when it has no suffix to add and the caller wants the
    // question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, ownQuestion || !options.confirmOverwrite);
    // A folder alone is where to look, not a name to offer.
    if (QFileInfo(presetPath).isDir())
        dialog.setDirectory(presetPath);
    else
        dialog.selectFile(presetPath);
    // The loop reopens the dialog after a No, so the user can type another name.
    for (;;) {
        auto choice = runFileDialog(dialog, filters, filterIndex);
        if (!choice || !ownQuestion)
            return choice;
        // The question below must be about this final name, not the one the user typed.
        choice->path = withDefaultSuffix(choice->path, options.defaultSuffix);
        if (!options.confirmOverwrite || !QFileInfo::exists(choice->path))
            return choice;
        QMessageBox box(QMessageBox::Warning, title,
                        QFileInfo(choice->path).fileName() + " already exists.\nDo you want to replace it?",
                        QMessageBox::Yes | QMessageBox::No, parent);
        if (box.exec() == QMessageBox::Yes)
            return choice;
        // The dialog reopens with the suffixed name, so the user sees the name that was refused.
        dialog.selectFile(choice->path);
    }
}

// This is the default for every prompter, and DialogPrompter uses it because it does not override
// it.
std::optional<QString> Prompter::chooseFolder(QWidget* parent, const QString& title, const QString& folder)
{
    // Cancelling returns an empty string.
    const QString chosen = QFileDialog::getExistingDirectory(parent, title, folder);
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

} // namespace uikit
