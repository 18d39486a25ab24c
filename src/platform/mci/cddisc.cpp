/*
 * Finds a CD drive and reads its table of contents through libcdio. findDrive only names a device,
 * and open then reads the table from it. The CdDisc that open returns owns the libcdio handle, and
 * readSectors serializes every later read on that handle.
 */
#include "platform/mci/cddisc.h"

#include <QFile>
#include <QFileInfo>
#include <cdio/cdio.h>
#include <cdio/logging.h>
#include <cstdlib>

namespace platform::mci {

namespace {

const QString kNoDrive = QStringLiteral("No CD drive was found.");
const QString kNoDisc = QStringLiteral("No audio CD is in the drive.");

// libcdio prints its complaints about missing drives on the terminal; ours are in the messages.
void quietLog(cdio_log_level_t, const char*)
{}

} // namespace

CdDisc::~CdDisc()
{
    // Runs even when open gives up after making the object, so every early return there releases
    // the handle.
    cdio_destroy(m_cdio);
}

QByteArray CdDisc::findDrive(const QString& device, QString* error)
{
    // A function-local static is initialized once even with concurrent callers, so the quiet
    // handler is installed on the first call only.
    static const bool quiet = (cdio_log_set_handler(quietLog), true);
    (void)quiet;
    if (!device.isEmpty()) {
        // A named device must exist as a file or device node; it is converted to the file system's
        // encoding for libcdio.
        if (QFileInfo::exists(device))
            return QFile::encodeName(device);
        *error = kNoDrive;
        return {};
    }
    char* name = cdio_get_default_device(nullptr);
    if (!name) {
        *error = kNoDrive;
        return {};
    }
    const QByteArray drive(name);
    // libcdio allocates the name with malloc, so it is copied into the QByteArray before being
    // freed.
    std::free(name);
    return drive;
}

std::unique_ptr<CdDisc> CdDisc::open(const QByteArray& source, QString* error)
{
    if (source.isEmpty()) {
        *error = kNoDrive;
        return nullptr;
    }
    // The ".cue" check ignores case, so "DISC.CUE" is opened as an image and anything else as a
    // drive.
    const driver_id_t driver = source.toLower().endsWith(".cue") ? DRIVER_BINCUE : DRIVER_DEVICE;
    CdIo_t* cdio = cdio_open(source.constData(), driver);
    if (!cdio) {
        *error = kNoDrive;
        return nullptr;
    }
    // Taken into ownership before validation so that every failing return below destroys the
    // handle.
    std::unique_ptr<CdDisc> disc(new CdDisc(cdio));
    const track_t first = cdio_get_first_track_num(cdio);
    const track_t count = cdio_get_num_tracks(cdio);
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0) {
        *error = kNoDisc;
        return nullptr;
    }
    for (int n = first; n < first + count; ++n) {
        CdTrack track;
        track.number = n;
        track.start = cdio_get_track_lsn(cdio, track_t(n));
        // A track ends where the next one starts; the last one ends at the lead-out. For example,
        // starts 0 and 15000 give track 1 the range [0, 15000).
        const track_t following = n + 1 < first + count ? track_t(n + 1) : track_t(CDIO_CDROM_LEADOUT_TRACK);
        const lsn_t next = cdio_get_track_lsn(cdio, following);
        track.end = next;
        track.audio = cdio_get_track_format(cdio, track_t(n)) == TRACK_FORMAT_AUDIO;
        // A single unreadable or empty track rejects the whole disc rather than leaving a gap in
        // the list.
        if (track.start == CDIO_INVALID_LSN || next == CDIO_INVALID_LSN || track.end <= track.start) {
            *error = kNoDisc;
            return nullptr;
        }
        disc->m_toc.tracks.append(track);
    }
    // A disc with only data tracks is reported like an empty drive.
    if (!disc->m_toc.hasAudio()) {
        *error = kNoDisc;
        return nullptr;
    }
    return disc;
}

bool CdDisc::readSectors(int sector, int count, char* buffer)
{
    // The one libcdio handle is shared by every reader, so reads take turns.
    std::lock_guard lock(m_mutex);
    return cdio_read_audio_sectors(m_cdio, buffer, lsn_t(sector), uint32_t(count)) == DRIVER_OP_SUCCESS;
}

} // namespace platform::mci
