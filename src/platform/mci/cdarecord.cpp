/*
 * Recognizes the record Windows shows for each audio CD track and picks a track: cdTrackFor reads
 * at most the first 44 bytes, checks them with cdaTrackNumber, and otherwise falls back to the
 * list position.
 */
#include "platform/mci/cdarecord.h"

#include <QFile>
#include <QtEndian>

namespace platform::mci {

std::optional<int> cdaTrackNumber(const QByteArray& bytes)
{
    // Bytes 8 to 15 must read "CDDAfmt ", directly after the RIFF size field.
    if (bytes.size() < 44 || !bytes.startsWith("RIFF") || bytes.mid(8, 8) != "CDDAfmt ")
        return std::nullopt;
    const int track = qFromLittleEndian<quint16>(bytes.constData() + 22);
    if (track < 1 || track > 99)
        return std::nullopt;
    return track;
}

int cdTrackFor(const QString& path, int listPosition)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        if (const auto track = cdaTrackNumber(file.read(44)))
            return *track;
    // A negative position counts as 0, so it gives track 1; position 2 gives track 3.
    return qMax(0, listPosition) + 1;
}

} // namespace platform::mci
