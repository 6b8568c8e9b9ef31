#include "ncreport.h"

#include <cmath>

namespace {

const QByteArray kRed = "\x1b[31m";
const QByteArray kGreen = "\x1b[32m";
const QByteArray kPlain = "\x1b[m";

QByteArrayView trimmed(QByteArrayView text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && (text[from] == ' ' || text[from] == '\t'))
        ++from;
    while (to > from && (text[to - 1] == ' ' || text[to - 1] == '\t'))
        --to;
    return text.sliced(from, to - from);
}

// Program text on one line of a terminal: control characters, the C1 ones (UTF-8 C2 80 to
// C2 9F) included, become "?", so no text can end the line or reach the terminal as a command.
void appendPrintable(QByteArray &out, QByteArrayView text)
{
    const char *p = text.data();
    const qsizetype n = text.size();
    qsizetype from = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char c = (unsigned char)p[i];
        qsizetype bad = 0;
        if ((c < 0x20 && c != '\t') || c == 0x7f)
            bad = 1;
        else if (c == 0xc2 && i + 1 < n && (unsigned char)p[i + 1] >= 0x80
                 && (unsigned char)p[i + 1] <= 0x9f)
            bad = 2;
        if (!bad)
            continue;
        out.append(p + from, i - from);
        out.append('?');
        i += bad - 1;
        from = i + 1;
    }
    out.append(p + from, n - from);
}

void appendNumber(QByteArray &out, qint64 value)
{
    out.append(QByteArray::number(value));
}

void appendLine(QByteArray &out, qint32 line)
{
    if (line > 0)
        out.append(QByteArray::number(line));
    else
        out.append('-');
}

void appendCount(QByteArray &out, qint64 count, const char *one, const char *many)
{
    appendNumber(out, count);
    out.append(' ');
    out.append(count == 1 ? one : many);
}

void appendLargest(QByteArray &out, const QList<NcLargest> &largest)
{
    bool first = true;
    for (const NcLargest &l : largest) {
        if (!first)
            out.append(", ");
        first = false;
        appendPrintable(out, l.address);
        out.append(' ');
        out.append(NcReport::number(l.difference));
        out.append(" at line ");
        appendLine(out, l.line1);
        if (l.line2 != l.line1) {
            out.append('/');
            appendLine(out, l.line2);
        }
    }
}

void appendWordSide(QByteArray &out, const NcWordDifference &w, bool side1, bool colour)
{
    const bool present = side1 ? w.in1 : w.in2;
    if (!present) {
        out.append("(none)");
        return;
    }
    if (colour)
        out.append(side1 ? kRed : kGreen);
    appendPrintable(out, w.address);
    appendPrintable(out, side1 ? w.value1 : w.value2);
    if (colour)
        out.append(kPlain);
}

void appendBlock(QByteArray &out, QByteArrayView text, const QByteArray &colour)
{
    if (!colour.isEmpty())
        out.append(colour);
    appendPrintable(out, trimmed(text));
    if (!colour.isEmpty())
        out.append(kPlain);
}

void appendDifferenceLine(QByteArray &out, const NcComparison &c, const NcDifference &d,
                          bool colour)
{
    out.append("Line ");
    appendLine(out, c.line1(d));
    out.append(" / ");
    appendLine(out, c.line2(d));
    switch (d.kind) {
    case NcDifference::OnlyIn1:
        out.append(": only in file 1: ");
        appendBlock(out, c.blockText1(d.block1), colour ? kRed : QByteArray());
        return;
    case NcDifference::OnlyIn2:
        out.append(": only in file 2: ");
        appendBlock(out, c.blockText2(d.block2), colour ? kGreen : QByteArray());
        return;
    case NcDifference::Changed:
        break;
    }
    out.append(": changed: ");
    if (d.words.isEmpty()) {
        // Blocks that differ in nothing word by word (spaces, the order of words): show both.
        appendBlock(out, c.blockText1(d.block1), colour ? kRed : QByteArray());
        out.append(" -> ");
        appendBlock(out, c.blockText2(d.block2), colour ? kGreen : QByteArray());
        return;
    }
    bool first = true;
    for (const NcWordDifference &w : d.words) {
        if (!first)
            out.append(", ");
        first = false;
        appendWordSide(out, w, true, colour);
        out.append(" -> ");
        appendWordSide(out, w, false, colour);
        if (w.difference) {
            out.append(" (");
            out.append(NcReport::number(*w.difference));
            out.append(')');
        }
    }
}

} // namespace

namespace NcReport {

QByteArray number(double value)
{
    QByteArray text = QByteArray::number(value, 'g', 12);
    const double magnitude = std::fabs(value);
    // Small differences read better as 0.00004 than as 4e-05; very small or large ones keep
    // their exponent.
    if (!text.contains('e') || magnitude < 1e-12 || magnitude >= 1e15)
        return text;
    const int exponent = int(std::floor(std::log10(magnitude)));
    text = QByteArray::number(value, 'f', std::max(0, 11 - exponent));
    if (text.contains('.')) {
        while (text.endsWith('0'))
            text.chop(1);
        if (text.endsWith('.'))
            text.chop(1);
    }
    return text;
}

QByteArray summaryLine(const NcComparison &c)
{
    const NcSummary &s = c.summary;
    QByteArray out;
    if (s.total() == 0) {
        out.append("No differences");
    } else {
        appendCount(out, s.total(), "difference", "differences");
        out.append(':');
        const std::pair<qint64, const char *> kinds[] = {{s.changed, "changed"},
                                                         {s.onlyIn1, "only in file 1"},
                                                         {s.onlyIn2, "only in file 2"}};
        bool first = true;
        for (const auto &[count, name] : kinds) {
            if (count == 0)
                continue;
            out.append(first ? " " : ", ");
            first = false;
            appendNumber(out, count);
            out.append(' ');
            out.append(name);
        }
    }
    out.append(" (");
    out.append(c.options.describe().toUtf8());
    out.append(')');
    if (!s.largest.isEmpty()) {
        out.append("; largest: ");
        appendLargest(out, s.largest);
    }
    if (!s.largestWithinTolerance.isEmpty()) {
        out.append("; within tolerance: ");
        appendLargest(out, s.largestWithinTolerance);
    }
    return out;
}

QByteArray differenceLine(const NcComparison &comparison, const NcDifference &difference,
                          bool colour)
{
    QByteArray out;
    appendDifferenceLine(out, comparison, difference, colour);
    return out;
}

QByteArray text(const NcComparison &comparison, QByteArrayView lineEnd, bool colour)
{
    QByteArray out = summaryLine(comparison);
    out.append(lineEnd);
    out.reserve(out.size() + comparison.differences.size() * 64);
    for (const NcDifference &d : comparison.differences) {
        appendDifferenceLine(out, comparison, d, colour);
        out.append(lineEnd);
    }
    return out;
}

} // namespace NcReport
