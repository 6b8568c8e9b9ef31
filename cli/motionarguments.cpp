/*
 * Declares the options of the summary and motion modes and turns the parsed ones into a mode and a
 * rapid rate. The parser must have been given motionOptions before readMotionArguments queries it.
 * That function refuses conflicting options first, then checks the rate, and sets the mode last.
 * When it returns false, the reason is in error and result may already hold the refused rate.
 */
#include "motionarguments.h"

namespace {

// Rapid rates a machine could have, in mm/min or inch/min; outside them the times say nothing.
constexpr double kSlowestRapid = 1;
constexpr double kFastestRapid = 1000000;

} // namespace

QList<QCommandLineOption> motionOptions()
{
    return {
            {QStringLiteral("summary"),
             QStringLiteral("Summarise what a program makes the machine do (extents, lengths, "
                            "tools, feeds, run time), or two programs and what differs between "
                            "them: FILE2 may be left out.")},
            {QStringLiteral("motion"),
             QStringLiteral("Compare what each block makes the machine do, not how it is "
                            "written: end points, motion, arc centres, feed, spindle, tool.")},
            {QStringLiteral("rapid"),
             QStringLiteral("Time rapids at this rate, in the program's unit per minute, from 1 to "
                            "1000000 (default 5000 mm/min, or 196.85 inch/min)."),
             QStringLiteral("rate")},
    };
}

bool readMotionArguments(const QCommandLineParser &parser, DiffArguments &result, QString *error)
{
    const bool summary = parser.isSet(QStringLiteral("summary"));
    const bool motion = parser.isSet(QStringLiteral("motion"));
    if (summary && motion) {
        *error = QStringLiteral("--summary and --motion cannot be combined");
        return false;
    }
    if ((summary || motion) && parser.isSet(QStringLiteral("blocks"))) {
        *error = QStringLiteral("--blocks cannot be combined with --%1")
                         .arg(summary ? QStringLiteral("summary") : QStringLiteral("motion"));
        return false;
    }
    if (summary && parser.isSet(QStringLiteral("brief"))) {
        *error = QStringLiteral("--brief cannot be combined with --summary");
        return false;
    }
    if (parser.isSet(QStringLiteral("rapid"))) {
        bool ok = false;
        const QString value = parser.value(QStringLiteral("rapid"));
        result.rapidRate = value.toDouble(&ok);
        // Negating the range test makes NaN fail as well, since its comparisons are false. 0.5 and
        // 2000000 are refused, while 1 and 1000000 themselves pass.
        if (!ok || !(result.rapidRate >= kSlowestRapid && result.rapidRate <= kFastestRapid)) {
            *error = QStringLiteral("--rapid takes a rate from %1 to %2 (the program's unit per "
                                    "minute), not \"%3\"")
                             .arg(kSlowestRapid)
                             .arg(kFastestRapid, 0, 'f', 0)
                             .arg(value);
            return false;
        }
        // Tested after the number, so a malformed rate is reported first even where --summary is
        // missing too.
        if (!summary) {
            *error = QStringLiteral("--rapid times the rapids of --summary and needs it");
            return false;
        }
    }
    // A mode set earlier is overwritten here, so readStockArguments, which sets Stock, and
    // readPictureOptions, which reads the mode, have to run afterwards.
    result.mode = summary ? DiffArguments::Mode::Summary
            : motion      ? DiffArguments::Mode::Motion
                          : DiffArguments::Mode::Words;
    return true;
}
