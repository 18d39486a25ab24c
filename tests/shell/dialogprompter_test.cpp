// The real file dialog behind the prompter: what it offers before the user types anything.
#include "support/modaldriver.h"
#include "support/tempprogramfolder.h"
#include "uikit/prompter.h"

#include <QFileDialog>
#include <QLineEdit>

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

} // namespace
