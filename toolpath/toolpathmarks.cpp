/*
 * Turns a comparison into marks on one side's path, the differences first and then the pairs that
 * agree within tolerance, each block found in the program by its start.
 */
#include "toolpathmarks.h"

QList<ToolpathMarkedBlock> toolpathMarks(const NcComparison &comparison, Side side,
                                         const ToolpathProgram &program)
{
    const QList<NcBlock> &blocks = side == Side::File1 ? comparison.blocks1 : comparison.blocks2;
    QList<ToolpathMarkedBlock> marks;
    // The comparison may skip blocks (comments under its options), so its blocks are found
    // by where they start.
    auto add = [&](qint32 compared, ToolpathMark kind) {
        // A side that has no block in the difference gives a negative index and gets no mark.
        if (compared < 0)
            return;
        // A start that matches no block of the program gives -1, and that mark is dropped.
        const qint32 block = program.blockStartingAt(blocks[compared].start);
        if (block >= 0)
            marks.append({block, kind});
    };
    for (const NcDifference &d : comparison.differences) {
        const qint32 compared = side == Side::File1 ? d.block1 : d.block2;
        add(compared,
            d.kind == NcDifference::Changed ? ToolpathMark::Changed : ToolpathMark::OnlyHere);
    }
    for (const auto &[block1, block2] : comparison.withinTolerance)
        add(side == Side::File1 ? block1 : block2, ToolpathMark::WithinTolerance);
    return marks;
}
