#pragma once

#include "byterange.h"

#include <QList>

class QsciScintillaBase;

// What a mark of the aligned comparison says about the text under it.
enum class MarkKind {
    Changed, // a block the other file has in another form
    OnlyHere, // a block the other file lacks
    WithinTolerance, // a block the same as the other file's only within tolerance
    Word, // inside a changed block, a word that differs
};

// The aligned comparison's marks in one editor, each kind with an indicator and a look of its
// own: soft backgrounds under whole blocks, a stronger box around the words that differ.
class KindMarks
{
public:
    static constexpr int kinds = 4;

    explicit KindMarks(QsciScintillaBase *editor);

    // Replaces the marks of one kind. Touching and overlapping ranges are filled as one, so
    // a run of adjacent blocks costs the editor a single call.
    void set(MarkKind kind, QList<ByteRange> ranges);
    void clear(); // every kind
    // What the editor holds of one kind, as runs.
    QList<ByteRange> ranges(MarkKind kind) const;

private:
    QsciScintillaBase *editor;
};
