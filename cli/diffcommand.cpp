#include "diffcommand.h"

#include "blockstatus.h"
#include "comparemodes.h"
#include "comparenc.h"
#include "console.h"
#include "diffarguments.h"
#include "diffoutput.h"
#include "exitstatus.h"
#include "filenamebytes.h"
#include "gitexternal.h"
#include "linedecoding.h"
#include "memorysettings.h"
#include "picture.h"
#include "programfile.h"
#include "recursive.h"
#include "stockmode.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <future>

namespace {

// Files this large together are read and compared faster with the window's memory settings,
// worth starting once more for; small ones are done before that would pay.
constexpr qint64 kLargeInputBytes = qint64(16) << 20;

using DiffOutput::complain;
using DiffOutput::write;

// The window's Compare: block i against block i over as many blocks as the shorter file has
// lines.
int compareBlocks(const DiffArguments &a, const ProgramFile &p1, const ProgramFile &p2)
{
    const CaseRule rule = CaseRule::forSystemLocale();
    ReportExtent extent;
    const QByteArray report
            = compareReport(p1.text, p2.text, std::min(p1.lines, p2.lines), rule, {}, &extent);
    const bool different = blocksDiffer(p1.text, p2.text, extent, rule);
    if (a.output == DiffArguments::Output::BlocksBrief)
        return briefAnswer(different, a);
    if (!write(report))
        return ExitStatus::Trouble;
    return different ? ExitStatus::Different : ExitStatus::Same;
}

} // namespace

int runDiffCommand(int argc, char *argv[])
{
    const std::unique_ptr<QCoreApplication> app = diffApplication(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velkor-diff"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELKOR_VERSION));

    DiffArguments arguments;
    QString error;
    if (!readDiffArguments(QCoreApplication::arguments(), arguments, &error)) {
        complain(error);
        return ExitStatus::Trouble;
    }
    arguments.rawFile1 = FileNameBytes::original(arguments.file1, argc, argv);
    arguments.rawFile2 = FileNameBytes::original(arguments.file2, argc, argv, true);
    arguments.rawPicture = pictureNameBytes(arguments.picture, argc, argv);
    arguments.stock.rawPicture
            = pictureNameBytes(arguments.stock.picture, argc, argv, "--stock-picture");
    if (arguments.recursive)
        return compareFolders(arguments);
    if (QFileInfo(arguments.file1).size() + QFileInfo(arguments.file2).size() >= kLargeInputBytes) {
        // Huge pages, as the window has them. The command compares once and ends, so it keeps
        // no freed memory for a next document: the C library's own setting, at its default,
        // says so.
        if (!qEnvironmentVariableIsSet("MALLOC_MMAP_MAX_"))
            qputenv("MALLOC_MMAP_MAX_", "65536");
        applyMemorySettings(argv);
    }
    return arguments.gitExternal ? gitExternalDiff(arguments, compareFiles)
                                 : compareFiles(arguments);
}

int compareFiles(const DiffArguments &arguments)
{
    if (arguments.mode == DiffArguments::Mode::Summary)
        return runSummary(arguments);
    if (arguments.mode == DiffArguments::Mode::Stock)
        return runStock(arguments);
    const bool blocks = arguments.output == DiffArguments::Output::Blocks
            || arguments.output == DiffArguments::Output::BlocksBrief;
    // The window's Compare reads a file as the window does.
    const auto read = blocks ? readProgramFile : readComparedProgram;
    // Both at once: most of a large file's reading is the system filling fresh memory.
    std::future<ProgramFile> reading2
            = std::async(std::launch::async, read, arguments.file2, arguments.rawFile2);
    const ProgramFile program1 = read(arguments.file1, arguments.rawFile1);
    const ProgramFile program2 = reading2.get();
    bool readable = true;
    const std::pair<const QString *, const ProgramFile *> sides[]
            = {{&arguments.file1, &program1}, {&arguments.file2, &program2}};
    for (const auto &[path, program] : sides) {
        if (!program->ok) {
            complain(*path + QStringLiteral(": ") + program->error);
            readable = false;
        }
    }
    if (!readable)
        return ExitStatus::Trouble;
    if (blocks)
        return compareBlocks(arguments, program1, program2);
    if (arguments.output == DiffArguments::Output::Picture
        && arguments.mode != DiffArguments::Mode::Motion)
        return writePicture(arguments, program1, program2);
    return comparePrograms(arguments, program1, program2);
}
