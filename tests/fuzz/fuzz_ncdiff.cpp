// The aligned comparison on random program pairs: every block's tokens give the block back,
// the differences account for every block (applied to file 1 they give file 2 under the
// options), also between an equal start and end, a program against itself, or against a copy
// changed only in ways the options ignore, has no differences, and B against A finds as many
// differences as A against B, of the mirrored kinds.
#include "fuzzpair.h"
#include "ncdiffcheck.h"

#include "ncblocks.h"
#include "ncdiff.h"
#include "textencoding.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

void check(bool ok, const char *what, const QString &detail = {})
{
    if (!ok) {
        std::fprintf(stderr, "fuzz_ncdiff: %s %s\n", what, qPrintable(detail));
        std::abort();
    }
}

NcOptions optionsFrom(quint8 bits)
{
    NcOptions o;
    o.ignoreCase = !(bits & 1);
    o.ignoreSpaces = bits & 2;
    o.ignoreBlockNumbers = bits & 4;
    o.ignoreComments = bits & 8;
    o.numbersByValue = bits & 16;
    o.ignoreWordOrder = bits & 32;
    if (bits & 64) {
        o.addTolerance(QStringLiteral("X,Y,Z=0.5"), nullptr);
        o.addTolerance(QStringLiteral("F=1"), nullptr);
    }
    return o;
}

char flipped(char c)
{
    return NcChar::isLetter(c) ? char(c ^ 0x20) : c;
}

// The text with each block rewritten in ways the options ignore; what ends the blocks stays.
QByteArray ignoredChanges(QByteArrayView text, const NcOptions &o)
{
    QByteArray out;
    qsizetype done = 0;
    for (const NcBlock &b : ncBlocks(text)) {
        out += text.sliced(done, b.start - done);
        const QByteArrayView block = text.sliced(b.start, b.length);
        bool first = true;
        bool afterLetter = false; // the last token but spaces ends in a letter
        forEachNcToken(block, [&](const NcToken &t) {
            QByteArray piece = block.sliced(t.start, t.length).toByteArray();
            // Under -w every space goes, so "G N3" is the word GN3, not G and a block number.
            const bool joined = o.ignoreSpaces && afterLetter;
            if (t.kind != NcToken::Space)
                afterLetter = !piece.isEmpty() && NcChar::isLetter(piece.back());
            if (t.kind == NcToken::Word) {
                const QByteArray address = piece.left(t.addressLength);
                QByteArray number = piece.mid(t.numberStart);
                if (o.ignoreBlockNumbers && t.addressLength == 1 && (address[0] | 0x20) == 'n'
                    && !joined)
                    number = number.contains('.') ? "7.5" : "7"; // what follows stays apart
                else if (o.numbersByValue)
                    number = number.startsWith('-') || number.startsWith('+')
                            ? number.left(1) + "0" + number.mid(1)
                            : "0" + number;
                piece = address + piece.mid(t.addressLength, t.numberStart - t.addressLength)
                        + number;
            } else if (t.kind == NcToken::Comment && o.ignoreComments) {
                piece = piece.startsWith(';') ? QByteArray(";zz")
                        : piece.endsWith(')') ? QByteArray("(zz)")
                                              : QByteArray("(zz");
            }
            if (o.ignoreCase && TextCodec::isAscii(piece))
                std::transform(piece.begin(), piece.end(), piece.begin(), flipped);
            if (o.ignoreSpaces && !first)
                out += ' ';
            out += piece;
            first = false;
        });
        done = b.start + b.length;
    }
    out += text.sliced(done);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    // First byte: the options; second: where the first text ends; then the two texts.
    const NcOptions options = optionsFrom(data[0]);
    const auto [both, text1, text2] = fuzzPair(data, size, 2);

    for (const QByteArray *text : {&text1, &text2}) {
        for (const NcBlock &b : ncBlocks(*text))
            check(NcDiffCheck::tokensGiveBack(QByteArrayView(*text).sliced(b.start, b.length)),
                  "tokens do not give back their block");
    }
    const NcComparison c = ncCompare(text1, text2, options);
    check(!c.cancelled, "stopped unasked");
    check(c.summary.total() == c.differences.size(), "summary counts");
    const QString wrong = NcDiffCheck::inconsistency(c);
    check(wrong.isEmpty(), "inconsistent:", wrong);
    check(ncCompare(text1, text1, options).differences.isEmpty(), "differs from itself");
    // Both ways round the counts mirror where every run of differences is paired over the
    // table of all its block pairs, which small programs always are.
    if (qint64(c.blocks1.size()) * c.blocks2.size() <= 4096) {
        const NcSummary &back = ncCompare(text2, text1, options).summary;
        check(back.total() == c.summary.total() && back.changed == c.summary.changed
                      && back.onlyIn1 == c.summary.onlyIn2 && back.onlyIn2 == c.summary.onlyIn1,
              "B A is not A B mirrored:",
              QStringLiteral("%1 changed, %2 only in 1, %3 only in 2 against %4, %5, %6")
                      .arg(c.summary.changed)
                      .arg(c.summary.onlyIn1)
                      .arg(c.summary.onlyIn2)
                      .arg(back.changed)
                      .arg(back.onlyIn1)
                      .arg(back.onlyIn2));
    }
    // Between an equal start and end, which are matched before any block is cut into words,
    // the differences must still account for every block, and a text still equals itself.
    const QByteArray start = both.left(both.size() / 3) + '\n';
    const QByteArray end = '\r' + both.right(both.size() / 4);
    const QByteArray framed1 = start + text1 + end;
    const QByteArray framed2 = start + text2 + end;
    const NcComparison framed = ncCompare(framed1, framed2, options);
    check(framed.summary.total() == framed.differences.size(), "summary counts, framed");
    const QString wrongFramed = NcDiffCheck::inconsistency(framed);
    check(wrongFramed.isEmpty(), "inconsistent between equal ends:", wrongFramed);
    check(ncCompare(framed1, QByteArray(framed1), options).differences.isEmpty(),
          "differs from itself between equal ends");
    const QByteArray variant = ignoredChanges(text1, options);
    const NcComparison same = ncCompare(text1, variant, options);
    check(same.differences.isEmpty(), "differs by what is ignored:",
          QString::fromUtf8(text1) + QStringLiteral(" | ") + QString::fromUtf8(variant));
    return 0;
}
