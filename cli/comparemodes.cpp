/*
 * Runs the comparison core on a pair of programs, or the summary on one or two, and turns the
 * outcome into a report on standard output and an exit status. comparePrograms is handed programs
 * already read, while runSummary reads its own. For a pair, both build the core's request with
 * requestFor and stream the full report through toStdout. A failed write or picture ends in
 * Trouble, which takes precedence over whether the programs differ.
 */
#include "comparemodes.h"

#include "console.h"
#include "diffoutput.h"
#include "exitstatus.h"
#include "linedecoding.h"
#include "memorysettings.h"
#include "ncmotionreport.h"
#include "ncsame.h"
#include "picture.h"
#include "tolerancecheck.h"

#include <future>

namespace {

using DiffOutput::complain;

// Always wins even over NO_COLOR. An empty NO_COLOR counts as unset, and the terminal is asked
// only once both other tests have left the choice to it.
bool colourAsked(const DiffArguments &a)
{
    return a.colour == DiffArguments::Colour::Always
            || (a.colour == DiffArguments::Colour::Auto && qEnvironmentVariableIsEmpty("NO_COLOR")
                && Console::stdoutShowsColour());
}

// Written out as it is made: a report of a million differences is never held whole.
const NcReport::Output toStdout = [](QByteArrayView piece) { return DiffOutput::write(piece); };

// --picture beside the report of the motion or the summary, its differences marked.
bool pictureBeside(const DiffArguments &a, const ProgramFile &p1, const ProgramFile &p2,
                   const NcRunResult *result)
{
    // No picture asked for counts as success, so callers can take false as a failure to draw.
    if (a.picture.isEmpty())
        return true;
    return drawPicture(a, toolpathPrograms(p1.text, p2.text),
                       result ? &result->motion.comparison : nullptr);
}

} // namespace

int briefAnswer(bool different, const DiffArguments &a)
{
    if (!different)
        return ExitStatus::Same;
    const QString line = a.mode == DiffArguments::Mode::Motion
            ? QStringLiteral("Files %1 and %2 differ in motion\n")
            : QStringLiteral("Files %1 and %2 differ\n");
    // Both names go into one arg() call, so a file name that itself contains %2 is not filled in.
    // comparePrograms tells a failed write from a difference by the Trouble returned here.
    return DiffOutput::write(line.arg(a.name1(), a.name2()).toUtf8()) ? ExitStatus::Different
                                                                      : ExitStatus::Trouble;
}

NcRequest requestFor(const DiffArguments &a, bool explainWords)
{
    NcRequest request;
    request.options = a.options;
    // Any mode but Motion and Summary, Stock included, asks for the written comparison.
    request.mode = a.mode == DiffArguments::Mode::Motion ? NcRequest::Mode::Motion
            : a.mode == DiffArguments::Mode::Summary     ? NcRequest::Mode::Summary
                                                         : NcRequest::Mode::Written;
    request.explainWords = explainWords;
    request.rapidRate = a.rapidRate;
    return request;
}

int comparePrograms(const DiffArguments &a, const ProgramFile &p1, const ProgramFile &p2)
{
    const bool brief = a.output == DiffArguments::Output::Brief;
    const bool motion = a.mode == DiffArguments::Mode::Motion;
    // As written, --brief is answered by ncSame and returns before a request is built; with
    // --motion it goes through the whole run below. A tolerance warning leaves the exit status
    // alone.
    if (!motion) {
        for (const QString &address : unusedToleranceAddresses(a.tolerances, p1.text, p2.text))
            complain(QStringLiteral("warning: --tolerance names %1, an address neither file uses")
                             .arg(address));
        if (brief) // the first difference is enough
            return briefAnswer(!ncSame(p1.text, p2.text, a.options), a);
    }
    NcRequest request = requestFor(a, !brief);
    request.limits = NcLimits::forMemory(machineMemoryBytes());
    const NcRunResult result = ncRun(p1.text, p2.text, request);
    // A result that reports a bound is still written, and the status still follows different().
    if (result.boundedAt())
        complain(QString::fromUtf8(NcRunReport::boundMessage(result)));
    const bool different = result.different();
    bool written = true;
    if (brief) {
        const int answer = briefAnswer(different, a);
        written = answer != ExitStatus::Trouble;
    } else if (a.output == DiffArguments::Output::Json) {
        written = NcRunReport::writeJson(result, a.name1(), a.name2(), toStdout);
    } else {
        written = NcRunReport::writeText(result, a.name1(), a.name2(), "\n", colourAsked(a),
                                         toStdout);
    }
    // The picture comes after the report and only with --motion. Programs that differ but whose
    // picture fails give Trouble, not Different.
    if (!written || (motion && !pictureBeside(a, p1, p2, &result)))
        return ExitStatus::Trouble;
    return ExitStatus::of(different);
}

int runSummary(const DiffArguments &a)
{
    const bool two = !a.file2.isEmpty();
    // The second file is read on another thread while this one reads the first. The lambda
    // captures by reference, so the future must be finished before this function's locals go.
    std::future<ProgramFile> reading2 = std::async(std::launch::async, [&] {
        return two ? readComparedProgram(a.file2, a.rawFile2) : ProgramFile {};
    });
    const ProgramFile p1 = readComparedProgram(a.file1, a.rawFile1);
    const ProgramFile p2 = reading2.get();
    bool readable = true;
    for (const auto &[path, program] : {std::pair(&a.file1, &p1), std::pair(&a.file2, &p2)}) {
        // With one file, p2 is an empty placeholder whose ok means nothing, so it is skipped. Two
        // unreadable files are both reported before giving up.
        if ((program == &p1 || two) && !program->ok) {
            complain(*path + QStringLiteral(": ") + program->error);
            readable = false;
        }
    }
    if (!readable)
        return ExitStatus::Trouble;
    const bool json = a.output == DiffArguments::Output::Json;
    if (!two) {
        const NcProgramSummary one = ncSummarizeText(p1.text, a.rapidRate);
        // The list holds a pointer to the summary, so one must outlive the report made from it.
        const QList<NcMotionReport::Program> programs = {{a.name1(), &one}};
        const QByteArray report = json ? NcMotionReport::summaryJson(programs, {})
                                       : NcMotionReport::summaryText(programs, {});
        if (!DiffOutput::write(report) || !pictureBeside(a, p1, p2, nullptr))
            return ExitStatus::Trouble;
        // A single program has nothing to differ from, so success is Same.
        return ExitStatus::Same;
    }
    const NcRunResult result = ncRun(p1.text, p2.text, requestFor(a, false));
    // The summary's text is written without colour, even under --color=always.
    const bool written = json
            ? NcRunReport::writeJson(result, a.name1(), a.name2(), toStdout)
            : NcRunReport::writeText(result, a.name1(), a.name2(), "\n", false, toStdout);
    if (!written || !pictureBeside(a, p1, p2, &result))
        return ExitStatus::Trouble;
    return ExitStatus::of(result.different());
}
