#include "nccopy.h"

#include "nccanonical.h"
#include "nccores.h"
#include "ncdecimal.h"
#include "ncexplain.h"
#include "textlines.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

using TextLines::isLineEnd;
using TextLines::lineEnd;
using TextLines::lineStart;

bool markerAt(QByteArrayView text, qsizetype at)
{
    return at + 3 <= text.size() && (text[at] | 0x20) == 'e' && (text[at + 1] | 0x20) == 'o'
            && (text[at + 2] | 0x20) == 'b';
}

// Line ends in text, "\r\n" counting as one, as the blocks' line numbers count them.
qint32 lineEnds(QByteArrayView text)
{
    qint32 n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            ++n;
    }
    return n;
}

bool onlyBlanks(QByteArrayView text, qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i < to; ++i) {
        if (!NcChar::isBlank(text[i]))
            return false;
    }
    return true;
}

QByteArrayView lineEndAt(QByteArrayView text, qsizetype at)
{
    if (at >= text.size())
        return {};
    return text.sliced(at,
                       text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1);
}

// One program's side of a comparison.
struct SideText
{
    QByteArrayView text;
    const QList<NcBlock> &blocks;

    QByteArrayView block(qint32 b) const { return text.sliced(blocks[b].start, blocks[b].length); }
    qsizetype blockEnd(qint32 b) const { return blocks[b].start + blocks[b].length; }
    // After the EOB that closes the block, when one does.
    qsizetype end(qint32 b) const
    {
        return markerAt(text, blockEnd(b)) ? blockEnd(b) + 3 : blockEnd(b);
    }
    // The block without the blanks at its ends, as a range of the text.
    std::pair<qsizetype, qsizetype> trimmed(qint32 b) const
    {
        const QByteArrayView t = ncTrimmed(block(b));
        const qsizetype start = t.data() - text.data();
        return {start, start + t.size()};
    }
    qint32 lineAt(qint32 fromBlock, qsizetype at) const
    {
        if (fromBlock < 0)
            return 1 + lineEnds(text.first(at));
        return blocks[fromBlock].line
                + lineEnds(text.sliced(blocks[fromBlock].start, at - blocks[fromBlock].start));
    }
};

// How the target writes a new block next to block `b`: its EOB as written and the blanks
// before it, or nothing when that block has no EOB.
QByteArray markerLike(const SideText &side, qint32 b)
{
    if (b < 0 || b >= side.blocks.size() || !markerAt(side.text, side.blockEnd(b)))
        return {};
    const qsizetype trimmedEnd = side.trimmed(b).second;
    return side.text.sliced(trimmedEnd, side.blockEnd(b) + 3 - trimmedEnd).toByteArray();
}

// The line end the target uses near `at`: the one that ends that line, else the first in the
// text, else the given one.
QByteArray lineEndLike(const SideText &side, qsizetype at, QByteArrayView fallback)
{
    QByteArrayView found = lineEndAt(side.text, lineEnd(side.text, at));
    if (found.isEmpty())
        found = lineEndAt(side.text, lineEnd(side.text, 0));
    return (found.isEmpty() ? fallback : found).toByteArray();
}

struct Planned
{
    NcCopyEdit edit;
    NcCopyPlan::Step step;
    qsizetype difference;
};

Planned replace(const SideText &target, qint32 block, QByteArrayView source)
{
    Planned p;
    const auto [start, end] = target.trimmed(block);
    p.edit = {start, end, source.toByteArray()};
    p.step.kind = NcCopyPlan::Replace;
    p.step.block = block;
    p.step.blockLength = qint32(target.blocks[block].length - (end - start) + source.size());
    return p;
}

Planned insert(const SideText &target, qint32 after, QByteArrayView source, QByteArrayView lineEnd)
{
    Planned p;
    p.step.kind = NcCopyPlan::Insert;
    p.step.block = after;
    const qint32 count = qint32(target.blocks.size());
    const QByteArray marker = markerLike(target, after >= 0 ? after : 0);
    const QByteArray block = source.toByteArray() + marker;
    p.step.blockLength = qint32(block.size() - (marker.isEmpty() ? 0 : 3));
    qsizetype at;
    if (after >= 0) {
        const qsizetype end = target.end(after);
        const qsizetype eol = TextLines::lineEnd(target.text, end);
        if (after + 1 < count && target.blocks[after + 1].start < eol) {
            // The next block is on the same line: this one goes between them there, and its
            // bytes start after the EOB before it.
            at = end;
            p.edit.text = " " + block;
            p.step.blockLength += 1;
        } else if (eol < target.text.size()) {
            at = eol + lineEndAt(target.text, eol).size();
            p.edit.text = block + lineEndLike(target, eol, lineEnd);
        } else {
            at = eol;
            p.edit.text = lineEndLike(target, eol, lineEnd) + block;
            p.step.blockOffset = p.edit.text.size() - block.size();
        }
    } else if (count > 0) {
        // Before the first block's line, after a byte-order mark that starts the text.
        at = std::max(lineStart(target.text, target.trimmed(0).first),
                      qsizetype(target.text.startsWith("\xEF\xBB\xBF") ? 3 : 0));
        p.edit.text = block + lineEndLike(target, at, lineEnd);
    } else {
        at = target.text.size();
        const QByteArray eol = lineEndLike(target, 0, lineEnd);
        if (at == 0 || isLineEnd(target.text[at - 1])) {
            p.edit.text = block + eol;
        } else {
            p.edit.text = eol + block;
            p.step.blockOffset = eol.size();
        }
    }
    p.edit.start = p.edit.end = at;
    p.step.line = target.lineAt(after, at)
            + lineEnds(QByteArrayView(p.edit.text).first(p.step.blockOffset));
    return p;
}

