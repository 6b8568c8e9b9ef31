/*
 * Turns a finished motion comparison into a text report or a JSON document, reading it without
 * changing it. Both writers hand their output on through a callback and give up with false once it
 * refuses; motionText and motionJson run the same writers into one buffer. The text has a summary
 * line, then the differences, with a hunk's path deviation after its last one; the JSON has the
 * summary, the differences and the hunks as separate members. Lengths, angles and rates are shown
 * in file 1's unit. The text report relies on the differences of a hunk standing together and on
 * the deviations being in ascending hunk order.
 */
#include "ncmotionreport.h"

#include "ncfigures.h"
#include "ncjsonwriter.h"
#include "ncreport.h"
#include "ncreportbuffer.h"

#include <algorithm>
#include <cmath>

namespace {

// A hunk's lines on one side: 12 and 15 give "12–15", 12 and 12 give "12", and a first line of 0,
// a side without lines, gives "-".
QByteArray lines(qint32 first, qint32 last)
{
    if (first == 0)
        return "-";
    if (first == last)
        return QByteArray::number(first);
    return QByteArray::number(first) + "–" + QByteArray::number(last);
}

// Why a hunk's path deviation is not measured.
QByteArray tooLong(const NcMotionComparison &c)
{
    return "more than " + QByteArray::number(c.mostPathPoints) + " points to follow";
}

// The kind of figure a largest amount is, by its address: P is a dwell's seconds.
NcFigure largestKind(const QByteArray &address)
{
    // The rotary axes. Any address not tested for here or below, X, Y and Z among them, falls
    // through to a length.
    if (address == "A" || address == "B" || address == "C")
        return NcFigure::Angle;
    if (address == "F" || address == "S")
        return NcFigure::Rate;
    if (address == "P")
        return NcFigure::Seconds;
    return NcFigure::Length;
}

// The report's first line, without its line end, built clause by clause: the counts, the options,
// a unit conversion, the largest amounts, then the path deviation. A clause with nothing to say
// leaves out its "; " as well.
QByteArray summaryLine(const NcMotionComparison &c)
{
    const NcSummary &counts = c.comparison.summary;
    QByteArray out;
    if (counts.total() == 0) {
        out = "No differences in motion";
    } else {
        out = NcReport::differencesPhrase({counts.changed, counts.onlyIn1, counts.onlyIn2},
                                          QStringLiteral("file 1"), QStringLiteral("file 2"),
                                          NcReport::Phrase::Colon, QStringLiteral(" in motion"))
                      .toUtf8();
    }
    out += " (motion, " + c.comparison.options.describe().toUtf8() + ')';
    if (c.converted())
        out += "; file 2 converted from " + ncUnitsName(c.units2).toUtf8() + " to "
                + ncUnitsName(c.units1).toUtf8();
    // Stays true until an amount is really shown, so that "; largest: " stands before the first
    // one shown even when earlier entries were skipped, and does not appear at all when every
    // entry was.
    bool first = true;
    for (const NcLargest &l : counts.largest) {
        // As its figure shows it, in file 1's unit; one that rounds to nothing is not shown.
        const NcFigure kind = largestKind(l.address);
        if (!NcFigures::differ(l.difference, 0, kind, c.units1))
            continue;
        out += first ? "; largest: " : ", ";
        first = false;
        out += l.address + ' ' + NcFigures::shortest(l.difference, kind, c.units1).toUtf8()
                + " at line " + QByteArray::number(l.line1);
        if (l.line2 != l.line1)
            out += '/' + QByteArray::number(l.line2);
    }
    const qsizetype notMeasured = NcMotionReport::notMeasured(c);
    if (c.largestDeviation >= 0) {
        const QByteArray deviation
                = NcMotionReport::deviationText(c, c.deviations[c.largestDeviation]);
        // Even the largest deviation can round to nothing, and then its text is empty and the
        // clause is dropped. "where measured" limits the figure when some other hunk has none.
        if (!deviation.isEmpty())
            out += "; " + deviation + (notMeasured ? " where measured" : "");
    }
    // The largest measured is no bound for a hunk not measured, which may move further.
    if (notMeasured)
        out += "; path deviation not measured in " + QByteArray::number(notMeasured)
                + (notMeasured == 1 ? " hunk" : " hunks") + ": " + tooLong(c);
    return out;
}

// What differs in effect, then the words as the written comparison gives them.
void appendDifferenceLine(NcReportBuffer &out, const NcMotionComparison &c, qsizetype k,
                          bool colour)
{
    const NcComparison &view = c.comparison;
    const NcDifference &d = view.differences[k];
    // The whole line is made first even for a changed block, since its head and its list of words
    // are both used again below.
    const QByteArray line = NcReport::differenceLine(view, d, colour);
    if (d.kind != NcDifference::Changed)
        return out.append(line);
    const QByteArrayView marker = ": changed: ";
    // The offset just past the marker. What stands before it, marker included, goes out first; the
    // quantities are put in there, and the rest of the line, from the same offset, follows after
    // "written: ".
    const qsizetype at = line.indexOf(marker) + marker.size();
    out.append(QByteArrayView(line).first(at));
    // Taken with the difference's index; inside the loop below, k counts the quantities of this
    // one difference instead.
    const NcQuantityRange quantities = c.quantities(k);
    for (qsizetype k = 0; k < quantities.size(); ++k) {
        if (k > 0)
            out.append("; ");
        out.append(quantities[k]);
    }
    // Blocks are compared by their resolved effect, so two with identical text can still differ,
    // and then there are no words to list.
    if (view.blockText1(d.block1) == view.blockText2(d.block2))
        return out.append("; written the same");
    out.append("; written: ");
    out.append(QByteArrayView(line).sliced(at));
}

// The hunk's path deviation; null where its blocks draw nothing. Deviations are in hunk order.
const NcHunkDeviation *deviationOf(const NcMotionComparison &c, qint32 hunk)
{
    // A binary search, so it needs the ascending order. With deviations for hunks 2, 5 and 9,
    // asking for 5 finds it; asking for 6 stops at 9, whose number does not match, and gives null.
    // The pointer leads into c.deviations and is good only as long as that list is.
    const auto at = std::lower_bound(c.deviations.begin(), c.deviations.end(), hunk,
                                     [](const NcHunkDeviation &d, qint32 h) { return d.hunk < h; });
    return at != c.deviations.end() && at->hunk == hunk ? &*at : nullptr;
}

// A report written into one buffer.
template<typename Write>
QByteArray collected(const Write &write)
{
    NcReportBuffer out;
    // The callback accepts every piece, so it never makes the writer stop early, and the writer's
    // result can be dropped.
    write([&](QByteArrayView piece) {
        out.append(piece);
        return true;
    });
    return out.take();
}

// How many decimals a figure has in the text report; kAsNumber: as NcReport::number writes it.
constexpr int kAsNumber = -1;

// Every number of the JSON document, rounded as the text report shows it.
void writeFigure(NcJsonWriter &json, double value, int places)
{
    if (places == kAsNumber || !std::isfinite(value))
        return json.real(value);
    json.real(QByteArray::number(value, 'f', places).toDouble());
}

// Used for the entries of "hunks" and for the summary's "path_deviation", so both have the same
// members.
void writeDeviation(NcJsonWriter &json, const NcHunkDeviation &d, NcUnits units)
{
    json.begin('{');
    json.key("hunk");
    json.integer(d.hunk);
    json.key("path_deviation");
    // An unmeasured hunk holds a deviation of 0, which would read as a path that does not move;
    // null keeps the two apart.
    if (d.measured)
        json.real(NcFigures::rounded(d.deviation, NcFigure::Length, units));
    else
        json.null();
    json.key("measured");
    json.boolean(d.measured);
    json.key("line1");
    json.integer(d.firstLine1);
    json.key("last_line1");
    json.integer(d.lastLine1);
    json.key("line2");
    json.integer(d.firstLine2);
    json.key("last_line2");
    json.integer(d.lastLine2);
    json.end('}');
}

void writeSummary(NcJsonWriter &json, const NcMotionComparison &c)
{
    const NcSummary &summary = c.comparison.summary;
    const std::pair<const char *, qint64> counts[] = {
            {"differences", summary.total()}, {"changed", summary.changed},
            {"only_in_1", summary.onlyIn1},   {"only_in_2", summary.onlyIn2},
            {"hunks", summary.hunks},
    };
    json.begin('{');
    for (const auto &[name, value] : counts) {
        json.key(name);
        json.integer(value);
    }
    json.key("options");
    json.string(c.comparison.options.describe());
    json.key("largest");
    json.begin('[');
    for (const NcLargest &l : summary.largest) {
        json.begin('{');
        json.key("address");
        json.string(QByteArrayView(l.address));
        json.key("difference");
        // Rounded like the text report's figure, but an amount that rounds to nothing is still
        // listed here, while the summary line skips it.
        json.real(NcFigures::rounded(l.difference, largestKind(l.address), c.units1));
        json.key("line1");
        json.integer(l.line1);
        json.key("line2");
        json.integer(l.line2);
        json.end('}');
    }
    json.end(']');
    // The largest deviation; where a hunk is not measured, none is known, and the first hunk not
    // measured stands there, its figure null.
    const NcHunkDeviation *notMeasured = NcMotionReport::firstNotMeasured(c);
    // If hunk 2 measures 0.8 and hunk 4 is not measured, hunk 4 is written with a null figure: 0.8
    // could not be called the largest. Null in place of the whole object means that there is
    // neither an unmeasured hunk nor a largest deviation.
    json.key("path_deviation");
    if (notMeasured)
        writeDeviation(json, *notMeasured, c.units1);
    else if (c.largestDeviation >= 0)
        writeDeviation(json, c.deviations[c.largestDeviation], c.units1);
    else
        json.null();
    json.key("path_deviations_not_measured");
    json.integer(NcMotionReport::notMeasured(c));
    json.end('}');
}

void writeDifference(NcJsonWriter &json, const NcMotionComparison &c, qsizetype k)
{
    // Indexed by the value of d.kind, so the order must follow that of the enumerators in
    // NcDifference; a new kind needs its name here.
    static const char *const kinds[] = {"changed", "only_in_1", "only_in_2"};
    const NcComparison &view = c.comparison;
    const NcDifference &d = view.differences[k];
    json.begin('{');
    json.key("kind");
    json.string(QByteArrayView(kinds[d.kind]));
    json.key("line1");
    json.integer(view.line1(d));
    json.key("line2");
    json.integer(view.line2(d));
    json.key("hunk");
    json.integer(d.hunk);
    // A negative index means that the difference has no block on that side. Its text member is
    // then left out, while "line1" and "line2" are written in any case.
    if (d.block1 >= 0) {
        json.key("text1");
        json.string(view.blockText1(d.block1));
    }
    if (d.block2 >= 0) {
        json.key("text2");
        json.string(view.blockText2(d.block2));
    }
    json.key("quantities");
    json.begin('[');
    for (QByteArrayView q : c.quantities(k))
        json.string(q);
    json.end(']');
    json.key("words");
    json.begin('[');
    for (const NcWordDifference &w : view.words(d)) {
        json.begin('{');
        json.key("address");
        json.string(QByteArrayView(w.address));
        json.key("value1");
        json.stringOrNull(w.in1, w.value1);
        json.key("value2");
        json.stringOrNull(w.in2, w.value2);
        if (w.difference) {
            json.key("difference");
            // Written as the number it is, without rounding to a figure's decimals; the member is
            // absent where the word has no difference to give.
            writeFigure(json, *w.difference, kAsNumber);
        }
        json.end('}');
    }
    json.end(']');
    json.end('}');
}

} // namespace

