#include "core/textfile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace core {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F.
constexpr char16_t kCp1252High[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                      0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

QString decodeCp1252(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        out.append(b >= 0x80 && b < 0xA0 ? QChar(kCp1252High[b - 0x80]) : QChar(char16_t(b)));
    }
    return out;
}

} // namespace

QString decodeText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return decodeCp1252(bytes);
}

std::optional<QStringList> readTextLines(const QString& path, QString* error)
{
    QFile f(path);
    auto failed = [&]() -> std::optional<QStringList> {
        if (error)
            *error = f.errorString();
        return std::nullopt;
    };
    if (!f.open(QIODevice::ReadOnly))
        return failed();
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return failed();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // Line by line: a list file from the old program that later got UTF-8 lines holds both
    // encodings, and deciding once for the whole file would garble one kind on every read.
    QList<QByteArray> raw = bytes.split('\n');
    // A final line end does not start another line.
    if (!raw.isEmpty() && raw.last().isEmpty())
        raw.removeLast();
    QStringList lines;
    lines.reserve(raw.size());
    for (QByteArray& line : raw) {
        if (line.endsWith('\r'))
            line.chop(1);
        lines << decodeText(line);
    }
    return lines;
}

bool writeTextLines(const QString& path, const QStringList& lines, QString* error)
{
    QSaveFile f(path);
    auto failed = [&] {
        if (error)
            *error = f.errorString();
        return false;
    };
    if (!f.open(QIODevice::WriteOnly))
        return failed();
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    if (f.write(bytes) != bytes.size()) {
        const bool reported = failed();
        f.cancelWriting();
        return reported;
    }
    if (!f.commit())
        return failed();
    return true;
}

} // namespace core
