#pragma once

#include "ncfigures.h"
#include "ncmotion.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

// The smallest and largest value of a figure, and the first line where each is reached.
struct NcRange
{
    double min = 0;
    double max = 0;
    qint32 minLine = 0;
    qint32 maxLine = 0;
    bool set = false;

    void take(double value, qint32 line)
    {
        if (!set || value < min) {
            min = value;
            minLine = line;
        }
        if (!set || value > max) {
            max = value;
            maxLine = line;
        }
        set = true;
    }
};

// X Y Z A B C, in that order.
struct NcExtents
{
    NcRange axis[6];
    static constexpr const char *names[6] = {"X", "Y", "Z", "A", "B", "C"};
};

struct NcToolSummary
{
    QByteArray name; // as written, "T3"; empty for cuts made before any tool
    qint32 line = 0; // where it is first put in the spindle
    NcExtents cutting;
    double cuttingLength = 0;
    double time = 0; // seconds of cutting
};

// How often one value (a feed, a spindle speed) is in force at a cutting move, and where first.
struct NcValueUse
{
    qint64 blocks = 0;
    qint32 firstLine = 0;
};

// A setting that is noted, not applied (work offset, cutter compensation, tool length), as it is
// put in force: "G55", "G41 D1", "G43 H2".
struct NcSettingUse
{
    QByteArray name;
    qint32 line = 0;
    bool operator==(const NcSettingUse &other) const { return name == other.name; }
};

struct NcProgramSummary
{
    NcUnits units = NcUnits::Millimetre;
    bool unitsWritten = true; // false: no G20/G21, mm as the control powers up
    bool unitsConverted = false; // a later G20/G21 was converted to the first
    double rapidRate = 0; // units per minute that rapids are timed at
    NcExtents extents; // over every drawn move (machine moves are not drawn)
    NcExtents cuttingExtents;
    double rapidLength = 0;
    double cuttingLength = 0;
    qint64 blocks = 0;
    qint64 moves = 0; // drawn moves: rapid, feed and arcs
    qint64 rapidMoves = 0;
    qint64 cuttingMoves = 0;
    qint64 arcs = 0;
    qint64 machineMoves = 0;
    qint64 toolChanges = 0;
    qint64 dwells = 0;
    qint64 cutsWithoutFeed = 0; // cutting moves with no feed in force: not timed
    NcRange feeds; // units per minute at cutting moves
    NcRange spindle; // speeds in force while the spindle turns
    QHash<double, NcValueUse> feedUse; // blocks that cut at each feed
    QHash<double, NcValueUse> spindleUse; // blocks that cut at each spindle speed
    QList<NcToolSummary> tools; // in order of first use
    double cuttingTime = 0; // seconds
    double rapidTime = 0;
    double dwellTime = 0;
    double totalTime() const { return cuttingTime + rapidTime + dwellTime; }
    qint64 notInterpreted = 0; // blocks with words not interpreted, partly interpreted included
    QList<qint32> notInterpretedLines; // the first of them
    qint32 endLine = 0; // the line of the M2 or M30 that ends the program, 0 for none
    qint64 notRun = 0; // blocks after it, which a control does not run
    // The settings in force from the start, changes only, the first kSummaryListed of each.
    QList<NcSettingUse> workOffsets;
    QList<NcSettingUse> compensation;
    QList<NcSettingUse> lengthOffsets;
    qint64 warningCount = 0;
    QList<std::pair<qint32, QString>> warnings; // line and text, the first of them
};

// How many lines of not-interpreted blocks and of warnings a summary keeps.
inline constexpr qsizetype kSummaryListed = 20;

// The rapid rate when none is given: 5000 mm/min, or its inch equivalent.
double ncDefaultRapidRate(NcUnits units);

