// Writes realistic NC programs for the benchmarks, seeded, so any size can be made again.
//
//   ncgen program --lines N --out FILE [--seed S] [--eol crlf|lf|cr] [--unmarked SHARE]
//                 [--latin1 SHARE]
//   ncgen derive --from FILE --out FILE [--seed S] [--case SHARE] [--edit SHARE]
//                [--tolerance-share SHARE] [--tolerance-step D] [--insert N] [--delete N]
//                [--record FILE] [--move-y D]
//       --tolerance-share moves one coordinate of that share of the motion blocks by D (written
//       with one more decimal); --insert and --delete add and remove blocks at random places,
//       never next to each other; --record writes where they are, one "only_in_1 LINE" or
//       "only_in_2 LINE" a line; --move-y adds D to every Y, as a re-post with the work moved
//       (written with the three decimals the program has), after the other edits.
//   ncgen folder --out DIR --copy DIR [--seed S] [--files N] [--min-lines N] [--max-lines N]
//                [--changed SHARE]
//       N programs of min to max lines (spread evenly on a log scale: many short programs, few
//       long ones, as in a shop's folder) in sixteen subfolders of DIR, and the same in the copy,
//       where that share of them is derived with real edits and case changes.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstdio>
#include <random>
#include <set>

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

struct Reshape
{
    double toleranceShare = 0;
    double toleranceStep = 0.0004;
    qint64 inserts = 0;
    qint64 deletes = 0;
};

// Moves the number after the given address in a line by step, written with four decimals.
bool nudge(QByteArray &line, char address, double step)
{
    const qsizetype at = line.indexOf(QByteArray(" ") + address);
    if (at < 0)
        return false;
    const qsizetype from = at + 2;
    qsizetype to = from;
    while (to < line.size() && line[to] != ' ' && line[to] != '\r' && line[to] != '\n')
        ++to;
    bool ok = false;
    const double value = line.mid(from, to - from).toDouble(&ok);
    if (!ok)
        return false;
    line.replace(from, to - from, QByteArray::number(value + step, 'f', 4));
    return true;
}

// Blocks moved within a tolerance, and blocks inserted and deleted where they stand alone, so
// an aligned comparison under that tolerance must find exactly the inserted and deleted ones.
QByteArray reshape(const QByteArray &from, quint32 seed, const Reshape &r, QByteArray *record)
{
    std::mt19937 rng(seed ^ 0x5eed5eedu);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    QList<QByteArray> lines; // each with its line end
    for (qsizetype start = 0; start < from.size();) {
        qsizetype end = from.indexOf('\n', start);
        end = end < 0 ? from.size() : end + 1;
        lines.append(from.mid(start, end - start));
        start = end;
    }
    const QByteArray eol = lines.isEmpty() || !lines[0].endsWith("\r\n") ? "\n" : "\r\n";
    // Places in the body (not the first three or last four lines), at least three lines apart.
    const qint64 first = 3, last = qint64(lines.size()) - 5;
    std::set<qint64> taken;
    auto place = [&]() -> qint64 {
        if (last - first < 8 * (r.inserts + r.deletes + 1))
            return -1;
        std::uniform_int_distribution<qint64> at(first, last);
        for (;;) {
            const qint64 i = at(rng);
            const auto near = taken.lower_bound(i - 3);
            if (near == taken.end() || *near > i + 3) {
                taken.insert(i);
                return i;
            }
        }
    };
    std::set<qint64> inserts, deletes;
    for (qint64 k = 0; k < r.inserts; ++k)
        inserts.insert(place());
    for (qint64 k = 0; k < r.deletes; ++k)
        deletes.insert(place());
    inserts.erase(-1);
    deletes.erase(-1);

    QByteArray out;
    out.reserve(from.size() + from.size() / 20);
    qint64 outLine = 0;
    qint64 added = 0;
    auto insert = [&]() {
        ++added;
        out += "G04 P" + QByteArray::number(added % 9 + 1) + " (PAUSE " + QByteArray::number(added)
                + ")" + eol;
        ++outLine;
        *record += "only_in_2 " + QByteArray::number(outLine) + "\n";
    };
    for (qint64 i = 0; i < lines.size(); ++i) {
        if (inserts.count(i))
            insert();
        if (deletes.count(i)) {
            *record += "only_in_1 " + QByteArray::number(i + 1) + "\n";
            continue;
        }
        QByteArray line = lines[i];
        if (r.toleranceShare > 0 && line.contains(" G01 ") && chance(rng) < r.toleranceShare) {
            const char axes[] = {'X', 'Y', 'Z'};
            nudge(line, axes[std::uniform_int_distribution<int>(0, 2)(rng)],
                  chance(rng) < 0.5 ? r.toleranceStep : -r.toleranceStep);
        }
        out += line;
        ++outLine;
    }
    return out;
}

