#pragma once

#include <QByteArrayView>

// Cuts a text at every "EOB" in any letter case, left to right, dropping the markers. k markers
// give k + 1 pieces, empty ones included; an empty text gives none. The pieces are views into
// the text, nothing is copied.
class BlockSplitter
{
public:
    explicit BlockSplitter(QByteArrayView text);

    bool next(QByteArrayView &piece); // false once every piece has been given

    // The next piece when it is, byte for byte, the same as `like` (a piece of another text):
    // then it is found without searching. False, and nothing taken, when it is not.
    bool nextIfSame(QByteArrayView like, QByteArrayView &piece);

    qsizetype consumed() const; // offset of the next piece; the text's size once all are given

private:
    QByteArrayView text;
    qsizetype pos;
};

// Block index of a text, as the comparison cuts it; a null view when there is no such block.
QByteArrayView blockAt(QByteArrayView text, qint32 index);