// Gathers a summary block by block, so that a program need not be held as a model for it.
class NcSummaryBuilder
{
public:
    // tools: the program's tools, complete once it is read.
    explicit NcSummaryBuilder(const QList<NcTool> *tools);
    void add(qint32 line, const NcBlockEffect &effect, const NcMove *moves, qsizetype count);
    void warn(qint32 line, const QString &text);
    // The unit is known only once the program is read (its first G20/G21 may come late), so
    // rapids are timed here, at rapidRate (0 for the unit's default).
    NcProgramSummary finish(NcUnits units, bool unitsConverted, double rapidRate);
    // The same for a reader that has read the whole program: its unit and how it wrote it.
    template<typename Reader>
    NcProgramSummary finish(const Reader &reader, double rapidRate)
    {
        s.unitsWritten = reader.unitsWritten();
        return finish(reader.units(), reader.unitsConverted, rapidRate);
    }

private:
    NcToolSummary &toolSummary(qint32 tool);

    NcProgramSummary s;
    const QList<NcTool> *tools;
    QMap<qint32, qint32> toolSlot; // tool index (-1 none) to its place in s.tools
    qint32 lastTool = -2; // the tool toolSummary gave last, and its place
    qint32 lastSlot = -1;
    QList<qint32> toolLines;
    // The value in use counts up here while it lasts, and goes to its map when it changes.
    struct Run
    {
        double value = 0;
        NcValueUse use;
    };
    static void countUse(QHash<double, NcValueUse> &map, Run &run, double value, qint32 line);
    static void flush(QHash<double, NcValueUse> &map, const Run &run);
    Run feedRun;
    Run spindleRun;
    double lastSpindle = 0;
    double lastRotary[3] = {0, 0, 0}; // A B C before the block
    NcBlockEffect lastSettings; // work offset, compensation and tool length in force
    bool first = true;
};

NcProgramSummary ncSummarize(const NcMotion &motion, double rapidRate);

// The summary of a program read straight from its text, holding no model of it: for programs
// too large to keep one of.
NcProgramSummary ncSummarizeText(QByteArrayView text, double rapidRate);

// "1 h 2 min 5 s", "1 min 12 s", "4.5 s".
QString ncDurationText(double seconds);

struct NcMotionComparison;

// One figure that differs between two programs' summaries. Those that matter on the shop
// floor come first and say it as the shop would; the rest follow, each in words with its unit
// ("rapid length 89.475 → 164.471 mm"), while figure keeps the JSON's name. Each names the
// first block where it happens in each program (line 0 where a program has none).
struct NcSummaryChange
{
    QString figure; // "cutting_extents.Z.min", "tools.T3", "time_s.total"
    QString text; // "cuts 0.375 mm deeper (Z min -6.625 → -7.000, line 40 / 41)"
    qint32 line1 = 0;
    qint32 line2 = 0;
    bool inWords = false; // one of the shop-floor lines, which give their lines in the text
    bool hasValues = false; // value1 and value2 hold the figure's values
    NcFigure kind = NcFigure::Length; // how the values are rounded, in the first program's unit
    double value1 = 0;
    double value2 = 0;
    double difference() const { return value2 - value1; }
};

// The changes from a to b, b's figures taken to a's unit first. ma and mb are the programs the
// summaries are of: their motion is compared for how far the path moves.
QList<NcSummaryChange> ncSummaryChanges(const NcProgramSummary &a, const NcMotion &ma,
                                        const NcProgramSummary &b, const NcMotion &mb);
// The same with the motion comparison already made (or none).
QList<NcSummaryChange> ncSummaryChanges(const NcProgramSummary &a, const NcProgramSummary &b,
                                        const NcMotionComparison *motion);

// The changes in the settings that are noted, not applied: "work offset G54 → G55 from line
// 12 / 12", each where the sequences of the two programs first part.
QList<NcSummaryChange> ncSettingChanges(const NcProgramSummary &a, const NcProgramSummary &b);

// A summary with its lengths (and feeds) taken to the other unit.
NcProgramSummary ncSummaryInUnits(const NcProgramSummary &s, NcUnits units);
