#pragma once

#include "byterange.h"
#include "panetext.h"
#include "viewmarks.h"

#include <Qsci/qsciscintilla.h>

#include <QKeySequence>
#include <QList>

// One of Form1's three text panes: an editable, unwrapped editor with both scroll bars whose
// text is held as UTF-8 and reaches the workspace without a copy.
class Pane : public QsciScintilla, public PaneText
{
    Q_OBJECT

public:
    explicit Pane(QWidget *parent = nullptr);

    QByteArrayView utf8Text() override;
    QByteArrayView textRange(qsizetype start, qsizetype length); // valid as utf8Text() is
    // The whole text as the two pieces on either side of the editor's gap: unlike utf8Text() it
    // leaves the gap where typing put it, so the next keystroke moves nothing. Valid as
    // utf8Text() is.
    std::pair<QByteArrayView, QByteArrayView> textAroundGap();
    // Replaces the whole text as one edit the user can undo; the pane is then modified.
    void replaceAllAsEdit(QByteArrayView text);
    // Room above the text for a bar laid over the pane's top.
    void setTopMargin(int pixels) { setViewportMargins(0, pixels, 0, 0); }
    void clear() override;
    void beginText(qsizetype expectedBytes) override;
    void appendText(QByteArrayView piece) override; // throws std::bad_alloc when memory runs out
    void endText() override;

    // Keys the window's menu owns: the editor gives them up, so they reach the menu even while
    // the focus is here.
    void reserveKeys(const QList<QKeySequence> &keys);

    // The file panes number their lines, colour G-code and take files dropped on them.
    void makeFilePane();

    // Background marks over blocks that differ, the same colour in every pane. Overlapping and
    // touching ranges become one mark. An edit ends the marks' meaning: from then on none is
    // drawn where it was not drawn already, and clearing takes away the rest.
    void setDifferenceMarks(QList<ByteRange> ranges);
    void clearDifferenceMarks();
    QList<ByteRange> differenceMarks() const;

    // Layers of marks a feature keeps over the text (the aligned comparison's, by kind): each
    // is shown for the lines on screen after the Compare's marks, and forgotten on an edit or
    // a new text. A layer stays the feature's; it is taken off before it goes.
    void addMarkLayer(MarkLayer *layer) { layers.append(layer); }
    void removeMarkLayer(MarkLayer *layer) { layers.removeAll(layer); }
    // A layer was given new marks for the text as it is now: they are shown at once, and, as
    // the Compare's marks do, they end at the next edit. marksCleared(): a layer's marks went.
    void marksSet(MarkLayer &layer);
    void marksCleared() { textAsMarked = false; }

    void selectAndShow(ByteRange range);

signals:
    void focused(); // the keyboard focus came into the pane
    // The text changed since the difference marks were set, or a load put in a new text. Whether
    // it differs from the file is isModified(), and modificationChanged() tells when that flips.
    void edited();
    void fileDropped(const QString &path); // a local file was dropped on a file pane

protected:
    void focusInEvent(QFocusEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void keepAccessibilityCheap();
    void newDocument(qsizetype bytes);
    bool isReserved(const QKeyEvent *event) const;
    void fitLineNumbers();
    ByteRange visibleSpan();
    void colourVisibleLines();
    QString droppedFile(const QMimeData *data) const;

    QList<QKeySequence> reserved;
    bool filePane = false;
    bool filling = false; // between beginText and endText
    bool textAsMarked = false; // no change since setDifferenceMarks
    int numberedDigits = 0;
    ByteRange coloured {0, 0};
    size_t colouredHash = 0;
    ViewMarks differences;
    QList<MarkLayer *> layers;
};