// Every Y word moved by d: each block of the path moves, the path keeps its shape.
QByteArray moveY(const QByteArray &from, double d)
{
    QByteArray out;
    out.reserve(from.size() + from.size() / 50);
    qsizetype start = 0;
    for (qsizetype at = from.indexOf(" Y"); at >= 0; at = from.indexOf(" Y", start)) {
        const qsizetype first = at + 2;
        qsizetype last = first;
        while (last < from.size() && from[last] != ' ' && from[last] != '\r' && from[last] != '\n')
            ++last;
        bool ok = false;
        const double value = from.mid(first, last - first).toDouble(&ok);
        out += from.mid(start, first - start);
        out += ok ? QByteArray::number(value + d, 'f', 3) : from.mid(first, last - first);
        start = last;
    }
    out += from.mid(start);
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

struct FolderOptions
{
    QString out;
    QString copy;
    quint32 seed = 1;
    int files = 10000;
    qint64 minLines = 100;
    qint64 maxLines = 5000;
    double changed = 0.1;
};

bool folder(const FolderOptions &o)
{
    std::mt19937 rng(o.seed);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    const double low = std::log(double(o.minLines)), high = std::log(double(o.maxLines));
    for (int i = 0; i < o.files; ++i) {
        const QString name = QStringLiteral("job%1/prog%2.nc")
                                     .arg(i % 16, 2, 10, QLatin1Char('0'))
                                     .arg(i, 5, 10, QLatin1Char('0'));
        ProgramOptions p;
        p.lines = qint64(std::exp(low + chance(rng) * (high - low)));
        p.seed = o.seed + quint32(i);
        const QByteArray text = program(p);
        const QByteArray other
                = chance(rng) < o.changed ? derive(text, p.seed + 1, 0.05, 0.01) : text;
        for (const auto &[root, bytes] : {std::pair {&o.out, &text}, {&o.copy, &other}}) {
            const QString path = QDir(*root).filePath(name);
            if (!QDir().mkpath(QFileInfo(path).path()) || !save(path, *bytes))
                return false;
        }
    }
    return true;
}

} // namespace

// Arcs and lines with random values, as an unrelated program that shares nothing but its
// addresses with another: "G02 X.. Y.. I.. J.." and "G01 X.. Y.. F..", one a line.
QByteArray randomArcsAndLines(qint64 lines, quint32 seed)
{
    std::mt19937 rng(seed);
    auto value = [&](double range) {
        return QByteArray::number(std::uniform_real_distribution<double>(-range, range)(rng), 'f',
                                  3);
    };
    QByteArray out;
    out.reserve(lines * 40);
    for (qint64 k = 0; k < lines; ++k) {
        if (rng() % 2 == 0)
            out += "G02 X" + value(500) + " Y" + value(500) + " I" + value(50) + " J" + value(50);
        else
            out += "G01 X" + value(500) + " Y" + value(500) + " F"
                    + QByteArray::number(100 + rng() % 2000);
        out += " EOB\r\n";
    }
    return out;
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument("mode", "program, random, folder or derive");
    parser.addOptions(
            {{"lines", "line count", "N", "1000000"},
             {"out", "output file", "FILE"},
             {"from", "file to derive from", "FILE"},
             {"seed", "random seed", "S", "1"},
             {"eol", "crlf, lf or cr", "EOL", "crlf"},
             {"unmarked", "share of lines without EOB", "SHARE", "0"},
             {"latin1", "share of tool comments with Windows-1252 bytes", "SHARE", "0"},
             {"case", "share of case-only changes", "SHARE", "0.05"},
             {"edit", "share of real edits", "SHARE", "0.01"},
             {"tolerance-share", "share of motion blocks moved by the step", "SHARE", "0"},
             {"tolerance-step", "how far those blocks move", "D", "0.0004"},
             {"insert", "blocks inserted at random places", "N", "0"},
             {"delete", "blocks deleted at random places", "N", "0"},
             {"record", "where the inserted and deleted blocks are", "FILE"},
             {"move-y", "added to every Y", "D", "0"},
             {"copy", "the folder's copy", "DIR"},
             {"files", "programs in the folder", "N", "10000"},
             {"min-lines", "lines of the shortest program", "N", "100"},
             {"max-lines", "lines of the longest program", "N", "5000"},
             {"changed", "share of the copy's programs edited", "SHARE", "0.1"}});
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
    if (args[0] == "random")
        return save(parser.value("out"),
                    randomArcsAndLines(parser.value("lines").toLongLong(), seed))
                ? 0
                : 1;
    if (args[0] == "folder") {
        const FolderOptions o {parser.value("out"),
                               parser.value("copy"),
                               seed,
                               parser.value("files").toInt(),
                               parser.value("min-lines").toLongLong(),
                               parser.value("max-lines").toLongLong(),
                               parser.value("changed").toDouble()};
        return !o.copy.isEmpty() && folder(o) ? 0 : 1;
    }
    if (args[0] == "derive") {
        QFile in(parser.value("from"));
        if (!in.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "ncgen: cannot read %s\n", qPrintable(parser.value("from")));
            return 1;
        }
        QByteArray out = derive(in.readAll(), seed, parser.value("case").toDouble(),
                                parser.value("edit").toDouble());
        const Reshape r {parser.value("tolerance-share").toDouble(),
                         parser.value("tolerance-step").toDouble(),
                         parser.value("insert").toLongLong(), parser.value("delete").toLongLong()};
        QByteArray record;
        if (r.toleranceShare > 0 || r.inserts > 0 || r.deletes > 0)
            out = reshape(out, seed, r, &record);
        if (parser.isSet("record") && !save(parser.value("record"), record))
            return 1;
        if (parser.value("move-y").toDouble() != 0)
            out = moveY(out, parser.value("move-y").toDouble());
        return save(parser.value("out"), out) ? 0 : 1;
    }
    parser.showHelp(2);
}
