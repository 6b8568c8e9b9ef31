#pragma once

#include "ncmotion.h"
#include "nctools.h"

#include <QHash>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>

// The stock a program leaves: a height field over X and Y, lowered by each move's sweep of
// its tool with the tool along Z (G17 milling, routing, engraving, drilling).

// A move as the sweep needs it, kept small: a program of a million moves is held whole, and
// the sweep reads every move once for each band of rows. Each starts where the one before it
// ends; a Jump only sets where the next starts (after a move in machine coordinates, which the
// stock leaves out).
struct NcStockMove
{
    enum Kind : quint8 { Rapid, Feed, Arc, Jump };
    float end[3] = {0, 0, 0};
    qint32 line = 0; // the line its block starts on
    qint16 tool = -1; // index into NcStockProgram::tools, -1 before any tool
    Kind kind = Feed;
    quint8 plane = 17;
};

// What an Arc move has beyond the others, kept apart: most moves are straight.
struct NcStockArc
{
    float centre[2] = {0, 0}; // in the plane's first and second axis
    float sweep = 0; // the angle turned, in radians, full turns included; + for G3
};

struct NcStockTool
{
    QByteArray name; // as written, "T1"; empty for the cuts made before any tool
    NcCutter cutter;
    NcToolSource source = NcToolSource::Default;
    bool cuts = false; // a feed or an arc is made with it
};

struct NcStockBox
{
    double min[3] = {0, 0, 0};
    double max[3] = {0, 0, 0};
    bool operator==(const NcStockBox &) const = default;
};

// A program read for its stock. Its moves are in `units`, which may differ from the unit it
// is written in (the second program is read in the first one's).
struct NcStockProgram
{
    NcUnits units = NcUnits::Millimetre;
    QList<NcStockMove> moves; // those that may cut: not the machine-coordinate ones
    QList<NcStockArc> arcs; // one for each Arc among the moves, in their order
    QList<NcStockTool> tools; // by the program's tool index
    NcStockTool noTool; // for the moves before any tool is chosen
    // What the feeds and arcs reach (the tool's tip), and the highest Z any of them starts
    // from; anyCut false when there are none.
    bool anyCut = false;
    NcStockBox cutExtent;
    double highestCutStart = 0;
    // Warnings to show: a tool taken at the default size, blocks not read.
    QList<NcMotionWarning> warnings;
    qint32 notInterpreted = 0; // blocks whose moves are not in the stock
    qint32 firstNotInterpreted = 0; // its first line
    qint32 cutShort = 0; // blocks whose counts make more moves than are drawn
    qint32 firstCutShort = 0;

    const NcStockTool &toolOf(const NcStockMove &move) const
    {
        return move.tool >= 0 && move.tool < tools.size() ? tools[move.tool] : noTool;
    }
};

// Where the cutters come from before the program's own comments: --tool and --tool-table, by
// tool number, in the program's unit.
struct NcStockCutters
{
    NcCutterTable options;
    NcCutterTable table;
};

// The cutter a tool with no stated size is taken as: a flat 6 mm (0.25 inch) end mill.
NcCutter ncDefaultCutter(NcUnits units);

// Reads a program's moves and tools (UTF-8, any line ends), in `units` where given.
NcStockProgram ncStockProgram(QByteArrayView text, const NcStockCutters &cutters,
                              std::optional<NcUnits> units = std::nullopt);

// What ncStockProgram makes of a program, taken block by block as ncReadBlocksInto hands them
// out: a reading that makes something else of the same blocks (the toolpath's path) makes the
// stock's program in the same pass instead of reading the text again.
class NcStockBuilder
{
public:
    // `own` is the unit the program is written in (its reader's), `units` the one to give it in.
    NcStockBuilder(NcUnits own, std::optional<NcUnits> units, qsizetype blocks);

    void add(qint32 line, const NcBlockEffect &effect, const NcMove *moves, qsizetype count);
    void warn(qint32, const QString &) { }
    // Once every block is read: the tools from `cutters`, then the program's comments.
    NcStockProgram finish(QByteArrayView text, const QList<NcBlock> &blocks,
                          const QList<NcTool> &readTools, const NcStockCutters &cutters);

private:
    float f(double v) const { return float(v * k); }
    void jumpTo(const float *to);
    void addMove(qint32 line, const NcMove &move);
    void append(const NcStockMove &m, const float *start, const NcMove &move);
    bool sweepsNothingNew(const NcStockMove &m, const float *start);
    bool repeatsARecentMove(const NcStockMove &m, const float *start) const;
    static constexpr qsizetype kRecentMoves = 8;
    void reached(const float *at);

    // The lowest Z the current block's cutter has stood at, by X and Y (as bits), while a block
    // of many moves is read: a count (repeats, pecks) goes up and down the same hole, and a move
    // along Z that goes no lower than the block went there before sweeps nothing new.
    QHash<quint64, float> lowest;
    qint32 lowestTool = -2;
    bool manyMoves = false; // the block being read makes more than one move
    qsizetype blockFirstMove = 0; // its first among the moves

