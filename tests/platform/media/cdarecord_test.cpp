// Which CD track a ".CDA" file stands for (run under AddressSanitizer too: the bytes may be anything).
#include "platform/mci/cdarecord.h"
#include "support/tempprogramfolder.h"

#include <QtEndian>
#include <gtest/gtest.h>

using namespace platform::mci;

namespace {

// The record Windows shows for track `track` of an audio CD.
QByteArray record(int track)
{
    QByteArray b(44, 0);
    std::memcpy(b.data(), "RIFF", 4);
    qToLittleEndian<quint32>(36, b.data() + 4);
    std::memcpy(b.data() + 8, "CDDAfmt ", 8);
    qToLittleEndian<quint32>(24, b.data() + 16);
    qToLittleEndian<quint16>(1, b.data() + 20);
    qToLittleEndian<quint16>(quint16(track), b.data() + 22);
    qToLittleEndian<quint32>(0x12345678, b.data() + 24); // disc serial
    qToLittleEndian<quint32>(33000, b.data() + 28);      // start sector
    return b;
}

TEST(CdaRecord, TrackNumberFromTheBytes)
{
    QByteArray wrongSignature = record(4);
    wrongSignature[8] = 'X';
    QByteArray wrongChunk = record(4);
    std::memcpy(wrongChunk.data() + 12, "data", 4);
    const struct
    {
        const char* name;
        QByteArray bytes;
        std::optional<int> track;
    } rows[] = {
        {"track 1", record(1), 1},
        {"track 7", record(7), 7},
        {"track 99", record(99), 99},
        {"track 0", record(0), std::nullopt},
        {"track 100", record(100), std::nullopt},
        {"track 65535", record(65535), std::nullopt},
        {"43 bytes", record(5).left(43), std::nullopt},
        {"23 bytes", record(5).left(23), std::nullopt},
        {"empty", QByteArray(), std::nullopt},
        {"not CDDA", wrongSignature, std::nullopt},
        {"no fmt chunk", wrongChunk, std::nullopt},
        {"a WAV file", QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16) + QByteArray(28, 1), std::nullopt},
        {"longer than a record", record(3) + QByteArray(100, 'x'), 3},
    };
    for (const auto& row : rows)
        EXPECT_EQ(cdaTrackNumber(row.bytes), row.track) << row.name;
}

TEST(CdaRecord, TheRecordWinsOverTheListPosition)
{
    testsupport::TempProgramFolder folder;
    folder.writeFile("Track05.cda", record(5));
    folder.writeFile("Track.cda", "not a record");
    folder.writeFile("Empty.cda", "");
    const struct
    {
        const char* file;
        int listPosition;
        int track;
    } rows[] = {
        // Other files before it in the list do not matter, nor does opening it from elsewhere.
        {"Track05.cda", 11, 5}, {"Track05.cda", -1, 5}, {"Track.cda", 2, 3},
        {"Empty.cda", 0, 1},    {"Missing.cda", 4, 5},  {"Missing.cda", -1, 1},
    };
    for (const auto& row : rows)
        EXPECT_EQ(cdTrackFor(folder.filePath(row.file), row.listPosition), row.track)
            << row.file << " at " << row.listPosition;
}

} // namespace
