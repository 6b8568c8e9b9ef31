#pragma once

#include "ncstock.h"
#include "ncstockreport.h"
#include "stockpicture.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <array>
#include <atomic>
#include <optional>

// The stock each file pane's program leaves, on one grid, and where they differ: what the
// toolpath window's Stock view shows, made as velkor-diff --stock makes it (the tools from the
// programs' own comments, the default stock and resolution).
struct StockReading
{
    static constexpr int sides = 2;

    // How far a reading has come, and the way to stop it, shared with the thread it runs on.
    struct Control
    {
        std::atomic<bool> cancel = false;
        std::atomic<int> permille = 0;
    };

    // A program for each pane that holds one; the second is read in the first one's unit.
    std::array<std::optional<NcStockProgram>, sides> programs;
    std::array<NcStock, sides> stocks;
    std::optional<NcStockDifference> difference; // with both
    std::array<QString, sides> names; // as the report and the picture name them
    QString gridWarning;
    QImage image; // stockImage() of the picture
    QByteArray report; // velkor-diff --stock's text
    bool cancelled = false; // stopped: nothing else is filled

    bool isEmpty() const { return !programs[0] && !programs[1]; }
    bool anyCut() const;
    NcUnits units() const;
    // The sides with a program: the first is the one set against.
    QList<int> shownSides() const;
    StockPicture picture() const;
    QList<NcStockReport::Program> reportPrograms() const;
};

// Reads both texts (an empty one is no program), sweeps them and draws the picture's image,
// stopping early when `control.cancel` is set. Each text is let go once it is read.
StockReading readStock(std::array<QByteArray, StockReading::sides> texts,
                       const std::array<QString, StockReading::sides> &names,
                       StockReading::Control &control);
