#pragma once

#include <QList>
#include <QString>

class QLabel;
class QStatusBar;

// The line below the panes. At the right, fields that stay: which file each file pane holds and
// whether it has unsaved edits, and whatever later needs a place of its own. At the left,
// passing messages ("Saved ...").
class StatusLine
{
public:
    using Field = int;

    explicit StatusLine(QStatusBar *bar);

    // A new field to the right of those added before it; name is its object name. A field that
    // may shrink takes the width its text needs while the line has room for it, and is cut
    // short, with the whole text in its tool-tip, only where the line is too narrow.
    enum class Width { Whole, MayShrink };
    Field addField(const QString &name, Width width = Width::Whole);
    void setField(Field field, const QString &text, const QString &toolTip = QString());
    QString fieldText(Field field) const;
    QString fieldToolTip(Field field) const;

    // A file pane's field: "<side>: <file name>", " (modified)" after it while the pane has
    // unsaved edits, and the full path as the tool-tip.
    void showFile(Field field, const QString &side, const QString &path, bool modified);

    // Shown for messageMs, or until the next message.
    void showMessage(const QString &text);
    QString message() const;

    static constexpr int messageMs = 10000;

private:
    QStatusBar *bar;
    QList<QLabel *> fields;
};
