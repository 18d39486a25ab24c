/*
 * Pins the extension classifier and the filter table of the file list and dialogs to fixed
 * expectations. Each test walks a table of inputs and compares every result field, so a change to
 * the lists in core shows up as a named failing case. The cases show that classification wants a
 * leading dot and upper case: ".jpg", "JPG", "" and "." all come out as Other.
 */
#include "core/filekinds.h"

#include <gtest/gtest.h>

using namespace core;

TEST(ClassifyExtension, SortsExtensionsIntoKinds)
{
    // Kind maps onto the FileClass flags: Audio and Video both set IsMedia, and Document and
    // WebDocument both set IsDocument. For example, ".HTM" expects IsDocument and IsWebDocument
    // true and the other four flags false.
    enum Kind { Other, Picture, Audio, Video, Document, WebDocument };
    struct Case
    {
        const char* ext;
        Kind kind;
    } const cases[] = {
        {".JPG", Picture},  {".TIFF", Picture}, {".RAW", Picture},     {".WMA", Video},       {".CDA", Video},
        {".WAV", Audio},    {".M3U", Audio},    {".AVI", Video},       {".VOB", Video},       {".DAT", Document},
        {".TXT", Document}, {".WPS", Document}, {".HTM", WebDocument}, {".DOC", WebDocument}, {".PDF", WebDocument},
        {".ZIP", Other},    {".DIC", Other},    {".COM", Other},       {".jpg", Other},       {"JPG", Other},
        {"", Other},        {".", Other},       {".HEIC", Picture},    {".AVIF", Picture},    {".JXL", Picture},
        {".DNG", Picture},  {".CR3", Picture},  {".NEF", Picture},     {".heic", Other},
    };
    for (const auto& c : cases) {
        // Names the extension in any failure inside this loop, since all the cases share the same
        // EXPECT lines.
        SCOPED_TRACE(c.ext);
        const FileClass f = ClassifyExtension(c.ext);
        EXPECT_EQ(f.IsPicture, c.kind == Picture);
        EXPECT_EQ(f.IsMedia, c.kind == Audio || c.kind == Video);
        EXPECT_EQ(f.IsAudio, c.kind == Audio);
        EXPECT_EQ(f.IsVideo, c.kind == Video);
        EXPECT_EQ(f.IsDocument, c.kind == Document || c.kind == WebDocument);
        EXPECT_EQ(f.IsWebDocument, c.kind == WebDocument);
    }
}

TEST(ClassifyExtension, ListsHaveTheirFixedSizesAndEveryEntryClassifies)
{
    // The three list sizes are fixed counts, so adding or dropping an extension must change these
    // numbers as well.
    EXPECT_EQ(PictureExtensions().size(), 52u);
    EXPECT_EQ(MediaExtensions().size(), 25u);
    EXPECT_EQ(DocumentExtensions().size(), 23u);
    // Every listed picture extension, with a dot put in front, must classify as a picture, which
    // keeps the list and the classifier in step.
    for (const QString& e : PictureExtensions())
        EXPECT_TRUE(ClassifyExtension("." + e).IsPicture) << e.toStdString();
}

TEST(FilterTable, RowsAsTheFileListAndDialogsUseThem)
{
    EXPECT_EQ(FilterDescriptions()[30], QString("Miscellaneous 1 bit (MAC,IMG,MSP,ICA,CAL) "));
    EXPECT_EQ(FilterPatterns()[7], QString("*.GIF;*.TIF;*.TIFF"));
    EXPECT_FALSE(FilterPatterns()[33].contains("*.TIFF"));
    EXPECT_FALSE(FilterPatterns()[33].contains("*.GIF"));
    // The row at filterrow::All matches any name.
    EXPECT_EQ(FilterPatterns()[filterrow::All], QString("*.*"));
    // patternMasks splits on ';', trims each piece and drops empty ones: " *.JPG; ;*.CMP " gives
    // {"*.JPG", "*.CMP"}.
    EXPECT_EQ(patternMasks(" *.JPG; ;*.CMP "), QStringList({"*.JPG", "*.CMP"}));
}

TEST(FilterTable, DialogFilterStringsForTheThreeUses)
{
    const QString open = dialogFilterString(DialogFilterUse::OpenDialog);
    EXPECT_TRUE(open.startsWith("JPEG and LEAD Compressed (JPG and CMP)|*.JPG;*.JPE;*.JPEG;*.CMP|TIFF Formats|"));
    EXPECT_TRUE(open.endsWith("All Files (*.*)|*.*"));
    // Each of the 38 rows adds a description and a pattern, joined by bars with none at the end,
    // so there are 2 * 38 - 1 = 75 bars.
    EXPECT_EQ(open.count('|'), 2 * 38 - 1);

    const QString copy = dialogFilterString(DialogFilterUse::CopyRename);
    EXPECT_TRUE(copy.endsWith("Zip Files (*.Zip)|*.ZIP|"));
    // The copy and rename string stops at the Zip row and ends each field with a bar: 37 rows give
    // 74 bars.
    EXPECT_EQ(copy.count('|'), 2 * 37);

    // For the mail attachments use, 37 yields the open string plus a closing bar, and 0 yields
    // only the first row, so the number acts as the last row kept.
    EXPECT_EQ(dialogFilterString(DialogFilterUse::MailAttachments, 37), open + "|");
    EXPECT_EQ(dialogFilterString(DialogFilterUse::MailAttachments, 0),
              "JPEG and LEAD Compressed (JPG and CMP)|*.JPG;*.JPE;*.JPEG;*.CMP|");
}

TEST(FilterTable, UpperExtension)
{
    // The extension is taken after the last dot of the file name only, so a dotted folder name
    // does not count, and it is upper-cased with its dot.
    EXPECT_EQ(upperExtension("/a/b/beach.jpg"), ".JPG");
    EXPECT_EQ(upperExtension("/a/my.dir/noext"), "");
    EXPECT_EQ(upperExtension("archive.tar.gz"), ".GZ");
}

TEST(FilterPatterns, TheAllPicturesRowsListTheModernFormatsToo)
{
    // Both rows that list all pictures must hold a mask for every modern extension.
    for (const int row : {filterrow::Pictures, 33})
        for (const QString& e : ModernPictureExtensions())
            EXPECT_TRUE(patternMasks(FilterPatterns()[size_t(row)]).contains("*." + e)) << row << e.toStdString();
    // The other rows stay as they were.
    EXPECT_FALSE(FilterPatterns()[0].contains("HEIC"));
    // The table keeps its 38 rows, as the dialog filter counts above also assume.
    EXPECT_EQ(FilterPatterns().size(), 38u);
}
