#include "comparenc.h"

#include "bytesink.h"

#include <QString>

#include <algorithm>
#include <cstring>

namespace {

void appendReportLine(ByteSink &report, qint32 number, bool similar)
{
    char digits[12];
    int length = 0;
    auto value = quint32(number);
    do {
        digits[length++] = char('0' + value % 10);
        value /= 10;
    } while (value);
    char line[40] = "Line ";
    char *p = line + 5;
    while (length)
        *p++ = digits[--length];
    const QByteArrayView verdict = similar ? " : Similar\r\n" : " : Not similar\r\n";
    std::memcpy(p, verdict.data(), size_t(verdict.size()));
    report.append(QByteArrayView(line, p - line + verdict.size()));
}

} // namespace

QByteArray compareReport(QByteArrayView text1, QByteArrayView text2, qint32 n, const CaseRule &rule,
                         const DifferentBlock &onDifferent, ReportExtent *extent)
{
    // Room for the longest lines, "Line <n> : Not similar\r\n", spares the copies of growing; the
    // part a shorter report leaves unused is never touched, so it takes no memory. Past four
    // million blocks it grows: the report may end long before n.
    const qint32 expected = std::min(n, qint32(1) << 22);
    ByteSink report(qsizetype(expected)
                    * (QByteArrayView("Line  : Not similar\r\n").size()
                       + QByteArray::number(expected).size()));
    BlockSplitter blocks1(text1);
    BlockSplitter blocks2(text2);
    ReportExtent reached;
    for (qint32 i = 0; i < n; ++i) {
        QByteArrayView piece1;
        QByteArrayView piece2;
        const bool has1 = blocks1.next(piece1);
        // Most blocks are the same to the byte: those are taken from the second text without
        // searching it.
        const bool same = has1 && blocks2.nextIfSame(piece1, piece2);
        const bool has2 = same || blocks2.next(piece2);
        if (!has1 && !has2)
            break;
        const bool similar = same || (has1 && has2 && rule.same(piece1, piece2));
        appendReportLine(report, i + 1, similar);
        ++reached.lines;
        if (!similar) {
            ++reached.notSimilar;
            if (onDifferent)
                onDifferent(i, has1 ? piece1 : QByteArrayView(), has2 ? piece2 : QByteArrayView());
        }
    }
    if (extent) {
        reached.end1 = blocks1.consumed();
        reached.end2 = blocks2.consumed();
        *extent = reached;
    }
    return report.take();
}
