/*
 * Cuts one or two programs out of a block of stock and reports what is left and, given two, where
 * the results differ. runStock reads the second file on another thread, but holds back its parsing
 * until the first file's unit is known. Both programs are then swept over one common grid, and the
 * stocks feed the report and the optional picture. The helpers print their own complaints, so a
 * failed step only has to return the trouble status.
 */
#include "stockmode.h"

#include "diffoutput.h"
#include "exitstatus.h"
#include "linedecoding.h"
#include "ncreader.h"
#include "ncstockreport.h"
#include "picture.h"
#include "stockpicture.h"
#include "toolpathpicture.h"

#include <QFile>
#include <QFileInfo>

#include <future>

namespace {

// A tool table is a few lines a tool: a file far larger is not one.
constexpr qint64 kLargestToolTable = qint64(16) << 20;

bool readToolTable(const QString &path, NcCutterTable &table)
{
    QFile file(path);
    QString why;
    // Each failing branch leaves its reason in why and drops to the message below. The last else,
    // reached once the table has been read, is the one way to true. The size is tested before
    // readAll, so an oversized file is never loaded.
    if (QFileInfo(path).isDir())
        why = QStringLiteral("is a folder, not a tool table");
    else if (!file.open(QIODevice::ReadOnly))
        why = file.errorString();
    else if (file.size() > kLargestToolTable)
        why = QStringLiteral("is too large to be a tool table");
    else if (!ncReadToolTable(file.readAll(), table, &why))
        ;
    else
        return true;
    DiffOutput::complain(QStringLiteral("%1: %2").arg(path, why));
    return false;
}

// A program read from its file, or why it cannot be.
ProgramFile readChecked(const QString &path, const QByteArray &raw)
{
    ProgramFile file = readComparedProgram(path, raw);
    // The failed file is still returned: callers must test ok before using its text.
    if (!file.ok)
        DiffOutput::complain(path + QStringLiteral(": ") + file.error);
    return file;
}

// Keeps only what the stock needs of a program, its text let go at once.
std::optional<NcStockProgram> stockProgram(ProgramFile file, const NcStockCutters &cutters,
                                           std::optional<NcUnits> units)
{
    // Nothing is printed here, since readChecked has already complained about this file.
    if (!file.ok)
        return std::nullopt;
    return ncStockProgram(file.text, cutters, units);
}

bool writeStockPicture(const DiffArguments &a, const StockPicture &picture)
{
    QFile file;
    QString why;
    const bool svg = a.stock.picture.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive);
    // The order matters: a refused SVG ends the chain before the picture's file is opened.
    // Whichever step fails fills why for the single message below.
    if (toolpathRefusesSvg(svg, &why)
        || !openPictureFile(a.stock.picture, a.stock.rawPicture, file, &why)
        || !writeStockPicture(picture, a.pictureSize, file, svg, &why)) {
        DiffOutput::complain(QStringLiteral("%1: %2").arg(a.stock.picture, why));
        return false;
    }
    return true;
}

} // namespace

int runStock(const DiffArguments &a)
{
    const StockSettings &s = a.stock;
    NcStockCutters cutters;
    cutters.options = s.tools;
    if (!s.toolTable.isEmpty() && !readToolTable(s.toolTable, cutters.table))
        return ExitStatus::Trouble;
    const bool two = !a.file2.isEmpty();
    // Both at once, the second in the first one's unit.
    std::future<ProgramFile> file2 = std::async(std::launch::async, [&] {
        return two ? readChecked(a.file2, a.rawFile2) : ProgramFile();
    });
    ProgramFile file1 = readChecked(a.file1, a.rawFile1);
    // Taken before file1 is moved away below. A first file that failed to read does not stop the
    // run yet, so that the second file's complaint is printed too.
    const NcUnits units = ncProgramFacts(file1.text).firstUnits;
    // This task waits for the file's own read, then parses it while this thread parses the first
    // program. It uses locals by reference, which holds because its result is collected before
    // they go.
    std::future<std::optional<NcStockProgram>> reading2 = std::async(std::launch::async, [&] {
        return two ? stockProgram(file2.get(), cutters, units) : std::nullopt;
    });
    const std::optional<NcStockProgram> p1 = stockProgram(std::move(file1), cutters, units);
    const std::optional<NcStockProgram> p2 = reading2.get();
    if (!p1 || (two && !p2))
        return ExitStatus::Trouble;

    // Index 0 is the first file and 1 the second; names, stocks and report below follow the same
    // order.
    QList<const NcStockProgram *> programs {&*p1};
    if (two)
        programs.append(&*p2);
    const QString names[] = {a.name1(), a.name2()};
    for (qsizetype p = 0; p < programs.size(); ++p) {
        for (const NcMotionWarning &w : programs[p]->warnings)
            DiffOutput::complain(QStringLiteral("warning: %1: %2").arg(names[p], w.text));
    }
    NcStockBox box = ncDefaultStockBox(programs);
    for (int axis = 0; axis < 3; ++axis) {
        // A given axis replaces both ends of the default: with only X0:100 given, X runs from 0 to
        // 100 while Y and Z keep the range worked out from the programs.
        if (s.boxGiven[axis]) {
            box.min[axis] = s.box.min[axis];
            box.max[axis] = s.box.max[axis];
        }
    }
    QString warning;
    const NcStockGrid grid = ncStockGrid(box, s.cell, &warning);
    if (!warning.isEmpty())
        DiffOutput::complain(QStringLiteral("warning: --stock-resolution: ") + warning);
    if (const QString coarse = ncStockCellWarning(grid, programs); !coarse.isEmpty())
        DiffOutput::complain(QStringLiteral("warning: ") + coarse);

    QList<NcStock> stocks;
    for (qsizetype p = 0; p < programs.size(); ++p) {
        stocks.append(ncSweepStock(*programs[p], grid));
        if (const QString w = stocks.last().warning(); !w.isEmpty())
            DiffOutput::complain(QStringLiteral("warning: %1: %2").arg(names[p], w));
    }
    QList<NcStockReport::Program> report;
    // A loop of its own, because the report keeps pointers into stocks: appending another stock
    // could move the earlier ones in memory.
    for (qsizetype p = 0; p < programs.size(); ++p)
        report.append({names[p], programs[p], &stocks[p]});
    // Zero is a tolerance of its own; only a negative value asks for the default, which depends on
    // the grid and the first program's unit.
    const double tolerance
            = s.tolerance >= 0 ? s.tolerance : ncDefaultStockTolerance(grid, p1->units);
    const NcStockDifference difference
            = two ? ncStockDifference(stocks[0], stocks[1], tolerance) : NcStockDifference();
    // Null tells the report and the picture that there is nothing to compare.
    const NcStockDifference *d = two ? &difference : nullptr;
    const QByteArray out = a.output == DiffArguments::Output::Json ? NcStockReport::json(report, d)
                                                                   : NcStockReport::text(report, d);
    if (!DiffOutput::write(out))
        return ExitStatus::Trouble;
    // The report is already out by now, so a picture that fails changes the exit status but not
    // the report.
    if (!s.picture.isEmpty()) {
        StockPicture picture;
        picture.first = &stocks[0];
        picture.second = two ? &stocks[1] : nullptr;
        picture.difference = d;
        picture.name1 = QFileInfo(a.name1()).fileName();
        picture.name2 = QFileInfo(a.name2()).fileName();
        picture.units = p1->units;
        if (!writeStockPicture(a, picture))
            return ExitStatus::Trouble;
    }
    return ExitStatus::of(difference.differs());
}
