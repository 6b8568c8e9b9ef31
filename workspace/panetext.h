#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The text of one pane, held as UTF-8 so that a loaded file reaches the editor without a detour
// through a UTF-16 copy. Line ends are kept exactly as they stand ("\r\n", a bare "\r" or "\n").
class PaneText
{
public:
    virtual ~PaneText() = default;

    // The whole current text, the user's edits included. The view stays valid until the pane's
    // text next changes.
    virtual QByteArrayView utf8Text() = 0;
    virtual void clear() = 0;

    // A new text put in piece by piece, as a file is read: beginText empties the pane and
    // expects about expectedBytes, appendText adds a piece at the end, endText makes it the
    // pane's text as a whole (not an edit to undo). A failure in between ends with clear().
    virtual void beginText(qsizetype expectedBytes) = 0;
    virtual void appendText(QByteArrayView piece) = 0;
    virtual void endText() = 0;

    void setUtf8Text(QByteArrayView text) // replaces all of it
    {
        beginText(text.size());
        appendText(text);
        endText();
    }
};

// A pane that is nothing but its bytes, for text read away from the window.
class BytesPane : public PaneText
{
public:
    explicit BytesPane(QByteArray &text) : text(text) { }

    QByteArrayView utf8Text() override { return text; }
    void clear() override { text = QByteArray(); }
    void beginText(qsizetype expectedBytes) override
    {
        text.clear();
        text.reserve(expectedBytes);
    }
    void appendText(QByteArrayView piece) override { text.append(piece); }
    void endText() override { }

private:
    QByteArray &text;
};
