#include "comparecoverage.h"

#include <QStringList>
#include <QtAlgorithms>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace {

bool isBlank(QByteArrayView piece)
{
    for (const char c : piece) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return false;
    }
    return true;
}

// Looks sixteen bytes at a time where it can, and stops once the answer is known. A file with
// CR LF line ends, the common case, is read to the end in a few milliseconds per 50 MB.
CompareCoverage::LineEnds lineEndsOf(QByteArrayView text)
{
    if (text.isEmpty())
        return CompareCoverage::LineEnds::CrLf;
    const char *p = text.data() + 1; // each byte is looked at with the one before it
    const char *const end = text.data() + text.size();
    bool bareLf = text[0] == '\n';
    qsizetype crLf = 0; // counted as far as 2
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; end - p >= 16 && !(bareLf && crLf >= 2); p += 16) {
        const __m128i lfs
                = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)), lf);
        const __m128i crsBefore
                = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p - 1)), cr);
        if (_mm_movemask_epi8(_mm_andnot_si128(crsBefore, lfs)))
            bareLf = true;
        if (crLf < 2)
            crLf += qPopulationCount(unsigned(_mm_movemask_epi8(_mm_and_si128(crsBefore, lfs))));
    }
#endif
    for (; p < end; ++p) {
        if (*p == '\n') {
            if (p[-1] == '\r')
                ++crLf;
            else
                bareLf = true;
        }
    }
    if (!bareLf)
        return CompareCoverage::LineEnds::CrLf;
    // The reader ends the file's last line in CR LF whatever the file held.
    return crLf <= 1 ? CompareCoverage::LineEnds::LfOnly : CompareCoverage::LineEnds::SomeLfOnly;
}

// Blocks with something in them, as the report would have cut them.
qint32 blocksWithText(QByteArrayView text)
{
    qint32 count = 0;
    BlockSplitter blocks(text);
    QByteArrayView piece;
    while (blocks.next(piece)) {
        if (!isBlank(piece))
            ++count;
    }
    return count;
}

} // namespace

CompareCoverage compareCoverage(QByteArrayView text1, QByteArrayView text2,
                                const ReportExtent &extent, const CaseRule &rule)
{
    CompareCoverage coverage;
    coverage.reported = extent.lines;
    const QByteArrayView tail1 = text1.sliced(extent.end1);
    const QByteArrayView tail2 = text2.sliced(extent.end2);
    const auto fill = [](CompareCoverage::OfSide &side, QByteArrayView text, QByteArrayView tail) {
        side.blocksAfter = blocksWithText(tail);
        // Stops at the first marker; only a text without one is read to its end.
        side.noMarkers = !isBlank(text) && !blockAt(text, 1).data();
        side.lineEnds = lineEndsOf(text);
    };
    fill(coverage.sides[Side::File1], text1, tail1);
    fill(coverage.sides[Side::File2], text2, tail2);
    coverage.tailsDiffer = !rule.same(tail1, tail2);
    // Blocks alike one by one and alike after them: the texts are alike.
    coverage.textsDiffer = extent.notSimilar > 0 || coverage.tailsDiffer;
    return coverage;
}

QString CompareCoverage::describe() const
{
    const QString shows = QStringLiteral(" — Compare Aligned shows them");
    QStringList notes;
    notes.append(reported == 1 ? QStringLiteral("Compare: 1 block reported")
                               : QStringLiteral("Compare: %1 blocks reported").arg(reported));
    // A cause before what follows from it: a file read as one line, or cut nowhere, explains
    // why so few blocks were reported.
    const QString whole = textsDiffer ? shows : QString();
    for (const Side of : bothSides) {
        const OfSide &side = sides[of];
        const QString file = sideLabel(of);
        if (side.lineEnds == LineEnds::LfOnly)
            notes.append(QStringLiteral("%1's lines end in LF only").arg(file) + whole);
        else if (side.lineEnds == LineEnds::SomeLfOnly)
            notes.append(QStringLiteral("%1 has lines that end in LF only").arg(file) + whole);
    }
    for (const Side of : bothSides) {
        if (sides[of].noMarkers)
            notes.append(QStringLiteral("%1 has no EOB markers").arg(sideLabel(of)) + whole);
    }
    for (const Side of : bothSides) {
        const OfSide &side = sides[of];
        const QString file = sideLabel(of);
        if (side.blocksAfter == 0)
            continue;
        const QString blocks = side.blocksAfter == 1
                ? QStringLiteral("1 block")
                : QStringLiteral("%1 blocks").arg(side.blocksAfter);
        const QString where = reported > 0 ? QStringLiteral("after the last one reported")
                                           : QStringLiteral("and none was reported");
        notes.append(QStringLiteral("%1 has %2 %3").arg(file, blocks, where)
                     + (tailsDiffer ? shows : QString()));
    }
    return notes.join(QStringLiteral(". "));
}
