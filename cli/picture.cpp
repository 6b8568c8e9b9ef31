/*
 * Reads the picture options and draws the toolpaths of two programs into a PNG or SVG file.
 * diffApplication scans argv itself to choose the application object, while readPictureOptions
 * works on the parsed options and pictureNameBytes recovers a file name that decoding would spoil.
 * writePicture makes the written comparison and hands it to drawPicture; the motion mode calls
 * drawPicture with marks of its own. drawPicture builds the scene, opens the file and writes it,
 * and reports a failure on standard error.
 */
#include "picture.h"

#include "console.h"
#include "diffoutput.h"
#include "exitstatus.h"
#include "filenamebytes.h"
#include "toolpathpicture.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>

#include <cstring>
#include <future>

namespace {

const char *const kPicture = "picture";
const char *const kPictureSize = "picture-size";
constexpr int kLargestSide = 16384;

// Takes a size such as 1200x900, with 16 to 16384 on each side. At most five digits are matched,
// so toInt cannot overflow: 99999x900 has the right form and is then refused by the range. size is
// overwritten even when the range test fails.
bool readSize(const QString &text, QSize &size)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{1,5})[xX](\\d{1,5})$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return false;
    size = QSize(m.captured(1).toInt(), m.captured(2).toInt());
    return size.width() >= 16 && size.height() >= 16 && size.width() <= kLargestSide
            && size.height() <= kLargestSide;
}

} // namespace

// The picture's file, opened by its name's bytes where the name does not survive decoding.
bool openPictureFile(const QString &name, const QByteArray &raw, QFile &file, QString *why)
{
    if (raw.isEmpty()) {
        file.setFileName(name);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return true;
        *why = file.errorString();
        return false;
    }
    const int handle = FileNameBytes::openForWriting(raw, why);
    // The && keeps a negative handle from reaching open. AutoCloseHandle makes the QFile close the
    // handle when it is closed or destroyed.
    return handle >= 0 && file.open(handle, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
}

QList<QCommandLineOption> pictureOptions()
{
    return {QCommandLineOption(
                    QLatin1String(kPicture),
                    QStringLiteral("Write the toolpaths of both programs, seen from the top and "
                                   "fitted, with the differences in colour, as a PNG picture "
                                   "(an SVG for a name ending in .svg) instead of the report; "
                                   "with --summary or --motion, beside their report."),
                    QStringLiteral("file")),
            QCommandLineOption(QLatin1String(kPictureSize),
                               QStringLiteral("The picture's size in pixels (default 1200x900)."),
                               QStringLiteral("WxH"))};
}

// Needs result to hold its mode, output, recursive and gitExternal already, since the picture is
// checked against them. Without --picture, result is left untouched.
bool readPictureOptions(const QCommandLineParser &parser, DiffArguments &result, QString *error)
{
    const bool picture = parser.isSet(QLatin1String(kPicture));
    if (parser.isSet(QLatin1String(kPictureSize))) {
        if (!picture) {
            *error = QStringLiteral("--picture-size needs --picture");
            return false;
        }
        const QString size = parser.value(QLatin1String(kPictureSize));
        if (!readSize(size, result.pictureSize)) {
            *error = QStringLiteral("--picture-size takes WIDTHxHEIGHT, from 16 to %1 pixels "
                                    "each (1200x900), not \"%2\"")
                             .arg(kLargestSide)
                             .arg(size);
            return false;
        }
    }
    if (!picture)
        return true;
    if (result.recursive || result.gitExternal) {
        *error = QStringLiteral("--picture draws one pair of programs and cannot be combined with "
                                "%1")
                         .arg(result.recursive ? QStringLiteral("-r")
                                               : QStringLiteral("--git-external"));
        return false;
    }
    // --summary and --motion draw their own differences and write their report as well.
    const bool withReport = result.mode != DiffArguments::Mode::Words;
    if (!withReport && result.output != DiffArguments::Output::Text) {
        *error = QStringLiteral("--picture writes a picture, not a report: it cannot be combined "
                                "with --json, --brief or --blocks");
        return false;
    }
    result.picture = parser.value(QLatin1String(kPicture));
    if (result.picture.isEmpty()) {
        *error = QStringLiteral("--picture needs a file name");
        return false;
    }
    // In the Words mode the picture takes the report's place. In the other modes output stays as
    // chosen, and a non-empty result.picture alone asks for the drawing, as runMotion tests it.
    if (!withReport)
        result.output = DiffArguments::Output::Picture;
    return true;
}

// Looks for the option in both its forms, "--picture name" and "--picture=name", and stops at
// "--". A name counts only if its bytes do not survive decoding and it decodes to the very text
// passed in as decoded, so the bytes found belong to the name the parser returned.
QByteArray pictureNameBytes(const QString &decoded, int argc, char **argv, const char *option)
{
    const QByteArray bare(option), joined = bare + '=';
    QByteArray found;
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        QByteArray name;
        // Stepping i over the value keeps a value that looks like an option from being read as
        // one.
        if (bare == argv[i] && i + 1 < argc)
            name = argv[++i];
        else if (std::strncmp(argv[i], joined.constData(), size_t(joined.size())) == 0)
            name = argv[i] + joined.size();
        else
            continue;
        // The last one given is the one the option takes.
        if (!FileNameBytes::survivesDecoding(name) && QFile::decodeName(name) == decoded)
            found = name;
    }
    return found;
}

