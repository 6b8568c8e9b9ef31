/*
 * Summarizes the motion of one or two programs, writes the result as JSON or text and, if asked,
 * draws the toolpaths. Two programs go through one motion comparison, which yields both summaries,
 * the changes between them and the picture's marks; a single program is summarized directly. The
 * status is 0 without changes, 1 with some and 2 on trouble.
 */
#include "motionmodes.h"

#include "diffoutput.h"
#include "linedecoding.h"
#include "ncmotioncompare.h"
#include "ncmotionreport.h"
#include "ncsummary.h"
#include "picture.h"

#include <future>

int runSummary(const DiffArguments &a)
{
    const bool two = !a.file2.isEmpty();
    std::future<ProgramFile> reading2 = std::async(std::launch::async, [&] {
        return two ? readComparedProgram(a.file2, a.rawFile2) : ProgramFile {};
    });
    const ProgramFile p1 = readComparedProgram(a.file1, a.rawFile1);
    const ProgramFile p2 = reading2.get();
    bool readable = true;
    for (const auto &[path, program] : {std::pair(&a.file1, &p1), std::pair(&a.file2, &p2)}) {
        // With one file the second entry is a default ProgramFile that was never read, so its ok
        // is not looked at. The loop finishes before returning, so two unreadable files give two
        // complaints.
        if ((program == &p1 || two) && !program->ok) {
            DiffOutput::complain(*path + QStringLiteral(": ") + program->error);
            readable = false;
        }
    }
    if (!readable)
        return 2;
    QList<NcMotionReport::Program> programs;
    QList<NcSummaryChange> changes;
    // Declared outside the branches because programs keeps pointers to these summaries until the
    // report is made.
    NcProgramSummary one;
    NcMotionComparison both;
    if (two) {
        NcMotionCompareOptions how;
        how.summaries = true;
        how.rapidRate = a.rapidRate;
        how.explainWords = false;
        both = ncCompareMotion(p1.text, p2.text, a.options, how);
        changes = ncSummaryChanges(both.summary1, both.summary2, &both);
        programs = {{a.name1(), &both.summary1}, {a.name2(), &both.summary2}};
    } else {
        one = ncSummarizeText(p1.text, a.rapidRate);
        programs = {{a.name1(), &one}};
    }
    const QByteArray report = a.output == DiffArguments::Output::Json
            ? NcMotionReport::summaryJson(programs, changes)
            : NcMotionReport::summaryText(programs, changes);
    if (!DiffOutput::write(report))
        return 2;
    if (!a.picture.isEmpty()) {
        const NcComparison marks = two ? ncMotionAsComparison(both) : NcComparison();
        if (!drawPicture(a, toolpathPrograms(p1.text, p2.text), two ? &marks : nullptr))
            return 2;
    }
    return changes.isEmpty() ? 0 : 1;
}
