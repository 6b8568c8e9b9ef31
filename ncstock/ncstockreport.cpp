/*
 * Turns finished stocks, and optionally the comparison of two, into a report: plain text for
 * reading or JSON for other programs. Both forms take the unit and the grid from the first
 * program, so the list must hold at least one, and a second must be in the same unit and on the
 * same grid for its figures to be right. Both get their tools from one merging pass, then add each
 * program's removed volume, deepest cell and rapid cuts. The text chooses its layout by the number
 * of programs, the JSON by whether a difference is given. The stocks are only read.
 */
#include "ncstockreport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>

#include <cmath>

namespace NcStockReport {

namespace {

// The labels and the precision that go with a program's unit, looked up once so that every line of
// the text agrees.
struct Units
{
    QString length, area, volume;
    int decimals; // of a length
};

// Inches get one decimal more because the unit is larger: the last digit is 0.0001 inch, or
// 0.00254 mm, against 0.001 mm.
Units unitsOf(NcUnits units)
{
    if (units == NcUnits::Inch)
        return {QStringLiteral("inch"), QStringLiteral("in²"), QStringLiteral("in³"), 4};
    return {QStringLiteral("mm"), QStringLiteral("mm²"), QStringLiteral("mm³"), 3};
}

// An area or a volume with as many decimals as keep a small one from reading as nothing.
QString amount(double value)
{
    const double a = std::abs(value);
    // The unrounded size picks the decimals: 1234.56 gives "1,234.6", 12.5 gives "12.50", 0.05
    // gives "0.0500" and 0.00005 gives "0.000050".
    return grouped(value, a >= 100 ? 1 : a >= 1 ? 2 : a >= 0.01 ? 4 : 6);
}

QString lineText(qint32 line)
{
    return line > 0 ? QString::number(line) : QStringLiteral("-");
}

// The JSON counterpart of the dash is null, so a reader never takes 0 for a real line.
QJsonValue lineJson(qint32 line)
{
    return line > 0 ? QJsonValue(line) : QJsonValue(QJsonValue::Null);
}

// JSON figures to a millionth of the unit: the float heights hold no more.
QJsonValue figure(double value)
{
    // This also removes the tail a float gains when widened: a height of -1.2 held as
    // -1.2000000477 is written as -1.2.
    return std::round(value * 1e6) / 1e6;
}

// Lists the merged tools in one phrase, each with its cutter and where that cutter came from. A
// program's name is added only when there are two programs and just one of them has the entry.
QString toolsText(const QList<Program> &programs, NcUnits units)
{
    QStringList parts;
    const QList<ToolEntry> entries = toolEntries(programs);
    for (const ToolEntry &e : entries) {
        QString where = ncToolSourceName(e.tool.source);
        // The same tool cut by another cutter in the other program: say which is which.
        if (programs.size() > 1 && e.programs.size() == 1)
            where += QStringLiteral(", ") + programs[e.programs[0] - 1].name;
        // A single arg call fills all three places in one pass, so a percent sign and digit inside
        // a tool's name are not taken for another place to fill.
        parts << QStringLiteral("%1 %2 (%3)")
                         .arg(e.tool.name.isEmpty() ? QStringLiteral("no tool")
                                                    : QString::fromUtf8(e.tool.name),
                              ncCutterText(e.tool.cutter, units), where);
    }
    return parts.isEmpty() ? QStringLiteral("none cuts") : parts.join(QStringLiteral(", "));
}

// The name is that of the second program, as both phrases say what it does relative to the first.
// The two line numbers at the end are in program order, first then second.
QString sideText(const QString &name, const char *what, const NcStockDifferenceSide &s,
                 const Units &u)
{
    // Each further arg call fills the lowest-numbered places still open, so the calls must stay in
    // the order of the numbers.
    return QStringLiteral("%1 %2 over %3 %4, at most %5 %6 at X%7 Y%8 (line %9 / %10)\n")
            .arg(name, QLatin1String(what), amount(s.area), u.area)
            .arg(s.depth, 0, 'f', u.decimals)
            .arg(u.length)
            .arg(s.x, 0, 'f', u.decimals)
            .arg(s.y, 0, 'f', u.decimals)
            .arg(lineText(s.line1), lineText(s.line2));
}

QJsonObject sideJson(const NcStockDifferenceSide &s)
{
    // Without a cell there is no largest depth and no position, so these become null instead of a
    // 0 that would read as a real point. Area and volume stay numbers, since 0 is true for them.
    const bool any = s.cell >= 0;
    const QJsonValue none(QJsonValue::Null);
    return {{"area", figure(s.area)},
            {"volume", figure(s.volume)},
            {"depth", any ? figure(s.depth) : none},
            {"x", any ? figure(s.x) : none},
            {"y", any ? figure(s.y) : none},
            {"line1", lineJson(s.line1)},
            {"line2", lineJson(s.line2)}};
}

} // namespace

QString grouped(double value, int decimals)
{
    // The sign is left off while grouping: counted as a character, it would turn -123 into
    // "-,123".
    QString text = QString::number(std::abs(value), 'f', decimals);
    qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point < 0)
        point = text.size();
    // Working leftwards keeps the positions still to come valid after each insertion. For
    // "12345.678" the point is at 5, so a comma goes in at 2, and the next position, -1, ends the
    // loop.
    for (qsizetype at = point - 3; at > 0; at -= 3)
        text.insert(at, QLatin1Char(','));
    // A figure that rounds to zero is written without a sign.
    const bool negative = value < 0 && text.contains(QRegularExpression(QStringLiteral("[1-9]")));
    // The test is on the rounded text, not the value: -0.0004 at three decimals is "0.000" and
    // stays unsigned.
    return negative ? QLatin1Char('-') + text : text;
}

