/*
 * Reduces a program to its figures: extents, lengths, times, tools, feeds, speeds and the settings
 * in force. Blocks must reach NcSummaryBuilder in program order, since add() compares each one
 * with the settings, spindle speed and rotary position left by the block before. The blocks come
 * either from a finished model or straight from the text through a reader, and finish() then adds
 * what needs the whole program: the last runs of feed and speed, the rapid time and the tool
 * names. Separate functions put durations into words and find where two programs' settings part.
 */
#include "ncsummary.h"

#include "ncreader.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

constexpr double kRapidMillimetresPerMinute = 5000;

// The smallest and largest X Y Z of a move, found once for every extents it counts in.
struct MoveBox
{
    NcPoint low;
    NcPoint high;
};

MoveBox boxOf(const NcMove &m)
{
    MoveBox box {m.start, m.start};
    ncMoveExtents(m, box.low, box.high);
    return box;
}

// The line given to an extreme is that of the block whose move reaches it.
void takeMove(NcExtents &e, const MoveBox &box, qint32 line)
{
    const NcPoint &low = box.low;
    const NcPoint &high = box.high;
    e.axis[0].take(low.x, line);
    e.axis[0].take(high.x, line);
    e.axis[1].take(low.y, line);
    e.axis[1].take(high.y, line);
    e.axis[2].take(low.z, line);
    e.axis[2].take(high.z, line);
}

// A B C from where they stood before the block to where it leaves them, as X Y Z are taken
// from a move's start.
void takeRotary(NcExtents &e, const double *before, const NcBlockEffect &effect, qint32 line)
{
    const double after[3] = {effect.a, effect.b, effect.c};
    for (int k = 0; k < 3; ++k) {
        // The position before the block counts as well: a block turning A from 0 to 90 gives a
        // range of 0 to 90, not 90 alone. NcRange keeps the first line for a value met again, so
        // an old position does not take this line.
        e.axis[3 + k].take(before[k], line);
        e.axis[3 + k].take(after[k], line);
    }
}

void noteSetting(QList<NcSettingUse> &list, const QByteArray &name, qint32 line)
{
    // Only the last entry is compared, so G54, G55, G54 gives three entries while a repeated G54
    // gives one. Once kSummaryListed entries are held, later changes are dropped.
    if (list.size() < kSummaryListed && (list.isEmpty() || list.last().name != name))
        list.append({name, line});
}

} // namespace

double ncDefaultRapidRate(NcUnits units)
{
    // In inches this is 5000 / 25.4, about 196.85 per minute.
    return units == NcUnits::Inch ? kRapidMillimetresPerMinute / 25.4 : kRapidMillimetresPerMinute;
}

NcSummaryBuilder::NcSummaryBuilder(const QList<NcTool> *tools) : tools(tools) { }

// Finds the tool's slot, or appends one, so that the order of s.tools is that of first use. The
// reference points into a list that a later call may grow: use it before asking for another tool.
NcToolSummary &NcSummaryBuilder::toolSummary(qint32 tool)
{
    // Moves come in long runs with one tool.
    if (tool == lastTool)
        return s.tools[lastSlot];
    auto found = toolSlot.constFind(tool);
    lastTool = tool;
    if (found != toolSlot.constEnd()) {
        lastSlot = *found;
        return s.tools[*found];
    }
    lastSlot = qint32(s.tools.size());
    toolSlot.insert(tool, lastSlot);
    s.tools.append(NcToolSummary());
    toolLines.append(tool);
    return s.tools.last();
}

