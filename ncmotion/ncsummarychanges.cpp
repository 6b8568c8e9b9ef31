/*
 * Turns two program summaries, and optionally a comparison of their motion, into one list of
 * changes, with the figures of both in the first program's unit. The second summary is converted
 * first. Changes told as sentences come next: how far the cuts reach, tools, feeds, speeds, total
 * time, path deviation. Plain figures follow. Both stages append to the list of one Changes
 * object, whose set of names told in words makes the later stage leave out a figure of the same
 * name. Sentences must therefore be built before figures, or the same change is listed twice.
 */
#include "nceffectkey.h"
#include "ncmotioncompare.h"
#include "ncmotionreport.h"
#include "ncsummary.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

namespace {

// The limit holds for one call of valueChanges, so feeds and spindle speeds get up to five lines
// each.
constexpr qsizetype kValueLines = 5; // feed or spindle lines in words, before "and N more"

// Collects the changes and formats their numbers. Both programs are formatted with a.units, so b
// has to be in that unit before the object is built. The object keeps references, so both
// summaries must outlive it.
class Changes
{
public:
    Changes(const NcProgramSummary &a, const NcProgramSummary &b) : a(a), b(b) { }

    // Unequal doubles are not enough for a change: the kind of figure and the unit decide, through
    // NcFigures.
    bool differ(double v1, double v2, NcFigure kind) const
    {
        return NcFigures::differ(v1, v2, kind, a.units);
    }
    // The sentences on cuts use this for an amount, such as how much deeper, and fixed() for the
    // two positions.
    QString num(double v, NcFigure kind = NcFigure::Length) const
    {
        return NcFigures::shortest(v, kind, a.units);
    }
    QString fixed(double v, NcFigure kind = NcFigure::Length) const
    {
        return NcFigures::fixed(v, kind, a.units);
    }

    // Does not look at worded itself, so several sentences may share one figure name, as the feed
    // lines do. The name blocks just the later calls of figure() that use exactly the same string.
    void words(const QString &figure, const QString &text, qint32 line1, qint32 line2)
    {
        NcSummaryChange c;
        c.figure = figure;
        c.text = text;
        c.line1 = line1;
        c.line2 = line2;
        c.inWords = true;
        out.append(c);
        worded.insert(figure);
    }

    // Fills in the entry that words() has just appended, so nothing may be appended between the
    // two steps.
    void wordsWithValues(const QString &figure, const QString &text, NcFigure kind, double v1,
                         double v2, qint32 line1, qint32 line2)
    {
        words(figure, text, line1, line2);
        out.last().hasValues = true;
        out.last().kind = kind;
        out.last().value1 = v1;
        out.last().value2 = v2;
    }

    // A value as the lines in words give it: with its unit, a time as a duration.
    QString shown(double v, NcFigure kind, const QString &unit) const
    {
        // A duration's text brings its own units, so the unit passed in is ignored here.
        if (kind == NcFigure::Seconds)
            return ncDurationText(v);
        // Lengths and angles keep a fixed number of decimals; rates and counts take the shortest
        // form.
        const QString n = kind == NcFigure::Length || kind == NcFigure::Angle ? fixed(v, kind)
                                                                              : num(v, kind);
        if (unit.isEmpty())
            return n;
        // The degree sign joins the number, as in "90°", while other units follow a space, as in
        // "90 mm".
        return unit == QStringLiteral("°") ? n + unit : n + QLatin1Char(' ') + unit;
    }

    // A figure that differs, said in words ("rapid length 89.475 → 164.471 mm"), unless said
    // in words already. after follows the unit: "T1 cuts 6589.975 → 7965.055 mm long".
    void figure(const QString &name, const QString &label, NcFigure kind, double v1, double v2,
                const QString &unit, qint32 line1 = 0, qint32 line2 = 0,
                const QString &after = QString())
    {
        if (!differ(v1, v2, kind) || worded.contains(name))
            return;
        // The first value goes without its unit, so that the unit stands once, after the second
        // value.
        QString from = shown(v1, kind, QString()), to = shown(v2, kind, unit);
        // Durations go to whole seconds from a minute on: two that differ must not read alike.
        if (kind == NcFigure::Seconds && from == to && fixed(v1, kind) != fixed(v2, kind)) {
            // For example, 75.2 and 75.4 s can both read as the same minute and seconds. If their
            // fixed forms differ, those are shown instead, with "s" added because fixed() gives a
            // bare number.
            from = fixed(v1, kind) + QStringLiteral(" s");
            to = fixed(v2, kind) + QStringLiteral(" s");
        }
        NcSummaryChange c;
        c.figure = name;
        // All four texts go into one arg() call, so a percent sign inside one of them is not taken
        // for a placeholder.
        c.text = QStringLiteral("%1 %2 → %3%4").arg(label, from, to, after);
        c.line1 = line1;
        c.line2 = line2;
        c.hasValues = true;
        c.kind = kind;
        c.value1 = v1;
        c.value2 = v2;
        out.append(c);
    }

