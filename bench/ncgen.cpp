// Writes realistic NC programs for the benchmarks, seeded, so any size can be made again.
//
//   ncgen program --lines N --out FILE [--seed S] [--eol crlf|lf|cr] [--unmarked SHARE]
//                 [--latin1 SHARE]
//   ncgen derive --from FILE --out FILE [--seed S] [--case SHARE] [--edit SHARE]
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <random>

namespace {

struct ProgramOptions
{
    qint64 lines = 1000000;
    quint32 seed = 1;
    QByteArray eol = "\r\n";
    double unmarked = 0; // share of lines without an EOB marker
    double latin1 = 0; // share of comments carrying Windows-1252 bytes
};

QByteArray number(double value)
{
    return QByteArray::number(value, 'f', 3);
}

QByteArray program(const ProgramOptions &o)
{
    std::mt19937 rng(o.seed);
    std::uniform_real_distribution<double> step(-2.0, 2.0);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    QByteArray out;
    out.reserve(o.lines * 52);
    auto line = [&](const QByteArray &text, bool marked = true) {
        out += text;
        if (marked && chance(rng) >= o.unmarked)
            out += " EOB";
        out += o.eol;
    };
    line("%", false);
    line("O1001 (SURFACE FINISH - GENERATED)");
    line("N10 G90 G21 G17 G40 G49 G80");
    const char *tools[] = {"(T1 BALL MILL D6 R3)", "(T2 BALL MILL D4 R2)", "(T3 BULL NOSE D10 R1)"};
    double x = 0, y = 0, z = 5;
    qint64 n = 20;
    const qint64 body = std::max<qint64>(0, o.lines - 7); // seven header and trailer lines
    for (qint64 i = 0; i < body; ++i, n += 10) {
        if (i % 200000 == 0) {
            const int t = int((i / 200000) % 3);
            QByteArray comment = tools[t];
            if (chance(rng) < o.latin1)
                comment = "(WERKZEUG \xD8" + QByteArray::number(t + 4) + " \xB5m FR\xC4SER)";
            line("N" + QByteArray::number(n) + " M06 T" + QByteArray::number(t + 1) + " "
                 + comment);
            continue;
        }
        x += step(rng);
        y += step(rng);
        z = std::clamp(z + step(rng) / 8, -20.0, 5.0);
        line("N" + QByteArray::number(n) + " G01 X" + number(x) + " Y" + number(y) + " Z"
             + number(z) + " F" + QByteArray::number(800 + int(chance(rng) * 400)));
    }
    line("N" + QByteArray::number(n) + " G00 Z50.");
    line("N" + QByteArray::number(n + 10) + " M05");
    line("N" + QByteArray::number(n + 20) + " M30");
    if (o.lines > 0)
        line("%", false);
    return out;
}

// A second file from the first: some lines change letter case only, some get a real edit.
QByteArray derive(const QByteArray &from, quint32 seed, double caseShare, double editShare)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    QByteArray out = from;
    qsizetype start = 0;
    while (start < out.size()) {
        qsizetype end = out.indexOf('\r', start);
        if (end < 0)
            end = out.size();
        const double roll = chance(rng);
        if (roll < caseShare) {
            for (qsizetype i = start; i < end; ++i)
                out[i] = char(std::tolower(static_cast<unsigned char>(out[i])));
        } else if (roll < caseShare + editShare) {
            for (qsizetype i = end - 1; i > start; --i) {
                if (out[i] >= '0' && out[i] <= '8') {
                    out[i] = char(out[i] + 1);
                    break;
                }
            }
        }
        start = end + 1;
    }
    return out;
}

bool save(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "ncgen: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument("mode", "program or derive");
    parser.addOptions({{"lines", "line count", "N", "1000000"},
                       {"out", "output file", "FILE"},
                       {"from", "file to derive from", "FILE"},
                       {"seed", "random seed", "S", "1"},
                       {"eol", "crlf, lf or cr", "EOL", "crlf"},
                       {"unmarked", "share of lines without EOB", "SHARE", "0"},
                       {"latin1", "share of tool comments with Windows-1252 bytes", "SHARE", "0"},
                       {"case", "share of case-only changes", "SHARE", "0.05"},
                       {"edit", "share of real edits", "SHARE", "0.01"}});
    parser.addHelpOption();
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    if (args.size() != 1 || !parser.isSet("out"))
        parser.showHelp(2);

    const quint32 seed = parser.value("seed").toUInt();
    if (args[0] == "program") {
        ProgramOptions o;
        o.lines = parser.value("lines").toLongLong();
        o.seed = seed;
        const QString eol = parser.value("eol");
        o.eol = eol == "lf" ? "\n" : eol == "cr" ? "\r" : "\r\n";
        o.unmarked = parser.value("unmarked").toDouble();
        o.latin1 = parser.value("latin1").toDouble();
        return save(parser.value("out"), program(o)) ? 0 : 1;
    }
    if (args[0] == "derive") {
        QFile in(parser.value("from"));
        if (!in.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "ncgen: cannot read %s\n", qPrintable(parser.value("from")));
            return 1;
        }
        return save(parser.value("out"),
                    derive(in.readAll(), seed, parser.value("case").toDouble(),
                           parser.value("edit").toDouble()))
                ? 0
                : 1;
    }
    parser.showHelp(2);
}
