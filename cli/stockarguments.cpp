/*
 * Declares the options of the stock comparison and reads them into the mode and stock settings of
 * DiffArguments. withStockValue has to rewrite the argument list before it is parsed, because
 * --stock is declared with a value but may be given bare. readStockArguments then checks which
 * options go together and, only when --stock is set, reads the box, lengths, cutters and file
 * names. A failure stops the reading with false and a message in error, and what was read before
 * it stays in result.
 */
#include "stockarguments.h"

#include <QRegularExpression>

#include <cmath>
#include <cstring>

namespace {

const char *const kStock = "stock";
// Sizes past this are not a machine's, in any unit.
constexpr double kLargestSize = 1e6;

// Only the start is tested: an axis letter, then a digit, sign or point. A mistyped box such as
// X0-100 therefore still counts as one and gets the message of readStockBox, while part.nc is left
// as a file name.
bool isBox(const QString &text)
{
    static const QRegularExpression box(QStringLiteral("^[XYZ][-+.0-9]"),
                                        QRegularExpression::CaseInsensitiveOption);
    return box.match(text).hasMatch();
}

bool readLength(const QString &option, const QString &text, bool zeroAllowed, double &value,
                QString *error)
{
    bool ok = false;
    value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 0 || (!zeroAllowed && value == 0)
        || value > kLargestSize) {
        *error = QStringLiteral("--%1 takes a length %2 %3 (the program's unit), not \"%4\"")
                         .arg(option,
                              zeroAllowed ? QStringLiteral("from 0 to")
                                          : QStringLiteral("over 0 and up to"))
                         .arg(kLargestSize, 0, 'f', 0)
                         .arg(text);
        return false;
    }
    return true;
}

} // namespace

QList<QCommandLineOption> stockOptions()
{
    return {
            {QLatin1String(kStock),
             QStringLiteral("Compare the stock each program leaves: the material its tools "
                            "remove, as a height field over X and Y (G17 milling, routing, "
                            "engraving, drilling). FILE2 may be left out. A box such as "
                            "X0:100,Y0:50,Z-20:0 sets the stock (any of the axes); a bare --stock "
                            "takes both programs' cuts widened by the largest tool's radius, from "
                            "Z 0 down."),
             QStringLiteral("box")},
            {QStringLiteral("stock-resolution"),
             QStringLiteral("With --stock, cells of this size in the program's unit (default: "
                            "the stock's longer side in 2000 cells; at most 16777216 cells)."),
             QStringLiteral("size")},
            {QStringLiteral("stock-tolerance"),
             QStringLiteral("With --stock, the stocks agree where they differ by at most this "
                            "(default: a cell's size or 0.01 mm, whichever is more)."),
             QStringLiteral("depth")},
            {QStringLiteral("tool"),
             QStringLiteral("With --stock, a tool's cutter: T1=flat:6, T2=ball:3, T3=bull:10:1 "
                            "(corner radius 1), T4=v:90:0.2 (90 degrees, a 0.2 flat; a third "
                            "number is its diameter). Before the tool table and the programs' "
                            "comments. Repeat for more tools."),
             QStringLiteral("spec")},
            {QStringLiteral("tool-table"),
             QStringLiteral("With --stock, a LinuxCNC tool table (T1 P1 D6.0 ;comment, flat "
                            "unless the comment says ball, bull R or V angle flat), before the "
                            "programs' comments."),
             QStringLiteral("file")},
            {QStringLiteral("stock-picture"),
             QStringLiteral("With --stock, also write the stock seen from the top as a PNG (an "
                            "SVG for a name ending in .svg): where FILE2 cuts deeper and where "
                            "it leaves more, in colour over the shaded stock."),
             QStringLiteral("file")},
    };
}

// Gives a bare --stock an explicit empty value, so that the parser does not take the next argument
// for it. "--stock a.nc b.nc" becomes "--stock= a.nc b.nc", while "--stock X0:100 a.nc" stays as
// it is. The loop starts at 1 to pass over the command's own name.
QStringList withStockValue(QStringList arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        // What follows "--" is a file name, even one called --stock.
        if (arguments[i] == QLatin1String("--"))
            break;
        if (arguments[i] == QLatin1String("--stock")
            && (i + 1 >= arguments.size() || !isBox(arguments[i + 1])))
            arguments[i] = QStringLiteral("--stock=");
    }
    return arguments;
}

