#include "toolpathholes.h"

#include "ncblocks.h"

#include <QHash>
#include <QRegularExpression>

namespace {

// Sizes beyond this are not a tool's: a misread, not a drawing to make.
constexpr double kLargestDiameterMm = 500;

qint64 toolNumber(QByteArrayView name)
{
    qint64 n = 0;
    bool any = false;
    for (const char c : name) {
        if (c >= '0' && c <= '9') {
            n = n * 10 + (c - '0');
            any = true;
            if (n > 1'000'000'000)
                return -1;
        }
    }
    return any ? n : -1;
}

// The comments of one block, each as it stands in the text.
template<typename F>
void forEachComment(QByteArrayView block, F &&f)
{
    if (!block.contains('(') && !block.contains(';'))
        return;
    forEachNcToken(block, [&](const NcToken &t) {
        if (t.kind == NcToken::Comment)
            f(block.sliced(t.start, t.length));
    });
}

// The tool a comment names at its start ("(T1 D=2 ...)") and where the name ends; -1 for none.
std::pair<qint64, qsizetype> namedTool(const QString &comment)
{
    static const QRegularExpression named(QStringLiteral("^[\\s(;]*T\\s*0*(\\d{1,9})\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = named.match(comment);
    return m.hasMatch() ? std::pair(m.captured(1).toLongLong(), m.capturedEnd())
                        : std::pair(qint64(-1), qsizetype(0));
}

} // namespace

std::optional<double> toolpathDiameterInComment(QByteArrayView comment, qint64 tool, NcUnits units)
{
    // "DIAMETER = 0.25", "drill size 0.6 mm", "D=2" (only after the tool's name). A number
    // that goes on ("1e300", "2,5", "1/4", "1.2.3") is not a size read whole, so none is; a
    // unit is a word of its own ("6 INSERT" is no inch).
    static const QRegularExpression stated(
            QStringLiteral("\\b(DIAMETER|DIAM|DIA|DRILL SIZE|BIT SIZE|TOOL SIZE|D)\\s*([=:]?)\\s*"
                           "(\\d+\\.?\\d*|\\.\\d+)(?![\\d.]|[,/]\\d|E[-+]?\\d)"
                           "\\s*(?:(MM|INCH|IN)\\b|(\"))?"),
            QRegularExpression::CaseInsensitiveOption);
    const QString text = QString::fromUtf8(comment);
    qsizetype from = 0;
    if (tool >= 0) {
        const auto [named, end] = namedTool(text);
        if (named != tool)
            return std::nullopt;
        from = end;
    }
    for (QRegularExpressionMatchIterator it = stated.globalMatch(text, from); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // A bare D is a word of many meanings: only "D=" after the tool's name is its size.
        if (m.captured(1).compare(QLatin1String("D"), Qt::CaseInsensitive) == 0
            && (tool < 0 || m.captured(2) != QLatin1String("=")))
            continue;
        double value = m.captured(3).toDouble();
        const QString unit = m.hasCaptured(5) ? QStringLiteral("IN") : m.captured(4).toUpper();
        const NcUnits given = unit.isEmpty()  ? units
                : unit == QLatin1String("MM") ? NcUnits::Millimetre
                                              : NcUnits::Inch;
        if (given != units)
            value = given == NcUnits::Inch ? value * 25.4 : value / 25.4;
        const double mm = units == NcUnits::Inch ? value * 25.4 : value;
        if (value > 0 && mm <= kLargestDiameterMm)
            return value;
        return std::nullopt;
    }
    return std::nullopt;
}

QList<double> toolpathToolDiameters(QByteArrayView text, const QList<NcBlock> &blocks,
                                    const QList<NcTool> &tools,
                                    const QList<std::pair<qint32, qint32>> &changes, NcUnits units)
{
    QList<double> diameters(tools.size(), 0.0);
    auto blockText = [&](qint32 b) { return text.sliced(blocks[b].start, blocks[b].length); };
    // Beside its change first: the comment a post-processor writes for the operator.
    qint32 after = -1; // the change before
    for (const auto &[block, tool] : changes) {
        if (tool >= 0 && tool < diameters.size() && diameters[tool] == 0) {
            for (qint32 b = after + 1; b <= block && diameters[tool] == 0; ++b) {
                forEachComment(blockText(b), [&](QByteArrayView comment) {
                    if (diameters[tool] == 0)
                        diameters[tool] = toolpathDiameterInComment(comment, -1, units).value_or(0);
                });
            }
        }
        after = block;
    }
    // Then a tool list that names each tool, as in a program's head.
    QHash<qint64, qsizetype> unknown;
    for (qsizetype t = 0; t < tools.size(); ++t) {
        if (diameters[t] == 0)
            unknown.insert(toolNumber(tools[t].name), t);
    }
    for (qint32 b = 0; b < blocks.size() && !unknown.isEmpty(); ++b) {
        forEachComment(blockText(b), [&](QByteArrayView comment) {
            const qint64 named = namedTool(QString::fromUtf8(comment)).first;
            const auto it = unknown.constFind(named);
            if (it == unknown.constEnd())
                return;
            if (const auto d = toolpathDiameterInComment(comment, named, units)) {
                diameters[*it] = *d;
                unknown.erase(it);
            }
        });
    }
    return diameters;
}