// Entries keep the order in which they are first met: the first program's tools by index, then
// what only the second adds. Each holds its own copy of the tool.
QList<ToolEntry> toolEntries(const QList<Program> &programs)
{
    QList<ToolEntry> entries;
    for (qsizetype p = 0; p < programs.size(); ++p) {
        const NcStockProgram &program = *programs[p].program;
        QList<const NcStockTool *> tools;
        for (const NcStockTool &t : program.tools)
            tools.append(&t);
        tools.append(&program.noTool);
        for (const NcStockTool *t : tools) {
            if (!t->cuts)
                continue;
            // The source counts too: one name and cutter taken from a comment in one program and
            // from an option in the other makes two entries.
            auto same = [&](const ToolEntry &e) {
                return e.tool.name == t->name && e.tool.cutter == t->cutter
                        && e.tool.source == t->source;
            };
            const auto it = std::find_if(entries.begin(), entries.end(), same);
            if (it != entries.end()) {
                // Two equal tools within one program must not add its number twice, or the list
                // would look shared by two programs and toolsText would leave out the name.
                if (!it->programs.contains(int(p + 1)))
                    it->programs.append(int(p + 1));
            } else {
                entries.append({*t, {int(p + 1)}});
            }
        }
    }
    return entries;
}

// With two programs the difference must not be null, as it is read unchecked; with one it is
// ignored.
QByteArray text(const QList<Program> &programs, const NcStockDifference *difference)
{
    const NcStockProgram &first = *programs[0].program;
    const NcStockGrid &g = programs[0].stock->grid;
    const Units u = unitsOf(first.units);
    auto length = [&](double v) { return QString::number(v, 'f', u.decimals); };
    QString out
            = QStringLiteral("Stock %1 x %2 x %3 %4, cells %5 %4; tools: %6\n")
                      .arg(length(g.box.max[0] - g.box.min[0]), length(g.box.max[1] - g.box.min[1]),
                           length(g.box.max[2] - g.box.min[2]), u.length, length(g.cell),
                           toolsText(programs, first.units));
    if (programs.size() == 1) {
        const NcStock &s = *programs[0].stock;
        out += QStringLiteral("removed: %1 %2").arg(amount(s.removedVolume), u.volume);
        // Cells are stored row by row, so the remainder by nx is the column and the quotient the
        // row: with nx 2000, cell 4503 is column 503 of row 2. The position given is that cell's
        // centre.
        if (s.deepestCell >= 0) {
            out += QStringLiteral(", deepest Z%1 at X%2 Y%3 (line %4)")
                           .arg(length(s.height[s.deepestCell]),
                                length(g.x(qint32(s.deepestCell % g.nx))),
                                length(g.y(qint32(s.deepestCell / g.nx))),
                                lineText(s.line[s.deepestCell]));
        }
        out += QLatin1Char('\n');
    } else {
        const NcStock &a = *programs[0].stock, &b = *programs[1].stock;
        const double change = b.removedVolume - a.removedVolume;
        // A negative change brings its own minus from amount, so only the plus is added here.
        out += QStringLiteral("removed: %1 %3 → %2 %3 (%4%5)\n")
                       .arg(amount(a.removedVolume), amount(b.removedVolume), u.volume,
                            change >= 0 ? QStringLiteral("+") : QString(), amount(change));
        if (difference->deeper.cells > 0)
            out += sideText(programs[1].name, "cuts deeper", difference->deeper, u);
        if (difference->shallower.cells > 0)
            out += sideText(programs[1].name, "leaves more", difference->shallower, u);
        if (!difference->differs())
            out += QStringLiteral("the stocks agree within %1 %2\n")
                           .arg(length(difference->tolerance), u.length);
    }
    bool anyRapid = false;
    for (const Program &p : programs) {
        if (p.stock->rapidCells == 0)
            continue;
        anyRapid = true;
        // The area is the cell count times one cell's area: 250 cells of 0.1 make 2.5. The line is
        // the lowest line number among the rapids that cut, as the sweep keeps it.
        out += QStringLiteral("%1: a rapid goes into the stock over %2 %3 (%4 cells), the first at "
                              "line %5\n")
                       .arg(p.name, amount(double(p.stock->rapidCells) * g.cellArea()), u.area)
                       .arg(p.stock->rapidCells)
                       .arg(p.stock->firstRapidLine);
    }
    if (!anyRapid)
        out += QStringLiteral("no rapid goes into the stock\n");
    return out.toUtf8();
}

