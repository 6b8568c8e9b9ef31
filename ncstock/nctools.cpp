/*
 * Finds the shape and size of a program's cutters in three kinds of text: a command-line option, a
 * tool table and the comments of the program itself. Comments are read with regular expressions,
 * and a match becomes an NcCutter with its diameter in the program's unit, 0 meaning that none was
 * stated. The option and table readers build the same type and pass it through ncCutterProblem
 * before accepting it. A finished cutter goes to ncCutterReach for its radius at a depth, or to
 * ncCutterText for display. The regular expressions are function statics, built once and reused;
 * no other state is kept between calls.
 */
#include "nctools.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// Sizes beyond this are not a tool's: a misread, not a cutter to sweep with.
constexpr double kLargestDiameterMm = 500;

double toMm(double value, NcUnits units)
{
    return units == NcUnits::Inch ? value * 25.4 : value;
}

// The limit is in millimetres, so the value is converted before it is compared: 20 in an inch
// program is 508 mm and is refused. Zero, negative and NaN values fail the first test.
bool sizeHeld(double value, NcUnits units)
{
    return value > 0 && toMm(value, units) <= kLargestDiameterMm;
}

// The comments of one block, each as it stands in the text.
template<typename F>
void forEachComment(QByteArrayView block, F &&f)
{
    // A block with neither comment sign is dismissed before it is split into tokens, which spares
    // that work on plain motion blocks.
    if (!block.contains('(') && !block.contains(';'))
        return;
    forEachNcToken(block, [&](const NcToken &t) {
        // The callback gets a view into the block, opening sign included, so it holds good no
        // longer than the program text does.
        if (t.kind == NcToken::Comment)
            f(block.sliced(t.start, t.length));
    });
}

