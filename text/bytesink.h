#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <algorithm>
#include <cstring>

// Appends bytes into one growing buffer with a plain copy, for text built from millions of short
// pieces (the report's lines).
class ByteSink
{
public:
    explicit ByteSink(qsizetype capacity = 0)
    {
        buffer.resize(capacity);
        data = buffer.data();
    }

    void append(QByteArrayView bytes)
    {
        if (bytes.isEmpty())
            return; // an empty view may have no address, which memcpy must not be given
        reserveMore(bytes.size());
        std::memcpy(data + used, bytes.data(), size_t(bytes.size()));
        used += bytes.size();
    }

    void append(char byte)
    {
        reserveMore(1);
        data[used++] = byte;
    }

    qsizetype size() const { return used; }
    QByteArrayView bytes() const { return QByteArrayView(data, used); }
    // Empties the sink and keeps its buffer, for a sink written out piece by piece.
    void clear() { used = 0; }

    QByteArray take()
    {
        buffer.truncate(used);
        used = 0;
        data = nullptr;
        return std::move(buffer);
    }

private:
    // The buffer's address is kept: asking the array for it each time costs a check that it
    // is not shared, on every one of millions of pieces.
    void reserveMore(qsizetype extra)
    {
        if (used + extra > buffer.size()) {
            buffer.resize(std::max(buffer.size() * 2, used + extra + 64));
            data = buffer.data();
        }
    }

    QByteArray buffer;
    char *data = nullptr;
    qsizetype used = 0;
};
