#include "aligned/alignedlayout.h"

#include "backgroundwork.h"

#include <algorithm>
#include <future>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isMarker(QByteArrayView text, qsizetype at)
{
    return at + 3 <= text.size() && (text[at] | 0x20) == 'e' && (text[at + 1] | 0x20) == 'o'
            && (text[at + 2] | 0x20) == 'b';
}

// The side's block, the other side's, and where the other side's would stand when it lacks it.
struct Sides
{
    qint32 block;
    qint32 after;
    qint32 otherBlock;
    qint32 otherAfter;
};

Sides sidesOf(const NcDifference &d, Side side)
{
    if (side == Side::File1)
        return {d.block1, d.after1, d.block2, d.after2};
    return {d.block2, d.after2, d.block1, d.after1};
}

// Orders the differences along one side: block b has key 2b + 1, and a block the side lacks,
// standing after block a, has 2a + 2, just before block a + 1.
qint64 orderKey(qint32 block, qint32 after)
{
    return block >= 0 ? 2 * qint64(block) + 1 : 2 * qint64(after) + 2;
}

} // namespace

AlignedLayout::AlignedLayout(const NcComparison &comparison) : c(comparison)
{
    // Each side reads its own text: the second is laid out on a thread of its own.
    auto lay = [this](Side side) {
        QList<ByteRange> &list = places[side];
        list.reserve(c.differences.size());
        for (const NcDifference &d : c.differences) {
            const Sides s = sidesOf(d, side);
            if (s.block >= 0) {
                const Span at = span(side, s.block);
                list.append({at.start, at.end});
            } else {
                const qsizetype at = standsAfter(side, s.after);
                list.append({at, at});
            }
        }
    };
    inBoth(lay);
    for (const Side side : bothSides) {
        for (int kind = 0; kind < KindMarks::kinds; ++kind) {
            Marks &marks = sources[side][kind];
            marks.layout = this;
            marks.side = side;
            marks.kind = MarkKind(kind);
        }
    }
}

AlignedLayout::Span AlignedLayout::span(Side side, qint32 block) const
{
    const QByteArrayView text = side == Side::File1 ? c.text1 : c.text2;
    const NcBlock &b = (side == Side::File1 ? c.blocks1 : c.blocks2)[block];
    Span s {b.start, b.start + b.length, 0};
    while (s.start < s.end && isBlank(text[s.start]))
        ++s.start;
    if (isMarker(text, s.end)) {
        s.end += 3;
    } else {
        while (s.end > s.start && isBlank(text[s.end - 1]))
            --s.end;
    }
    qsizetype next = s.end;
    while (next < text.size() && isBlank(text[next]))
        ++next;
    if (next < text.size() && (text[next] == '\r' || text[next] == '\n')) {
        next += text[next] == '\r' && next + 1 < text.size() && text[next + 1] == '\n' ? 2 : 1;
        s.lineEnd = next;
    } else {
        s.lineEnd = s.end;
    }
    return s;
}

// Where a block would stand that comes after `block` (-1: before the first): at the start of
// the next line, or straight after the block when another follows it on the same line.
qsizetype AlignedLayout::standsAfter(Side side, qint32 block) const
{
    return block < 0 ? 0 : span(side, block).lineEnd;
}

qsizetype AlignedLayout::firstFrom(Side side, qsizetype pos) const
{
    const QList<ByteRange> &list = places[side];
    return std::partition_point(list.begin(), list.end(),
                                [pos](const ByteRange &r) { return r.start < pos; })
            - list.begin();
}

qsizetype AlignedLayout::lastBefore(Side side, qsizetype pos) const
{
    const QList<ByteRange> &list = places[side];
    return std::partition_point(list.begin(), list.end(),
                                [pos](const ByteRange &r) { return r.end <= pos; })
            - list.begin() - 1;
}

