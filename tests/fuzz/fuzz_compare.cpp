// The block comparison against its definition: cut both texts at every "EOB" with a plain
// search, compare each pair of blocks by lowercasing them in the locale, one verdict line per
// block for the first n, a block on one side only being not similar.
#include "comparenc.h"
#include "fuzzpair.h"
#include "plainsplit.h"

#include <QList>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace {

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz_compare: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    // First byte: the bound n; second: where the first text ends; then the two texts.
    const qint32 n = data[0] < 250 ? data[0] : qint32(data[0]) * 1000;
    const auto [both, text1, text2] = fuzzPair(data, size, 2);

    static const QLocale locales[] = {QLocale(QLocale::English), QLocale(QLocale::Turkish)};
    const QLocale &locale = locales[data[1] & 1];
    const CaseRule rule(locale);
    QList<qint32> told;
    bool piecesRight = true;
    const QList<QByteArray> pieces1 = plainSplit(text1);
    const QList<QByteArray> pieces2 = plainSplit(text2);
    auto matches = [](QByteArrayView piece, const QList<QByteArray> &pieces, qint32 i) {
        return i < pieces.size() ? piece.data() && piece == pieces[i] : !piece.data();
    };
    const QByteArray report = compareReport(
            text1, text2, n, rule, [&](qint32 i, QByteArrayView piece1, QByteArrayView piece2) {
                told.append(i);
                piecesRight
                        = piecesRight && matches(piece1, pieces1, i) && matches(piece2, pieces2, i);
            });
    check(piecesRight, "a differing block was handed over wrong");

    const qsizetype lines = std::min<qsizetype>(n, std::max(pieces1.size(), pieces2.size()));
    QByteArray expected;
    QList<qint32> different;
    for (qsizetype i = 0; i < lines; ++i) {
        const bool similar = i < pieces1.size() && i < pieces2.size()
                && locale.toLower(QString::fromUtf8(pieces1[i]))
                        == locale.toLower(QString::fromUtf8(pieces2[i]));
        expected += "Line " + QByteArray::number(i + 1)
                + (similar ? " : Similar\r\n" : " : Not similar\r\n");
        if (!similar)
            different.append(qint32(i));
    }
    check(report == expected, "report differs from the definition");
    check(told == different, "not told of exactly the blocks that differ");
    return 0;
}
