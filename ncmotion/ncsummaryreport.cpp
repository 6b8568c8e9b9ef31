/*
 * Writes program summaries and the changes between two of them as plain text for reading or as
 * JSON for other programs. Both forms take the same data and format numbers through Figures, made
 * for the unit of the program shown. Changes are written just when there are exactly two programs,
 * and their numbers are in the first one's unit, while each program's own section keeps its own.
 * The entries are taken in the order given and are not compared again here.
 */
#include "ncmotionreport.h"

#include "ncfigures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Takes the singular for 1 alone, so zero reads "0 blocks".
QString count(qint64 n, const char *one, const char *many)
{
    return QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
}

// A figure's line in one program, "-" where that program has none (lines count from 1).
QString lineText(qint32 line)
{
    return line > 0 ? QString::number(line) : QStringLiteral("-");
}

// Axes 0 to 2 are measured in the program's length unit and axes 3 to 5 in degrees, so the two
// groups are rounded by different rules.
NcFigure axisFigure(int axis)
{
    return axis < 3 ? NcFigure::Length : NcFigure::Angle;
}

// One program's figures, each as its kind is shown in the program's unit.
class Figures
{
public:
    explicit Figures(NcUnits units) : units(units) { }

    // The default kind here is a length, while num() defaults to a rate. A call that gives no kind
    // depends on this, so swapping the two changes the rounding too.
    QString fixed(double v, NcFigure kind = NcFigure::Length) const
    {
        return NcFigures::fixed(v, kind, units);
    }
    QString num(double v, NcFigure kind = NcFigure::Rate) const
    {
        return NcFigures::shortest(v, kind, units);
    }
    // A rounded number and not a text, so that a reader of the JSON can calculate with it.
    QJsonValue json(double v, NcFigure kind) const { return NcFigures::rounded(v, kind, units); }

    QString extentsText(const NcExtents &e) const
    {
        QStringList parts;
        for (int axis = 0; axis < 6; ++axis) {
            const NcRange &r = e.axis[axis];
            // A linear axis is listed even when it stays at 0. A rotary axis at 0 throughout is
            // left out, as extentFigures does for the changes.
            if (r.set && (axis < 3 || r.min != 0 || r.max != 0))
                parts << QStringLiteral("%1 %2 to %3")
                                 .arg(QLatin1String(NcExtents::names[axis]),
                                      fixed(r.min, axisFigure(axis)),
                                      fixed(r.max, axisFigure(axis)));
        }
        return parts.isEmpty() ? QStringLiteral("none") : parts.join(QStringLiteral(", "));
    }

    QString rangeText(const NcRange &r) const
    {
        if (!r.set)
            return QStringLiteral("none");
        // Compares the texts and not the values, so two ends that read alike give one number:
        // "300" and not "300 to 300".
        const QString min = num(r.min), max = num(r.max);
        return min == max ? min : min + QStringLiteral(" to ") + max;
    }

    // Uses the same test as extentsText, and the two should stay alike so that text and JSON name
    // the same axes. An axis that is not used has no key, and with no axis at all the object is
    // empty.
    QJsonObject extentsJson(const NcExtents &e) const
    {
        QJsonObject o;
        for (int axis = 0; axis < 6; ++axis) {
            const NcRange &r = e.axis[axis];
            if (r.set && (axis < 3 || r.min != 0 || r.max != 0))
                o[QLatin1String(NcExtents::names[axis])]
                        = QJsonObject {{QStringLiteral("min"), json(r.min, axisFigure(axis))},
                                       {QStringLiteral("max"), json(r.max, axisFigure(axis))}};
        }
        return o;
    }

    // A missing range becomes null, unlike missing extents, which give an empty object. Feeds and
    // spindle speeds are both rounded as rates.
    QJsonValue rangeJson(const NcRange &r) const
    {
        if (!r.set)
            return QJsonValue();
        return QJsonObject {{QStringLiteral("min"), json(r.min, NcFigure::Rate)},
                            {QStringLiteral("max"), json(r.max, NcFigure::Rate)}};
    }

private:
    NcUnits units;
};