    // A range that only one program has: the other has no value to give.
    void oneSided(const QString &name, const QString &label, const NcRange &r1, const NcRange &r2,
                  NcFigure kind, const QString &unit)
    {
        // range() calls this with exactly one of the two set, so r is the range that exists.
        const NcRange &r = r1.set ? r1 : r2;
        // The ends are compared as text: a range whose ends read alike is given as one value, "300
        // mm/min", and not as "300 to 300 mm/min".
        const QString min = shown(r.min, kind, QString()), max = shown(r.max, kind, QString());
        const QString range = min == max
                ? shown(r.min, kind, unit)
                : QStringLiteral("%1 to %2").arg(min, shown(r.max, kind, unit));
        NcSummaryChange c;
        c.figure = name;
        c.text = r1.set ? QStringLiteral("%1 %2 → none").arg(label, range)
                        : QStringLiteral("%1 none → %2").arg(label, range);
        // The line of the smallest value stands for the whole range, and 0 marks the program that
        // has none.
        c.line1 = r1.set ? r1.minLine : 0;
        c.line2 = r2.set ? r2.minLine : 0;
        // hasValues is not set here, since there is no pair of values to subtract. The JSON report
        // writes null for the values of an entry without it.
        c.kind = kind;
        out.append(c);
    }

    // The smallest and largest value of a range, or that one program has none. The words
    // name the range, and its two ends: "X", "X min", "X max".
    struct RangeWords
    {
        QString range, min, max;
    };
    // Yields no entry when neither program has the range, one when a single program has it, and up
    // to two when both do, since each end is compared on its own.
    void range(const QString &name, const RangeWords &words, const NcRange &r1, const NcRange &r2,
               NcFigure kind, const QString &unit)
    {
        if (!r1.set && !r2.set)
            return;
        if (r1.set != r2.set) {
            oneSided(name, words.range, r1, r2, kind, unit);
            return;
        }
        // The suffixes .min and .max must stay the same as those in cutExtents, or an end already
        // told in words comes up again as a figure.
        figure(name + QStringLiteral(".min"), words.min, kind, r1.min, r2.min, unit, r1.minLine,
               r2.minLine);
        figure(name + QStringLiteral(".max"), words.max, kind, r1.max, r2.max, unit, r1.maxLine,
               r2.maxLine);
    }

