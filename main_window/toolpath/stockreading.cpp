/*
 * Turns one or two toolpath programs into swept stocks, their difference, an image and a report
 * text. readStock() lays one grid over all the programs, sweeps them in turn, and fills the
 * reading in the order its own accessors need: stocks and programs first, then the difference,
 * then the image and report built from them. A side counts as shown once its program is stored,
 * and the other accessors build on that.
 */
#include "stockreading.h"

#include <algorithm>

namespace {

// Of the progress: both programs' sweeps, then the difference and the image.
constexpr int kSwept = 950;

} // namespace

bool StockReading::anyCut() const
{
    return std::any_of(programs.begin(), programs.end(),
                       [](const auto &p) { return p && p->anyCut; });
}

NcUnits StockReading::units() const
{
    const QList<Side> shown = shownSides();
    // With no program there is nothing to take units from, so millimetres stand in; otherwise the
    // first shown side decides for both.
    return shown.isEmpty() ? NcUnits::Millimetre : programs[shown[0]]->units;
}

QList<Side> StockReading::shownSides() const
{
    QList<Side> shown;
    for (const Side side : bothSides) {
        if (programs[side])
            shown.append(side);
    }
    return shown;
}

StockPicture StockReading::picture() const
{
    StockPicture p;
    const QList<Side> shown = shownSides();
    if (shown.isEmpty())
        return p;
    // The picture points into this reading, so it must not outlive it or be used after the reading
    // is moved or reassigned.
    p.first = &stocks[shown[0]];
    p.name1 = names[shown[0]];
    if (shown.size() > 1) {
        p.second = &stocks[shown[1]];
        p.name2 = names[shown[1]];
        // Needs the difference to be set whenever two sides are shown; readStock() computes it
        // before its first call here.
        p.difference = &*difference;
    }
    p.units = units();
    if (!image.isNull())
        p.image = &image;
    return p;
}

QList<NcStockReport::Program> StockReading::reportPrograms() const
{
    QList<NcStockReport::Program> list;
    for (const Side side : shownSides())
        list.append({names[side], &*programs[side], &stocks[side]});
    return list;
}

StockReading readStock(const ToolpathStockPrograms &programs, const PerSide<QString> &names,
                       StockReading::Control &control)
{
    StockReading r;
    r.names = names;
    // On cancel the partly filled reading is replaced by an empty one marked cancelled, so no half
    // result gets out.
    auto stopped = [&] {
        if (!control.cancel.load())
            return false;
        r = StockReading();
        r.cancelled = true;
        return true;
    };
    QList<const NcStockProgram *> shown;
    for (const Side side : bothSides) {
        if (programs[side])
            shown.append(&*programs[side]);
    }
    if (shown.isEmpty())
        return r;
    const NcUnits units = shown[0]->units;
    // One grid for both programs, so that their stocks can be compared cell by cell.
    const NcStockGrid grid = ncStockGrid(ncDefaultStockBox(shown), 0, &r.gridWarning);
    if (const QString coarse = ncStockCellWarning(grid, shown); !coarse.isEmpty())
        r.gridWarning += (r.gridWarning.isEmpty() ? QString() : QStringLiteral("; ")) + coarse;
    // One after the other, each on every core.
    const double share = double(kSwept) / double(shown.size());
    qsizetype k = 0;
    for (const Side side : bothSides) {
        if (!programs[side])
            continue;
        NcSweepControl sweep;
        sweep.cancel = &control.cancel;
        // With two programs share is 475, so the second one (k = 1) at 5 of 10 bands reports 475 *
        // 1.5 = 712. k is captured by value, as it changes after the sweep.
        sweep.progress = [&control, share, k](qint32 done, qint32 bands) {
            control.permille = int(share * (double(k) + double(done) / bands));
        };
        r.stocks[side] = ncSweepStock(*programs[side], grid, 0, sweep);
        if (stopped())
            return r;
        r.programs[side] = *programs[side];
        // The moves are dropped once swept; the report below works from what remains of the
        // program.
        r.programs[side]->moves = {};
        ++k;
    }
    const QList<Side> sides = r.shownSides();
    if (sides.size() > 1)
        r.difference = ncStockDifference(r.stocks[sides[0]], r.stocks[sides[1]],
                                         ncDefaultStockTolerance(grid, units));
    // The image is still null here, so the picture it is drawn from carries none.
    r.image = stockImage(r.picture());
    r.report = NcStockReport::text(r.reportPrograms(), r.difference ? &*r.difference : nullptr);
    control.permille = 1000;
    return r;
}
