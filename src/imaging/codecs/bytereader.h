/*
 * Reads fixed-width integers at offsets relative to a window [begin, end) of a byte array, with
 * end clamped to the array's size, and writes integers by appending little- or big-endian bytes.
 * Failure is sticky: once any read falls outside the window, ok() stays false. The reader keeps
 * only a pointer into the array, so the array must outlive it and stay unmodified.
 */
#pragma once

// Bounds-checked little- and big-endian reads for our own small format readers. A read past the
// end returns 0 and marks the reader as failed, so that parsers can check once at the end.

#include <QByteArray>

namespace imaging::detail {

class ByteReader
{
public:
    explicit ByteReader(const QByteArray& data, qint64 begin = 0, qint64 end = -1)
        : m_data(reinterpret_cast<const uchar*>(data.constData()))
        , m_begin(begin)
        , m_end(end < 0 || end > data.size() ? data.size() : end)
    {}

    bool ok() const { return !m_failed; }
    qint64 size() const { return m_end - m_begin; }
    // Offsets are relative to begin, so has(0, size()) covers the whole window; a negative offset
    // or count fails.
    bool has(qint64 at, qint64 count) const { return at >= 0 && count >= 0 && at + count <= size(); }
    const uchar* at(qint64 offset, qint64 count)
    {
        if (!has(offset, count)) {
            m_failed = true;
            return nullptr;
        }
        return m_data + m_begin + offset;
    }
    quint8 u8(qint64 offset)
    {
        const uchar* p = at(offset, 1);
        return p ? p[0] : 0;
    }
    quint16 le16(qint64 offset)
    {
        const uchar* p = at(offset, 2);
        return p ? quint16(p[0] | p[1] << 8) : 0;
    }
    quint32 le32(qint64 offset)
    {
        const uchar* p = at(offset, 4);
        return p ? quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24 : 0;
    }
    quint16 be16(qint64 offset)
    {
        const uchar* p = at(offset, 2);
        return p ? quint16(p[0] << 8 | p[1]) : 0;
    }

private:
    const uchar* m_data;
    qint64 m_begin;
    qint64 m_end;
    bool m_failed = false;
};

// Only the low 16 bits of v are written: putLe16(b, 0x12345) appends 0x45, 0x23.
inline void putLe16(QByteArray& b, int v)
{
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}
inline void putLe32(QByteArray& b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}
inline void putBe16(QByteArray& b, int v)
{
    b.append(char((v >> 8) & 0xFF));
    b.append(char(v & 0xFF));
}
inline void putBe32(QByteArray& b, quint32 v)
{
    for (int i = 3; i >= 0; --i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

} // namespace imaging::detail
