#pragma once

#include "aligned/kindmarks.h"
#include "byterange.h"
#include "ncdiff.h"
#include "side.h"

#include <array>

// Where the differences of an aligned comparison stand in the two panes' texts: what to select
// for each, the marks that show them, and which line of one pane shows what a line of the other
// does. Reads the comparison, which must outlive it, and the texts it was run on.
class AlignedLayout
{
public:
    explicit AlignedLayout(const NcComparison &comparison);
    AlignedLayout(const AlignedLayout &) = delete; // its marks point at it
    AlignedLayout &operator=(const AlignedLayout &) = delete;

    const NcComparison &comparison() const { return c; }
    qsizetype count() const { return c.differences.size(); }

    // A difference's block on one side, from its first word through its EOB; for a side that
    // lacks the block, the empty range where it would stand.
    ByteRange place(Side side, qsizetype difference) const { return places[side][difference]; }
    // The first difference that starts at or after pos on that side; count() when none does.
    qsizetype firstFrom(Side side, qsizetype pos) const;
    // The last difference that ends at or before pos on that side; -1 when none does.
    qsizetype lastBefore(Side side, qsizetype pos) const;

    // The line (0-based) of the other side's pane that shows the block matching the one that
    // line `line` of this side shows, or where that block would stand.
    qint32 matchingLine(Side side, qint32 line) const;

    // The marks of one kind for one side's pane, worked out for the lines it shows.
    const MarkSource &marks(Side side, MarkKind kind) const { return sources[side][int(kind)]; }

private:
    struct Span
    {
        qsizetype start; // the first character that is not a blank
        qsizetype end; // after the EOB that closes it, or after its last character
        qsizetype lineEnd; // after the line end that follows, when only blanks come before it
    };
    class Marks : public MarkSource
    {
    public:
        void forEachIn(ByteRange view, const std::function<void(ByteRange)> &mark) const override
        {
            layout->marksIn(side, kind, view, mark);
        }
        const AlignedLayout *layout = nullptr;
        Side side = Side::File1;
        MarkKind kind = MarkKind::Changed;
    };
    void marksIn(Side side, MarkKind kind, ByteRange view,
                 const std::function<void(ByteRange)> &mark) const;
    Span span(Side side, qint32 block) const;
    qsizetype standsAfter(Side side, qint32 block) const;
    template<typename Work>
    void inBoth(Work &&work) const;

    const NcComparison &c;
    // Worked out while the texts are as compared, and kept: unlike the marks, which are read no
    // more once a pane's text changes, a place may be asked for before the view hears of an edit.
    PerSide<QList<ByteRange>> places;
    PerSide<std::array<Marks, KindMarks::kinds>> sources;
};