void NcSummaryBuilder::add(qint32 line, const NcBlockEffect &effect, const NcMove *moves,
                           qsizetype count)
{
    ++s.blocks;
    if (effect.status == NcBlockEffect::NotRun) {
        ++s.notRun;
        return;
    }
    if (effect.status == NcBlockEffect::NotInterpreted || effect.partly) {
        ++s.notInterpreted;
        if (s.notInterpretedLines.size() < kSummaryListed)
            s.notInterpretedLines.append(line);
        // A partly interpreted block counts as not interpreted and still goes on, so that its
        // moves and settings are summed. One not interpreted at all leaves the state untouched.
        if (!effect.partly)
            return;
    }
    if (effect.programEnd && !s.endLine)
        s.endLine = line;
    if (first) {
        noteSetting(s.workOffsets, ncWorkOffsetName(lastSettings.workOffset), 0);
        noteSetting(s.compensation, ncCompensationName(lastSettings), 0);
        noteSetting(s.lengthOffsets, ncLengthOffsetName(lastSettings), 0);
    }
    if (effect.workOffset != lastSettings.workOffset)
        noteSetting(s.workOffsets, ncWorkOffsetName(effect.workOffset), line);
    if (effect.compensation != lastSettings.compensation
        || effect.compensationOffset != lastSettings.compensationOffset)
        noteSetting(s.compensation, ncCompensationName(effect), line);
    if (effect.lengthOffset != lastSettings.lengthOffset)
        noteSetting(s.lengthOffsets, ncLengthOffsetName(effect), line);
    lastSettings = effect;
    if (effect.toolChange) {
        ++s.toolChanges;
        // A tool that is changed to gets its entry here even if it never cuts.
        NcToolSummary &t = toolSummary(effect.tool);
        if (!t.line)
            t.line = line;
    }
    if (effect.dwell > 0) {
        ++s.dwells;
        s.dwellTime += effect.dwell;
    }
    // The sign is dropped, so -1200 and 1200 count as the same speed.
    const double speed = std::abs(effect.spindle);
    if (speed > 0 && (first || speed != lastSpindle))
        s.spindle.take(speed, line);
    lastSpindle = speed;
    first = false;
    bool cut = false;
    double feed = 0;
    bool moved = false;
    for (qsizetype k = 0; k < count; ++k) {
        const NcMove &m = moves[k];
        if (m.isNoOp())
            continue; // the tool stands there already: no move, as the comparison takes it
        moved = true;
        if (m.kind == NcMove::Machine) {
            ++s.machineMoves;
            continue;
        }
        ++s.moves;
        const MoveBox box = boxOf(m);
        takeMove(s.extents, box, line);
        if (!m.isCut()) {
            ++s.rapidMoves;
            s.rapidLength += m.totalLength();
            continue;
        }
        ++s.cuttingMoves;
        s.arcs += m.isArc();
        s.cuttingLength += m.totalLength();
        takeMove(s.cuttingExtents, box, line);
        NcToolSummary &t = toolSummary(m.tool);
        if (!t.line)
            t.line = line;
        takeMove(t.cutting, box, line);
        t.cuttingLength += m.totalLength();
        if (m.feed > 0) {
            // Feeds are per minute and times in seconds: a travel of 100 at feed 200 takes 30 s.
            // The test above also keeps a zero feed out of the division.
            const double seconds = m.travel() / m.feed * 60;
            s.cuttingTime += seconds;
            t.time += seconds;
            s.feeds.take(m.feed, line);
        } else {
            ++s.cutsWithoutFeed;
        }
        cut = true;
        feed = m.feed;
    }
    if (moved)
        takeRotary(s.extents, lastRotary, effect, line);
    if (cut)
        takeRotary(s.cuttingExtents, lastRotary, effect, line);
    // Updated only after both takeRotary calls, which need the position before this block.
    lastRotary[0] = effect.a;
    lastRotary[1] = effect.b;
    lastRotary[2] = effect.c;
    if (cut) {
        // A block counts once however many cutting moves it has, under the feed of the last of
        // them.
        countUse(s.feedUse, feedRun, feed, line);
        countUse(s.spindleUse, spindleRun, speed, line);
    }
}

void NcSummaryBuilder::flush(QHash<double, NcValueUse> &map, const Run &run)
{
    if (!run.use.blocks)
        return;
    NcValueUse &use = map[run.value];
    // A value that comes back keeps the line of its first run. With feeds 200, 200, 300, 200 the
    // entry for 200 ends with 3 blocks and the line of the first.
    if (!use.blocks)
        use.firstLine = run.use.firstLine;
    use.blocks += run.use.blocks;
}

void NcSummaryBuilder::countUse(QHash<double, NcValueUse> &map, Run &run, double value, qint32 line)
{
    // A new value closes the run before it, so the hash is touched once a run rather than once a
    // block.
    if (run.use.blocks && run.value != value) {
        flush(map, run);
        run.use = {};
    }
    run.value = value;
    if (!run.use.blocks++)
        run.use.firstLine = line;
}

void NcSummaryBuilder::warn(qint32 line, const QString &text)
{
    ++s.warningCount;
    if (s.warnings.size() < kSummaryListed)
        s.warnings.append({line, text});
}

NcProgramSummary NcSummaryBuilder::finish(NcUnits units, bool unitsConverted, double rapidRate)
{
    // The last runs are still open when the blocks end and would be missing from the maps without
    // this. Clearing them keeps a second call from counting them twice.
    flush(s.feedUse, feedRun);
    flush(s.spindleUse, spindleRun);
    feedRun = spindleRun = {};
    s.units = units;
    s.unitsConverted = unitsConverted;
    s.rapidRate = rapidRate > 0 ? rapidRate : ncDefaultRapidRate(units);
    s.rapidTime = s.rapidLength / s.rapidRate * 60;
    for (qsizetype k = 0; k < s.tools.size(); ++k) {
        // toolLines holds tool indices, one for each entry of s.tools in the same order. A cut
        // made with no tool has a negative index and keeps its empty name.
        const qint32 tool = toolLines[k];
        if (tool >= 0 && tool < tools->size())
            s.tools[k].name = (*tools)[tool].name;
    }
    return s;
}

