#include "motionmodes.h"

#include "console.h"
#include "diffoutput.h"
#include "ncmotioncompare.h"
#include "ncmotionreport.h"
#include "picture.h"

int runMotion(const DiffArguments &a, const ProgramFile &p1, const ProgramFile &p2)
{
    NcMotionCompareOptions how;
    how.explainWords = a.output != DiffArguments::Output::Brief;
    const NcMotionComparison c = ncCompareMotion(p1.text, p2.text, a.options, how);
    const bool different = c.total() > 0;
    QByteArray report;
    switch (a.output) {
    case DiffArguments::Output::Brief:
        if (different)
            report = QStringLiteral("Files %1 and %2 differ in motion\n")
                             .arg(a.name1(), a.name2())
                             .toUtf8();
        break;
    case DiffArguments::Output::Json:
        report = NcMotionReport::motionJson(c, a.name1(), a.name2());
        break;
    default: {
        const bool colour = a.colour == DiffArguments::Colour::Always
                || (a.colour == DiffArguments::Colour::Auto
                    && qEnvironmentVariableIsEmpty("NO_COLOR") && Console::stdoutShowsColour());
        report = NcMotionReport::motionText(c, colour);
    }
    }
    if (!report.isEmpty() && !DiffOutput::write(report))
        return 2;
    if (!a.picture.isEmpty()) {
        const NcComparison marks = ncMotionAsComparison(c);
        if (!drawPicture(a, toolpathPrograms(p1.text, p2.text), &marks))
            return 2;
    }
    return different ? 1 : 0;
}
