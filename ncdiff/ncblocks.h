#pragma once

#include <QByteArrayView>
#include <QList>

// An NC program as blocks and words. A block ends at a line end (CR, LF or CR LF) or at an
// "EOB" marker in any letter case; blocks of nothing but spaces and tabs are skipped, and so is
// a UTF-8 byte-order mark at the start of the text.
struct NcBlock
{
    qsizetype start = 0; // byte offset in the text; the block's bytes exclude what ends it
    qint32 length = 0;
    qint32 line = 0; // 1-based line where it starts, CR LF, CR and LF each ending a line
};

QList<NcBlock> ncBlocks(QByteArrayView text);

// One piece of a block. Joined in order, a block's tokens give back the block byte for byte.
struct NcToken
{
    enum Kind : quint8 {
        Space, // spaces and tabs between other tokens
        Word, // an address (a run of ASCII letters), optional spaces, a number: "X  16.339"
        Comment, // "(...)" (to the end of the block when unclosed) or ";" to the end
        Text, // anything else: "%", "#100=...", letters with no number
    };
    Kind kind = Text;
    qsizetype start = 0; // byte offset in the block
    qsizetype length = 0;
    // Word only: the letters are [start, start + addressLength), the number starts at
    // numberStart (after any spaces) and runs to the token's end.
    qsizetype addressLength = 0;
    qsizetype numberStart = 0;
};

// Calls f(const NcToken &) for each token of a block, in order.
template<typename F>
void forEachNcToken(QByteArrayView block, F &&f);

QList<NcToken> ncTokens(QByteArrayView block);

#include "ncblocks_impl.h"
