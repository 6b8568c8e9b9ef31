#pragma once

#include <QList>
#include <QObject>
#include <QString>

class ElidedLabel;
class QStatusBar;

// The line below the panes. At the right, fields that stay: which comparison the marks belong
// to, which file each file pane holds and whether it has unsaved edits. At the left, passing
// messages ("Saved ..."), which answer what the user just did: while one shows, it gets the
// room it needs, and the fields give it up, the last added first.
class StatusLine : public QObject
{
    Q_OBJECT

public:
    using Field = int;

    explicit StatusLine(QStatusBar *bar);

    // A new field to the right of those added before it; name is its object name. A field
    // takes the width its text needs while the line has room for it; where the line is too
    // narrow, the fields after the first are cut short (with the whole text in the tool-tip),
    // then left out, and only then the first; a message shown takes its room from them all.
    Field addField(const QString &name);
    void setField(Field field, const QString &text, const QString &toolTip = QString());
    QString fieldToolTip(Field field) const;

    // A file pane's field: "<side>: <file name>", " (modified)" after it while the pane has
    // unsaved edits, and the full path as the tool-tip. Cut short, the name loses its middle.
    void showFile(Field field, const QString &side, const QString &path, bool modified);

    // Shown for messageMs, or until the next message.
    void showMessage(const QString &text);
    QString message() const;

    static constexpr int messageMs = 10000;

    // How wide each field is to be, given their full and their shortest widths, when `room`
    // is what they may take together; 0 for a field left out.
    struct Widths
    {
        int full;
        int shortest;
    };
    static QList<int> share(const QList<Widths> &fields, int room);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fit();
    int messageRoom() const; // what the message needs, from the bar's left edge

    QStatusBar *bar;
    QList<ElidedLabel *> fields;
    bool fitting = false;
};
