#pragma once

#include "ncdiff.h"
#include "side.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// Bringing differences across from one program to the other: the edits that make the target
// file's side of chosen differences what the source file holds, and the comparison as it stands
// after them, worked out from the edits alone, without comparing again.
//
// The target keeps its own conventions: a changed block keeps its indentation, its spacing
// before the EOB and the EOB itself; an inserted block takes the line end the target's text
// uses and the EOB marker its neighbouring block is written with.
struct NcCopyEdit
{
    qsizetype start = 0; // [start, end) of the target's text is replaced by text
    qsizetype end = 0;
    QByteArray text;
};

struct NcCopyPlan
{
    enum Kind { Replace, Insert, Remove };
    // What one edit does to the target's blocks.
    struct Step
    {
        Kind kind = Replace;
        qint32 block = -1; // Replace, Remove: the block; Insert: the block it comes after
        qsizetype blockOffset = 0; // Insert: where the new block starts in the edit's text
        qint32 blockLength = 0; // Replace, Insert: the new block's length
        qint32 line = 0; // Insert: the new block's line
        qint32 lineDelta = 0; // lines the edit adds, less those it takes away
    };

    Side target = Side::File2; // the file whose text changes
    QList<qsizetype> differences; // the differences brought across, in the comparison's order
    QList<NcCopyEdit> edits; // in the order of the text, none overlapping
    QList<Step> steps; // one per edit

    bool isEmpty() const { return edits.isEmpty(); }
};

// The edits that bring `differences` (indices into c.differences, any order) into file
// `target`. lineEnd is used for a new line when the target's text has no line end to follow.
NcCopyPlan ncPlanCopy(const NcComparison &c, Side target, QList<qsizetype> differences,
                      QByteArrayView lineEnd);

// The comparison after the plan's edits, newTarget being the target's text with them made (it
// must outlive the result, as the source's text must): the differences brought across are gone
// and the others stand where the edits moved them, as Compare Aligned of the new texts finds
// them.
// `before` is taken apart: its lists become the result's.
NcComparison ncAfterCopy(NcComparison before, const NcCopyPlan &plan, QByteArrayView newTarget);
