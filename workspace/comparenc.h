#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QLocale>

#include <functional>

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

// Equality of two UTF-8 blocks ignoring letter case as the given locale lowercases text;
// spaces, line ends and every other difference count.
class CaseRule
{
public:
    explicit CaseRule(const QLocale &locale);
    static CaseRule forSystemLocale();

    bool same(QByteArrayView a, QByteArrayView b) const;
    // Appends the text in the letter case same() compares it in.
    void appendLower(QByteArrayView text, QByteArray &out) const;
    bool foldsAsciiPlainly() const { return asciiFoldsPlainly; }

private:
    bool sameByLocale(QByteArrayView a, QByteArrayView b) const;

    QLocale locale;
    bool asciiFoldsPlainly; // false where the locale lowercases I or i specially
};

// The report over the first n blocks: "Line <i> : Similar" or "Line <i> : Not similar", each
// ending in "\r\n". A block that exists in one text only is not similar; the report ends early
// where neither text has a block left.
// Told of each block reported "Not similar": its index and the two pieces, a piece that one
// text lacks being a null view.
using DifferentBlock
        = std::function<void(qint32 index, QByteArrayView piece1, QByteArrayView piece2)>;

// How much of the two texts a report read.
struct ReportExtent
{
    qint32 lines = 0;
    qint32 notSimilar = 0; // of the lines
    qsizetype end1 = 0; // offset in text1 past the last block compared and the marker after it
    qsizetype end2 = 0;
};

QByteArray compareReport(QByteArrayView text1, QByteArrayView text2, qint32 n, const CaseRule &rule,
                         const DifferentBlock &onDifferent = {}, ReportExtent *extent = nullptr);

// Block index of a text, as the comparison cuts it; a null view when there is no such block.
QByteArrayView blockAt(QByteArrayView text, qint32 index);