    const NcProgramSummary &a;
    const NcProgramSummary &b;
    // The order of appending is the order of the report, as nothing sorts the list afterwards.
    QList<NcSummaryChange> out;
    // Figure names told by words(). ncSettingChanges' entries are appended to out directly and
    // leave no name here.
    QSet<QString> worded;
};

// Says in words how much further or less far program 2 cuts than program 1, for the three linear
// axes. Each end that is told here is left out by the later cutting extents figures.
void cutExtents(Changes &c, const QString &unit)
{
    for (int axis = 0; axis < 3; ++axis) {
        const NcRange &r1 = c.a.cuttingExtents.axis[axis];
        const NcRange &r2 = c.b.cuttingExtents.axis[axis];
        // An axis cut in just one program has no distance to give; extentFigures reports it later
        // as a range against "none".
        if (!r1.set || !r2.set)
            continue;
        const QString name = QString::fromLatin1(NcExtents::names[axis]);
        const QString base = QStringLiteral("cutting_extents.") + name;
        if (c.differ(r1.min, r2.min, NcFigure::Length)) {
            // With a minimum of -5 in program 1 and -7 in program 2, d is -5 - (-7) = 2, which
            // reads "cuts 2 mm deeper". A negative d gives "less deep", and the sentence shows its
            // absolute value.
            const double d = r1.min - r2.min; // > 0: further down or out
            const QString how = axis == 2
                    ? (d > 0 ? QStringLiteral("deeper") : QStringLiteral("less deep"))
                    : (d > 0 ? QStringLiteral("further out in ") + name
                             : QStringLiteral("less far out in ") + name);
            // The first arg() call fills %1 to %6 with text, and the two calls after it fill %7
            // and %8 with the line numbers. The sentence holds its lines because the text report
            // adds none to entries in words.
            c.wordsWithValues(base + QStringLiteral(".min"),
                              QStringLiteral("cuts %1 %2 %3 (%4 min %5 → %6, line %7 / %8)")
                                      .arg(c.num(std::abs(d)), unit, how, name, c.fixed(r1.min),
                                           c.fixed(r2.min))
                                      .arg(r1.minLine)
                                      .arg(r2.minLine),
                              NcFigure::Length, r1.min, r2.min, r1.minLine, r2.minLine);
        }
        if (c.differ(r1.max, r2.max, NcFigure::Length)) {
            // The subtraction is turned round against the minimum, so that a positive d again
            // means that program 2 goes further: 10 to 12 gives 2, "higher" on axis 2.
            const double d = r2.max - r1.max; // > 0: further up or out
            const QString how = axis == 2
                    ? (d > 0 ? QStringLiteral("higher") : QStringLiteral("lower"))
                    : (d > 0 ? QStringLiteral("further out in ") + name
                             : QStringLiteral("less far out in ") + name);
            c.wordsWithValues(base + QStringLiteral(".max"),
                              QStringLiteral("cuts %1 %2 %3 (%4 max %5 → %6, line %7 / %8)")
                                      .arg(c.num(std::abs(d)), unit, how, name, c.fixed(r1.max),
                                           c.fixed(r2.max))
                                      .arg(r1.maxLine)
                                      .arg(r2.maxLine),
                              NcFigure::Length, r1.max, r2.max, r1.maxLine, r2.maxLine);
        }
    }
    // The name is that of the later count of cutting moves, so this sentence replaces "cutting
    // moves 0 → 40". If both programs cut nothing, neither sentence is given.
    if (c.a.cuttingMoves == 0 && c.b.cuttingMoves > 0)
        c.words(QStringLiteral("counts.cutting_moves"), QStringLiteral("file 1 cuts nothing"), 0,
                0);
    if (c.b.cuttingMoves == 0 && c.a.cuttingMoves > 0)
        c.words(QStringLiteral("counts.cutting_moves"), QStringLiteral("file 2 cuts nothing"), 0,
                0);
}

// Reports new tools, then tools that are gone, then a changed order. Tools are matched by
// ncToolKey and not by the name as written, and entries without a name are left out.
void toolChanges(Changes &c)
{
    // The lists keep the order of the tools, which the check at the end needs; the hashes just
    // find a tool's line again.
    QList<QByteArray> names1, names2;
    QHash<QByteArray, qint32> lines1, lines2;
    for (const NcToolSummary &t : c.a.tools) {
        if (!t.name.isEmpty()) {
            names1 << ncToolKey(t.name);
            lines1.insert(names1.last(), t.line);
        }
    }
    for (const NcToolSummary &t : c.b.tools) {
        if (!t.name.isEmpty()) {
            names2 << ncToolKey(t.name);
            lines2.insert(names2.last(), t.line);
        }
    }
    for (const QByteArray &n : names2) {
        if (!names1.contains(n))
            c.words(QStringLiteral("tools.") + QString::fromUtf8(n),
                    QString::fromUtf8(n) + QStringLiteral(" is new"), 0, lines2.value(n));
    }
    for (const QByteArray &n : names1) {
        if (!names2.contains(n))
            c.words(QStringLiteral("tools.") + QString::fromUtf8(n),
                    QString::fromUtf8(n) + QStringLiteral(" is gone"), lines1.value(n), 0);
    }
    // Both orders are cut down to the shared tools, so that an added or dropped tool does not
    // count as a new order. T1 T2 T3 against T1 T3 leaves T1 T3 twice, so just "T2 is gone" is
    // said; T1 T3 T2 leaves another order and is reported.
    QList<QByteArray> common1, common2;
    for (const QByteArray &n : names1)
        if (names2.contains(n))
            common1 << n;
    for (const QByteArray &n : names2)
        if (names1.contains(n))
            common2 << n;
    if (common1 != common2)
        c.words(QStringLiteral("tools"),
                QStringLiteral("tools in a new order: %1 → %2")
                        .arg(QString::fromUtf8(common1.join(' ')),
                             QString::fromUtf8(common2.join(' '))),
                0, 0);
}

// Values (feeds, spindle speeds) used in one program and not the other, paired in the order
// they first appear: "feed 300 → 280 at 12 blocks". Values that the summary shows alike are
// the same value.
void valueChanges(Changes &c, const QString &figure, const QString &label,
                  const QHash<double, NcValueUse> &use1, const QHash<double, NcValueUse> &use2)
{
    // Values this close are the only ones that can round alike.
    const double near = 1 / std::pow(10.0, NcFigures::decimals(NcFigure::Rate, c.a.units));
    // Gives the values of one program that have no equal in the other, by first line. It is run
    // both ways below, once for what is gone and once for what is added.
    auto only = [&](const QHash<double, NcValueUse> &in, const QHash<double, NcValueUse> &other) {
        // Sorted, so that the search below starts at the first candidate and does not go through
        // all values of the other program each time.
        std::vector<double> values(other.keyBegin(), other.keyEnd());
        std::sort(values.begin(), values.end());
        auto used = [&](double v) {
            // With one decimal, near is 1 / 10 = 0.1, so for 300 just the values from 299.9 to
            // 300.1 are tested. The window only narrows the search; differ() makes the decision.
            for (auto it = std::lower_bound(values.begin(), values.end(), v - near);
                 it != values.end() && *it <= v + near; ++it) {
                if (!c.differ(v, *it, NcFigure::Rate))
                    return true;
            }
            return false;
        };
        QList<std::pair<double, NcValueUse>> out;
        for (auto it = in.cbegin(); it != in.cend(); ++it)
            if (it.key() > 0 && !used(it.key()))
                out.append({it.key(), it.value()});
        // A hash has no useful order. Sorting by first line makes the pairing below follow the
        // programs and not the hash.
        std::sort(out.begin(), out.end(), [](const auto &x, const auto &y) {
            return x.second.firstLine < y.second.firstLine;
        });
        return out;
    };
    const auto gone = only(use1, use2);
    const auto added = only(use2, use1);
    // With 300 and 500 gone and 280 added, this is 1: 300 is paired with 280, and 500 is left over
    // as gone.
    const qsizetype both = std::min(gone.size(), added.size());
    qsizetype said = 0;
    qsizetype unsaid = 0;
    // The three loops below share this counter, so the limit covers pairs, new and gone values
    // together. With seven changes, five are listed and unsaid ends at 2, for "and 2 more feed
    // changes".
    auto say = [&](const QString &text, qint32 l1, qint32 l2, double v1, double v2) {
        if (said++ < kValueLines)
            c.wordsWithValues(figure, text, NcFigure::Rate, v1, v2, l1, l2);
        else
            ++unsaid;
    };
    auto num = [&](double v) { return c.num(v, NcFigure::Rate); };
    // The number of blocks is that of the new value in program 2.
    for (qsizetype k = 0; k < both; ++k)
        say(QStringLiteral("%1 %2 → %3 at %4 blocks")
                    .arg(label, num(gone[k].first), num(added[k].first))
                    .arg(added[k].second.blocks),
            gone[k].second.firstLine, added[k].second.firstLine, gone[k].first, added[k].first);
    for (qsizetype k = both; k < added.size(); ++k)
        say(QStringLiteral("%1 %2 is new at %3 blocks")
                    .arg(label, num(added[k].first))
                    .arg(added[k].second.blocks),
            0, added[k].second.firstLine, 0, added[k].first);
    for (qsizetype k = both; k < gone.size(); ++k)
        say(QStringLiteral("%1 %2 is gone (%3 blocks)")
                    .arg(label, num(gone[k].first))
                    .arg(gone[k].second.blocks),
            gone[k].second.firstLine, 0, gone[k].first, 0);
    if (unsaid > 0)
        c.words(figure, QStringLiteral("and %1 more %2 changes").arg(unsaid).arg(label), 0, 0);
}

// The extents of every move ("X max") or of the cutting moves ("cutting X max").
void extentFigures(Changes &c, const QString &prefix, const QString &words, const NcExtents &e1,
                   const NcExtents &e2, const QString &unit)
{
    // A rotary axis that stays at 0 is one the program does not use.
    const auto unused = [](const NcRange &r) { return !r.set || (r.min == 0 && r.max == 0); };
    // Axes 0 to 2 are linear and are compared even if they stay at 0. Axes 3 to 5 are rotary, in
    // degrees, and are compared when at least one program uses them.
    for (int axis = 0; axis < 6; ++axis) {
        if (axis < 3 || !unused(e1.axis[axis]) || !unused(e2.axis[axis])) {
            const QString name = QLatin1String(NcExtents::names[axis]);
            const QString label = words + name;
            // The name built here, such as the prefix, a dot and the axis, has to match the base
            // name in cutExtents for the check against worded to work.
            c.range(prefix + QLatin1Char('.') + name,
                    {label, label + QStringLiteral(" min"), label + QStringLiteral(" max")},
                    e1.axis[axis], e2.axis[axis], axis < 3 ? NcFigure::Length : NcFigure::Angle,
                    axis < 3 ? unit : QStringLiteral("°"));
        }
    }
}

// Blocks read past whose text differs: no figure shows them, yet the programs differ there.
void readPastChanges(Changes &c, const NcMotionComparison &motion)
{
    // The first such line on each side on its own, so that B against A names the same lines
    // as A against B, whatever order the differences come in.
    qint64 count = 0;
    // 0 means that no line has been found yet on this side.
    qint32 line1 = 0;
    qint32 line2 = 0;
    const NcComparison &compared = motion.comparison;
    for (qsizetype k = 0; k < compared.differences.size(); ++k) {
        // details runs parallel to differences: the same index is the same difference.
        if (!motion.details[k].readPast)
            continue;
        ++count;
        const NcDifference &d = compared.differences[k];
        // Each side keeps its own minimum, and a side without a line is passed over. Differences
        // at 12 / none and 9 / 15 give 9 / 15; at 9 / 20 and 12 / 15 they also give 9 / 15, a pair
        // from two differences.
        for (const auto &[line, first] :
             {std::pair(compared.line1(d), &line1), std::pair(compared.line2(d), &line2)}) {
            if (line > 0 && (*first == 0 || line < *first))
                *first = line;
        }
    }
    if (count == 0)
        return;
    const QString lines
            = QStringLiteral("%1 / %2").arg(line1 ? QString::number(line1) : QStringLiteral("-"),
                                            line2 ? QString::number(line2) : QStringLiteral("-"));
    c.words(QStringLiteral("not_interpreted.text"),
            count == 1 ? QStringLiteral("1 block that is not interpreted or not run differs as "
                                        "written (line %1)")
                                 .arg(lines)
                       : QStringLiteral("%1 blocks that are not interpreted or not run differ as "
                                        "written (first at line %2)")
                                 .arg(count)
                                 .arg(lines),
            line1, line2);
}

// The set flag and the line numbers stay as they are. f has to be positive, or the two ends would
// change places.
void scaleRange(NcRange &r, double f)
{
    r.min *= f;
    r.max *= f;
}

} // namespace

