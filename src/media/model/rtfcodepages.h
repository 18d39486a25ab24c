#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <map>

namespace media::rtf {

// The Windows code page that a font's \fcharsetN stands for; 0 when it follows the document's
// \ansicpg.
int codePageOfCharset(int charset);

// Decodes the 8-bit text of an RTF file by Windows code page. Code pages are looked up by name
// (Qt's ICU backend knows them); an unknown one reads as Windows-1252.
class CodePages
{
public:
    QString decode(int codePage, QByteArrayView bytes);

private:
    QStringDecoder& decoder(int codePage);
    std::map<int, QStringDecoder> m_decoders;
};

} // namespace media::rtf