// Stores the axes named in text and marks them in given; the other axes keep what they held. given
// must come in all false, since an axis already marked is refused as a repeat. On failure the
// parts before the bad one stay stored.
bool readStockBox(const QString &text, NcStockBox &box, bool given[3], QString *error)
{
    // Numbers are plain decimals such as -20, 5. or .5, with an optional sign. Exponents do not
    // match, so X0:1e3 is refused.
    static const QRegularExpression axis(
            QStringLiteral(
                    "^([XYZ])([-+]?(?:\\d+\\.?\\d*|\\.\\d+)):([-+]?(?:\\d+\\.?\\d*|\\.\\d+))$"),
            QRegularExpression::CaseInsensitiveOption);
    bool *seen = given;
    for (const QString &part : text.split(QLatin1Char(','))) {
        const QRegularExpressionMatch m = axis.match(part.trimmed());
        // X, Y and Z give 0, 1 and 2: for Z-20:0, a is 2, low is -20 and high is 0. A part that
        // does not match gives -1, which the next test catches before seen is indexed with it.
        const int a = m.hasMatch() ? m.captured(1).toUpper().at(0).unicode() - 'X' : -1;
        const double low = m.captured(2).toDouble(), high = m.captured(3).toDouble();
        if (a < 0 || seen[a] || !(low < high) || std::abs(low) > kLargestSize
            || std::abs(high) > kLargestSize) {
            *error = QStringLiteral("--stock takes a box such as X0:100,Y0:50,Z-20:0, each axis "
                                    "once with its least value first, within %1; not \"%2\"")
                             .arg(kLargestSize, 0, 'f', 0)
                             .arg(text);
            return false;
        }
        seen[a] = true;
        box.min[a] = low;
        box.max[a] = high;
    }
    return true;
}

bool readStockArguments(const QCommandLineParser &parser, DiffArguments &result, QString *error)
{
    const bool stock = parser.isSet(QLatin1String(kStock));
    // Runs before the early return below, so an option that needs --stock is reported when it is
    // missing rather than silently ignored.
    for (const char *option :
         {"stock-resolution", "stock-tolerance", "tool", "tool-table", "stock-picture"}) {
        if (!stock && parser.isSet(QLatin1String(option))) {
            *error = QStringLiteral("--%1 needs --stock").arg(QLatin1String(option));
            return false;
        }
    }
    if (!stock)
        return true;
    // The parser must know each of these names, as isSet answers false, with a warning, for an
    // option never declared. --json is not among them and so passes.
    for (const char *other :
         {"summary", "motion", "blocks", "brief", "recursive", "git-external", "picture"}) {
        if (parser.isSet(QLatin1String(other))) {
            *error = QStringLiteral("--stock cannot be combined with --%1%2")
                             .arg(QLatin1String(other),
                                  QLatin1String(std::strcmp(other, "picture") == 0
                                                        ? " (--stock-picture draws the stock)"
                                                        : ""));
            return false;
        }
    }
    result.mode = DiffArguments::Mode::Stock;
    StockSettings &s = result.stock;
    const QString box = parser.value(QLatin1String(kStock));
    // Empty is what withStockValue makes of a bare --stock: box and boxGiven then keep the values
    // they had.
    if (!box.isEmpty()) {
        if (!readStockBox(box, s.box, s.boxGiven, error))
            return false;
    }
    if (parser.isSet(QStringLiteral("stock-resolution"))
        && !readLength(QStringLiteral("stock-resolution"),
                       parser.value(QStringLiteral("stock-resolution")), false, s.cell, error))
        return false;
    if (parser.isSet(QStringLiteral("stock-tolerance"))
        && !readLength(QStringLiteral("stock-tolerance"),
                       parser.value(QStringLiteral("stock-tolerance")), true, s.tolerance, error))
        return false;
    // values() gives every --tool, where value() would give only the last. number and cutter start
    // afresh for each, so nothing of one spec carries over into the next.
    for (const QString &spec : parser.values(QStringLiteral("tool"))) {
        qint64 number = -1;
        NcCutter cutter;
        if (!ncReadToolOption(spec, number, cutter, error))
            return false;
        s.tools.insert(number, cutter);
    }
    s.toolTable = parser.value(QStringLiteral("tool-table"));
    s.picture = parser.value(QStringLiteral("stock-picture"));
    // value() is empty for an option not given as well, so isSet is needed to tell a missing name
    // from no picture asked for.
    if (parser.isSet(QStringLiteral("stock-picture")) && s.picture.isEmpty()) {
        *error = QStringLiteral("--stock-picture needs a file name");
        return false;
    }
    return true;
}
