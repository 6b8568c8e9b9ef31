#pragma once

#include "ncstock.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The stock's figures as text and as JSON (schema 1), for velkor-diff --stock and the window.
namespace NcStockReport {

struct Program
{
    QString name; // as the report names it
    const NcStockProgram *program = nullptr;
    const NcStock *stock = nullptr;
};

// The tools that cut, as the first line lists them: one entry a tool and cutter, with the
// programs (1-based) that use it.
struct ToolEntry
{
    NcStockTool tool;
    QList<int> programs;
};
QList<ToolEntry> toolEntries(const QList<Program> &programs);

// One program, or two with their difference.
QByteArray text(const QList<Program> &programs, const NcStockDifference *difference);
QByteArray json(const QList<Program> &programs, const NcStockDifference *difference);

// "12,345.678": a figure with its thousands marked.
QString grouped(double value, int decimals);

} // namespace NcStockReport
