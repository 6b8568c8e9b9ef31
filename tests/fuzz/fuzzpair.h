#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>

// A fuzzer's input read as two programs: the bytes after the first `header` ones, cut where
// the last header byte says (0 to 255 of the way), so that one input file is a pair.
struct FuzzPair
{
    QByteArray both;
    QByteArray text1;
    QByteArray text2;
};

inline FuzzPair fuzzPair(const uint8_t *data, size_t size, size_t header)
{
    FuzzPair pair;
    pair.both = QByteArray(reinterpret_cast<const char *>(data + header), qsizetype(size - header));
    const qsizetype cut = pair.both.size() * data[header - 1] / 255;
    pair.text1 = pair.both.left(cut);
    pair.text2 = pair.both.mid(cut);
    return pair;
}