QString linesText(const QList<qint32> &lines, qint64 count)
{
    QStringList l;
    for (qint32 line : lines)
        l << QString::number(line);
    return QString::number(count)
            + (count == 1 ? QStringLiteral(" block") : QStringLiteral(" blocks"))
            + (l.isEmpty() ? QString() : QStringLiteral(": lines ") + l.join(QStringLiteral(", ")))
            + (count > lines.size() ? QStringLiteral(", ...") : QString());
}

void row(QString &out, const char *label, const QString &value)
{
    // The negative width pads the label on the right to 16 characters, which lines up the values.
    // The value goes in last, so a percent sign in a warning's text is not taken for a
    // placeholder.
    out += QStringLiteral("  %1 %2\n").arg(QLatin1String(label), -16).arg(value);
}

QString programText(const NcMotionReport::Program &p)
{
    // The summary is used without a check, so the caller must have set the pointer.
    const NcProgramSummary &s = *p.summary;
    const Figures f(s.units);
    const QString unit = ncUnitsName(s.units);
    // One arg() call fills in all the texts, so a file name with a percent sign stays whole, and
    // the unit can stand twice as %2. The note at the end has three cases: no unit written, a unit
    // converted later, or nothing to say.
    QString out = QStringLiteral("%1: %2, rapids timed at %3 %2/min%4\n")
                          .arg(p.file, unit, f.num(s.rapidRate),
                               !s.unitsWritten ? QStringLiteral(" (no G20/G21 written: mm, the "
                                                                "control's power-up unit)")
                                       : s.unitsConverted
                                       ? QStringLiteral(" (a later G20/G21 converted)")
                                       : QString());
    row(out, "extents", f.extentsText(s.extents));
    row(out, "cutting extents", f.extentsText(s.cuttingExtents));
    row(out, "length",
        QStringLiteral("rapid %1, cutting %2")
                .arg(f.fixed(s.rapidLength), f.fixed(s.cuttingLength)));
    // Cutting moves without a feed have no time, so the note warns that the total leaves them out.
    // With none of them the note is empty.
    row(out, "time",
        QStringLiteral("%1: cutting %2, rapid %3, dwell %4%5")
                .arg(ncDurationText(s.totalTime()), ncDurationText(s.cuttingTime),
                     ncDurationText(s.rapidTime), ncDurationText(s.dwellTime),
                     s.cutsWithoutFeed ? QStringLiteral(" (%1 with no feed not timed)")
                                                 .arg(count(s.cutsWithoutFeed, "cutting move",
                                                            "cutting moves"))
                                       : QString()));
    // Each arg() call fills the lowest placeholders still open: two texts, then the two bare
    // numbers, then four texts. The order of the calls must follow the numbering.
    row(out, "counts",
        QStringLiteral("%1, %2 (%3 rapid, %4 cutting, %5), %6, %7, %8")
                .arg(count(s.blocks, "block", "blocks"), count(s.moves, "move", "moves"))
                .arg(s.rapidMoves)
                .arg(s.cuttingMoves)
                .arg(count(s.arcs, "arc", "arcs"),
                     count(s.machineMoves, "machine move", "machine moves"),
                     count(s.toolChanges, "tool change", "tool changes"),
                     count(s.dwells, "dwell", "dwells")));
    row(out, "feeds", f.rangeText(s.feeds));
    row(out, "spindle", f.rangeText(s.spindle));
    for (const NcToolSummary &t : s.tools) {
        // Shows the name as the summary holds it, whereas the changes name a tool by its key. A
        // tool entry without a name is shown as "none".
        row(out, "tool",
            QStringLiteral("%1 (line %2): cuts %3; %4 long, %5")
                    .arg(t.name.isEmpty() ? QStringLiteral("none") : QString::fromUtf8(t.name))
                    .arg(t.line)
                    .arg(f.extentsText(t.cutting), f.fixed(t.cuttingLength),
                         ncDurationText(t.time)));
    }
    row(out, "not interpreted", linesText(s.notInterpretedLines, s.notInterpreted));
    // Left out when all blocks were run, unlike the row above, which is written even for 0 blocks.
    if (s.notRun)
        row(out, "after the end",
            QStringLiteral("after the program's end (line %1): %2 not run")
                    .arg(s.endLine)
                    .arg(count(s.notRun, "block", "blocks")));
    if (s.warningCount == 0)
        row(out, "warnings", QStringLiteral("none"));
    for (const auto &[line, text] : s.warnings)
        row(out, "warning", QStringLiteral("line %1: %2").arg(line).arg(text));
    // The list may hold fewer warnings than were counted. With 120 counted and 100 kept, the 100
    // rows are followed by "120 in all".
    if (s.warningCount > s.warnings.size())
        row(out, "warnings", QStringLiteral("%1 in all").arg(s.warningCount));
    return out;
}

