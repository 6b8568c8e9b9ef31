#include "stockreading.h"

#include "backgroundwork.h"

#include <algorithm>

namespace {

// Of the progress: reading both programs, then their sweeps, then the difference and image.
constexpr int kRead = 200;
constexpr int kSwept = 950;

bool holdsProgram(const QByteArray &text)
{
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n'; });
}

} // namespace

bool StockReading::anyCut() const
{
    return std::any_of(programs.begin(), programs.end(),
                       [](const auto &p) { return p && p->anyCut; });
}

NcUnits StockReading::units() const
{
    const QList<int> shown = shownSides();
    return shown.isEmpty() ? NcUnits::Millimetre : programs[shown[0]]->units;
}

QList<int> StockReading::shownSides() const
{
    QList<int> shown;
    for (int side = 0; side < sides; ++side) {
        if (programs[side])
            shown.append(side);
    }
    return shown;
}

StockPicture StockReading::picture() const
{
    StockPicture p;
    const QList<int> shown = shownSides();
    if (shown.isEmpty())
        return p;
    p.first = &stocks[shown[0]];
    p.name1 = names[shown[0]];
    if (shown.size() > 1) {
        p.second = &stocks[shown[1]];
        p.name2 = names[shown[1]];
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
    for (const int side : shownSides())
        list.append({names[side], &*programs[side], &stocks[side]});
    return list;
}

StockReading readStock(std::array<QByteArray, StockReading::sides> texts,
                       const std::array<QString, StockReading::sides> &names,
                       StockReading::Control &control)
{
    StockReading r;
    r.names = names;
    auto stopped = [&] {
        if (!control.cancel.load())
            return false;
        r = StockReading();
        r.cancelled = true;
        return true;
    };
    QList<int> shown;
    for (int side = 0; side < StockReading::sides; ++side) {
        if (holdsProgram(texts[side]))
            shown.append(side);
    }
    if (shown.isEmpty())
        return r;
    // Both at once, each in its own unit until the first one's is known: the second is read
    // again in it where they differ, so that both are in the first one's, as velkor-diff has them.
    auto read = [&](int side, std::optional<NcUnits> units) {
        return ncStockProgram(texts[side], NcStockCutters(), units);
    };
    std::future<NcStockProgram> second;
    if (shown.size() > 1)
        second = BackgroundWork::start([&] { return read(shown[1], std::nullopt); });
    r.programs[shown[0]] = read(shown[0], std::nullopt);
    const NcUnits units = r.programs[shown[0]]->units;
    if (shown.size() > 1) {
        r.programs[shown[1]] = second.get();
        if (r.programs[shown[1]]->units != units)
            r.programs[shown[1]] = read(shown[1], units);
    }
    texts = {};
    control.permille = kRead;
    if (stopped())
        return r;

    QList<const NcStockProgram *> programs;
    for (const int side : shown)
        programs.append(&*r.programs[side]);
    const NcStockGrid grid = ncStockGrid(ncDefaultStockBox(programs), 0, &r.gridWarning);
    if (const QString coarse = ncStockCellWarning(grid, programs); !coarse.isEmpty())
        r.gridWarning += (r.gridWarning.isEmpty() ? QString() : QStringLiteral("; ")) + coarse;
    // One after the other, each on every core.
    for (qsizetype k = 0; k < shown.size(); ++k) {
        NcSweepControl sweep;
        sweep.cancel = &control.cancel;
        const double share = double(kSwept - kRead) / double(shown.size());
        sweep.progress = [&control, share, k](qint32 done, qint32 bands) {
            control.permille = kRead + int(share * (double(k) + double(done) / bands));
        };
        r.stocks[shown[k]] = ncSweepStock(*programs[k], grid, 0, sweep);
        if (stopped())
            return r;
        // Swept: what the figures need of the program is its tools and warnings.
        r.programs[shown[k]]->moves = {};
    }
    if (shown.size() > 1)
        r.difference = ncStockDifference(r.stocks[shown[0]], r.stocks[shown[1]],
                                         ncDefaultStockTolerance(grid, units));
    r.image = stockImage(r.picture());
    r.report = NcStockReport::text(r.reportPrograms(), r.difference ? &*r.difference : nullptr);
    control.permille = 1000;
    return r;
}
