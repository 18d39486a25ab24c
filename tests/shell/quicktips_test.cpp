/*
 * Checks the quick tips model against tips files written to a temporary folder. GetTips loads a
 * file and reports why it could not, and count gives the number of tips. start picks a topic and
 * rewinds to its first tip, and each SetTips call returns the next tip's lines. Calls run in that
 * order: GetTips, then start, then SetTips. The last case loads the tips file shipped in the
 * assets folder.
 */
#include "shell/model/quicktips.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using shell::QuickTips;

namespace {

// Writes `bytes` as the tips file in `dir` and returns its path, or an empty string if the file
// cannot be opened or is written short.
QString writeTips(const QTemporaryDir& dir, const QByteArray& bytes)
{
    // The name is fixed, so each call in one folder replaces the previous file, and later asserts
    // can compare against that same path.
    const QString path = dir.filePath("StartTip.Txt");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return {};
    return path;
}

} // namespace

TEST(QuickTips, PagesThroughTheTipsOnce)
{
    QTemporaryDir dir;
    // A final line end adds no tip; the second tip is Windows-1252 ("\xE9" is e acute).
    const QString path = writeTips(dir, "First line|second line\r\nCaf\xE9 tip\r\nLast\r\n");
    QuickTips tips;
    QString message;
    ASSERT_TRUE(tips.GetTips(path, &message)) << message.toStdString();
    // Three CRLF-ended lines give three tips.
    EXPECT_EQ(tips.count(), 3);

    // Topic 0 has an empty caption and runs through every tip from the first.
    tips.start(0);
    EXPECT_EQ(tips.caption(), "");
    // A '|' inside a tip's line splits it into separate memo lines.
    EXPECT_EQ(tips.SetTips(), QStringList({"First line", "second line"}));
    EXPECT_EQ(tips.SetTips(), QStringList({QString::fromUtf8("Caf\u00e9 tip")}));
    EXPECT_EQ(tips.SetTips(), QStringList({"Last"}));
    EXPECT_EQ(tips.SetTips(), QStringList()); // Next after the last: an empty memo
    // Once past the last tip, it stays empty.
    EXPECT_EQ(tips.SetTips(), QStringList());

    tips.start(0); // the window shown again
    // start rewinds to the first tip even after the end was reached.
    EXPECT_EQ(tips.SetTips(), QStringList({"First line", "second line"}));
}

TEST(QuickTips, ATopicWrapsInItsRange)
{
    QTemporaryDir dir;
    QByteArray bytes;
    for (int i = 1; i <= 31; ++i)
        bytes += "tip " + QByteArray::number(i) + "\r\n";
    QuickTips tips;
    ASSERT_TRUE(tips.GetTips(writeTips(dir, bytes), nullptr));

    // Each case picks a topic and lists what successive SetTips calls return.
    struct Case
    {
        int topic;
        QStringList shown; // tips shown by successive Next presses
    } cases[] = {
        {2, {"tip 10", "tip 10", "tip 10"}},
        {5, {"tip 22", "tip 23", "tip 22"}},
        {7, {"tip 25", "tip 26", "tip 27", "tip 28", "tip 29", "tip 30", "tip 31", "tip 25"}},
        {8, {"tip 1", "tip 2"}}, // no such topic: every tip
    };
    // With 31 tips, topic 2 covers only tip 10, topic 5 covers tips 22–23, and topic 7 covers tips
    // 25–31. Each wraps back to its own first tip. Topic 8 falls back to every tip from tip 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.topic);
        tips.start(c.topic);
        for (const QString& expected : c.shown)
            EXPECT_EQ(tips.SetTips(), QStringList({expected}));
    }
    tips.start(4);
    EXPECT_EQ(tips.caption(), "Getting Started with Creating and Playing Slide Shows.");

    // A short file ends a topic at its last tip.
    ASSERT_TRUE(
        tips.GetTips(writeTips(dir, "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\ni\r\nj\r\nk\r\nl\r\nm\r\n"), nullptr));
    // With 13 tips, topic 4 starts at tip 12 ("l") and is cut at tip 13 ("m"), the file's last, so
    // the third call wraps back to "l".
    tips.start(4);
    EXPECT_EQ(tips.SetTips(), QStringList({"l"}));
    EXPECT_EQ(tips.SetTips(), QStringList({"m"}));
    EXPECT_EQ(tips.SetTips(), QStringList({"l"}));
}

TEST(QuickTips, AFileThatCannotBeReadIsNamed)
{
    QTemporaryDir dir;
    QuickTips tips;
    QString message;
    const QString missing = dir.filePath("StartTip.Txt");
    // A missing file and a folder both give the "could not be read" message with the path as
    // passed.
    EXPECT_FALSE(tips.GetTips(missing, &message));
    EXPECT_EQ(message, "The quick tips file " + missing + " could not be read.");
    EXPECT_FALSE(tips.GetTips(dir.path(), &message)); // a folder
    EXPECT_EQ(message, "The quick tips file " + dir.path() + " could not be read.");
    // An empty file lands at the same path as `missing`, so that path is named in the "holds no
    // tips" message.
    EXPECT_FALSE(tips.GetTips(writeTips(dir, ""), &message));
    EXPECT_EQ(message, "The quick tips file " + missing + " holds no tips.");
    // After a load that held no tips, count is 0.
    EXPECT_EQ(tips.count(), 0);
}

TEST(QuickTips, TheShippedFile)
{
    // The path is built from the test's source folder, so it does not depend on the working
    // directory.
    const QString path = QStringLiteral(QT_TESTCASE_SOURCEDIR "/../../assets/StartTip.Txt");
    QuickTips tips;
    QString message;
    ASSERT_TRUE(tips.GetTips(path, &message)) << message.toStdString();
    ASSERT_EQ(tips.count(), 31);
    tips.start(0);
    for (int i = 1; i <= 31; ++i) {
        const QStringList lines = tips.SetTips();
        ASSERT_FALSE(lines.isEmpty());
        for (const QString& line : lines)
            EXPECT_FALSE(line.trimmed().isEmpty()) << "tip " << i;
    }
}
