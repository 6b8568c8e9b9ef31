/*
 * Writes a comparison as lines of text: a summary, then one line for each difference, with
 * terminal colours if asked. The append helpers add to a buffer the caller owns, and the public
 * functions either return that buffer or stream it; text() is writeText() with an output that
 * collects. Program text passes through appendPrintable, while colour codes go straight to the
 * buffer, since their escape character would be turned into "?". A long report has its difference
 * lines made on several threads, so the helpers must only read the comparison and share no
 * changeable state.
 */
#include "ncreport.h"

#include "nccanonical.h"
#include "ncreportbuffer.h"

namespace {

// Terminal colour sequences; the last one, without a number, resets all attributes.
const QByteArray kRed = "\x1b[31m";
const QByteArray kGreen = "\x1b[32m";
const QByteArray kPlain = "\x1b[m";

// Program text on one line of a terminal: control characters, the C1 ones (UTF-8 C2 80 to
// C2 9F) included, become "?", so no text can end the line or reach the terminal as a command.
void appendPrintable(NcReportBuffer &out, QByteArrayView text)
{
    const char *p = text.data();
    const qsizetype n = text.size();
    // Start of the run not yet copied; clean text is copied in runs, not byte by byte.
    qsizetype from = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char c = (unsigned char)p[i];
        // Length of the sequence to replace, 0 for none. Bytes 80 to 9F count only after C2,
        // because they also occur inside ordinary letters, such as C3 89 for a capital E with an
        // acute accent.
        qsizetype bad = 0;
        if ((c < 0x20 && c != '\t') || c == 0x7f)
            bad = 1;
        else if (c == 0xc2 && i + 1 < n && (unsigned char)p[i + 1] >= 0x80
                 && (unsigned char)p[i + 1] <= 0x9f)
            bad = 2;
        if (!bad)
            continue;
        out.append(QByteArrayView(p + from, i - from));
        out.append('?');
        // Steps over the second byte of a pair: with C2 85 at i = 4, i becomes 5 and from 6, so
        // the pair gives a single "?".
        i += bad - 1;
        from = i + 1;
    }
    out.append(QByteArrayView(p + from, n - from));
}

// A line number of zero or less is written as "-", for a side that has no line to name.
void appendLine(NcReportBuffer &out, qint32 line)
{
    if (line > 0)
        out.appendInteger(line);
    else
        out.append('-');
}

void appendLargest(NcReportBuffer &out, const QList<NcLargest> &largest)
{
    bool first = true;
    for (const NcLargest &l : largest) {
        if (!first)
            out.append(", ");
        first = false;
        appendPrintable(out, l.address);
        out.append(' ');
        out.appendNumber(l.difference);
        out.append(" at line ");
        appendLine(out, l.line1);
        if (l.line2 != l.line1) {
            out.append('/');
            appendLine(out, l.line2);
        }
    }
}

void appendWordSide(NcReportBuffer &out, const NcComparison &c, const NcWordDifference &w,
                    bool side1, bool colour)
{
    const bool present = side1 ? w.in1 : w.in2;
    if (!present) {
        out.append("(none)");
        return;
    }
    if (colour)
        out.append(side1 ? kRed : kGreen);
    // start1 and start2 count from the beginning of the whole program text, not of the block.
    // Otherwise the word is put together from its address and value, "X" and "1.0" giving "X1.0".
    if (w.wholeTokens)
        appendPrintable(out,
                        side1 ? c.text1.sliced(w.start1, w.length1)
                              : c.text2.sliced(w.start2, w.length2));
    else {
        appendPrintable(out, w.address);
        appendPrintable(out, side1 ? w.value1 : w.value2);
    }
    if (colour)
        out.append(kPlain);
}

// An empty colour means none; the reset is written under the same test, so it appears exactly when
// a colour was opened.
void appendBlock(NcReportBuffer &out, QByteArrayView text, const QByteArray &colour)
{
    if (!colour.isEmpty())
        out.append(colour);
    appendPrintable(out, ncTrimmed(text));
    if (!colour.isEmpty())
        out.append(kPlain);
}

void appendDifferenceLine(NcReportBuffer &out, const NcComparison &c, const NcDifference &d,
                          bool colour)
{
    out.append("Line ");
    appendLine(out, c.line1(d));
    out.append(" / ");
    appendLine(out, c.line2(d));
    // The one-sided kinds return from here, so only a changed difference goes on to the code
    // below, which reads the blocks of both sides.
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
    const QByteArrayView text1 = c.blockText1(d.block1);
    const QByteArrayView text2 = c.blockText2(d.block2);
    // The same test is made in both directions: the swapped call recognises a block that was
    // uncommented. Either way only the live form is shown, from file 1 in red or from file 2 in
    // green.
    if (ncCommentedOut(text1, text2, c.options)) {
        out.append(": changed, commented out: ");
        appendBlock(out, text1, colour ? kRed : QByteArray());
        return;
    }
    if (ncCommentedOut(text2, text1, c.options)) {
        out.append(": changed, uncommented: ");
        appendBlock(out, text2, colour ? kGreen : QByteArray());
        return;
    }
    out.append(": changed: ");
    if (c.words(d).isEmpty()) {
        // Blocks that differ in nothing word by word (spaces, the order of words): show both.
        appendBlock(out, c.blockText1(d.block1), colour ? kRed : QByteArray());
        out.append(" -> ");
        appendBlock(out, c.blockText2(d.block2), colour ? kGreen : QByteArray());
        return;
    }
    bool first = true;
    for (const NcWordDifference &w : c.words(d)) {
        if (!first)
            out.append(", ");
        first = false;
        appendWordSide(out, c, w, true, colour);
        out.append(" -> ");
        appendWordSide(out, c, w, false, colour);
        // Tests whether there is a numeric difference, not its size, so a difference of zero would
        // still be written as "(0)".
        if (w.difference) {
            out.append(" (");
            out.appendNumber(*w.difference);
            out.append(')');
        }
    }
}

} // namespace