    NcStockProgram program;
    const double k;
    const NcUnits own;
    qint32 block = 0; // the block being read
    qint32 lastCutShort = 0;
    QList<std::pair<qint32, qint32>> toolChanges; // each as its block and the tool it takes
    QList<bool> toolCuts; // by tool index, the first for no tool
};

// The largest a grid may be: beyond it a resolution asked for is made coarser, with a warning.
inline constexpr qint64 kNcStockMostCells = qint64(1) << 24;
// The longer side of the stock in cells, unless a cell size is asked for.
inline constexpr qint32 kNcStockDefaultCells = 2000;

// The cells over a box: cell (i, j) stands for the square whose centre is (x(i), y(j)); cells
// run along X, rows along Y.
struct NcStockGrid
{
    NcStockBox
            box; // min[0], min[1] the grid's corner; min[2] and max[2] the stock's bottom and top
    double cell = 1;
    qint32 nx = 0;
    qint32 ny = 0;
    qint64 cells() const { return qint64(nx) * ny; }
    double x(qint32 i) const { return box.min[0] + (i + 0.5) * cell; }
    double y(qint32 j) const { return box.min[1] + (j + 0.5) * cell; }
    double cellArea() const { return cell * cell; }
    // The cell under a point, -1 outside.
    qint64 cellAt(double px, double py) const;
};

// The default stock: over both programs' cutting extents in X and Y, widened by the largest
// radius of a tool that cuts; its top Z 0, or the highest Z a cut starts from where every cut
// stays above 0; its bottom a whole unit under the deepest cut.
NcStockBox ncDefaultStockBox(const QList<const NcStockProgram *> &programs);

// The grid over a box with cells of `cell` (0: the longer side in kNcStockDefaultCells); a
// cell that would make more than kNcStockMostCells is widened, saying so in *warning.
NcStockGrid ncStockGrid(const NcStockBox &box, double cell, QString *warning = nullptr);

// Cells too coarse for a cutter: one less than two cells across can pass between their centres,
// its cut missed or made narrower. Names the narrowest such cutter that cuts; empty for none.
QString ncStockCellWarning(const NcStockGrid &grid, const QList<const NcStockProgram *> &programs);

// A program's stock: the height left in each cell, the line of the block that cut it last
// (0 where none did) and whether a rapid cut it.
struct NcStock
{
    NcStockGrid grid;
    QList<float> height; // row by row (j * nx + i)
    QList<qint32> line;
    QList<quint8> rapid; // 1 where a rapid went into the stock
    double removedVolume = 0;
    qint64 deepestCell = -1; // the lowest cell (the first of equals), -1 where nothing is cut
    qint64 rapidCells = 0;
    qint32 firstRapidLine = 0; // 0 for none
    qint32 firstCoarseArcLine = 0; // an arc out of G17 swept by fewer chords than it needs

    // What the sweep could not make exact, to be shown with the figures; empty for nothing.
    QString warning() const;

    double depthAt(qint64 c) const { return grid.box.max[2] - height[c]; }
};

// A sweep watched from outside: `cancel` stops it soon after it is set (the stock is then
// incomplete, to be thrown away), and `progress` hears of each band of rows swept, from the
// sweeping threads.
struct NcSweepControl
{
    const std::atomic<bool> *cancel = nullptr;
    std::function<void(qint32 done, qint32 bands)> progress;
};

// Sweeps the program's moves over the grid, on `threads` threads (0: every core). The work
// is in proportion to the cells each move's sweep covers.
NcStock ncSweepStock(const NcStockProgram &program, const NcStockGrid &grid, int threads = 0,
                     const NcSweepControl &control = {});

// Where the second stock is deeper (it removes more) or shallower (it leaves more) than the
// first by more than the tolerance.
struct NcStockDifferenceSide
{
    qint64 cells = 0;
    double area = 0;
    double volume = 0;
    double depth = 0; // the largest
    qint64 cell = -1; // where it is (the first of equals), -1 for none
    double x = 0;
    double y = 0;
    qint32 line1 = 0; // the lines in each program that cut that cell last, 0 for none
    qint32 line2 = 0;
};

struct NcStockDifference
{
    double tolerance = 0;
    NcStockDifferenceSide deeper;
    NcStockDifferenceSide shallower;
    double removedVolumeChange = 0;
    bool differs() const { return deeper.cells > 0 || shallower.cells > 0; }
};

// The two stocks must be made on the same grid.
NcStockDifference ncStockDifference(const NcStock &first, const NcStock &second, double tolerance);

// The tolerance unless one is given: a cell's size or 0.01 mm, whichever is more.
double ncDefaultStockTolerance(const NcStockGrid &grid, NcUnits units);
