#pragma once

#include "byterange.h"

#include <QList>

#include <functional>

class QsciScintillaBase;

// Marks worked out from a comparison for the stretch of text about to be shown, in place of a
// list of all of them: two programs that differ in every block have millions.
class MarkSource
{
public:
    virtual ~MarkSource() = default;
    // Calls mark(range) for each mark that meets `view`, in any order; overlapping, touching
    // and empty ones included. Marks just outside `view` may come too.
    virtual void forEachIn(ByteRange view, const std::function<void(ByteRange)> &mark) const = 0;
};

// Marks a feature lays over a pane's text (Pane::addMarkLayer): given the span on screen as it
// comes to be painted, and told when the text changes under them.
class MarkLayer
{
public:
    virtual ~MarkLayer() = default;
    virtual void show(ByteRange view) = 0; // hands over the marks that meet the span on screen
    virtual void forget() = 0; // the text changed under them: none is handed over any more
};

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
    // Replaces the marks with those of `source`, which is read for the lines on screen as they
    // come to be shown, so it must stay until clear() or another set(); after forget() it is
    // read no more.
    void set(const MarkSource *source);
    // No marks any more, and none left in the editor.
    void clear();
    // The text changed under the marks: none is handed over any more. They stand until clear(),
    // as far as the editor has them, moving with the text.
    void forget();
    // Hands over the marks that meet `view` (the span of text on screen).
    void show(ByteRange view);

    // The marks, apart from each other and sorted; none from a source once the text changed.
    QList<ByteRange> ranges() const;

private:
    static void merge(QList<ByteRange> &ranges);

    QsciScintillaBase *editor;
    int indicator;
    QList<ByteRange> marks; // sorted, apart from each other
    const MarkSource *source = nullptr; // in place of `marks`
    bool fitText = true; // no change to the text since set()
    ByteRange shown {0, 0};
    bool shownCurrent = false; // `shown` has had the current marks
};
