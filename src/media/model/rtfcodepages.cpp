/*
 * Maps RTF \fcharset numbers to Windows code page numbers and decodes byte runs by code page.
 * There is one Qt decoder per code page, created on first use and kept in a map for later calls.
 * Decoders are opened stateless, so nothing carries over from one decode call to the next.
 */
#include "media/model/rtfcodepages.h"

namespace media::rtf {

int codePageOfCharset(int charset)
{
    switch (charset) {
    case 2: // symbol: the glyphs sit at the ANSI positions
        return 1252;
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 130:
        return 1361;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
        return 437;
    case 255:
        return 850;
    default:
        // Charset 0, and any charset not listed, lands here.
        return 0;
    }
}

namespace {

// Up to two names for one code page, tried in order; a null slot is skipped.
struct CodePageNames
{
    int codePage;
    const char* names[2];
};

// Names that ICU knows for the code pages without a "windows-N" name.
constexpr CodePageNames kNames[] = {
    {65001, {"UTF-8", nullptr}},      {932, {"windows-31j", "Shift_JIS"}}, {936, {"GBK", "windows-936"}},
    {949, {"windows-949", "EUC-KR"}}, {950, {"Big5", "windows-950"}},      {1361, {"johab", nullptr}},
    {437, {"IBM437", "cp437"}},       {850, {"IBM850", "cp850"}},          {10000, {"macintosh", "x-mac-roman"}},
};

// Tries names in this order: windows-N, but only for 874 and 1250 through 1258; then the names
// listed for the code page; then windows-1252; and Latin-1 last. It therefore always returns a
// decoder. For example, 932 tries windows-31j and then Shift_JIS.
QStringDecoder openDecoder(int codePage)
{
    QByteArray windows = "windows-" + QByteArray::number(codePage);
    if ((codePage >= 1250 && codePage <= 1258) || codePage == 874) {
        QStringDecoder d(windows.constData(), QStringDecoder::Flag::Stateless);
        if (d.isValid())
            return d;
    }
    for (const CodePageNames& entry : kNames) {
        if (entry.codePage != codePage)
            continue;
        for (const char* name : entry.names) {
            if (!name)
                continue;
            QStringDecoder d(name, QStringDecoder::Flag::Stateless);
            if (d.isValid())
                return d;
        }
    }
    // Reached for any code page that has no entry or whose names the backend rejects.
    QStringDecoder ansi("windows-1252", QStringDecoder::Flag::Stateless);
    if (ansi.isValid())
        return ansi;
    return QStringDecoder(QStringDecoder::Latin1, QStringDecoder::Flag::Stateless);
}

} // namespace

QStringDecoder& CodePages::decoder(int codePage)
{
    // The map is keyed by the code page that was asked for, so an unknown page opens its fallback
    // decoder once and reuses it afterwards.
    auto it = m_decoders.find(codePage);
    if (it == m_decoders.end())
        it = m_decoders.emplace(codePage, openDecoder(codePage)).first;
    return it->second;
}

QString CodePages::decode(int codePage, QByteArrayView bytes)
{
    return decoder(codePage).decode(bytes);
}

} // namespace media::rtf