Planned remove(const SideText &target, qint32 block)
{
    Planned p;
    p.step.kind = NcCopyPlan::Remove;
    p.step.block = block;
    const QByteArrayView text = target.text;
    const qsizetype first = target.trimmed(block).first;
    const qsizetype last = target.end(block);
    const qsizetype from = lineStart(text, first);
    const qsizetype to = lineEnd(text, last);
    if (onlyBlanks(text, from, first) && onlyBlanks(text, last, to)) {
        // Alone on its line: the line goes, with one line end.
        const qsizetype eol = lineEndAt(text, to).size();
        if (eol)
            p.edit = {from, to + eol, {}};
        else if (from > 0)
            p.edit = {
                    from - (from >= 2 && text[from - 2] == '\r' && text[from - 1] == '\n' ? 2 : 1),
                    to,
                    {}};
        else
            p.edit = {from, to, {}};
    } else {
        p.edit = {target.blocks[block].start, last, {}};
    }
    return p;
}

} // namespace

NcCopyPlan ncPlanCopy(const NcComparison &c, Side target, QList<qsizetype> differences,
                      QByteArrayView lineEnd)
{
    std::sort(differences.begin(), differences.end());
    differences.erase(std::unique(differences.begin(), differences.end()), differences.end());
    const bool to2 = target == Side::File2;
    const SideText into {to2 ? c.text2 : c.text1, to2 ? c.blocks2 : c.blocks1};
    const SideText from {to2 ? c.text1 : c.text2, to2 ? c.blocks1 : c.blocks2};
    std::vector<Planned> planned;
    for (const qsizetype k : differences) {
        if (k < 0 || k >= c.differences.size())
            continue;
        const NcDifference &d = c.differences[k];
        const qint32 there = to2 ? d.block2 : d.block1;
        const qint32 here = to2 ? d.block1 : d.block2;
        const QByteArrayView source = here >= 0 ? ncTrimmed(from.block(here)) : QByteArrayView();
        Planned p = there >= 0 && here >= 0 ? replace(into, there, source)
                : here >= 0 ? insert(into, to2 ? d.after2 : d.after1, source, lineEnd)
                            : remove(into, there);
        p.step.lineDelta = lineEnds(p.edit.text)
                - lineEnds(into.text.sliced(p.edit.start, p.edit.end - p.edit.start));
        p.difference = k;
        planned.push_back(std::move(p));
    }
    // The comparison's order is the texts' order; edits at one place keep it.
    std::stable_sort(planned.begin(), planned.end(), [](const Planned &a, const Planned &b) {
        return a.edit.start < b.edit.start;
    });
    NcCopyPlan plan;
    plan.target = target;
    qsizetype reached = 0;
    for (Planned &p : planned) {
        if (p.edit.start < reached)
            continue; // cannot happen for differences of one comparison; never overlap
        reached = p.edit.end;
        plan.edits.append(std::move(p.edit));
        plan.steps.append(p.step);
        plan.differences.append(p.difference);
    }
    return plan;
}

