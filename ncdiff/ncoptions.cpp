/*
 * Parses tolerance texts into a list of addresses with their limits, and puts the options in force
 * back into words. addTolerance reads and checks a whole text before it touches the list, so a
 * rejected text leaves the earlier tolerances as they were. Its insertion keeps the list sorted
 * with one entry an address, and tolerancesText takes its order from that. The table from flags()
 * is walked by describe() here and by the JSON report, so a row's place decides where its choice
 * appears in both.
 */
#include "ncoptions.h"

#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

const QByteArrayList NcOptions::axisAddresses
        = {"X", "Y", "Z", "A", "B", "C", "U", "V", "W", "I", "J", "K", "R"};

namespace {

// Needs a non-null error. On failure value may already have been overwritten, so callers must not
// use it then.
bool readTolerance(const QString &text, double &value, QString *error)
{
    bool ok = false;
    value = text.trimmed().toDouble(&ok); // C locale: a point, never a comma
    if (!ok || !std::isfinite(value)) {
        *error = QStringLiteral("\"%1\" is not a number").arg(text.trimmed());
        return false;
    }
    if (value < 0) {
        *error = QStringLiteral("a tolerance cannot be negative (%1)").arg(text.trimmed());
        return false;
    }
    return true;
}

} // namespace

bool NcOptions::addTolerance(const QString &spec, QString *error)
{
    QString ignored;
    if (!error)
        error = &ignored;
    // The first "=" splits the text: "X=1=2" leaves "1=2" as the number, which is refused.
    const qsizetype equals = spec.indexOf(QLatin1Char('='));
    QByteArrayList addresses;
    double value = 0;
    if (equals < 0) {
        if (!readTolerance(spec, value, error))
            return false;
        addresses = axisAddresses;
    } else {
        if (!readTolerance(spec.mid(equals + 1), value, error))
            return false;
        static const QRegularExpression address(QStringLiteral("^[A-Za-z]+$"));
        // split keeps empty parts, so "=1" and "X,,Y=1" both yield an empty name and end in the
        // missing-address message.
        for (const QString &name : spec.left(equals).split(QLatin1Char(','))) {
            const QString trimmed = name.trimmed();
            if (!address.match(trimmed).hasMatch()) {
                *error = trimmed.isEmpty()
                        ? QStringLiteral("an address is missing before \"=\" in \"%1\"").arg(spec)
                        : QStringLiteral("\"%1\" is not an address (letters only)").arg(trimmed);
                return false;
            }
            addresses.append(trimmed.toLatin1().toUpper()); // letters only, checked above
        }
    }
    // Reached only when every part of the text has passed. Names are upper case by now, so "x,X=1"
    // sets the same entry twice.
    for (const QByteArray &name : addresses) {
        // Finds the match or the place to insert: with A and X present, F gets index 1. It is
        // searched anew for each name because an insertion invalidates iterators.
        auto at = std::lower_bound(
                tolerances.begin(), tolerances.end(), name,
                [](const Tolerance &t, const QByteArray &n) { return t.address < n; });
        if (at != tolerances.end() && at->address == name)
            at->tolerance = value;
        else
            tolerances.insert(at, {name, value});
    }
    return true;
}

// Compares whole addresses, so "x" finds X but not XA. An index holds only until addTolerance next
// inserts, which shifts the later entries.
qint32 NcOptions::toleranceIndex(QByteArrayView address) const
{
    for (qint32 k = 0; k < tolerances.size(); ++k) {
        if (address.compare(tolerances[k].address, Qt::CaseInsensitive) == 0)
            return k;
    }
    return -1;
}

QString NcOptions::tolerancesText() const
{
    // Grouped by value in the order the values first appear among the sorted addresses.
    QList<double> values;
    // The map gathers addresses by value, while the list keeps first-seen order: A=0.5, F=1, X=0.5
    // becomes "A,X=0.5 F=1".
    QMap<double, QStringList> byValue;
    for (const Tolerance &t : tolerances) {
        // Must come before the append below, because operator[] creates the missing key.
        if (!byValue.contains(t.tolerance))
            values.append(t.tolerance);
        byValue[t.tolerance].append(QString::fromLatin1(t.address));
    }
    QStringList groups;
    for (double value : values)
        groups.append(byValue[value].join(QLatin1Char(',')) + QLatin1Char('=')
                      + QString::number(value, 'g', 15));
    return groups.join(QLatin1Char(' '));
}

const QList<NcOptions::Flag> &NcOptions::flags()
{
    static const QList<Flag> all = {
            {&NcOptions::ignoreCase, "ignoreCase", "ignore_case", nullptr, "Ignore letter &case",
             "case-sensitive", true, nullptr, "Letter case counts (ignored unless given)."},
            {&NcOptions::ignoreSpaces, "ignoreSpaces", "ignore_spaces", "ignore spaces",
             "Ignore &spaces", "ignore-space", false, "w", "Ignore spaces and tabs."},
            {&NcOptions::ignoreBlockNumbers, "ignoreBlockNumbers", "ignore_block_numbers",
             "ignore block numbers", "Ignore &block numbers", "ignore-block-numbers", false,
             nullptr, "Ignore N words: their values, and whether a block has one."},
            {&NcOptions::ignoreComments, "ignoreComments", "ignore_comments", "ignore comments",
             "Ignore co&mments", "ignore-comments", false, nullptr,
             "Ignore comments: (...) and ; to the end."},
            {&NcOptions::numbersByValue, "numbersByValue", "numbers_by_value", "numbers by value",
             "Compare &numbers by value (X1.0 = X1)", "numbers-by-value", false, nullptr,
             "Compare numbers by value: X1. = X1.0 = X+1, G1 = G01."},
            {&NcOptions::ignoreWordOrder, "ignoreWordOrder", "ignore_word_order",
             "ignore word order", "Ignore &word order within a block", "ignore-word-order", false,
             nullptr, "Ignore the order of words in a block."},
            // velkor-diff --motion is a mode of its own, and the JSON says it by its schema.
            {&NcOptions::compareMotion, "compareMotion", nullptr, "compare the motion",
             "Compare the m&otion", nullptr, false, nullptr, nullptr},
    };
    return all;
}

QString NcOptions::describe() const
{
    QStringList parts;
    // Letter case is said either way, first.
    parts.append(ignoreCase ? QStringLiteral("ignore case") : QStringLiteral("case counts"));
    for (const Flag &flag : flags()) {
        // ignoreCase has null words, which keeps it from being said twice; compareMotion is said
        // here though it has no JSON key.
        if (flag.words && this->*flag.member)
            parts.append(QLatin1String(flag.words));
    }
    if (!tolerances.isEmpty())
        parts.append(QStringLiteral("tolerance ") + tolerancesText());
    return parts.join(QStringLiteral(", "));
}
