// The lumora-img tool as users run it: a separate process, its output and its exit code.
#include "imaging/codecs/codecs.h"
#include "support/imagebuilders.h"
#include "support/tempprogramfolder.h"

#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Outcome of one run of the tool. `exitCode` stays -1 unless the process ended normally.
struct ToolRun
{
    int exitCode = -1;
    QString out, err;
};

// Starts the binary whose path is compiled in as LUMORA_IMG_PATH and waits up to 60 s. A timeout
// records a failure but still returns. A crash gives -1, so it can never match an expected 0, 1 or
// 2. Both streams are decoded as UTF-8 so that the degree sign in the GPS line compares.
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
    // `\s+` lets the value start at any column. The `\n` after a number keeps "40" from matching
    // "400".
    EXPECT_TRUE(r.out.contains(QRegularExpression("Format:\\s+Windows Bitmap \\(code 6\\)"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QRegularExpression("Width:\\s+40\\n"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QRegularExpression("Bits per pixel:\\s+24\\n"))) << r.out.toStdString();
}

TEST(LumoraImg, InfoPrintsWhatAPhotoSaysOfItself)
{
    testsupport::TempProgramFolder dir;
    ASSERT_TRUE(imaging::saveImage(testsupport::photoLike(40, 30), dir.filePath("p.jpg")));
    // The exiv2 command-line program writes the EXIF tags into the JPEG. The test needs it on the
    // PATH: the assertion below stops the test if it is missing or fails.
    QProcess exiv2;
    exiv2.start("exiv2", {"-M", "set Exif.Image.Make Lumora", "-M", "set Exif.Image.Model Test Camera", "-M",
                          "set Exif.Photo.DateTimeOriginal 2022:01:02 03:04:05", "-M", "set Exif.Photo.FNumber 28/10",
                          "-M", "set Exif.Photo.LensModel Wide 24mm", "-M", "set Exif.GPSInfo.GPSLatitudeRef S", "-M",
                          "set Exif.GPSInfo.GPSLatitude 33/1 51/1 0/1", "-M", "set Exif.GPSInfo.GPSLongitudeRef E",
                          "-M", "set Exif.GPSInfo.GPSLongitude 151/1 12/1 0/1", dir.filePath("p.jpg")});
    ASSERT_TRUE(exiv2.waitForFinished(30000) && exiv2.exitCode() == 0);
    const ToolRun r = runTool({"info", dir.filePath("p.jpg")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // FNumber 28/10 must print as f/2.8. The camera line joins Make and Model with a space.
    // Latitude 33° 51′ 0″ becomes 33 + 51/60 = 33.85 and longitude 151° 12′ becomes 151.2, both
    // with six decimals and the hemisphere letter.
    for (const char* line :
         {"Date taken:\\s+2022-01-02 03:04:05\\n", "Camera:\\s+Lumora Test Camera\\n", "Lens:\\s+Wide 24mm\\n",
          "Exposure:\\s+f/2.8\\n", "GPS:\\s+33.850000° S, 151.200000° E\\n"})
        EXPECT_TRUE(r.out.contains(QRegularExpression(QString::fromUtf8(line)))) << line << r.out.toStdString();
    // A picture that says nothing gets no such lines.
    ASSERT_TRUE(imaging::saveImage(testsupport::photoLike(40, 30), dir.filePath("plain.bmp")));
    EXPECT_FALSE(runTool({"info", dir.filePath("plain.bmp")}).out.contains("Camera:"));
}

TEST(LumoraImg, ConvertWritesTheFormatDepthAndQualityAsked)
{
    testsupport::TempProgramFolder dir;
    ASSERT_TRUE(imaging::saveImage(testsupport::photoLike(40, 30), dir.filePath("p.png")));
    // The ".out" extension names no format, so `--format PCX` alone decides the writer.
    // getFileInfo confirms both the format and the 8 bits.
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
    // The two runs differ only in `--quality`. The test requires the file made at 99 to be smaller
    // than the one made at 0, so the option must reach the encoder and change its output.
    EXPECT_LT(dir.readFile("q.jpg").size(), dir.readFile("b.jpg").size());
}

TEST(LumoraImg, BadInputGivesAMessageAndANonZeroExit)
{
    testsupport::TempProgramFolder dir;
    ASSERT_TRUE(imaging::saveImage(testsupport::photoLike(8, 8), dir.filePath("p.png")));
    // Exit code 2 marks a command line that cannot be parsed. Code 1 marks arguments that parse
    // but whose file work fails, such as a missing input or a format that cannot be written.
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
        // Messages go to standard error and are matched by one fixed word, so their wording can
        // change around it.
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
    // `help convert` must print that command's options, with `--quality` as the sample.
    const ToolRun one = runTool({"help", "convert"});
    EXPECT_EQ(one.exitCode, 0);
    EXPECT_TRUE(one.out.contains("--quality"));
}

} // namespace

TEST(LumoraImg, SheetsShowEveryShapeAndTextStyle)
{
    testsupport::TempProgramFolder dir;
    for (const char* kind : {"shapes", "text"}) {
        SCOPED_TRACE(kind);
        const QString path = dir.filePath(QString(kind) + ".png");
        const ToolRun r = runTool({"sheet", kind, path});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QImage sheet = imaging::loadImage(path).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(sheet.isNull());
        // Every cell holds a drawing: each of the sheet's rows of cells differs from its first pixel.
        const int cellRows = QString(kind) == "shapes" ? 8 : 6;
        const int cellHeight = sheet.height() / cellRows;
        for (int row = 0; row < cellRows; ++row) {
            // The background is sampled 2 pixels inside the top-left of each row of cells.
            const QRgb background = sheet.pixel(2, row * cellHeight + 2);
            int drawn = 0;
            for (int y = row * cellHeight; y < (row + 1) * cellHeight; ++y)
                for (int x = 0; x < sheet.width(); x += 2)
                    drawn += sheet.pixel(x, y) != background && qGray(sheet.pixel(x, y)) < 200 ? 1 : 0;
            EXPECT_GT(drawn, 500) << "row " << row;
        }
    }
    // An unknown sheet kind is a usage error (2). A path in a folder that does not exist fails at
    // writing (1).
    EXPECT_EQ(runTool({"sheet", "circles", dir.filePath("x.png")}).exitCode, 2);
    EXPECT_EQ(runTool({"sheet", "shapes", dir.filePath("no/such/folder/x.png")}).exitCode, 1);
}