qint32 AlignedLayout::matchingLine(Side side, qint32 line) const
{
    const QList<NcBlock> &blocks = side == Side::File1 ? c.blocks1 : c.blocks2;
    const QList<NcBlock> &other = side == Side::File1 ? c.blocks2 : c.blocks1;
    // The block shown on that line, or the last one above it.
    const qint32 i
            = qint32(std::partition_point(blocks.begin(), blocks.end(),
                                          [line](const NcBlock &b) { return b.line - 1 <= line; })
                     - blocks.begin())
            - 1;
    if (i < 0 || other.isEmpty())
        return line;
    // The last difference at or before block i on this side.
    const qint64 key = orderKey(i, 0);
    const auto d = std::partition_point(c.differences.begin(), c.differences.end(),
                                        [&](const NcDifference &x) {
                                            const Sides s = sidesOf(x, side);
                                            return orderKey(s.block, s.after) <= key;
                                        });
    qint32 j = i; // before the first difference, blocks pair in order
    if (d != c.differences.begin()) {
        const Sides s = sidesOf(*(d - 1), side);
        if (s.block == i && s.otherBlock < 0)
            return s.otherAfter < 0 ? 0 : other[s.otherAfter].line;
        // Between two differences the blocks pair one to one again.
        const qint32 from = s.block >= 0 ? s.block : s.after;
        const qint32 to = s.otherBlock >= 0 ? s.otherBlock : s.otherAfter;
        j = to + (i - from);
    }
    j = std::clamp(j, 0, qint32(other.size()) - 1);
    return other[j].line - 1 + (line - (blocks[i].line - 1));
}

void AlignedLayout::marksIn(Side side, MarkKind kind, ByteRange view,
                            const std::function<void(ByteRange)> &mark) const
{
    const QList<NcBlock> &blocks = side == Side::File1 ? c.blocks1 : c.blocks2;
    auto whole = [this, side](qint32 block) {
        const Span s = span(side, block);
        return ByteRange {s.start, s.lineEnd};
    };
    auto inView = [&](qint32 block) {
        return block < blocks.size() && blocks[block].start <= view.end;
    };
    // The first block that can reach into the view: the last to start before it.
    const qint32 first = std::max(
            0,
            qint32(std::partition_point(blocks.begin(), blocks.end(),
                                        [&](const NcBlock &b) { return b.start < view.start; })
                   - blocks.begin())
                    - 1);
    if (kind == MarkKind::WithinTolerance) {
        const auto &pairs = c.withinTolerance;
        auto blockOf = [side](const std::pair<qint32, qint32> &p) {
            return side == Side::File1 ? p.first : p.second;
        };
        for (auto p = std::partition_point(pairs.begin(), pairs.end(),
                                           [&](const auto &x) { return blockOf(x) < first; });
             p != pairs.end() && inView(blockOf(*p)); ++p)
            mark(whole(blockOf(*p)));
        return;
    }
    // Along this side the differences come in the order of their blocks. Those the side lacks
    // leave no mark here, and a run of them is stepped over in one search.
    const QList<NcDifference> &list = c.differences;
    qint64 key = orderKey(first, 0);
    for (auto d = list.begin();;) {
        d = std::partition_point(d, list.end(), [&](const NcDifference &x) {
            const Sides s = sidesOf(x, side);
            return orderKey(s.block, s.after) < key;
        });
        if (d == list.end())
            return;
        const Sides s = sidesOf(*d, side);
        if (!inView(s.block >= 0 ? s.block : s.after + 1))
            return;
        if (s.block < 0) {
            key = orderKey(s.after + 1, 0);
            continue;
        }
        key = orderKey(s.block + 1, 0);
        const bool changed = d->kind == NcDifference::Changed;
        if ((kind == MarkKind::Changed && changed) || (kind == MarkKind::OnlyHere && !changed)) {
            mark(whole(s.block));
        } else if (kind == MarkKind::Word && changed) {
            for (const NcWordDifference &w : c.words(*d)) {
                const qsizetype start = side == Side::File1 ? w.start1 : w.start2;
                const qsizetype length = side == Side::File1 ? w.length1 : w.length2;
                if (start >= 0)
                    mark({start, start + length});
            }
        }
    }
}

// Runs work(File 1) here and work(File 2) beside it, when there is enough to share.
template<typename Work>
void AlignedLayout::inBoth(Work &&work) const
{
    if (c.differences.size() + c.withinTolerance.size() < 1024) {
        work(Side::File1);
        work(Side::File2);
        return;
    }
    std::future<void> second = BackgroundWork::start([&work] { work(Side::File2); });
    try {
        work(Side::File1);
    } catch (...) {
        second.wait();
        throw;
    }
    second.get();
}
