#pragma once

#include "platform/mci/cdrules.h"

#include <QString>
#include <memory>
#include <mutex>

typedef struct _CdIo CdIo_t;

namespace platform::mci {

// An audio CD read through libcdio: a drive, or a BIN/CUE image (the tests' disc).
class CdDisc
{
public:
    ~CdDisc();

    // The drive (or image) `device` names, or the system's default drive when it is empty;
    // empty with "No CD drive was found." in `error` when there is none. Quick: no disc is read.
    static QByteArray findDrive(const QString& device, QString* error);
    // Reads the table of contents of the disc in `drive` (as findDrive gives it): this may take
    // a drive a few seconds. Null with "No audio CD is in the drive." (or the drive message) in
    // `error`.
    static std::unique_ptr<CdDisc> open(const QByteArray& drive, QString* error);

    const CdToc& toc() const { return m_toc; }
    // Reads `count` raw audio sectors (2,352 bytes each: 16-bit little-endian stereo at
    // 44.1 kHz) from `sector` on. Safe to call from any one thread at a time.
    bool readSectors(int sector, int count, char* buffer);

private:
    explicit CdDisc(CdIo_t* cdio)
        : m_cdio(cdio)
    {}

    CdIo_t* m_cdio;
    CdToc m_toc;
    std::mutex m_mutex;
};

} // namespace platform::mci
