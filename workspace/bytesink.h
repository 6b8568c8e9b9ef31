#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstring>

// Appends bytes into one growing buffer with a plain copy, for text built from millions of short
// pieces (the report's lines).
class ByteSink
{
public:
    explicit ByteSink(qsizetype capacity = 0) { buffer.resize(capacity); }

    void append(QByteArrayView bytes)
    {
        reserveMore(bytes.size());
        std::memcpy(buffer.data() + used, bytes.data(), size_t(bytes.size()));
        used += bytes.size();
    }

    void append(char byte)
    {
        reserveMore(1);
        buffer.data()[used++] = byte;
    }

    QByteArray take()
    {
        buffer.truncate(used);
        used = 0;
        return std::move(buffer);
    }

private:
    void reserveMore(qsizetype extra)
    {
        if (used + extra > buffer.size())
            buffer.resize(std::max(buffer.size() * 2, used + extra + 64));
    }

    QByteArray buffer;
    qsizetype used = 0;
};
