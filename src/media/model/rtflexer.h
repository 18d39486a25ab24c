#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace media::rtf {

// One piece of an RTF stream.
struct Token
{
    enum Type {
        End,           // no more input
        GroupOpen,     // {
        GroupClose,    // }
        ControlWord,   // \word or \wordN
        ControlSymbol, // \ followed by one character that is not a letter
        HexByte,       // \'hh
        Text,          // a run of plain bytes (line ends dropped)
    };
    Token(Type t = End)
        : type(t)
    {}

    Type type;
    QByteArrayView word; // ControlWord: the letters; Text: the bytes
    int param = 0;
    bool hasParam = false;
    char symbol = 0;        // ControlSymbol
    unsigned char byte = 0; // HexByte
};

// Splits RTF into tokens. Works on any bytes: nothing it reads can make it step outside the
// input, and a stream cut anywhere simply ends.
class Lexer
{
public:
    explicit Lexer(QByteArrayView data)
        : m_data(data)
    {}

    Token next();
    // The raw bytes of \binN: up to `count`, fewer when the input ends first.
    QByteArrayView takeBinary(qint64 count);
    qsizetype position() const { return m_pos; }

private:
    Token control();

    QByteArrayView m_data;
    qsizetype m_pos = 0;
};

} // namespace media::rtf
