#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <algorithm>
#include <cstring>

// A report being written: bytes put at its end with no more than a bounds check, since a report
// of a million differences is tens of millions of small pieces.
class NcReportBuffer
{
public:
    explicit NcReportBuffer(qsizetype expectedBytes = 256)
    {
        bytes.resize(std::max<qsizetype>(expectedBytes, 64));
        data = bytes.data();
    }

    void append(QByteArrayView piece)
    {
        ensure(piece.size());
        std::memcpy(data + used, piece.data(), size_t(piece.size()));
        used += piece.size();
    }
    void append(char c)
    {
        ensure(1);
        data[used++] = c;
    }
    void appendInteger(qint64 value);
    // As NcReport::number writes it.
    void appendNumber(double value);

    QByteArray take()
    {
        bytes.resize(used);
        data = nullptr;
        return std::move(bytes);
    }

private:
    void ensure(qsizetype more)
    {
        if (used + more > bytes.size()) {
            bytes.resize(std::max(bytes.size() * 2, used + more));
            data = bytes.data();
        }
    }

    QByteArray bytes;
    char *data;
    qsizetype used = 0;
};