// Gives a copy of the summary in the wanted unit and leaves s alone. Lengths, linear extents and
// feeds are scaled; times, counts, spindle speeds and line numbers do not depend on the unit.
NcProgramSummary ncSummaryInUnits(const NcProgramSummary &s, NcUnits units)
{
    if (s.units == units)
        return s;
    // One inch is 25.4 mm, so 10 in/min becomes 254 mm/min, and the way back multiplies by 1 /
    // 25.4.
    const double f = units == NcUnits::Millimetre ? 25.4 : 1 / 25.4;
    NcProgramSummary t = s;
    t.units = units;
    t.rapidRate *= f;
    // Stops before axis 3, because the rotary axes hold angles, which are the same in both units.
    for (int axis = 0; axis < 3; ++axis) {
        scaleRange(t.extents.axis[axis], f);
        scaleRange(t.cuttingExtents.axis[axis], f);
        for (NcToolSummary &tool : t.tools)
            scaleRange(tool.cutting.axis[axis], f);
    }
    // Has its own loop because a tool has one length: inside the loop over axes it would be scaled
    // three times.
    for (NcToolSummary &tool : t.tools)
        tool.cuttingLength *= f;
    t.rapidLength *= f;
    t.cuttingLength *= f;
    scaleRange(t.feeds, f);
    // The feed is the key of the hash and cannot be changed in place, so the table is emptied and
    // filled again from s, which still has the old keys.
    t.feedUse.clear();
    for (auto it = s.feedUse.cbegin(); it != s.feedUse.cend(); ++it)
        t.feedUse.insert(it.key() * f, it.value());
    return t;
}