// Gives the same figures as programText, but as rounded numbers with times in seconds, where the
// text has durations. Anything added to one of them usually belongs in the other.
QJsonObject programJson(const NcMotionReport::Program &p)
{
    const NcProgramSummary &s = *p.summary;
    const Figures f(s.units);
    const auto length = [&](double v) { return f.json(v, NcFigure::Length); };
    const auto seconds = [&](double v) { return f.json(v, NcFigure::Seconds); };
    QJsonArray tools;
    // A tool without a name has null here, so it cannot be mixed up with a tool that is really
    // called "none".
    for (const NcToolSummary &t : s.tools)
        tools.append(QJsonObject {{QStringLiteral("name"),
                                   t.name.isEmpty() ? QJsonValue() : QString::fromUtf8(t.name)},
                                  {QStringLiteral("line"), t.line},
                                  {QStringLiteral("cutting_extents"), f.extentsJson(t.cutting)},
                                  {QStringLiteral("cutting_length"), length(t.cuttingLength)},
                                  {QStringLiteral("time_s"), seconds(t.time)}});
    QJsonArray lines;
    for (qint32 line : s.notInterpretedLines)
        lines.append(line);
    QJsonArray warnings;
    for (const auto &[line, text] : s.warnings)
        warnings.append(
                QJsonObject {{QStringLiteral("line"), line}, {QStringLiteral("text"), text}});
    // The counts are 64-bit and are passed as double, which holds whole numbers exactly up to
    // 2^53. Line numbers fit as they are.
    return QJsonObject {
            {QStringLiteral("file"), p.file},
            {QStringLiteral("units"), ncUnitsName(s.units)},
            {QStringLiteral("rapid_rate"), f.json(s.rapidRate, NcFigure::Rate)},
            {QStringLiteral("extents"), f.extentsJson(s.extents)},
            {QStringLiteral("cutting_extents"), f.extentsJson(s.cuttingExtents)},
            {QStringLiteral("length"),
             QJsonObject {{QStringLiteral("rapid"), length(s.rapidLength)},
                          {QStringLiteral("cutting"), length(s.cuttingLength)}}},
            {QStringLiteral("time_s"),
             QJsonObject {{QStringLiteral("cutting"), seconds(s.cuttingTime)},
                          {QStringLiteral("rapid"), seconds(s.rapidTime)},
                          {QStringLiteral("dwell"), seconds(s.dwellTime)},
                          {QStringLiteral("total"), seconds(s.totalTime())}}},
            {QStringLiteral("counts"),
             QJsonObject {{QStringLiteral("blocks"), double(s.blocks)},
                          {QStringLiteral("moves"), double(s.moves)},
                          {QStringLiteral("rapid_moves"), double(s.rapidMoves)},
                          {QStringLiteral("cutting_moves"), double(s.cuttingMoves)},
                          {QStringLiteral("arcs"), double(s.arcs)},
                          {QStringLiteral("machine_moves"), double(s.machineMoves)},
                          {QStringLiteral("tool_changes"), double(s.toolChanges)},
                          {QStringLiteral("dwells"), double(s.dwells)},
                          {QStringLiteral("cuts_without_feed"), double(s.cutsWithoutFeed)}}},
            {QStringLiteral("feeds"), f.rangeJson(s.feeds)},
            {QStringLiteral("spindle"), f.rangeJson(s.spindle)},
            {QStringLiteral("tools"), tools},
            {QStringLiteral("not_interpreted"),
             QJsonObject {{QStringLiteral("count"), double(s.notInterpreted)},
                          {QStringLiteral("lines"), lines}}},
            {QStringLiteral("not_run"),
             QJsonObject {{QStringLiteral("end_line"), s.endLine},
                          {QStringLiteral("count"), double(s.notRun)}}},
            {QStringLiteral("warnings"), warnings}};
}

} // namespace