namespace {

// The target's blocks after the edits, in place: the runs of blocks between the edits move by
// the blocks put in and taken out before them, their bytes and lines by what the edits before
// them added. Each run moves once; none is overwritten before it has moved, as runs moving to
// the left go first, from the left, then those moving to the right, from the right.
void shiftBlocks(QList<NcBlock> &blocks, const NcCopyPlan &plan)
{
    struct Run
    {
        qint32 from;
        qint32 to;
        qint32 by;
        qsizetype shift;
        qint32 lines;
    };
    struct Made
    {
        qint32 at;
        NcBlock block;
    };
    std::vector<Run> runs;
    std::vector<Made> made;
    const qint32 count = qint32(blocks.size());
    qint32 by = 0;
    qsizetype shift = 0;
    qint32 lines = 0;
    qint32 next = 0;
    auto run = [&](qint32 to) {
        if (to > next)
            runs.push_back({next, to, by, shift, lines});
    };
    for (qsizetype k = 0; k < plan.edits.size(); ++k) {
        const NcCopyEdit &e = plan.edits[k];
        const NcCopyPlan::Step &s = plan.steps[k];
        switch (s.kind) {
        case NcCopyPlan::Replace:
            run(s.block);
            made.push_back(
                    {s.block + by,
                     {blocks[s.block].start + shift, s.blockLength, blocks[s.block].line + lines}});
            next = s.block + 1;
            break;
        case NcCopyPlan::Insert:
            run(s.block + 1);
            made.push_back({s.block + 1 + by,
                            {e.start + shift + s.blockOffset, s.blockLength, s.line + lines}});
            ++by;
            next = s.block + 1;
            break;
        case NcCopyPlan::Remove:
            run(s.block);
            --by;
            next = s.block + 1;
            break;
        }
        shift += e.text.size() - (e.end - e.start);
        lines += s.lineDelta;
    }
    run(count);
    if (by > 0)
        blocks.resize(count + by);
    NcBlock *data = blocks.data();
    auto place = [&](const Run &r) {
        NcBlock *to = data + r.from + r.by;
        if (r.by)
            std::memmove(to, data + r.from, size_t(r.to - r.from) * sizeof(NcBlock));
        if (r.shift || r.lines) {
            for (NcBlock *b = to; b < to + (r.to - r.from); ++b) {
                b->start += r.shift;
                b->line += r.lines;
            }
        }
    };
    for (const Run &r : runs) {
        if (r.by <= 0)
            place(r);
    }
    for (auto r = runs.rbegin(); r != runs.rend(); ++r) {
        if (r->by > 0)
            place(*r);
    }
    for (const Made &m : made)
        data[m.at] = m.block;
    if (by < 0)
        blocks.resize(count + by);
}

// The words of the changed blocks and the largest differences, found again in the new texts as
// Compare Aligned finds them: within-tolerance pairs first, then the changed blocks in order.
void explainAgain(NcComparison &c)
{
    NcLargestByAddress largest;
    NcLargestByAddress largestWithin;
    if (!c.options.tolerances.isEmpty()) {
        NcCanonical canonical(c.options, true);
        for (const auto &[i, j] : std::as_const(c.withinTolerance)) {
            canonical.build(c.blockText1(i));
            const std::vector<NcValue> values1 = canonical.values();
            const std::vector<QByteArray> numbers1 = canonical.numbers();
            canonical.build(c.blockText2(j));
            const std::vector<NcValue> &values2 = canonical.values();
            const std::vector<QByteArray> &numbers2 = canonical.numbers();
            for (size_t k = 0; k < std::min(values1.size(), values2.size()); ++k) {
                const double d = values1[k].wide || values2[k].wide
                        ? NcDecimal::differenceValue(numbers1[k], numbers2[k])
                        : std::abs(values1[k].value - values2[k].value);
                if (d > 0)
                    ncNoteLargest(largestWithin, c.options.tolerances[values1[k].tolerance].address,
                                  d, c.blocks1[i].line, c.blocks2[j].line);
            }
        }
    }
    c.wordRecords = NcWordStore();
    c.keptWords.clear();
    for (NcDifference &d : c.differences)
        d.firstWord = d.wordCount = 0;
    ncExplainAll({c.options, c.text1, c.blocks1, c.text2, c.blocks2}, c.differences, c.wordRecords,
                 c.keptWords, largest, largestWithin);
    c.summary.largest = largest.values();
    c.summary.largestWithinTolerance = largestWithin.values();
}

} // namespace

