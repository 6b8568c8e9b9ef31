#pragma once

#include "ncstock.h"
#include "ncstockreport.h"
#include "side.h"
#include "stockpicture.h"
#include "toolpathprogram.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <atomic>
#include <optional>

// The stock each file pane's program leaves, on one grid, and where they differ: what the
// toolpath window's Stock view shows, made as velkor-diff --stock makes it (the tools from the
// programs' own comments, the default stock and resolution).
struct StockReading
{
    // How far a reading has come, and the way to stop it, shared with the thread it runs on.
    struct Control
    {
        std::atomic<bool> cancel = false;
        std::atomic<int> permille = 0;
    };

    // A program for each pane that holds one, without its moves once they are swept: what the
    // figures need of it is its tools and warnings.
    PerSide<std::optional<NcStockProgram>> programs;
    PerSide<NcStock> stocks;
    std::optional<NcStockDifference> difference; // with both
    PerSide<QString> names; // as the report and the picture name them
    QString gridWarning;
    QImage image; // stockImage() of the picture
    QByteArray report; // velkor-diff --stock's text
    bool cancelled = false; // stopped: nothing else is filled

    bool isEmpty() const { return !programs[Side::File1] && !programs[Side::File2]; }
    bool anyCut() const;
    NcUnits units() const;
    // The sides with a program: the first is the one set against.
    QList<Side> shownSides() const;
    StockPicture picture() const;
    QList<NcStockReport::Program> reportPrograms() const;
};

// Sweeps the programs the paths' reading made (none for a pane without one) and draws the
// picture's image, stopping early when `control.cancel` is set.
StockReading readStock(const ToolpathStockPrograms &programs, const PerSide<QString> &names,
                       StockReading::Control &control);