NcProgramSummary ncSummarize(const NcMotion &motion, double rapidRate)
{
    NcSummaryBuilder builder(&motion.tools);
    qsizetype warning = 0;
    for (qint32 b = 0; b < motion.blocks.size(); ++b) {
        const NcBlockEffect &e = motion.effects[b];
        const qint32 line = motion.blocks[b].line;
        builder.add(line, e, motion.moves.constData() + e.firstMove, e.moveCount);
        // One cursor serves all blocks, so the warnings must be in block order: it moves on only
        // past those of block b.
        for (; warning < motion.warnings.size() && motion.warnings[warning].block == b; ++warning)
            builder.warn(line, motion.warnings[warning].text);
    }
    NcProgramSummary s = builder.finish(motion.units, motion.unitsConverted, rapidRate);
    s.unitsWritten = motion.unitsWritten;
    return s;
}

NcProgramSummary ncSummarizeText(QByteArrayView text, double rapidRate)
{
    const QList<NcBlock> blocks = ncBlocks(text);
    NcMotionReader reader(text);
    // The builder keeps a pointer to the reader's tool list, which fills as blocks are read. Names
    // are looked up in finish(), when the list is complete.
    NcSummaryBuilder builder(&reader.tools);
    ncReadBlocksInto(text, blocks, reader, builder);
    return builder.finish(reader, rapidRate);
}

QString ncDurationText(double seconds)
{
    const bool negative = seconds < 0;
    seconds = std::abs(seconds);
    QString text;
    // Written as a negation so that NaN goes this way too, and does not reach llround with the
    // values too large for it.
    if (!(seconds < kNcLongestShownSeconds)) {
        text = NcFigures::shortest(seconds, NcFigure::Seconds, NcUnits::Millimetre);
    } else if (seconds < 60) {
        text = QString::number(std::round(seconds * 10) / 10) + QStringLiteral(" s");
    } else {
        const qint64 whole = std::llround(seconds);
        const qint64 h = whole / 3600, min = whole / 60 % 60, s = whole % 60;
        QStringList parts;
        if (h)
            parts << QString::number(h) + QStringLiteral(" h");
        // Minutes are shown after hours even when zero: 3600 gives "1 h 0 min 0 s".
        if (h || min)
            parts << QString::number(min) + QStringLiteral(" min");
        parts << QString::number(s) + QStringLiteral(" s");
        text = parts.join(QLatin1Char(' '));
    }
    return negative ? QStringLiteral("-") + text : text;
}

QList<NcSummaryChange> ncSettingChanges(const NcProgramSummary &a, const NcProgramSummary &b)
{
    QList<NcSummaryChange> out;
    const std::tuple<const char *, const char *, QList<NcSettingUse> NcProgramSummary::*> kinds[]
            = {{"settings.work_offset", "work offset", &NcProgramSummary::workOffsets},
               {"settings.compensation", "cutter compensation", &NcProgramSummary::compensation},
               {"settings.tool_length", "tool length offset", &NcProgramSummary::lengthOffsets}};
    for (const auto &[figure, label, member] : kinds) {
        const QList<NcSettingUse> &l1 = a.*member;
        const QList<NcSettingUse> &l2 = b.*member;
        // Entries are equal when their names are, so the same settings on other lines are no
        // change. An empty list has no last entry to fall back on below.
        if (l1 == l2 || l1.isEmpty() || l2.isEmpty())
            continue;
        qsizetype k = 0;
        while (k < l1.size() && k < l2.size() && l1[k] == l2[k])
            ++k;
        // Where one program changes it and the other keeps what it had.
        const NcSettingUse &u1 = l1[std::min(k, l1.size() - 1)];
        const NcSettingUse &u2 = l2[std::min(k, l2.size() - 1)];
        NcSummaryChange c;
        c.figure = QLatin1String(figure);
        c.line1 = k < l1.size() ? u1.line : 0;
        c.line2 = k < l2.size() ? u2.line : 0;
        const qint32 from
                = c.line1 && c.line2 ? std::min(c.line1, c.line2) : std::max(c.line1, c.line2);
        c.text = QStringLiteral("%1 %2 → %3 from line %4")
                         .arg(QLatin1String(label), QString::fromUtf8(u1.name),
                              QString::fromUtf8(u2.name))
                         .arg(from);
        c.inWords = true;
        out.append(c);
    }
    if (a.notRun != b.notRun) {
        NcSummaryChange c;
        c.figure = QStringLiteral("not_run");
        c.text = QStringLiteral("%1 blocks after the program's end → %2")
                         .arg(a.notRun)
                         .arg(b.notRun);
        c.line1 = a.endLine;
        c.line2 = b.endLine;
        c.inWords = true;
        c.hasValues = true;
        c.value1 = double(a.notRun);
        c.value2 = double(b.notRun);
        out.append(c);
    }
    return out;
}
