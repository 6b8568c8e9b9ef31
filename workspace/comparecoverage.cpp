#include "comparecoverage.h"

#include <QStringList>

#include <cstring>

namespace {

bool isBlank(QByteArrayView piece)
{
    for (const char c : piece) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return false;
    }
    return true;
}

CompareCoverage::LineEnds lineEndsOf(QByteArrayView text)
{
    qsizetype bareLf = 0;
    qsizetype crLf = 0;
    const char *const begin = text.data();
    const char *const end = begin + text.size();
    for (const char *p = begin; p < end; ++p) {
        p = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
        if (!p)
            break;
        if (p > begin && p[-1] == '\r')
            ++crLf;
        else
            ++bareLf;
    }
    if (bareLf == 0)
        return CompareCoverage::LineEnds::CrLf;
    // The reader ends the file's last line in CR LF whatever the file held.
    return crLf <= 1 ? CompareCoverage::LineEnds::LfOnly : CompareCoverage::LineEnds::SomeLfOnly;
}

struct Split
{
    qint32 pieces = 0;
    QByteArrayView tail; // what follows the first n pieces and their markers
    qint32 blocksAfter = 0;
};

// One pass: the first n pieces, which the report reads, then those it leaves.
Split split(QByteArrayView text, qint32 n)
{
    Split result;
    BlockSplitter blocks(text);
    QByteArrayView piece;
    qsizetype consumed = 0;
    while (blocks.next(piece)) {
        ++result.pieces;
        const qsizetype pieceEnd = piece.data() + piece.size() - text.data();
        if (result.pieces <= n) {
            consumed = std::min(pieceEnd + 3, text.size());
        } else if (!isBlank(piece)) {
            ++result.blocksAfter;
        }
    }
    result.tail = text.sliced(consumed);
    return result;
}

} // namespace

CompareCoverage compareCoverage(QByteArrayView text1, QByteArrayView text2, qint32 n,
                                const CaseRule &rule)
{
    CompareCoverage coverage;
    const Split split1 = split(text1, n);
    const Split split2 = split(text2, n);
    coverage.reported = std::min(n, std::max(split1.pieces, split2.pieces));
    const auto fill = [](CompareCoverage::Side &side, QByteArrayView text, const Split &s) {
        side.blocksAfter = s.blocksAfter;
        side.noMarkers = s.pieces == 1 && !isBlank(text);
        side.lineEnds = lineEndsOf(text);
    };
    fill(coverage.side1, text1, split1);
    fill(coverage.side2, text2, split2);
    coverage.tailsDiffer = !rule.same(split1.tail, split2.tail);
    coverage.textsDiffer = !rule.same(text1, text2);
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
    const std::pair<const Side *, QString> sides[]
            = {{&side1, QStringLiteral("File 1")}, {&side2, QStringLiteral("File 2")}};
    for (const auto &[side, file] : sides) {
        if (side->lineEnds == LineEnds::LfOnly)
            notes.append(QStringLiteral("%1's lines end in LF only").arg(file) + whole);
        else if (side->lineEnds == LineEnds::SomeLfOnly)
            notes.append(QStringLiteral("%1 has lines that end in LF only").arg(file) + whole);
    }
    for (const auto &[side, file] : sides) {
        if (side->noMarkers)
            notes.append(QStringLiteral("%1 has no EOB markers").arg(file) + whole);
    }
    for (const auto &[side, file] : sides) {
        if (side->blocksAfter == 0)
            continue;
        const QString blocks = side->blocksAfter == 1
                ? QStringLiteral("1 block")
                : QStringLiteral("%1 blocks").arg(side->blocksAfter);
        const QString where = reported > 0 ? QStringLiteral("after the last one reported")
                                           : QStringLiteral("and none was reported");
        notes.append(QStringLiteral("%1 has %2 %3").arg(file, blocks, where)
                     + (tailsDiffer ? shows : QString()));
    }
    return notes.join(QStringLiteral(". "));
}