// The difference is written whenever it is given and its key is left out otherwise, whatever the
// number of programs.
QByteArray json(const QList<Program> &programs, const NcStockDifference *difference)
{
    const NcStockProgram &first = *programs[0].program;
    const NcStockGrid &g = programs[0].stock->grid;
    QJsonObject box;
    const char *axes[] = {"X", "Y", "Z"};
    for (int a = 0; a < 3; ++a)
        box.insert(QLatin1String(axes[a]),
                   QJsonObject {{"min", figure(g.box.min[a])}, {"max", figure(g.box.max[a])}});
    QJsonArray tools;
    for (const ToolEntry &e : toolEntries(programs)) {
        const NcCutter &c = e.tool.cutter;
        const QJsonValue none(QJsonValue::Null);
        // Angle and flat have a meaning only for a V cutter and are null for the other shapes.
        const bool v = c.shape == NcToolShape::V;
        // These numbers count from 1 and refer to positions in the "programs" array below, which
        // must therefore keep the order of the list passed in.
        QJsonArray in;
        for (const int p : e.programs)
            in.append(p);
        tools.append(QJsonObject {
                {"tool", e.tool.name.isEmpty() ? none : QJsonValue(QString::fromUtf8(e.tool.name))},
                {"shape", ncToolShapeName(c.shape)},
                {"diameter", c.diameter > 0 ? figure(c.diameter) : none},
                {"corner_radius", figure(c.cornerRadius)},
                {"angle", v ? figure(c.angle) : none},
                {"flat", v ? figure(c.flat) : none},
                {"from", ncToolSourceName(e.tool.source)},
                {"programs", in}});
    }
    QJsonArray list;
    for (const Program &p : programs) {
        const NcStock &s = *p.stock;
        QJsonValue deepest(QJsonValue::Null);
        if (s.deepestCell >= 0)
            deepest = QJsonObject {{"z", figure(s.height[s.deepestCell])},
                                   {"x", figure(g.x(qint32(s.deepestCell % g.nx)))},
                                   {"y", figure(g.y(qint32(s.deepestCell / g.nx)))},
                                   {"line", lineJson(s.line[s.deepestCell])}};
        list.append(
                QJsonObject {{"file", p.name},
                             {"removed_volume", figure(s.removedVolume)},
                             {"deepest", deepest},
                             {"rapid_gouges",
                              QJsonObject {{"cells", s.rapidCells},
                                           {"area", figure(double(s.rapidCells) * g.cellArea())},
                                           {"first_line", lineJson(s.firstRapidLine)}}}});
    }
    QJsonObject stock {{"unit", ncUnitsName(first.units)},
                       {"box", box},
                       {"cell", figure(g.cell)},
                       {"tools", tools},
                       {"programs", list}};
    if (difference)
        stock.insert(
                "difference",
                QJsonObject {{"tolerance", figure(difference->tolerance)},
                             {"deeper", sideJson(difference->deeper)},
                             {"shallower", sideJson(difference->shallower)},
                             {"removed_volume_change", figure(difference->removedVolumeChange)}});
    // QJsonObject keeps its keys sorted, so the order they are inserted in does not show in the
    // output; only the arrays carry an order.
    return QJsonDocument(QJsonObject {{"schema", 1}, {"stock", stock}}).toJson();
}

} // namespace NcStockReport