// argc is taken by reference because Qt's application objects keep using it: argc and argv must
// stay valid for as long as the returned object lives.
std::unique_ptr<QCoreApplication> diffApplication(int &argc, char **argv)
{
    bool picture = false;
    // An option counts when it stands alone or is followed by "=". "--picture-size=800x600" begins
    // with "--picture" too, but has "-" in that place, so it does not ask for a GUI application.
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
        for (const char *option : {"--picture", "--stock-picture"})
            picture = picture || std::strcmp(argv[i], option) == 0
                    || (std::strncmp(argv[i], option, std::strlen(option)) == 0
                        && argv[i][std::strlen(option)] == '=');
    if (!picture)
        return std::make_unique<QCoreApplication>(argc, argv);
    // Has to be set before the QGuiApplication is constructed, because the platform is chosen
    // then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The command's own errors are its one line on standard error; the platform's remarks
    // (no runtime folder, and the like) are not for its users.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        // Qt ends the program after a fatal message, so that kind is still shown.
        if (type == QtFatalMsg)
            Console::writeError(text.toUtf8());
    });
    return std::make_unique<QGuiApplication>(argc, argv);
}

bool drawPicture(const DiffArguments &a, const ToolpathPrograms &programs,
                 const NcComparison *differences)
{
    ToolpathScene scene;
    const PerSide<QString> files {{a.name1(), a.name2()}};
    for (const Side side : bothSides)
        scene.setProgram(side, programs[side], QFileInfo(files[side]).fileName());
    scene.setComparison(differences);
    QFile file;
    QString why;
    const bool svg = a.picture.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive);
    // A refused SVG is found before the file is opened, as opening would already have emptied an
    // existing picture of that name. The chain stops at the first step that fails.
    if (toolpathRefusesSvg(svg, &why) || !openPictureFile(a.picture, a.rawPicture, file, &why)
        || !writeToolpathPicture(scene, a.pictureSize, file, svg, &why)) {
        DiffOutput::complain(QStringLiteral("%1: %2").arg(a.picture, why));
        return false;
    }
    return true;
}

int writePicture(const DiffArguments &a, const ProgramFile &p1, const ProgramFile &p2)
{
    // The comparison runs on a second thread while this one works out the toolpaths. The lambda
    // refers to the parameters, which outlive it: get() waits for it, and so does the future's
    // destructor if toolpathPrograms throws.
    std::future<NcComparison> comparing = std::async(
            std::launch::async, [&] { return ncCompare(p1.text, p2.text, a.options); });
    const ToolpathPrograms programs = toolpathPrograms(p1.text, p2.text);
    const NcComparison comparison = comparing.get();
    if (!drawPicture(a, programs, &comparison))
        return ExitStatus::Trouble;
    // The picture is drawn for equal programs too; the status comes from the comparison's count.
    return ExitStatus::of(comparison.summary.total() > 0);
}
