// The real file dialog behind the prompter: what it offers before the user types anything.
#include "support/modaldriver.h"
#include "support/tempprogramfolder.h"
#include "uikit/prompter.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace {

TEST(DialogPrompter, SaveOffersAFolderWithoutANameAndAFileByItsName)
{
    testsupport::TempProgramFolder folder;
    ASSERT_TRUE(folder.writeFile("clip.avi", "x"));
    const struct
    {
        QString preset;
        QString name; // in the name field (the filter may give the extension its own case)
        QString dir;  // the folder shown
    } rows[] = {
        {folder.filePath("."), "", folder.filePath(".")},
        {folder.filePath("clip.avi"), "clip.avi", folder.filePath(".")},
    };
    uikit::DialogPrompter prompter;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.preset.toStdString());
        QString name = "not read";
        QString dir;
        testsupport::whenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(edit, nullptr);
            name = edit->text();
            dir = dialog->directory().absolutePath();
            dialog->reject();
        });
        EXPECT_FALSE(prompter.saveFileName(nullptr, "Save Video File", row.preset, {"AVI File (*.AVI *.avi)"}, 0));
        EXPECT_EQ(name.toLower(), row.name);
        EXPECT_EQ(QDir(dir).canonicalPath(), QDir(row.dir).canonicalPath());
    }
}

// Types `name` into the save dialog that opens next and accepts it.
void typeName(const QString& name, std::function<void()> next = {})
{
    testsupport::whenModal([name, next](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText(name);
        if (next)
            next();
        static_cast<QDialog*>(dialog)->accept(); // the file dialog's own accept reads the name field
    });
}

TEST(DialogPrompter, ADefaultSuffixIsAddedToTheNameTypedAndTheQuestionIsAboutThatName)
{
    testsupport::TempProgramFolder folder;
    ASSERT_TRUE(folder.writeFile("Old.Luz", "x"));
    ASSERT_TRUE(folder.writeFile("Old.bak", "x"));
    const QStringList filters{"Lumora Organizer File (*.Luz *.luz *.LUZ)"};
    uikit::DialogPrompter prompter;
    const struct
    {
        QString typed, used;
    } rows[] = {{"May", "May.Luz"}, {"May.luz", "May.luz"}, {"May.bak", "May.bak.Luz"}, {"Old.bak", "Old.bak.Luz"}};
    for (const auto& row : rows) {
        typeName(row.typed);
        const auto choice = prompter.saveFileName(nullptr, "Save", folder.path(), filters, 0, {"Luz"});
        ASSERT_TRUE(choice.has_value()) << row.typed.toStdString();
        EXPECT_EQ(QFileInfo(choice->path).fileName(), row.used);
    }
    // "Old" names Old.Luz, which exists: the question names it; No brings the dialog back.
    QString asked;
    typeName("Old", [&] {
        testsupport::whenModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            asked = box->text();
            testsupport::whenModal([](QWidget* again) { qobject_cast<QDialog*>(again)->reject(); });
            box->button(QMessageBox::No)->click();
        });
    });
    EXPECT_FALSE(prompter.saveFileName(nullptr, "Save", folder.path(), filters, 0, {"Luz"}));
    EXPECT_TRUE(asked.startsWith("Old.Luz already exists")) << asked.toStdString();
    // Without confirmation the caller asks: no question.
    typeName("Old");
    const auto quiet = prompter.saveFileName(nullptr, "Save", folder.path(), filters, 0, {"Luz", false});
    ASSERT_TRUE(quiet.has_value());
    EXPECT_EQ(QFileInfo(quiet->path).fileName(), "Old.Luz");
}

} // namespace