// Builds the whole list in the order it is shown. motion may be null; then the path deviation and
// the blocks read past are left out and the rest is the same.
QList<NcSummaryChange> ncSummaryChanges(const NcProgramSummary &a, const NcProgramSummary &bAsGiven,
                                        const NcMotionComparison *motion)
{
    // Has to be a local that lives to the end of the function, since the Changes object refers to
    // it.
    const NcProgramSummary b = ncSummaryInUnits(bAsGiven, a.units);
    Changes c(a, b);
    const QString unit = ncUnitsName(a.units);
    // Another unit is no figure that differs: the report says that it converts.
    cutExtents(c, unit);
    toolChanges(c);
    // These entries do not pass through words(), so they hold back no later figure.
    c.out.append(ncSettingChanges(a, b));
    valueChanges(c, QStringLiteral("feeds"), QStringLiteral("feed"), a.feedUse, b.feedUse);
    valueChanges(c, QStringLiteral("spindle"), QStringLiteral("spindle"), a.spindleUse,
                 b.spindleUse);
    // Half a second is the least that is told: 61.2 against 61.6 s says nothing about the total.
    // The cutting, rapid and dwell times are still compared on their own further down.
    const double dt = b.totalTime() - a.totalTime();
    if (std::abs(dt) >= 0.5)
        c.wordsWithValues(
                QStringLiteral("time_s.total"),
                QStringLiteral("runs %1 %2")
                        .arg(ncDurationText(std::abs(dt)),
                             dt > 0 ? QStringLiteral("longer") : QStringLiteral("shorter")),
                NcFigure::Seconds, a.totalTime(), b.totalTime(), 0, 0);
    // No figure where a hunk's deviation is not measured: the largest measured is no bound.
    if (const NcHunkDeviation *d = motion ? NcMotionReport::firstNotMeasured(*motion) : nullptr) {
        // Given without values, so the JSON report has null there and no number that could be read
        // as a limit.
        c.words(QStringLiteral("path_deviation"),
                QString::fromUtf8(NcMotionReport::deviationText(*motion, *d)), d->firstLine1,
                d->firstLine2);
    } else if (motion && motion->largestDeviation >= 0) {
        // largestDeviation is an index into deviations, and a negative one means that there is
        // none. The entry gives 0 for program 1 and the deviation for program 2.
        const NcHunkDeviation &d = motion->deviations[motion->largestDeviation];
        const QByteArray text = NcMotionReport::deviationText(*motion, d);
        if (!text.isEmpty())
            c.wordsWithValues(QStringLiteral("path_deviation"), QString::fromUtf8(text),
                              NcFigure::Length, 0, d.deviation, d.firstLine1, d.firstLine2);
    }
    // value(0) gives 0 for an empty list, which stands for no line.
    if (a.notInterpreted != b.notInterpreted)
        c.wordsWithValues(QStringLiteral("not_interpreted.count"),
                          QStringLiteral("%1 blocks not interpreted → %2")
                                  .arg(a.notInterpreted)
                                  .arg(b.notInterpreted),
                          NcFigure::Count, double(a.notInterpreted), double(b.notInterpreted),
                          a.notInterpretedLines.value(0), b.notInterpretedLines.value(0));
    // Where the counts of blocks read past differ, the summary says so already.
    if (motion && a.notInterpreted == b.notInterpreted && a.notRun == b.notRun)
        readPastChanges(c, *motion);
    // The first warning gives the line. Its index is read after a check, because operator[] on an
    // empty list is not allowed.
    if (a.warningCount != b.warningCount)
        c.wordsWithValues(
                QStringLiteral("warnings"),
                QStringLiteral("%1 warnings → %2").arg(a.warningCount).arg(b.warningCount),
                NcFigure::Count, double(a.warningCount), double(b.warningCount),
                a.warnings.isEmpty() ? 0 : a.warnings[0].first,
                b.warnings.isEmpty() ? 0 : b.warnings[0].first);

    // Plain figures start here. They rely on the names that the sentences above have left in
    // worded.
    extentFigures(c, QStringLiteral("cutting_extents"), QStringLiteral("cutting "),
                  a.cuttingExtents, b.cuttingExtents, unit);
    extentFigures(c, QStringLiteral("extents"), QString(), a.extents, b.extents, unit);
    c.figure(QStringLiteral("length.rapid"), QStringLiteral("rapid length"), NcFigure::Length,
             a.rapidLength, b.rapidLength, unit);
    c.figure(QStringLiteral("length.cutting"), QStringLiteral("cutting length"), NcFigure::Length,
             a.cuttingLength, b.cuttingLength, unit);
    c.figure(QStringLiteral("time_s.cutting"), QStringLiteral("cutting time"), NcFigure::Seconds,
             a.cuttingTime, b.cuttingTime, QString());
    c.figure(QStringLiteral("time_s.rapid"), QStringLiteral("rapid time"), NcFigure::Seconds,
             a.rapidTime, b.rapidTime, QString());
    c.figure(QStringLiteral("time_s.dwell"), QStringLiteral("dwell time"), NcFigure::Seconds,
             a.dwellTime, b.dwellTime, QString());
    // Pointers to members let one loop compare all these counts. A new count needs just a row
    // here, with its JSON name and its label.
    const std::tuple<const char *, const char *, qint64 NcProgramSummary::*> counts[] = {
            {"moves", "moves", &NcProgramSummary::moves},
            {"rapid_moves", "rapid moves", &NcProgramSummary::rapidMoves},
            {"cutting_moves", "cutting moves", &NcProgramSummary::cuttingMoves},
            {"arcs", "arcs", &NcProgramSummary::arcs},
            {"machine_moves", "machine moves", &NcProgramSummary::machineMoves},
            {"tool_changes", "tool changes", &NcProgramSummary::toolChanges},
            {"dwells", "dwells", &NcProgramSummary::dwells},
    };
    for (const auto &[name, label, member] : counts)
        c.figure(QStringLiteral("counts.") + QLatin1String(name), QLatin1String(label),
                 NcFigure::Count, double(a.*member), double(b.*member), QString());
    // Named feeds.min and feeds.max when both programs have feeds, so the sentences named "feeds"
    // do not hold these back.
    c.range(QStringLiteral("feeds"),
            {QStringLiteral("feeds"), QStringLiteral("lowest feed"),
             QStringLiteral("highest feed")},
            a.feeds, b.feeds, NcFigure::Rate, unit + QStringLiteral("/min"));
    c.range(QStringLiteral("spindle"),
            {QStringLiteral("spindle speeds"), QStringLiteral("lowest spindle speed"),
             QStringLiteral("highest spindle speed")},
            a.spindle, b.spindle, NcFigure::Rate, QStringLiteral("rpm"));
    // Pairs the tools by key, wherever they stand in the two lists. A tool found in one program
    // alone gets no figures here, as toolChanges has told of it.
    for (const NcToolSummary &t1 : a.tools) {
        for (const NcToolSummary &t2 : b.tools) {
            if (t1.name.isEmpty() || ncToolKey(t1.name) != ncToolKey(t2.name))
                continue;
            const QString tool = QString::fromUtf8(ncToolKey(t1.name));
            const QString base = QStringLiteral("tools.") + tool;
            c.figure(base + QStringLiteral(".cutting_length"), tool + QStringLiteral(" cuts"),
                     NcFigure::Length, t1.cuttingLength, t2.cuttingLength, unit, t1.line, t2.line,
                     QStringLiteral(" long"));
            c.figure(base + QStringLiteral(".time_s"), tool + QStringLiteral(" cuts for"),
                     NcFigure::Seconds, t1.time, t2.time, QString(), t1.line, t2.line);
        }
    }
    return c.out;
}

// Compares the motion texts first and passes the result on. b goes in unconverted, because the
// other overload converts it.
QList<NcSummaryChange> ncSummaryChanges(const NcProgramSummary &a, const NcMotion &ma,
                                        const NcProgramSummary &b, const NcMotion &mb)
{
    NcMotionCompareOptions how;
    how.explainWords = false;
    const NcMotionComparison motion = ncCompareMotion(ma.text, mb.text, NcOptions(), how);
    return ncSummaryChanges(a, b, &motion);
}
