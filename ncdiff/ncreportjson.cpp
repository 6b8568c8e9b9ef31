/*
 * Writes a comparison as one JSON document, either returned whole or streamed in pieces. json()
 * and writeJson() run the same appendJson and differ only in the drain they pass: one keeps
 * everything in the buffer, the other hands it on once a piece has gathered. The writer and the
 * drain share that buffer, and the writer stays in use from one difference to the next, so
 * differences are written one after another. Each begin needs its end, and in an object each value
 * its key first.
 */
#include "ncjsonwriter.h"
#include "ncreport.h"
#include "ncreportbuffer.h"

namespace {

using JsonWriter = NcJsonWriter;

void writeLargest(JsonWriter &json, const QList<NcLargest> &largest)
{
    json.begin('[');
    for (const NcLargest &l : largest) {
        json.begin('{');
        json.key("address");
        json.string(QByteArrayView(l.address));
        json.key("difference");
        json.real(l.difference);
        json.key("line1");
        json.lineOrNull(l.line1);
        json.key("line2");
        json.lineOrNull(l.line2);
        json.end('}');
    }
    json.end(']');
}

void writeOptions(JsonWriter &json, const NcOptions &o)
{
    json.begin('{');
    for (const NcOptions::Flag &flag : NcOptions::flags()) {
        // compareMotion has no JSON name and is skipped; passing its null on as a key must not
        // happen.
        if (!flag.json)
            continue;
        json.key(flag.json);
        json.boolean(o.*flag.member);
    }
    json.key("tolerances");
    json.begin('{');
    // Addresses serve as keys, as in {"F": 1, "X": 0.001}. addTolerance keeps one entry an
    // address, so no key occurs twice.
    for (const NcOptions::Tolerance &t : o.tolerances) {
        json.key(t.address.constData());
        json.real(t.tolerance);
    }
    json.end('}');
    json.end('}');
}

void writeSummary(JsonWriter &json, const NcComparison &c)
{
    const NcSummary &s = c.summary;
    // Names that scripts look up, written in this order; renaming one changes the format.
    const std::pair<const char *, qint64> counts[] = {
            {"differences", s.total()},
            {"changed", s.changed},
            {"only_in_1", s.onlyIn1},
            {"only_in_2", s.onlyIn2},
            {"within_tolerance", s.withinTolerance},
            {"hunks", s.hunks},
    };
    json.begin('{');
    for (const auto &[name, value] : counts) {
        json.key(name);
        json.integer(value);
    }
    json.key("options");
    writeOptions(json, c.options);
    json.key("largest");
    writeLargest(json, s.largest);
    json.key("largest_within_tolerance");
    writeLargest(json, s.largestWithinTolerance);
    json.end('}');
}

void writeDifference(JsonWriter &json, const NcComparison &c, const NcDifference &d)
{
    // Indexed directly by d.kind, so the order must match the numeric values of the kinds, and a
    // new kind needs an entry here.
    static const char *const kinds[] = {"changed", "only_in_1", "only_in_2"};
    json.begin('{');
    json.key("kind");
    json.string(QByteArrayView(kinds[d.kind]));
    json.key("line1");
    json.lineOrNull(c.line1(d));
    json.key("line2");
    json.lineOrNull(c.line2(d));
    json.key("hunk");
    json.integer(d.hunk);
    json.key("text1");
    // A negative index means that this side has no block. It becomes null, which a script can tell
    // from the empty string of an empty block.
    if (d.block1 >= 0)
        json.string(c.blockText1(d.block1));
    else
        json.null();
    json.key("text2");
    if (d.block2 >= 0)
        json.string(c.blockText2(d.block2));
    else
        json.null();
    json.key("words");
    json.begin('[');
    for (const NcWordDifference &w : c.words(d)) {
        json.begin('{');
        json.key("address");
        json.string(QByteArrayView(w.address));
        json.key("value1");
        // in1 goes along with the value so that a word missing on this side differs from one whose
        // value is empty.
        json.stringOrNull(w.in1, w.value1);
        json.key("value2");
        json.stringOrNull(w.in2, w.value2);
        json.key("difference");
        json.realOrNull(w.difference);
        json.end('}');
    }
    json.end(']');
    json.end('}');
}

} // namespace

namespace NcReport {

namespace {

// The JSON document into out; drain(out) after each difference may take what out holds.
template<typename Drain>
bool appendJson(NcReportBuffer &out, const NcComparison &comparison, const QString &file1,
                const QString &file2, const Drain &drain)
{
    JsonWriter json(out);
    // One member of the document a line, and one difference a line.
    json.begin('{', ",\n  ", "\n  ", "\n");
    json.key("schema");
    json.integer(1);
    json.key("file1");
    json.string(file1);
    json.key("file2");
    json.string(file2);
    json.key("summary");
    writeSummary(json, comparison);
    if (comparison.boundedAt) {
        // Only then: the differences that follow are the first ones, not all.
        json.key("stopped");
        // The view refers to a temporary message, which lives until this statement ends and so
        // outlasts the call.
        json.string(QByteArrayView(NcReport::boundMessage(comparison)));
    }
    json.key("differences");
    // The strings are what goes between items, after the opening bracket and before the closing
    // one, which indents differences by four spaces and the closing bracket by two.
    json.begin('[', ",\n    ", "\n    ", "\n  ");
    for (const NcDifference &d : comparison.differences) {
        writeDifference(json, comparison, d);
        // Draining comes only after a complete difference, so a piece can exceed its nominal size
        // by one. Stopping here leaves the array and the document unclosed.
        if (!drain(out))
            return false;
    }
    json.end(']');
    json.end('}');
    out.append('\n');
    return true;
}

} // namespace

QByteArray json(const NcComparison &comparison, const QString &file1, const QString &file2)
{
    NcReportBuffer out(1024 + comparison.differences.size() * 256);
    // This drain takes nothing and never stops, so the buffer holds the whole document and the
    // result needs no check.
    appendJson(out, comparison, file1, file2, [](NcReportBuffer &) { return true; });
    return out.take();
}

bool writeJson(const NcComparison &comparison, const QString &file1, const QString &file2,
               const Output &output)
{
    NcReportBuffer out(NcReportPieces::kPiece + 4096);
    auto drain = [&](NcReportBuffer &b) { return NcReportPieces::drain(b, output); };
    // The last drain sends what is left below a full piece; without it a short report would never
    // reach output. It is skipped once output has said stop.
    return appendJson(out, comparison, file1, file2, drain)
            && NcReportPieces::drain(out, output, true);
}

} // namespace NcReport
