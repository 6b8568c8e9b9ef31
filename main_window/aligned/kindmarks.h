#pragma once

#include "byterange.h"
#include "viewmarks.h"

#include <QList>

#include <array>

class QsciScintillaBase;

// What a mark of the aligned comparison says about the text under it.
enum class MarkKind {
    Changed, // a block the other file has in another form
    OnlyHere, // a block the other file lacks
    WithinTolerance, // a block the same as the other file's only within tolerance
    Word, // inside a changed block, a word that differs
};

// The aligned comparison's marks in one editor, each kind with an indicator and a look of its
// own: soft backgrounds under whole blocks, a stronger box around the words that differ. Like
// the Compare's marks, each kind reaches the editor only for the lines on screen.
class KindMarks : public MarkLayer
{
public:
    static constexpr int kinds = 4;

    explicit KindMarks(QsciScintillaBase *editor);

    // Replaces the marks of one kind with those of `source` (see ViewMarks::set).
    void set(MarkKind kind, const MarkSource *source) { marks[int(kind)].set(source); }
    void clear(); // every kind
    void forget() override; // the text changed under them (ViewMarks::forget)
    void show(ByteRange view) override; // hands over the marks that meet the span on screen
    QList<ByteRange> ranges(MarkKind kind) const { return marks[int(kind)].ranges(); }

private:
    std::array<ViewMarks, kinds> marks;
};