namespace NcMotionReport {

// Null when every hunk was measured or there are none. The pointer leads into c.deviations, so it
// must not outlive the comparison.
const NcHunkDeviation *firstNotMeasured(const NcMotionComparison &c)
{
    const auto at = std::find_if(c.deviations.begin(), c.deviations.end(),
                                 [](const NcHunkDeviation &d) { return !d.measured; });
    return at == c.deviations.end() ? nullptr : &*at;
}

qsizetype notMeasured(const NcMotionComparison &c)
{
    return std::count_if(c.deviations.begin(), c.deviations.end(),
                         [](const NcHunkDeviation &d) { return !d.measured; });
}

// Three outcomes: the reason for a hunk not measured, an empty text for a move too small to show,
// or the figure with its lines. Callers must test for the empty text before adding separators or
// line ends around it. The unmeasured case comes first because its deviation of 0 would otherwise
// pass for no move.
QByteArray deviationText(const NcMotionComparison &c, const NcHunkDeviation &d)
{
    if (!d.measured)
        return "path deviation not measured: " + tooLong(c) + " (lines "
                + lines(d.firstLine1, d.lastLine1) + " / " + lines(d.firstLine2, d.lastLine2) + ')';
    // A path that moves by less than the figure's last decimal has not moved.
    if (!NcFigures::differ(d.deviation, 0, NcFigure::Length, c.units1))
        return {};
    return "path moves at most "
            + NcFigures::fixed(d.deviation, NcFigure::Length, c.units1).toUtf8() + ' '
            + ncUnitsName(c.units1).toUtf8() + " (lines " + lines(d.firstLine1, d.lastLine1) + " / "
            + lines(d.firstLine2, d.lastLine2) + ')';
}

bool writeMotionText(const NcMotionComparison &c, bool colour, const NcReport::Output &output,
                     QByteArrayView lineEnd)
{
    const QList<NcDifference> &differences = c.comparison.differences;
    // The summary goes out by itself ahead of the differences, so a refusal here saves making any
    // of their lines.
    if (!output(summaryLine(c).append(lineEnd)))
        return false;
    // The callback makes the text for one index from the comparison alone and keeps nothing
    // between calls.
    return NcReportPieces::writeLines(
            differences.size(),
            [&](NcReportBuffer &out, qsizetype k) {
                const NcDifference &d = differences[k];
                appendDifferenceLine(out, c, k, colour);
                out.append(lineEnd);
                // A hunk's path deviation after its last difference.
                if (k + 1 < differences.size() && differences[k + 1].hunk == d.hunk)
                    return;
                const NcHunkDeviation *deviation = deviationOf(c, d.hunk);
                const QByteArray text = deviation ? deviationText(c, *deviation) : QByteArray();
                if (!text.isEmpty()) {
                    out.append("  ");
                    out.append(text);
                    out.append(lineEnd);
                }
            },
            output);
}

QByteArray motionText(const NcMotionComparison &c, bool colour)
{
    return collected(
            [&](const NcReport::Output &output) { return writeMotionText(c, colour, output); });
}

// False means that the output refused a piece, and the document handed on so far is then
// incomplete.
bool writeMotionJson(const NcMotionComparison &c, const QString &file1, const QString &file2,
                     const NcReport::Output &output)
{
    NcReportBuffer out(NcReportPieces::kPiece + 4096);
    NcJsonWriter json(out);
    // One member of the document a line, and one difference a line.
    json.begin('{', ",\n  ", "\n  ", "\n");
    json.key("schema");
    json.integer(1);
    json.key("file1");
    json.string(file1);
    json.key("file2");
    json.string(file2);
    json.key("units");
    json.begin('{');
    json.key("file1");
    json.string(ncUnitsName(c.units1));
    json.key("file2");
    json.string(ncUnitsName(c.units2));
    json.key("converted");
    json.boolean(c.converted());
    json.end('}');
    json.key("summary");
    writeSummary(json, c);
    json.key("differences");
    json.begin('[', ",\n    ", "\n    ", "\n  ");
    for (qsizetype k = 0; k < c.comparison.differences.size(); ++k) {
        writeDifference(json, c, k);
        // Offered after every difference, so that a long list need not gather in the buffer as a
        // whole before any of it goes out.
        if (!NcReportPieces::drain(out, output))
            return false;
    }
    json.end(']');
    json.key("hunks");
    json.begin('[', ",\n    ", "\n    ", "\n  ");
    // Lists all deviations, including those not measured and those that round to nothing, for
    // which the text report adds no line.
    for (const NcHunkDeviation &d : c.deviations) {
        writeDeviation(json, d, c.units1);
        if (!NcReportPieces::drain(out, output))
            return false;
    }
    json.end(']');
    json.end('}');
    out.append('\n');
    // Nothing follows to push out what the buffer still holds, so this last call passes true,
    // unlike those in the loops.
    return NcReportPieces::drain(out, output, true);
}

QByteArray motionJson(const NcMotionComparison &c, const QString &file1, const QString &file2)
{
    return collected([&](const NcReport::Output &output) {
        return writeMotionJson(c, file1, file2, output);
    });
}

} // namespace NcMotionReport
