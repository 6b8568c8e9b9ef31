#pragma once

#include "side.h"

#include <QObject>
#include <QString>

class Pane;
class QLabel;

// The sides changed, as the window names them: "File 1", "File 2" or "File 1 and File 2".
QString changedSidesPhrase(const PerSide<bool> &changed);

// The report pane marked as out of date once a file pane changes after its comparison: its
// text greyed, and a line over the top that says which file changed, until the next
// comparison writes a report. The report's own text and lines stay as they are.
class OutdatedMark : public QObject
{
    Q_OBJECT

public:
    explicit OutdatedMark(Pane &rr);

    // changed: the sides changed since the report; command: the comparison to run again.
    void show(const PerSide<bool> &changed, const QString &command);
    void clear();
    bool isShown() const;
    QString text() const; // the line over the report, empty when not shown

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setTextColour(const QColor &colour);
    void fit();

    Pane &rr;
    QLabel *line;
};
