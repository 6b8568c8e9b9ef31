#pragma once

#include "byterange.h"

#include <QList>

class QsciScintillaBase;

// Marks over spans of an editor's text, drawn with one indicator. The editor is given only the
// marks on the lines it shows, as it comes to show them: every mark handed over costs a call
// into the editor, and two programs that differ in every block have a million marks each, of
// which a screenful is ever seen at once.
class ViewMarks
{
public:
    ViewMarks(QsciScintillaBase *editor, int indicator);

    // Replaces the marks. Overlapping and touching ranges become one, empty ones go.
    void set(QList<ByteRange> ranges);
    // No marks any more, and none left in the editor.
    void clear();
    // The text changed under the marks: none is handed over any more. They stand until clear(),
    // as far as the editor has them, moving with the text.
    void forget();
    // Hands over the marks that meet `view` (the span of text on screen).
    void show(ByteRange view);

    const QList<ByteRange> &ranges() const { return marks; }

private:
    static void merge(QList<ByteRange> &ranges);

    QsciScintillaBase *editor;
    int indicator;
    QList<ByteRange> marks; // sorted, apart from each other
    bool fitText = true; // no change to the text since set()
    ByteRange shown {0, 0};
    bool shownCurrent = false; // `shown` has had the current marks
};
