#pragma once

#include "byterange.h"
#include "workspace.h"

#include <QList>
#include <QString>

class Pane;

// The Compare command in the window: the report CompareNC writes, the marks over the blocks it
// names, what share of the files it covered, and the report's "Line N" lines leading to block N
// of both file panes.
class DesignedCompare
{
public:
    DesignedCompare(Workspace &ws, Pane &f1, Pane &f2, Pane &rr)
        : ws(ws), f1(f1), f2(f2), rr(rr) { }

    struct Result
    {
        QList<ByteRange> marks1;
        QList<ByteRange> marks2;
        QString status; // how much of the files the report covers
        QString statusToolTip;
    };
    // Writes the report into the report pane; both files must be loaded.
    Result compare();

    // A line of the report pane was double-clicked: a "Line N" line selects block N.
    void reportLineChosen(int line);
    // Selects block `number` (1-based) in both file panes.
    void showBlock(qint32 number);

private:
    Workspace &ws;
    Pane &f1;
    Pane &f2;
    Pane &rr;
};
