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
    virtual void setUtf8Text(QByteArray text) = 0; // replaces all of it
    virtual void clear() = 0;
};
