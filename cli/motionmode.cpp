/*
 * Runs the motion comparison of two programs already read, and turns it into a report and an exit
 * status: 0 when no difference was counted, 1 when some were, 2 when writing failed. The picture
 * is attempted only once the report has been written.
 */
#include "motionmodes.h"

#include "console.h"
#include "diffoutput.h"
#include "ncmotioncompare.h"
#include "ncmotionreport.h"
#include "picture.h"

int runMotion(const DiffArguments &a, const ProgramFile &p1, const ProgramFile &p2)
{
    NcMotionCompareOptions how;
    // --brief prints only that the files differ, so explainWords is off for it.
    how.explainWords = a.output != DiffArguments::Output::Brief;
    const NcMotionComparison c = ncCompareMotion(p1.text, p2.text, a.options, how);
    const bool different = c.total() > 0;
    // Written out as it is made, as the written comparison's report is.
    const NcReport::Output output = [](QByteArrayView piece) { return DiffOutput::write(piece); };
    bool written = true;
    switch (a.output) {
    case DiffArguments::Output::Brief:
        if (different)
            written = output(QStringLiteral("Files %1 and %2 differ in motion\n")
                                     .arg(a.name1(), a.name2())
                                     .toUtf8());
        break;
    case DiffArguments::Output::Json:
        written = NcMotionReport::writeMotionJson(c, a.name1(), a.name2(), output);
        break;
    default: {
        // Auto gives colour only when NO_COLOR is unset or empty and standard output shows colour;
        // Always skips both tests.
        const bool colour = a.colour == DiffArguments::Colour::Always
                || (a.colour == DiffArguments::Colour::Auto
                    && qEnvironmentVariableIsEmpty("NO_COLOR") && Console::stdoutShowsColour());
        written = NcMotionReport::writeMotionText(c, colour, output);
    }
    }
    if (!written)
        return 2;
    if (!a.picture.isEmpty()) {
        const NcComparison marks = ncMotionAsComparison(c);
        if (!drawPicture(a, toolpathPrograms(p1.text, p2.text), &marks))
            return 2;
    }
    return different ? 1 : 0;
}