namespace NcMotionReport {

// Puts the changes first and then a section for each program. With any other number of programs
// than two, changes is ignored.
QByteArray summaryText(const QList<Program> &programs, const QList<NcSummaryChange> &changes)
{
    QString out;
    if (programs.size() == 2) {
        if (changes.isEmpty())
            out += QStringLiteral("No figure differs\n");
        else
            out += QStringLiteral("%1 %2:\n")
                           .arg(changes.size())
                           .arg(changes.size() == 1 ? QStringLiteral("figure differs")
                                                    : QStringLiteral("figures differ"));
        // The note is needed because the second program's section below keeps its own unit, so its
        // numbers differ from those in the changes.
        const NcUnits units1 = programs[0].summary->units, units2 = programs[1].summary->units;
        if (units1 != units2)
            out += QStringLiteral("  (file 2 is in %1: its figures are converted to %2)\n")
                           .arg(ncUnitsName(units2), ncUnitsName(units1));
        for (const NcSummaryChange &c : changes) {
            out += QStringLiteral("  ") + c.text;
            if (!c.inWords && (c.line1 || c.line2))
                out += QStringLiteral(" (line %1 / %2)").arg(lineText(c.line1), lineText(c.line2));
            out += QLatin1Char('\n');
        }
        out += QLatin1Char('\n');
    }
    for (qsizetype k = 0; k < programs.size(); ++k) {
        // Puts an empty line between two programs but not before the first or after the last.
        if (k > 0)
            out += QLatin1Char('\n');
        out += programText(programs[k]);
    }
    return out.toUtf8();
}

// The list of programs is written for any number of them. The key "changes" exists just for two,
// so a reader can tell "not compared" from an empty list, which means that no figure differs.
QByteArray summaryJson(const QList<Program> &programs, const QList<NcSummaryChange> &changes)
{
    QJsonObject root;
    root[QStringLiteral("schema")] = 1;
    QJsonArray list;
    for (const Program &p : programs)
        list.append(programJson(p));
    root[QStringLiteral("programs")] = list;
    if (programs.size() == 2) {
        // The changes are in the first program's unit.
        const Figures f(programs[0].summary->units);
        QJsonArray out;
        for (const NcSummaryChange &c : changes) {
            // An entry without values gives null for both values and the difference, so that a 0
            // in the output is a real value.
            const auto value
                    = [&](double v) { return c.hasValues ? f.json(v, c.kind) : QJsonValue(); };
            // Lines stay as numbers here, with 0 for a program that has none, where the text
            // report writes "-".
            QJsonObject o {{QStringLiteral("figure"), c.figure},
                           {QStringLiteral("text"), c.text},
                           {QStringLiteral("value1"), value(c.value1)},
                           {QStringLiteral("value2"), value(c.value2)},
                           {QStringLiteral("difference"), value(c.difference())},
                           {QStringLiteral("line1"), c.line1},
                           {QStringLiteral("line2"), c.line2}};
            out.append(o);
        }
        root[QStringLiteral("changes")] = out;
    }
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

} // namespace NcMotionReport
