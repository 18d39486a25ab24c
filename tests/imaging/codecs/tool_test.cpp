// The lumora-img tool as users run it: a separate process, its output and its exit code.
#include "imaging/codecs/codecs.h"
#include "support/imagebuilders.h"
#include "support/tempprogramfolder.h"

#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

struct ToolRun
{
    int exitCode = -1;
    QString out, err;
};

ToolRun runTool(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(LUMORA_IMG_PATH), args);
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

TEST(LumoraImg, InfoPrintsTheFileInformation)
{
    testsupport::TempProgramFolder dir;
    ASSERT_TRUE(imaging::saveImage(testsupport::photoLike(40, 30), dir.filePath("p.bmp")));
    const ToolRun r = runTool({"info", dir.filePath("p.bmp")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QRegularExpression("Format:\\s+Windows Bitmap \\(code 6\\)"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QRegularExpression("Width:\\s+40\\n"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QRegularExpression("Bits per pixel:\\s+24\\n"))) << r.out.toStdString();
}

TEST(LumoraImg, ConvertWritesTheFormatDepthAndQualityAsked)
{
    testsupport::TempProgramFolder dir;
    ASSERT_TRUE(imaging::saveImage(testsupport::photoLike(40, 30), dir.filePath("p.png")));
    ToolRun r = runTool({"convert", dir.filePath("p.png"), dir.filePath("p.out"), "--format", "PCX", "--bits", "8"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    imaging::FileInfo info;
    ASSERT_TRUE(imaging::getFileInfo(dir.filePath("p.out"), info));
    EXPECT_EQ(info.formatCode, imaging::FormatCode::Pcx);
    EXPECT_EQ(info.bitsPerPixel, 8);

    r = runTool({"convert", dir.filePath("p.png"), dir.filePath("q.jpg"), "--quality", "99"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    r = runTool({"convert", dir.filePath("p.png"), dir.filePath("b.jpg"), "--quality", "0"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_LT(dir.readFile("q.jpg").size(), dir.readFile("b.jpg").size());
}

TEST(LumoraImg, BadInputGivesAMessageAndANonZeroExit)
{
    testsupport::TempProgramFolder dir;
    ASSERT_TRUE(imaging::saveImage(testsupport::photoLike(8, 8), dir.filePath("p.png")));
    const struct
    {
        QStringList args;
        int exitCode;
        const char* words;
    } cases[] = {
        {{}, 2, "Usage"},
        {{"frobnicate"}, 2, "Unknown command"},
        {{"info"}, 2, "Usage"},
        {{"info", dir.filePath("missing.png")}, 1, "does not exist"},
        {{"convert", dir.filePath("p.png")}, 2, "input and an output"},
        {{"convert", dir.filePath("p.png"), dir.filePath("o.bmp"), "--bits", "12"}, 2, "--bits"},
        {{"convert", dir.filePath("p.png"), dir.filePath("o.bmp"), "--quality", "abc"}, 2, "--quality"},
        {{"convert", dir.filePath("p.png"), dir.filePath("o.bmp"), "--format", "NOPE"}, 2, "NOPE"},
        {{"convert", dir.filePath("p.png"), dir.filePath("o.bmp"), "--wat", "1"}, 2, "Unknown option"},
        {{"convert", dir.filePath("p.png"), dir.filePath("o.fpx")}, 1, "cannot be written"},
    };
    for (const auto& c : cases) {
        const ToolRun r = runTool(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.words)))
            << c.args.join(' ').toStdString() << ": " << r.err.toStdString();
    }
}

TEST(LumoraImg, HelpNamesEveryCommand)
{
    const ToolRun r = runTool({"help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.contains("info FILE"));
    EXPECT_TRUE(r.out.contains("convert IN OUT"));
    const ToolRun one = runTool({"help", "convert"});
    EXPECT_EQ(one.exitCode, 0);
    EXPECT_TRUE(one.out.contains("--quality"));
}

} // namespace