NcComparison ncAfterCopy(NcComparison before, const NcCopyPlan &plan, QByteArrayView newTarget)
{
    const bool to2 = plan.target == Side::File2;
    // The old text is gone; where its bytes were still tells where the words stood in it.
    const quintptr oldBase = quintptr((to2 ? before.text2 : before.text1).data());
    const quintptr oldEnd = oldBase + quintptr((to2 ? before.text2 : before.text1).size());
    NcComparison c;
    c.options = before.options;
    c.text1 = to2 ? before.text1 : newTarget;
    c.text2 = to2 ? newTarget : before.text2;
    c.blocks1 = std::move(before.blocks1);
    c.blocks2 = std::move(before.blocks2);
    c.wordRecords = std::move(before.wordRecords);
    c.keptWords = std::move(before.keptWords);
    shiftBlocks(to2 ? c.blocks2 : c.blocks1, plan);

    // Each insert before a difference moves its block on the target's side one on, each
    // removal one back, and its bytes by what the edits before it added. A block made the same
    // as the other file's is a match, which splits the run of differences it stood in.
    std::vector<const NcCopyPlan::Step *> stepOf(size_t(before.differences.size()), nullptr);
    std::vector<qsizetype> grownBy(size_t(before.differences.size()), 0);
    for (qsizetype k = 0; k < plan.differences.size(); ++k) {
        stepOf[size_t(plan.differences[k])] = &plan.steps[k];
        const NcCopyEdit &e = plan.edits[k];
        grownBy[size_t(plan.differences[k])] = e.text.size() - (e.end - e.start);
    }
    c.differences.reserve(before.differences.size() - plan.differences.size());
    qint32 moved = 0;
    qsizetype shift = 0;
    qint32 hunk = -1;
    qint32 oldHunk = -1;
    bool split = false;
    bool wholeBlocks = false;
    for (qsizetype k = 0; k < before.differences.size(); ++k) {
        NcDifference &d = before.differences[k];
        if (const NcCopyPlan::Step *step = stepOf[size_t(k)]) {
            moved += step->kind == NcCopyPlan::Insert  ? 1
                    : step->kind == NcCopyPlan::Remove ? -1
                                                       : 0;
            shift += grownBy[size_t(k)];
            split = split || step->kind != NcCopyPlan::Remove;
            continue;
        }
        if (d.hunk != oldHunk || split) {
            ++hunk;
            oldHunk = d.hunk;
            split = false;
        }
        d.hunk = hunk;
        qint32 &block = to2 ? d.block2 : d.block1;
        if (block >= 0)
            block += moved;
        (to2 ? d.after2 : d.after1) += moved;
        // A word's record counts from its block's start, which has moved with the block; only
        // the words kept whole hold places and values of their own.
        for (qint32 r = d.firstWord; r < d.firstWord + d.wordCount; ++r) {
            const NcWordRecord &record = c.wordRecords[r];
            const bool kept = record.flags & NcWordRecord::Kept;
            // A block shown whole (one word of both sides and no address) hides its words, and
            // so the largest differences among them.
            const bool whole = d.wordCount == 1
                    && (kept ? c.keptWords[record.keptIndex()].address.isEmpty()
                                        && c.keptWords[record.keptIndex()].in1
                                        && c.keptWords[record.keptIndex()].in2
                             : record.addressLength == 0 && (record.flags & NcWordRecord::In1)
                                        && (record.flags & NcWordRecord::In2));
            wholeBlocks = wholeBlocks || whole;
            if (!kept)
                continue;
            NcWordDifference &w = c.keptWords[record.keptIndex()];
            QByteArray &value = to2 ? w.value2 : w.value1;
            const auto at = quintptr(value.constData());
            if (!value.isEmpty() && at >= oldBase && at < oldEnd)
                value = QByteArray::fromRawData(newTarget.data() + (at - oldBase) + shift,
                                                value.size());
            qsizetype &start = to2 ? w.start2 : w.start1;
            if (start >= 0)
                start += shift;
        }
        ++(d.kind == NcDifference::Changed           ? c.summary.changed
                   : d.kind == NcDifference::OnlyIn1 ? c.summary.onlyIn1
                                                     : c.summary.onlyIn2);
        c.differences.append(std::move(d));
    }
    c.summary.hunks = hunk + 1;

    // Matched blocks move by the inserts and removals before them on the target's side.
    c.withinTolerance = std::move(before.withinTolerance);
    qsizetype s = 0;
    qint32 by = 0;
    for (auto &[i, j] : c.withinTolerance) {
        qint32 &block = to2 ? j : i;
        for (; s < plan.steps.size(); ++s) {
            const NcCopyPlan::Step &step = plan.steps[s];
            if (step.kind == NcCopyPlan::Insert && step.block < block)
                ++by;
            else if (step.kind == NcCopyPlan::Remove && step.block < block)
                --by;
            else if (step.block >= block)
                break;
        }
        block += by;
    }
    c.summary.withinTolerance = c.withinTolerance.size();
    if (!c.options.tolerances.isEmpty() || wholeBlocks) {
        explainAgain(c);
    } else {
        // Without tolerances the largest differences are those of the words listed.
        NcLargestByAddress largest;
        for (const NcDifference &d : std::as_const(c.differences)) {
            for (const NcWordDifference &w : c.words(d)) {
                if (w.difference)
                    ncNoteLargest(largest, w.address, *w.difference, c.blocks1[d.block1].line,
                                  c.blocks2[d.block2].line);
            }
        }
        c.summary.largest = largest.values();
        c.summary.largestWithinTolerance.clear();
    }
    return c;
}