// The tool a comment names at its start ("(T1 D=2 ...)") and where the name ends; -1 for none.
std::pair<qint64, qsizetype> namedTool(const QString &comment)
{
    // Leading zeros are dropped, so "T01" names tool 1, while "T0" still gives 0 because the last
    // digit must be captured. The word boundary refuses a number of more than nine digits instead
    // of cutting it short, and nine digits fit a qint64 easily.
    static const QRegularExpression named(QStringLiteral("^[\\s(;]*T\\s*0*(\\d{1,9})\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = named.match(comment);
    return m.hasMatch() ? std::pair(m.captured(1).toLongLong(), m.capturedEnd())
                        : std::pair(qint64(-1), qsizetype(0));
}

// A value with the unit written after it, in `units`.
double inUnits(double value, const QString &written, NcUnits units)
{
    // No written unit means the program's own; a word other than MM counts as inches, which covers
    // IN, INCH and the inch mark that unitOf turns into IN. "0.25 IN" in a millimetre program
    // becomes 6.35.
    const QString unit = written.toUpper();
    const NcUnits given = unit.isEmpty()  ? units
            : unit == QLatin1String("MM") ? NcUnits::Millimetre
                                          : NcUnits::Inch;
    if (given == units)
        return value;
    return given == NcUnits::Inch ? value * 25.4 : value / 25.4;
}

// A diameter as the comment states it after `from`; 0 for none, -1 for a size no tool has.
double statedDiameter(const QString &text, qsizetype from, bool named, NcUnits units)
{
    // "DIAMETER = 0.25", "drill size 0.6 mm", "D=2" (only after the tool's name). A number
    // that goes on ("1e300", "2,5", "1/4", "1.2.3") is not a size read whole, so none is; a
    // unit is a word of its own ("6 INSERT" is no inch).
    static const QString size = QStringLiteral(
            "(\\d+\\.?\\d*|\\.\\d+)(?![\\d.]|[,/]\\d|E[-+]?\\d)\\s*(?:(MM|INCH|IN)\\b|(\"))?");
    // The size pattern brings three groups of its own: number, unit word, inch mark. They are
    // groups 3 to 5 here, after the keyword and its sign, but 1 to 3 in the tool list pattern. A
    // group added before them shifts the indexes used below.
    static const QRegularExpression stated(
            QStringLiteral("\\b(DIAMETER|DIAM|DIA|DRILL SIZE|BIT SIZE|TOOL SIZE|D)\\s*([=:]?)\\s*")
                    + size,
            QRegularExpression::CaseInsensitiveOption);
    // "T1 : 3.175", the tool list of a post that writes one.
    static const QRegularExpression listed(QStringLiteral("^[\\s(;]*T\\s*\\d{1,9}\\s*:\\s*") + size
                                                   + QStringLiteral("[\\s)]*$"),
                                           QRegularExpression::CaseInsensitiveOption);
    // The unit a size is written in: its word, or an inch mark.
    auto unitOf = [](const QRegularExpressionMatch &m, int word) {
        return m.hasCaptured(word + 1) ? QStringLiteral("IN") : m.captured(word);
    };
    // The size is checked after conversion to the program's unit, and -1 keeps an impossible size
    // apart from a comment with no size at all.
    auto held = [&](double value) { return sizeHeld(value, units) ? value : -1.0; };
    // The tool list form is tried on the whole text, not from `from`, because its pattern is
    // anchored at the start and includes the tool's name.
    const QRegularExpressionMatch list = listed.match(text);
    if (list.hasMatch())
        return held(inUnits(list.captured(1).toDouble(), unitOf(list, 2), units));
    for (QRegularExpressionMatchIterator it = stated.globalMatch(text, from); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // A bare D is a word of many meanings: only "D=" after the tool's name is its size.
        if (m.captured(1).compare(QLatin1String("D"), Qt::CaseInsensitive) == 0
            && (!named || m.captured(2) != QLatin1String("=")))
            continue;
        // The first accepted keyword decides, even when its size is refused; later ones in the
        // comment are not tried.
        return held(inUnits(m.captured(3).toDouble(), unitOf(m, 4), units));
    }
    return 0;
}

// APT's "TOOL/MILL,6,0,50,0": diameter and corner radius; false where the comment is not one.
bool aptTool(const QString &text, double &diameter, double &corner)
{
    // The second number is optional, so "TOOL/MILL,6" gives diameter 6 and corner 0. Neither
    // number has a unit with it; the caller takes them in the program's unit. On no match the
    // outputs are left untouched, which ncCutterInComment relies on when it goes on to the other
    // forms.
    static const QRegularExpression apt(
            QStringLiteral(
                    "TOOL\\s*/\\s*MILL\\s*,\\s*(\\d+\\.?\\d*|\\.\\d+)(?![\\d.]|E[-+]?\\d)\\s*"
                    "(?:,\\s*(\\d+\\.?\\d*|\\.\\d+)(?![\\d.]|E[-+]?\\d))?"),
            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = apt.match(text);
    if (!m.hasMatch())
        return false;
    diameter = m.captured(1).toDouble();
    corner = m.captured(2).isEmpty() ? 0 : m.captured(2).toDouble();
    return true;
}

// The shape a corner radius gives a cutter of that diameter.
void setCorner(NcCutter &cutter, double corner)
{
    if (!(corner > 0))
        return;
    // The small tolerance lets a radius that rounding left just under half the diameter still make
    // a ball. Diameter 6 with corner 3 is a ball, 10 with 1 is a bull; a corner past half the
    // diameter is brought back to half. A corner of 0 leaves the shape as it was.
    if (corner >= cutter.diameter / 2 * (1 - 1e-9)) {
        cutter.shape = NcToolShape::Ball;
        cutter.cornerRadius = cutter.diameter / 2;
    } else {
        cutter.shape = NcToolShape::Bull;
        cutter.cornerRadius = corner;
    }
}

} // namespace

QString ncToolSourceName(NcToolSource source)
{
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // here when a source is added.
    switch (source) {
    case NcToolSource::Option:
        return QStringLiteral("option");
    case NcToolSource::ToolTable:
        return QStringLiteral("tool table");
    case NcToolSource::Comment:
        return QStringLiteral("comment");
    case NcToolSource::Default:
        break;
    }
    return QStringLiteral("default");
}

QString ncToolShapeName(NcToolShape shape)
{
    switch (shape) {
    case NcToolShape::Flat:
        return QStringLiteral("flat");
    case NcToolShape::Ball:
        return QStringLiteral("ball");
    case NcToolShape::Bull:
        return QStringLiteral("bull");
    case NcToolShape::V:
        break;
    }
    return QStringLiteral("v");
}

// Digits are gathered from the whole name and other characters skipped, so "T0101" gives 101. A
// name without digits gives -1, as does a number over a billion.
qint64 ncToolNumber(QByteArrayView name)
{
    qint64 n = 0;
    bool any = false;
    for (const char c : name) {
        if (c >= '0' && c <= '9') {
            n = n * 10 + (c - '0');
            any = true;
            // Checked after each digit, so n is at most a billion before the next multiplication
            // and cannot overflow.
            if (n > 1'000'000'000)
                return -1;
        }
    }
    return any ? n : -1;
}

std::optional<NcCutter> ncCutterInComment(QByteArrayView comment, qint64 tool, NcUnits units)
{
    const QString text = QString::fromUtf8(comment);
    qsizetype from = 0;
    if (tool >= 0) {
        // A comment about another tool is turned away here, before its sizes are looked at. For a
        // match, the search for a size starts just past the name.
        const auto [named, end] = namedTool(text);
        if (named != tool)
            return std::nullopt;
        from = end;
    }
    NcCutter cutter;
    double corner = 0;
    // The APT form does not start with a tool's name, so it is tried just for comments that need
    // not name one.
    if (tool < 0 && aptTool(text, cutter.diameter, corner)) {
        if (!sizeHeld(cutter.diameter, units))
            return std::nullopt;
    } else {
        cutter.diameter = statedDiameter(text, from, tool >= 0, units);
        // Both 0 (nothing stated) and -1 (a size out of range) end here, so a returned cutter has
        // a diameter above 0.
        if (!(cutter.diameter > 0))
            return std::nullopt;
        static const QRegularExpression cr(QStringLiteral("\\bCR\\s*=\\s*(\\d+\\.?\\d*|\\.\\d+)"),
                                           QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = cr.match(text, from);
        corner = m.hasMatch() ? m.captured(1).toDouble() : 0;
    }
    setCorner(cutter, corner);
    // The word counts only if no corner radius has set a shape: "T3 BALL D=6" becomes a ball of
    // radius 3, while "D=10 CR=1" stays a bull even with the word in it.
    if (cutter.shape == NcToolShape::Flat
        && text.contains(QLatin1String("BALL"), Qt::CaseInsensitive))
        setCorner(cutter, cutter.diameter / 2);
    return cutter;
}

// Works in two passes, and a diameter still at 0 marks a tool as unresolved in both. The result
// has one entry per tool, in the order of `tools`. `changes` must be in ascending block order,
// since each search starts where the change before it ended.
QList<NcCutter> ncCuttersInComments(QByteArrayView text, const QList<NcBlock> &blocks,
                                    const QList<NcTool> &tools,
                                    const QList<std::pair<qint32, qint32>> &changes, NcUnits units)
{
    QList<NcCutter> cutters(tools.size());
    auto blockText = [&](qint32 b) { return text.sliced(blocks[b].start, blocks[b].length); };
    // Beside its change first: the comment a post-processor writes for the operator.
    qint32 after = -1; // the change before
    for (const auto &change : changes) {
        const qint32 block = change.first, tool = change.second;
        if (tool >= 0 && tool < cutters.size() && cutters[tool].diameter == 0) {
            // With changes at blocks 4 and 20, the first tool is looked for in blocks 0 to 4 and
            // the second in 5 to 20. The search stops at the first comment that gives a size.
            for (qint32 b = after + 1; b <= block && cutters[tool].diameter == 0; ++b) {
                forEachComment(blockText(b), [&](QByteArrayView comment) {
                    if (cutters[tool].diameter == 0)
                        cutters[tool] = ncCutterInComment(comment, -1, units).value_or(NcCutter());
                });
            }
        }
        // Moved on even when this change was skipped, so the next tool does not pick up comments
        // that belong to this one.
        after = block;
    }
    // Then a tool list that names each tool, as in a program's head.
    QHash<qint64, qsizetype> unknown;
    for (qsizetype t = 0; t < tools.size(); ++t) {
        if (cutters[t].diameter == 0)
            unknown.insert(ncToolNumber(tools[t].name), t);
    }
    for (qint32 b = 0; b < blocks.size() && !unknown.isEmpty(); ++b) {
        forEachComment(blockText(b), [&](QByteArrayView comment) {
            const qint64 named = namedTool(QString::fromUtf8(comment)).first;
            const auto it = unknown.constFind(named);
            if (it == unknown.constEnd())
                return;
            // A comment that names the tool but gives no size leaves the entry in place, so a
            // later one can still supply it.
            if (const auto c = ncCutterInComment(comment, named, units)) {
                // The index is read before the erase, which makes the iterator invalid.
                cutters[*it] = *c;
                unknown.erase(it);
            }
        });
    }
    return cutters;
}

QString ncCutterProblem(const NcCutter &c)
{
    // Comes first because comparisons with NaN are false, so the range checks below would let one
    // through.
    if (!std::isfinite(c.diameter) || !std::isfinite(c.cornerRadius) || !std::isfinite(c.angle)
        || !std::isfinite(c.flat))
        return QStringLiteral("a size that is not a number");
    if (c.diameter < 0 || c.cornerRadius < 0 || c.flat < 0)
        return QStringLiteral("a size cannot be negative");
    if (c.diameter > kLargestDiameterMm)
        return QStringLiteral("a diameter over %1").arg(kLargestDiameterMm);
    switch (c.shape) {
    case NcToolShape::Flat:
    case NcToolShape::Ball:
        return c.diameter > 0 ? QString() : QStringLiteral("no diameter");
    case NcToolShape::Bull:
        if (!(c.diameter > 0))
            return QStringLiteral("no diameter");
        // A corner of exactly half the diameter is allowed: 10 with 5 passes, 10 with 5.1 does
        // not.
        if (!(c.cornerRadius > 0 && c.cornerRadius <= c.diameter / 2))
            return QStringLiteral("a corner radius over 0 and at most half the diameter is needed");
        return {};
    case NcToolShape::V:
        // Both ends are excluded because ncCutterReach takes the tangent of half the angle, which
        // grows without bound towards 180 degrees.
        if (!(c.angle > 0 && c.angle < 180))
            return QStringLiteral("a V's angle is over 0 and under 180 degrees");
        // The flat is held against the diameter only when one is stated, as a V may leave it at 0.
        if (c.flat < 0 || c.flat > kLargestDiameterMm || (c.diameter > 0 && c.flat > c.diameter))
            return QStringLiteral("a V's flat is at least 0 and at most its diameter");
        return {};
    }
    return {};
}

// `error` must point to a string, as it is written without a check. Use `number` and `cutter` only
// after true: a later failure can leave them already filled in.
bool ncReadToolOption(const QString &spec, qint64 &number, NcCutter &cutter, QString *error)
{
    static const QRegularExpression form(
            QStringLiteral("^T(\\d{1,9})=(flat|ball|bull|v):([^:]+)(?::([^:]+))?(?::([^:]+))?$"),
            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = form.match(spec.trimmed());
    if (!m.hasMatch()) {
        *error = QStringLiteral("--tool takes T<n>=flat:D, ball:D, bull:D:R or v:ANGLE:FLAT[:D], "
                                "not \"%1\"")
                         .arg(spec);
        return false;
    }
    QList<double> values;
    for (int i = 3; i <= 5; ++i) {
        if (m.captured(i).isEmpty())
            continue;
        bool ok = false;
        values.append(m.captured(i).toDouble(&ok));
        if (!ok) {
            *error = QStringLiteral("--tool %1: \"%2\" is not a number").arg(spec, m.captured(i));
            return false;
        }
    }
    const QString shape = m.captured(2).toLower();
    cutter = NcCutter();
    number = m.captured(1).toLongLong();
    // The count of numbers the shape takes; -1 stands for a V, which takes two or three. The
    // pattern itself allows no more than three.
    const qsizetype wanted = shape == QLatin1String("bull") ? 2
            : shape == QLatin1String("v")                   ? -1
                                                            : 1;
    if ((wanted > 0 && values.size() != wanted) || (wanted < 0 && values.size() < 2)) {
        *error = QStringLiteral("--tool %1: %2 takes %3")
                         .arg(spec, shape,
                              wanted == 1 ? QStringLiteral("its diameter")
                                      : wanted == 2
                                      ? QStringLiteral("its diameter and corner radius")
                                      : QStringLiteral("its angle and flat, and "
                                                       "optionally its diameter"));
        return false;
    }
    if (shape == QLatin1String("v")) {
        cutter.shape = NcToolShape::V;
        cutter.angle = values[0];
        cutter.flat = values[1];
        cutter.diameter = values.value(2, 0);
    } else {
        cutter.diameter = values[0];
        cutter.shape = shape == QLatin1String("ball") ? NcToolShape::Ball
                : shape == QLatin1String("bull")      ? NcToolShape::Bull
                                                      : NcToolShape::Flat;
        // A ball's radius is derived, so "ball:3" gets 1.5. A bull takes its second number, and a
        // flat has none and falls back to 0.
        cutter.cornerRadius = shape == QLatin1String("ball") ? values[0] / 2 : values.value(1, 0);
    }
    const QString problem = ncCutterProblem(cutter);
    if (!problem.isEmpty()) {
        *error = QStringLiteral("--tool %1: %2").arg(spec, problem);
        return false;
    }
    return true;
}

// Entries are added to `table` as lines are read, so on failure those of the earlier lines are
// already in it. A tool number that appears again replaces the earlier entry.
bool ncReadToolTable(QByteArrayView text, NcCutterTable &table, QString *error)
{
    static const QRegularExpression word(
            QStringLiteral("([TD])\\s*([-+]?\\d+\\.?\\d*|[-+]?\\.\\d+)"),
            QRegularExpression::CaseInsensitiveOption);
    // The first number is a bull's corner radius or a V's angle, the second a V's flat. "V 60 0.2"
    // gives 60 and 0.2; "V 90" leaves the flat empty, which converts to 0.
    static const QRegularExpression shapeWord(
            QStringLiteral(
                    "\\b(ball|bull|v|vee|v-bit)\\b[\\s:,]*(?:R\\s*|CR\\s*=\\s*)?"
                    "(\\d+\\.?\\d*|\\.\\d+)?(?:\\s*(?:deg|°))?[\\s:,]*(\\d+\\.?\\d*|\\.\\d+)?"),
            QRegularExpression::CaseInsensitiveOption);
    qint32 line = 0;
    for (const QByteArray &raw : text.toByteArray().split('\n')) {
        // Counted before a line can be passed over, so the number in an error matches the line in
        // the table.
        ++line;
        const QString all = QString::fromUtf8(raw);
        // The line is split at the semicolon so that a T or D followed by digits in the remark is
        // not taken for a table word.
        const qsizetype semicolon = all.indexOf(QLatin1Char(';'));
        const QString words = semicolon < 0 ? all : all.left(semicolon);
        const QString comment = semicolon < 0 ? QString() : all.mid(semicolon + 1);
        qint64 number = -1;
        double diameter = -1;
        for (QRegularExpressionMatchIterator it = word.globalMatch(words); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            if (m.captured(1).compare(QLatin1String("T"), Qt::CaseInsensitive) == 0)
                number = m.captured(2).toDouble() >= 0 && m.captured(2).size() <= 9
                        ? m.captured(2).toLongLong()
                        : -1;
            else
                diameter = m.captured(2).toDouble();
        }
        if (number < 0 || diameter < 0)
            continue;
        NcCutter cutter;
        cutter.diameter = diameter;
        const QRegularExpressionMatch s = shapeWord.match(comment);
        const QString shape = s.hasMatch() ? s.captured(1).toLower() : QString();
        if (shape == QLatin1String("ball")) {
            cutter.shape = NcToolShape::Ball;
            cutter.cornerRadius = diameter / 2;
        } else if (shape == QLatin1String("bull")) {
            cutter.shape = NcToolShape::Bull;
            // A bull with no number gets radius 0 here, which ncCutterProblem then refuses.
            cutter.cornerRadius = s.captured(2).toDouble();
        } else if (!shape.isEmpty()) {
            cutter.shape = NcToolShape::V;
            cutter.angle = s.captured(2).toDouble();
            cutter.flat = s.captured(3).toDouble();
        }
        const QString problem = ncCutterProblem(cutter);
        // The diameter is tested again because ncCutterProblem accepts a V without one, while a
        // table entry must have it.
        if (!problem.isEmpty() || !(diameter > 0)) {
            *error = QStringLiteral("line %1: T%2: %3")
                             .arg(line)
                             .arg(number)
                             .arg(problem.isEmpty() ? QStringLiteral("no diameter") : problem);
            return false;
        }
        table.insert(number, cutter);
    }
    return true;
}

double ncCutterReach(const NcCutter &c, double depth, NcUnits units)
{
    double r = c.diameter / 2;
    // A V of 90 degrees with a 0.2 flat, at depth 1, reaches 0.1 + 1 * tan(45°) = 1.1. A negative
    // depth counts as 0 and leaves half the flat.
    if (c.shape == NcToolShape::V && r <= 0)
        r = c.flat / 2 + std::max(0.0, depth) * std::tan(c.angle / 2 * M_PI / 180);
    // Half the largest diameter in the program's unit: 250 mm, or about 9.84 inches. It also caps
    // the very large reach of a V close to 180 degrees.
    const double largest
            = (units == NcUnits::Inch ? kLargestDiameterMm / 25.4 : kLargestDiameterMm) / 2;
    return std::min(r, largest);
}

QString ncCutterText(const NcCutter &c, NcUnits units)
{
    const QString unit = units == NcUnits::Inch ? QStringLiteral("inch") : QStringLiteral("mm");
    auto n = [](double v) { return QString::number(v, 'g', 6); };
    switch (c.shape) {
    case NcToolShape::Flat:
    case NcToolShape::Ball:
        return QStringLiteral("%1 %2 %3").arg(ncToolShapeName(c.shape), n(c.diameter), unit);
    case NcToolShape::Bull:
        return QStringLiteral("bull %1 %2 r%3").arg(n(c.diameter), unit, n(c.cornerRadius));
    case NcToolShape::V:
        break;
    }
    // The angle in full: one a hair under 180° is not to be read as 180.
    QString text
            = QStringLiteral("v %1° flat %2").arg(QString::number(c.angle, 'g', 10), n(c.flat));
    // The unit is written after the diameter, so a V without one shows no unit: "v 90° flat 0.2",
    // against "v 90° flat 0.2 6 mm".
    if (c.diameter > 0)
        text += QStringLiteral(" %1 %2").arg(n(c.diameter), unit);
    return text;
}