namespace NcReport {

QByteArray number(double value)
{
    NcReportBuffer out(32);
    out.appendNumber(value);
    return out.take();
}

namespace {

void appendSummaryLine(NcReportBuffer &out, const NcComparison &c)
{
    const NcSummary &s = c.summary;
    // Zero is handled apart because the phrase would otherwise end in a colon with no kinds after
    // it. The tolerance part further down does not depend on this, so "No differences" can still
    // be followed by "within tolerance".
    if (s.total() == 0) {
        out.append("No differences");
    } else {
        out.append(differencesPhrase({s.changed, s.onlyIn1, s.onlyIn2}, QStringLiteral("file 1"),
                                     QStringLiteral("file 2"), Phrase::Colon)
                           .toUtf8());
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
}

} // namespace

QByteArray boundMessage(const NcComparison &comparison)
{
    return boundMessage(comparison.boundedAt);
}

QByteArray boundMessage(qint64 boundedAt)
{
    // Zero means that the comparison was not stopped, and gives an empty message.
    if (!boundedAt)
        return {};
    return "more than " + QByteArray::number(boundedAt)
            + " differences: the programs look unrelated";
}

QString kindsPhrase(const KindCounts &counts, const QString &side1, const QString &side2)
{
    const std::pair<qint64, QString> kinds[]
            = {{counts.changed, QStringLiteral(" changed")},
               {counts.onlyIn1, QStringLiteral(" only in ") + side1},
               {counts.onlyIn2, QStringLiteral(" only in ") + side2},
               {counts.withinTolerance, QStringLiteral(" within tolerance")}};
    QStringList parts;
    // Kinds with a count of zero are left out: 5 changed, 0 only in file 1 and 6 only in file 2
    // give "5 changed, 6 only in file 2". All zero gives an empty text.
    for (const auto &[count, name] : kinds) {
        if (count > 0)
            parts.append(QString::number(count) + name);
    }
    return parts.join(QStringLiteral(", "));
}

QString differencesPhrase(const KindCounts &counts, const QString &side1, const QString &side2,
                          Phrase how, const QString &qualifier)
{
    // total() leaves out what is within tolerance, though the kinds list it: 2 changed, 1 only in
    // new and 4 within tolerance read "3 differences (2 changed, 1 only in new, 4 within
    // tolerance)".
    const QString noun = QString::number(counts.total())
            + (counts.total() == 1 ? QStringLiteral(" difference") : QStringLiteral(" differences"))
            + qualifier;
    const QString kinds = kindsPhrase(counts, side1, side2);
    return how == Phrase::Colon ? noun + QStringLiteral(": ") + kinds
                                : noun + QStringLiteral(" (") + kinds + QLatin1Char(')');
}

QByteArray summaryLine(const NcComparison &comparison)
{
    NcReportBuffer out;
    appendSummaryLine(out, comparison);
    return out.take();
}

QByteArray differenceLine(const NcComparison &comparison, const NcDifference &difference,
                          bool colour)
{
    NcReportBuffer out;
    appendDifferenceLine(out, comparison, difference, colour);
    return out.take();
}

QByteArray text(const NcComparison &comparison, QByteArrayView lineEnd, bool colour)
{
    // A starting size of 96 bytes a difference, so 10 differences ask for 1472.
    NcReportBuffer out(512 + comparison.differences.size() * 96);
    // This output never says stop, so the result of writeText can be ignored.
    writeText(comparison, lineEnd, colour, [&](QByteArrayView piece) {
        out.append(piece);
        return true;
    });
    return out.take();
}

bool writeText(const NcComparison &comparison, QByteArrayView lineEnd, bool colour,
               const Output &output)
{
    NcReportBuffer head;
    appendSummaryLine(head, comparison);
    head.append(lineEnd);
    // The summary is a piece of its own, handed over before any difference line is made; a refusal
    // here ends the report.
    if (!output(head.bytes()))
        return false;
    // Above 4096 differences and with more than one core, the line maker runs on several threads,
    // each with its own buffer. output is still called in line order, from the calling thread.
    return NcReportPieces::writeLines(
            comparison.differences.size(),
            [&](NcReportBuffer &out, qsizetype k) {
                appendDifferenceLine(out, comparison, comparison.differences[k], colour);
                out.append(lineEnd);
            },
            output);
}

} // namespace NcReport
