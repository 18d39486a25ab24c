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

    // `device` empty: the system's default drive. Null with "No CD drive was found." or
    // "No audio CD is in the drive." in `error`.
    static std::unique_ptr<CdDisc> open(const QString& device, QString* error);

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
