// velkor-diff --summary and --motion as scripts use them: the reports, the JSON, exit status.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run
{
    // Stays -1 unless the program ends normally; run() also gives -1 for a crash, which matches
    // none of the statuses 0, 1 and 2 that the tests expect.
    int status = -1;
    QByteArray out;
    QByteArray err;
};

const QByteArray kV1 = "G21 G90\nT1 M6\nS8000 M3\nG0 X0 Y0 Z5\nG1 Z-6.625 F300\nX40\nY20\n"
                       "G0 Z5\nM30\n";
// Against kV1 it plunges 0.375 mm deeper, feeds at 280 instead of 300, and adds a tool T3 with a
// cut of its own. It has 13 lines, which is the count of blocks not run when it follows kV1 in
// joined.nc.
const QByteArray kV2 = "G21 G90\nT1 M6\nS8000 M3\nG0 X0 Y0 Z5\nG1 Z-7. F280\nX40\nY20\n"
                       "G0 Z5\nT3 M6\nG0 X5 Y5\nG1 Z-1 F280\nG0 Z5\nM30\n";
// kV1 written another way: incremental, modal words repeated, other number forms.
const QByteArray kV1Rewritten = "G21\nT01 M06\nS8000 M03\nG90 G00 X0.000 Y0.000 Z5.000\n"
                                "G91 G01 Z-11.625 F300.\nG01 X40.\nG01 Y20.\nG90 G00 Z5.\nM30\n";

// A plunge and one cut, in mm or in inch, with the depth, the end and the feed given.
QByteArray cut(const char *units, const char *z, const char *x, const char *f)
{
    return QByteArray(units) + "\nG0 X0 Y0 Z5\nG1 Z" + z + " F" + f + "\nG1 X" + x + "\nM30\n";
}

// A line of the summary's changes that shows a difference of nothing: the same figure on both
// sides of the arrow, or an amount that reads as zero.
QByteArray showsNothing(const QByteArray &report)
{
    // The look-behind keeps a match from starting inside a number or a name, or after a minus sign
    // it would then drop. "-2.000 → -2.001" captures both figures with their signs, and they
    // differ; "2.000 → 2.000" would be reported.
    static const QRegularExpression same(QStringLiteral("(?<![\\w.-])(-?[0-9.]+) → (-?[0-9.]+)"));
    // A time in words: "1 h 2 min 5 s", "7.9 s".
    static const QRegularExpression sameTime(
            QStringLiteral("(?<![\\w.-])((?:[0-9]+ h )?(?:[0-9]+ min )?[0-9.]+ s) → "
                           "((?:[0-9]+ h )?(?:[0-9]+ min )?[0-9.]+ s)"));
    // The space at the end matters: "cuts 0.000 mm" matches, while in "cuts 0.001 mm" the 1 stands
    // where the space is needed, so it doesn't.
    static const QRegularExpression zero(QStringLiteral("\\b(cuts|at most) 0(\\.0+)? "));
    // Gives back the first offending line, so that a caller can both test for emptiness and print
    // the line as the reason for a failure.
    for (const QByteArray &line : report.split('\n')) {
        if (line.isEmpty())
            break; // the changes end at the first empty line
        const QString text = QString::fromUtf8(line);
        const QRegularExpressionMatch m = same.match(text);
        const QRegularExpressionMatch t = sameTime.match(text);
        // Times need their own pattern, because in "60.0 s → 60.3 s" the unit stands between the
        // figure and the arrow and the plain number pattern finds nothing.
        if ((m.hasMatch() && m.captured(1) == m.captured(2))
            || (t.hasMatch() && t.captured(1) == t.captured(2)) || zero.match(text).hasMatch())
            return line;
    }
    return {};
}

// A line of the summary's changes that names its figure as the JSON does ("length.rapid",
// "tools.T1.time_s") and not in words.
QByteArray namesAFigure(const QByteArray &report)
{
    // Two spaces, a lower-case word, a dot and a name: "  length.rapid " matches, while "  rapid
    // length 96.670" doesn't, as a space and not a dot follows its first word.
    static const QRegularExpression name(QStringLiteral("^  [a-z_]+\\.[A-Za-z0-9_.]+ "));
    for (const QByteArray &line : report.split('\n')) {
        if (line.isEmpty())
            break;
        if (name.match(QString::fromUtf8(line)).hasMatch())
            return line;
    }
    return {};
}
// kV1's motion in inch, exactly: figures converted, nothing differs.
const QByteArray kMm = "G21 G90\nT1 M6\nS8000 M3\nG0 X0 Y0 Z5.08\nG1 Z-2.54 F254\nX25.4\n"
                       "G2 X50.8 Y25.4 R25.4\nG0 Z5.08\nM30\n";
// Each length and feed of kMm divided by 25.4: Z5.08 becomes Z0.2, Z-2.54 becomes Z-0.1, F254
// becomes F10, and the arc's X50.8 with R25.4 becomes X2 with R1. The quotients are exact in
// decimals, so no rounding can excuse a difference.
const QByteArray kInch = "G20 G90\nT1 M6\nS8000 M3\nG0 X0 Y0 Z0.2\nG1 Z-0.1 F10\nX1\n"
                         "G2 X2 Y1 R1\nG0 Z0.2\nM30\n";

} // namespace

// Runs velkor-diff as a separate process on small programs written into one temporary directory,
// and judges it by its output and exit status alone. initTestCase writes the programs that several
// tests share; the tests with their own texts write them under other names, so the shared ones
// stay as they were.
class TestMotionCli : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void status_data();
    void status();
    void summaryOfTwo();
    void summaryJson();
    void summaryAsAControlRunsIt_data();
    void summaryAsAControlRunsIt();
    void motionJson();
    void figuresThatRoundToNothing_data();
    void figuresThatRoundToNothing();
    void jsonNumbersAsTheTextShowsThem();
    void pictureBesideTheReport_data();
    void pictureBesideTheReport();
    void boundedWork_data();
    void boundedWork();

private:
    Run run(const QStringList &arguments);
    QString write(const QString &name, const QByteArray &text);
    QTemporaryDir dir;
};

void TestMotionCli::initTestCase()
{
    QVERIFY(dir.isValid());
    write(QStringLiteral("v1.nc"), kV1);
    write(QStringLiteral("v2.nc"), kV2);
    write(QStringLiteral("v1b.nc"), kV1Rewritten);
    write(QStringLiteral("mm.nc"), kMm);
    write(QStringLiteral("inch.nc"), kInch);
    // QByteArray::replace changes the array it is called on, so each variant starts from its own
    // copy of kV1.
    QByteArray g55 = kV1;
    write(QStringLiteral("g55.nc"), g55.replace("G21 G90", "G21 G90 G55"));
    // The programmed points are the same in both files and only the side of the cutter
    // compensation differs, so a comparison of end points alone would find them equal.
    QByteArray g41 = kV1, g42 = kV1;
    write(QStringLiteral("g41.nc"), g41.replace("X40", "G41 D1 X40"));
    write(QStringLiteral("g42.nc"), g42.replace("X40", "G42 D1 X40"));
    // As with G41 and G42, the axis words agree; here only the number of the tool length offset
    // differs, H1 against H2.
    QByteArray h1 = kV1, h2 = kV1;
    write(QStringLiteral("h1.nc"), h1.replace("G0 X0", "G43 H1 G0 X0"));
    write(QStringLiteral("h2.nc"), h2.replace("G0 X0", "G43 H2 G0 X0"));
    write(QStringLiteral("ended.nc"), kV1 + "(next program)\n%\n");
    write(QStringLiteral("joined.nc"), kV1 + kV2);
    // The two files differ in a block number and a comment, and share the assignment #1=5, which
    // is reported as text not interpreted. With block numbers and comments ignored nothing is left
    // to differ.
    write(QStringLiteral("param1.nc"), "G0 X1\nN10 #1=5 (start)\nM30\n");
    write(QStringLiteral("param2.nc"), "G0 X1\n#1=5\nM30\n");
    // No F is written in either file, so no time can be worked out for their cutting moves: one
    // move here, two in the next file, to check both the singular and the plural wording.
    write(QStringLiteral("nofeed1.nc"), "G21 G90\nG1 X10\nM30\n");
    write(QStringLiteral("nofeed2.nc"), "G21 G90\nG1 X10\nX20\nM30\n");
}

// Replaces a file of the same name, which lets each data row reuse names such as r1.nc. The result
// is the full path, so it can go straight into an argument list; the file is closed when f goes
// out of scope, before a caller starts the program.
QString TestMotionCli::write(const QString &name, const QByteArray &text)
{
    QFile f(dir.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(text);
    return f.fileName();
}

Run TestMotionCli::run(const QStringList &arguments)
{
    QProcess p;
    // Tests pass bare names such as "v1.nc", which are found because the program starts in the
    // directory write() uses. The report repeats the names as given, so expected lines can hold
    // "param2.nc:" without the temporary path.
    p.setWorkingDirectory(dir.path());
    p.start(QStringLiteral(VELKOR_DIFF), arguments);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

// The rows expect 0 where nothing differs or a single program is summed up, 1 where a difference
// is found, and 2 where the arguments or a file can't be used.
void TestMotionCli::status_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::newRow("summary of one program") << QStringList {"--summary", "v1.nc"} << 0;
    // The rewritten plunge is incremental: from Z5, Z-11.625 ends at 5 - 11.625 = -6.625, the
    // depth that kV1 writes directly.
    QTest::newRow("summary of the same motion written otherwise")
            << QStringList {"--summary", "v1.nc", "v1b.nc"} << 0;
    QTest::newRow("summary of two versions") << QStringList {"--summary", "v1.nc", "v2.nc"} << 1;
    QTest::newRow("motion written otherwise") << QStringList {"--motion", "v1.nc", "v1b.nc"} << 0;
    // The counterpart of the row before: without --motion the same two files are compared word by
    // word, and then they do differ.
    QTest::newRow("the words do differ") << QStringList {"v1.nc", "v1b.nc"} << 1;
    QTest::newRow("motion of two versions") << QStringList {"--motion", "v1.nc", "v2.nc"} << 1;
    QTest::newRow("motion, brief") << QStringList {"--motion", "-q", "v1.nc", "v2.nc"} << 1;
    QTest::newRow("a missing file") << QStringList {"--summary", "v1.nc", "nothere.nc"} << 2;
    QTest::newRow("motion needs two files") << QStringList {"--motion", "v1.nc"} << 2;
    QTest::newRow("--rapid needs a rate above 0")
            << QStringList {"--summary", "--rapid", "0", "v1.nc"} << 2;
    QTest::newRow("--rapid slower than any machine")
            << QStringList {"--summary", "--rapid", "1e-300", "v1.nc"} << 2;
    // 1e308 still fits in a double, so a check for overflow alone would let it through; the rate
    // must also be refused for its size. The next row's 1e400 is past a double's largest value,
    // about 1.8e308.
    QTest::newRow("--rapid past any machine")
            << QStringList {"--summary", "--rapid", "1e308", "v1.nc"} << 2;
    QTest::newRow("--rapid too large for a double")
            << QStringList {"--summary", "--rapid", "1e400", "v1.nc"} << 2;
    QTest::newRow("summary of an exact conversion to inch")
            << QStringList {"--summary", "mm.nc", "inch.nc"} << 0;
    // 1000 mm/min is about 39.37 inch/min for the second file. Were it read as 1000 inch/min
    // there, the rapids would take 25.4 times less time and the summary would report a difference.
    QTest::newRow("summary of an exact conversion, --rapid in file 1's unit for both")
            << QStringList {"--summary", "--rapid", "1000", "mm.nc", "inch.nc"} << 0;
    QTest::newRow("motion of an exact conversion to inch")
            << QStringList {"--motion", "mm.nc", "inch.nc"} << 0;
    // v1.nc names no work offset, so this also checks that a program without one is taken to run
    // in G54.
    QTest::newRow("motion, G54 against G55") << QStringList {"--motion", "v1.nc", "g55.nc"} << 1;
    QTest::newRow("summary, G54 against G55") << QStringList {"--summary", "v1.nc", "g55.nc"} << 1;
    QTest::newRow("motion, G41 against G42") << QStringList {"--motion", "g41.nc", "g42.nc"} << 1;
    QTest::newRow("summary, G41 against G42") << QStringList {"--summary", "g41.nc", "g42.nc"} << 1;
    QTest::newRow("motion, H1 against H2") << QStringList {"--motion", "h1.nc", "h2.nc"} << 1;
    QTest::newRow("summary, H1 against H2") << QStringList {"--summary", "h1.nc", "h2.nc"} << 1;
    QTest::newRow("a comment and % after M30, comments ignored")
            << QStringList {"--motion", "--ignore-comments", "v1.nc", "ended.nc"} << 0;
    QTest::newRow("summary, a comment and % after M30")
            << QStringList {"--summary", "v1.nc", "ended.nc"} << 0;
    const QStringList asWritten {"--ignore-comments", "--numbers-by-value",
                                 "--ignore-block-numbers"};
    // A block that isn't interpreted is compared as text even under --motion, and the options for
    // the written comparison must reach that text. Otherwise N10 and the comment in param1.nc
    // would make the status 1.
    QTest::newRow("text not interpreted under the written comparison's options")
            << QStringList {"--motion"} + asWritten + QStringList {"param1.nc", "param2.nc"} << 0;
    QTest::newRow("the same text, as the written comparison finds it")
            << asWritten + QStringList {"param1.nc", "param2.nc"} << 0;
    // Each mode has a report of its own, so asking for both is refused rather than one winning
    // silently.
    QTest::newRow("--summary and --motion at once")
            << QStringList {"--summary", "--motion", "v1.nc", "v2.nc"} << 2;
}

void TestMotionCli::status()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    const Run r = run(arguments);
    QCOMPARE(r.status, status);
    // Status 2 means no report at all: nothing on standard output for a script to mistake for a
    // result, and exactly one line of explanation on standard error.
    if (status == 2) {
        QVERIFY(r.out.isEmpty());
        QCOMPARE(r.err.count('\n'), 1);
    }
}

void TestMotionCli::summaryOfTwo()
{
    const Run r = run({"--summary", "--rapid", "10000", "v1.nc", "v2.nc"});
    QCOMPARE(r.status, 1);
    const QList<QByteArray> lines = r.out.split('\n');
    // The first change comes right after the heading. value() gives an empty array when the report
    // is too short, so the comparison fails instead of reading past the end. The amount is 7 -
    // 6.625 = 0.375.
    QCOMPARE(lines.value(1), "  cuts 0.375 mm deeper (Z min -6.625 → -7.000, line 5 / 5)");
    QVERIFY(r.out.contains("  T3 is new\n"));
    // The four blocks are the plunge, X40 and Y20 under the modal F280, and the plunge of T3,
    // which writes F280 again.
    QVERIFY(r.out.contains("  feed 300 → 280 at 4 blocks\n"));
    QVERIFY(r.out.contains("rapids timed at 10000 mm/min"));
}

void TestMotionCli::summaryAsAControlRunsIt_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("a second program after M30 is not run")
            << QStringList {"--summary", "joined.nc"}
            << QByteArray("  after the end    after the program's end (line 9): 13 blocks not run");
    // The second program cuts down to Z-7, so a lowest Z of -6.625 shows that its blocks don't
    // reach the figures.
    QTest::newRow("and the first one's figures stand")
            << QStringList {"--summary", "joined.nc"}
            << QByteArray("  cutting extents  X 0.000 to 40.000, Y 0.000 to 20.000, Z -6.625 to "
                          "5.000");
    QTest::newRow("it is warned of") << QStringList {"--summary", "joined.nc"}
                                     << QByteArray("  warning          line 10: blocks after the "
                                                   "program's end are not run");
    QTest::newRow("the work offset, named") << QStringList {"--summary", "v1.nc", "g55.nc"}
                                            << QByteArray("  work offset G54 → G55 from line 1");
    QTest::newRow("the work offset under --motion")
            << QStringList {"--motion", "v1.nc", "g55.nc"}
            << QByteArray("Line 4 / 4: changed: work offset G54 → G55; written the same");
    // No --rapid is given, so the line also fixes the default rate of 5000 mm/min.
    QTest::newRow("a program without G20/G21 says which unit it is read in")
            << QStringList {"--summary", "param2.nc"}
            << QByteArray("param2.nc: mm, rapids timed at 5000 mm/min (no G20/G21 written: mm, "
                          "the control's power-up unit)");
    QTest::newRow("one move with no feed")
            << QStringList {"--summary", "nofeed1.nc"}
            << QByteArray("  time             0 s: cutting 0 s, rapid 0 s, dwell 0 s (1 cutting "
                          "move with no feed not timed)");
    QTest::newRow("moves with no feed")
            << QStringList {"--summary", "nofeed2.nc"}
            << QByteArray("  time             0 s: cutting 0 s, rapid 0 s, dwell 0 s (2 cutting "
                          "moves with no feed not timed)");
}

void TestMotionCli::summaryAsAControlRunsIt()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, line);
    const Run r = run(arguments);
    // The report is split first, so the expected text must be a whole line; a search in the
    // undivided output would also accept it as part of a longer one.
    QVERIFY2(r.out.split('\n').contains(line), r.out.constData());
}

void TestMotionCli::summaryJson()
{
    const Run r = run({"--summary", "--json", "v1.nc", "v2.nc"});
    QCOMPARE(r.status, 1);
    const QJsonObject o = QJsonDocument::fromJson(r.out).object();
    QCOMPARE(o.value("schema").toInt(), 1);
    const QJsonArray programs = o.value("programs").toArray();
    QCOMPARE(programs.size(), 2);
    const QJsonObject p1 = programs[0].toObject();
    // Scripts read the JSON by these keys, so a renamed or dropped one must fail here, and the
    // message names it.
    for (const char *key : {"file", "units", "extents", "cutting_extents", "length", "time_s",
                            "counts", "feeds", "spindle", "tools", "not_interpreted", "warnings"})
        QVERIFY2(p1.contains(QLatin1String(key)), key);
    QCOMPARE(p1.value("units").toString(), QStringLiteral("mm"));
    QCOMPARE(p1.value("cutting_extents").toObject().value("Z").toObject().value("min").toDouble(),
             -6.625);
    // The plunge counts as cutting, so the sum is 11.625 + 40 + 20 = 71.625.
    QCOMPARE(p1.value("length").toObject().value("cutting").toDouble(), 11.625 + 40 + 20);
    const QJsonObject first = o.value("changes").toArray()[0].toObject();
    QCOMPARE(first.value("figure").toString(), QStringLiteral("cutting_extents.Z.min"));
    QCOMPARE(first.value("value1").toDouble(), -6.625);
    QCOMPARE(first.value("value2").toDouble(), -7.0);
    // The JSON difference is signed, value2 minus value1: -7 - (-6.625) = -0.375. The text report
    // gives the same change as an amount with a direction, 0.375 mm deeper.
    QCOMPARE(first.value("difference").toDouble(), -0.375);
    QCOMPARE(first.value("line1").toInt(), 5);
    QCOMPARE(first.value("line2").toInt(), 5);
}

void TestMotionCli::motionJson()
{
    const Run r = run({"--motion", "--json", "v1.nc", "v2.nc"});
    QCOMPARE(r.status, 1);
    const QJsonObject o = QJsonDocument::fromJson(r.out).object();
    QCOMPARE(o.value("schema").toInt(), 1);
    const QJsonObject d = o.value("differences").toArray()[0].toObject();
    QCOMPARE(d.value("line1").toInt(), 5);
    // The quantity shows the number as worked out, -7, while the word below keeps it as the
    // program writes it, "-7.", with its point.
    QCOMPARE(d.value("quantities").toArray()[0].toString(), QStringLiteral("end Z -6.625 → -7"));
    QCOMPARE(d.value("words").toArray()[0].toObject().value("value2").toString(),
             QStringLiteral("-7."));
    const QJsonArray hunks = o.value("hunks").toArray();
    QVERIFY(!hunks.isEmpty());
    QVERIFY(hunks[0].toObject().contains("path_deviation"));
    QVERIFY(o.value("summary").toObject().value("path_deviation").isObject());
}

void TestMotionCli::figuresThatRoundToNothing_data()
{
    QTest::addColumn<QByteArray>("text1");
    QTest::addColumn<QByteArray>("text2");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArrayList>("lines"); // in the report, each a line of its own
    QTest::addColumn<QByteArray>("motionSays"); // in --motion's report; empty: anything

    // The file 1 of several rows: 7 mm down from Z5 to Z-2, then 10 mm in X, at 200 mm/min.
    const QByteArray plain = cut("G21", "-2", "10", "200");
    // Z-2.0001 and X10.0001 read as -2.000 and 10.000 to three decimals, so the summary finds
    // nothing and gives status 0. --motion still counts the plunge and the cut as two changed
    // blocks, since it goes by the blocks and not by rounded figures.
    QTest::newRow("a tenth of a micron deeper and further")
            << plain << cut("G21", "-2.0001", "10.0001", "200") << 0
            << QByteArrayList {"No figure differs"}
            << QByteArray("2 differences in motion: 2 changed");
    QTest::newRow("a feed a ten-thousandth faster")
            << plain << cut("G21", "-2", "10", "200.0001") << 0
            << QByteArrayList {"No figure differs"} << QByteArray();
    QTest::newRow("a micron deeper is a difference")
            << plain << cut("G21", "-2.001", "10", "200") << 1
            << QByteArrayList {"  cuts 0.001 mm deeper (Z min -2.000 → -2.001, line 3 / 3)"}
            << QByteArray();
    // Two blocks, although F is written once: the plunge sets the feed and the cut after it keeps
    // it.
    QTest::newRow("a feed a thousandth faster is a difference")
            << plain << cut("G21", "-2", "10", "200.001") << 1
            << QByteArrayList {"  feed 200 → 200.001 at 2 blocks"} << QByteArray();
    // Rounded to four decimals these would read 1.0000 and 1.0001, yet they are only 0.00002
    // apart. The row demands that the distance itself counts, so two values on either side of a
    // rounding step make no difference.
    QTest::newRow("inch: a fifth of its last decimal")
            << cut("G20", "-0.1", "1.00004", "10") << cut("G20", "-0.1", "1.00006", "10") << 0
            << QByteArrayList {"No figure differs"} << QByteArray();
    QTest::newRow("inch: a ten-thousandth is a difference")
            << cut("G20", "-0.1", "1", "10") << cut("G20", "-0.1", "1.0001", "10") << 1
            << QByteArrayList {"  cuts 0.0001 inch further out in X (X max 1.0000 → 1.0001, "
                               "line 4 / 4)"}
            << QByteArray("  path moves at most 0.0001 inch (lines 4 / 4)");
    // The cutting time is 7 + 10 = 17 mm at 200 mm/min, 0.085 min or 5.1 s. The empty side has no
    // line to name, so it is shown as "-".
    QTest::newRow("against an empty program: what it has none of is none, not 0")
            << plain << QByteArray() << 1
            << QByteArrayList {"  file 2 cuts nothing",
                               "  cutting Z -2.000 to 5.000 mm → none (line 3 / -)",
                               "  feeds 200 mm/min → none (line 3 / -)",
                               "  cutting time 5.1 s → 0 s"}
            << QByteArray();
    // The move starts from X0, so the extent runs from 0 to 3 although the program writes only X3.
    QTest::newRow("an empty program against one that only rapids")
            << QByteArray() << QByteArray("G21\nG0 X3\n") << 1
            << QByteArrayList {"  X none → 0.000 to 3.000 mm (line - / 2)",
                               "  rapid length 0.000 → 3.000 mm", "  rapid moves 0 → 1"}
            << QByteArray();
    // Times past what a count of hours tells: said so wherever a time is shown.
    QTest::newRow("dwells past 10,000 h")
            << QByteArray("G21\nG4 P100000000\nG4 P200000000\n")
            << QByteArray("G21\nG4 P100000000\n") << 1
            << QByteArrayList {"  runs more than 10,000 h shorter",
                               "  dwell time more than 10,000 h → more than 10,000 h",
                               "  time             more than 10,000 h: cutting 0 s, rapid 0 s, "
                               "dwell more than 10,000 h"}
            << QByteArray();
    // From a minute on a time reads in whole seconds: two that differ by less give the tenths.
    QTest::newRow("a minute's cut three tenths of a second longer")
            << QByteArray("G21\nG1 X100 F100\n") << QByteArray("G21\nG1 X100.5 F100\n") << 1
            << QByteArrayList {"  cutting time 60.0 s → 60.3 s",
                               "  X max 100.000 → 100.500 mm (line 2 / 2)",
                               "  cutting length 100.000 → 100.500 mm"}
            << QByteArray();
    // At the default 5000 mm/min the rapids take 96.67 / 5000 × 60 = 1.16 s and 103.33 / 5000 × 60
    // = 1.24 s. Both read as 1.2 s, so only the length may be reported.
    QTest::newRow("rapid times that read the same once shown are no line of their own")
            << QByteArray("G21\nG0 X96.67\n") << QByteArray("G21\nG0 X103.33\n") << 1
            << QByteArrayList {"  rapid length 96.670 → 103.330 mm"} << QByteArray();
    QTest::newRow("two empty programs") << QByteArray() << QByteArray() << 0
                                        << QByteArrayList {"No figure differs"} << QByteArray();
}

// No figure that reads the same in both programs once rounded is a difference, in the text or
// the exit status; one its last decimal apart is.
void TestMotionCli::figuresThatRoundToNothing()
{
    QFETCH(QByteArray, text1);
    QFETCH(QByteArray, text2);
    QFETCH(int, status);
    QFETCH(QByteArrayList, lines);
    QFETCH(QByteArray, motionSays);
    write(QStringLiteral("r1.nc"), text1);
    write(QStringLiteral("r2.nc"), text2);
    const Run r = run({"--summary", "r1.nc", "r2.nc"});
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.status, status);
    const QByteArrayList report = r.out.split('\n');
    for (const QByteArray &line : lines)
        QVERIFY2(report.contains(line), r.out.constData());
    // Covers the lines the row doesn't list: none of the changes may show the same figure on both
    // sides of its arrow.
    QVERIFY2(showsNothing(r.out).isEmpty(), showsNothing(r.out).constData());
    QVERIFY2(namesAFigure(r.out).isEmpty(), namesAFigure(r.out).constData());
    // The same either way round.
    QCOMPARE(run({"--summary", "r2.nc", "r1.nc"}).status, status);
    // --motion names the blocks, yet gives no path deviation that reads as nothing.
    const Run motion = run({"--motion", "r1.nc", "r2.nc"});
    QVERIFY2(motion.out.contains(motionSays), motion.out.constData());
    // Three decimals for mm and four for inch. The space after the zeros keeps a true "at most
    // 0.0001 inch" from being caught by the shorter form.
    QVERIFY2(!motion.out.contains("at most 0.000 ") && !motion.out.contains("at most 0.0000 "),
             motion.out.constData());
}

void TestMotionCli::jsonNumbersAsTheTextShowsThem()
{
    // 0.7 - 0.3 and a diagonal's length are no short decimals as doubles.
    write(QStringLiteral("j1.nc"), "G21\nG0 X0 Y0 Z1\nG1 Z0 F100\nG1 X0.3 Y0.3\nM30\n");
    // Only the X of the last cut differs, by 0.7 - 0.3, which as doubles comes out just under 0.4.
    write(QStringLiteral("j2.nc"), "G21\nG0 X0 Y0 Z1\nG1 Z0 F100\nG1 X0.7 Y0.3\nM30\n");
    write(QStringLiteral("j3.nc"), "G20\nG0 X0 Y0 Z1\nG1 Z0 F10\nG1 X0.12345 Y0.3\nM30\n");
    const Run r = run({"--summary", "--json", "j1.nc", "j2.nc"});
    QCOMPARE(r.status, 1);
    // A long run of zeros or nines is the mark of an unrounded double, such as 0.39999999999999997
    // where the text shows 0.4.
    QVERIFY2(!r.out.contains("0000000") && !r.out.contains("9999999"), r.out.constData());
    const QJsonObject o = QJsonDocument::fromJson(r.out).object();
    const QJsonArray changes = o.value("changes").toArray();
    const QJsonObject x = changes[0].toObject();
    QCOMPARE(x.value("figure").toString(), QStringLiteral("cutting_extents.X.max"));
    QCOMPARE(x.value("difference").toDouble(), 0.4);
    const QJsonObject p1 = o.value("programs").toArray()[0].toObject();
    QCOMPARE(p1.value("length").toObject().value("cutting").toDouble(), 1.424); // 1 + 0.3√2
    // 1.424 mm at 100 mm/min is about 0.854 s, given to one decimal as the text does.
    QCOMPARE(p1.value("time_s").toObject().value("cutting").toDouble(), 0.9);

    // Lengths in inch to four decimals.
    const QJsonObject inch
            = QJsonDocument::fromJson(run({"--summary", "--json", "j3.nc"}).out).object();
    const QJsonObject p = inch.value("programs").toArray()[0].toObject();
    QCOMPARE(p.value("cutting_extents").toObject().value("X").toObject().value("max").toDouble(),
             0.1235);
    // The cut is √(0.12345² + 0.3²) = 0.32441 inch long; with the plunge of 1 inch that makes
    // 1.32441, or 1.3244 to four decimals.
    QCOMPARE(p.value("length").toObject().value("cutting").toDouble(), 1.3244); // 1 + 0.32441
}

void TestMotionCli::pictureBesideTheReport_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::newRow("summary of two") << QStringList {"--summary", "v1.nc", "v2.nc"} << 1;
    QTest::newRow("summary of one") << QStringList {"--summary", "v1.nc"} << 0;
    QTest::newRow("summary as JSON") << QStringList {"--summary", "--json", "v1.nc", "v2.nc"} << 1;
    QTest::newRow("motion") << QStringList {"--motion", "v1.nc", "v2.nc"} << 1;
    QTest::newRow("motion the same") << QStringList {"--motion", "v1.nc", "v1b.nc"} << 0;
    QTest::newRow("motion, brief") << QStringList {"--motion", "-q", "v1.nc", "v2.nc"} << 1;
    QTest::newRow("motion as JSON") << QStringList {"--motion", "--json", "v1.nc", "v2.nc"} << 1;
}

// --picture with --summary or --motion: the report as without it, and the picture.
void TestMotionCli::pictureBesideTheReport()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    const QString png = dir.filePath(QStringLiteral("beside.png"));
    // Each row writes to the same name, so a picture left by the row before would hide a run that
    // wrote none.
    QFile::remove(png);
    // The same arguments without --picture give the report to compare with, so the rows needn't
    // repeat its text.
    const Run alone = run(arguments);
    const Run both = run(arguments + QStringList {"--picture", png});
    QCOMPARE(both.err, QByteArray());
    QCOMPARE(both.status, status);
    QCOMPARE(both.out, alone.out);
    QFile picture(png);
    QVERIFY(picture.open(QIODevice::ReadOnly));
    // A PNG file begins with the byte 0x89 and the letters PNG. The escape ends before the P,
    // which is no hexadecimal digit.
    QVERIFY(picture.read(8).startsWith("\x89PNG"));
}

namespace {

// Appends count copies of line to head, with each % replaced by the copy's number from 0: "X%"
// gives X0, X1 and so on. A line without a % is repeated unchanged.
QByteArray lines(const QByteArray &head, const char *line, int count)
{
    QByteArray text = head;
    for (int k = 0; k < count; ++k)
        text += QByteArray(line).replace("%", QByteArray::number(k)) + '\n';
    return text;
}

} // namespace

// Programs whose numbers once took the machine: each mode answers, in bounded memory, and says
// which line it could not read or did not draw in full.
void TestMotionCli::boundedWork_data()
{
    QTest::addColumn<QByteArray>("text1");
    QTest::addColumn<QByteArray>("text2");
    QTest::addColumn<QStringList>("arguments"); // the two files follow them
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("says"); // in the report; a --picture writes its file

    const QByteArray start = "G21 G90 G0 X0 Y0 Z5\n";
    // 1,000 blocks of 1,000,000,000 repeats make 10^12 holes, far too many to store or to walk
    // through one by one, so totals have to come from multiplication.
    const QByteArray cycles = lines(start, "G81 X% Y0 Z-1 R1 F100 L1000000000", 1000);
    const QByteArray helices
            = lines("G21 G90 G0 X10 Y0 Z5\n", "G2 X10 Y0 I-10 J0 Z-1 P1000000000 F100", 60);
    // From R1 to Z-10 is 11 mm, and steps of 0.000001 make 11,000,000 pecks out of a single short
    // block.
    const QByteArray micron = start + "G83 X0 Y0 Z-10 R1 Q0.000001 F100\nG80\n";
    // The number is 10^301, which a double holds but whose square it doesn't, so a length worked
    // out from it would overflow.
    const QByteArray far = "G0 X1" + QByteArray(301, '0') + "\n";
    const QByteArray y1 = "G0 Y1\n";
    const QByteArray plus308 = "G0 X1" + QByteArray(307, '0') + "\nG1 Y1 F100\n";
    const QByteArray minus308 = "G0 X-1" + QByteArray(307, '0') + "\nG1 Y1 F100\n";
    const QStringList summary {"--summary"}, motion {"--motion"};
    const QStringList picture {"--picture", "bounded.png"};
    // Each repeat cuts 2 mm from R1 to Z-1, so 10^12 of them cut 2 × 10^12 mm. Its rapids are 4 mm
    // down to R1 and 6 mm back to Z5, 10^13 mm in all. The odd 1004 is the 999 mm between X0 and
    // X999 plus the first 5 mm up to Z5, which a sum with too little precision would lose.
    QTest::newRow("--summary of 1,000 blocks of G81 L1000000000")
            << start << cycles << summary << 1
            << QByteArray("length           rapid 10000000001004.000, cutting 2000000000000.000");
    // Once the budget is spent, a block draws its first, second and last repeat.
    QTest::newRow("--summary names the line of repeats not drawn")
            << start << cycles << summary << 1
            << QByteArray(
                       "line 3: 999999997 repeats (L) beyond the drawing's budget are not drawn");
    QTest::newRow("--motion of them")
            << start << cycles << motion << 1 << QByteArray("1000 only in file 2");
    QTest::newRow("--picture of them") << start << cycles << picture << 1 << QByteArray();
    QTest::newRow("--picture of 60 helices of P1000000000")
            << start << helices << picture << 1 << QByteArray();
    // The expected text stops before the end of the sentence, so the row fixes the warning but not
    // the rest of its wording.
    QTest::newRow("--summary of a peck of a micron")
            << start << micron << summary << 1 << QByteArray("pecks (Q) beyond the drawing's");
    QTest::newRow("--motion: an X of 1 and 301 zeros against G0 Y1")
            << far << y1 << motion << 1 << QByteArray("only in file 1: G0 X1000");
    // The number is cut short with an ellipsis in the message, so hundreds of digits don't fill
    // the line. The limit it names is 10^9.
    QTest::newRow("--summary: an X of 1 and 301 zeros against G0 Y1")
            << far << y1 << summary << 1
            << QByteArray("line 1: X10000000000000000000000… is beyond ±1000000000");
    // 10^39 fits in a double but is past a float's largest value, about 3.4 × 10^38, so it would
    // become infinite in code that draws with floats.
    QTest::newRow("--picture: an X of 40 digits against G0 Y1") << "G0 X1" + QByteArray(39, '0')
                    + "\n" << y1 << picture << 1 << QByteArray();
    QTest::newRow("--motion: X near 1e308 against X near -1e308")
            << plus308 << minus308 << motion << 1 << QByteArray("text not interpreted");
    QTest::newRow("--summary: X near 1e308 against X near -1e308")
            << plus308 << minus308 << summary << 1 << QByteArray("is beyond ±1000000000");
    // No figure tells these apart, so the summary names the line it read past.
    QTest::newRow("--summary says X1e13 and X-1e13 differ, unread")
            << QByteArray("G0 X10000000000000\n") << QByteArray("G0 X-10000000000000\n") << summary
            << 1
            << QByteArray("1 block that is not interpreted or not run differs as written "
                          "(line 1 / 1)");
    // Past the limit of 10^9 the values aren't used as positions, so the block is compared and
    // shown as it is written, sign included.
    QTest::newRow("--motion: X1e13 against X-1e13")
            << QByteArray("G0 X10000000000000\n") << QByteArray("G0 X-10000000000000\n") << motion
            << 1 << QByteArray("X10000000000000 -> X-10000000000000");
    // Eight turns of a kilometre's radius, followed to a ten-thousandth of a mm, would take
    // more points than the memory bound gives a path.
    const QByteArray circles = "G21 G0 X1000000 Y0\nG2 X1000000 Y0 I-1000000 J0 P8 F100\n";
    const QByteArray line = "G21 G0 X1000000 Y0\nG1 X5\n";
    // Chords that stay within 0.0001 mm of a circle of 1,000,000 mm radius number about 222,000 a
    // turn, or some 1.8 million for eight turns. The report must then say that it didn't measure,
    // and not give a figure from part of the path.
    QTest::newRow("--motion: a path too long to measure says so")
            << circles << line << motion << 1
            << QByteArray("\n  path deviation not measured: more than ");
    // A null together with "measured": false lets a script tell an unmeasured path from one that
    // doesn't deviate, which a 0 would confuse.
    QTest::newRow("--motion --json: its figure is null, and not measured")
            << circles << line << QStringList {"--motion", "--json"} << 1
            << QByteArray("{\"hunk\": 0, \"path_deviation\": null, \"measured\": false, ");
    QTest::newRow("--summary: no figure for the path, which says why")
            << circles << line << summary << 1
            << QByteArray("path deviation not measured: more than ");
    QTest::newRow("--summary: G0 X1e3 against G0 X1")
            << QByteArray("G0 X1e3\n") << QByteArray("G0 X1\n") << summary << 1
            << QByteArray("line 1: X1e3: an exponent is not NC syntax");
}

void TestMotionCli::boundedWork()
{
    QFETCH(QByteArray, text1);
    QFETCH(QByteArray, text2);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QByteArray, says);
    QFile::remove(dir.filePath(QStringLiteral("bounded.png")));
    // The files follow the options, and write() makes them before the program starts.
    // "bounded.png" in the rows is relative, so it lands in dir, the program's working directory.
    const Run r = run(arguments
                      + QStringList {write(QStringLiteral("bounded1.nc"), text1),
                                     write(QStringLiteral("bounded2.nc"), text2)});
    QCOMPARE(r.status, status);
    // What couldn't be read or drawn in full is told in the report; standard error must stay empty
    // even for these inputs.
    QVERIFY2(r.err.isEmpty(), r.err.constData());
    // The message shows only the first 2,000 bytes, as a report on 1,000 blocks would swamp the
    // test's log.
    QVERIFY2(r.out.contains(says), r.out.left(2000).constData());
    // Pictures are checked only for being there and not empty: QFileInfo gives a size of 0 for a
    // missing file, and any earlier one was removed above.
    if (arguments.contains(QStringLiteral("--picture")))
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("bounded.png"))).size() > 0);
}

// No window is opened in this process, so a core application is enough and the test runs without a
// display.
QTEST_GUILESS_MAIN(TestMotionCli)
#include "tst_motioncli.moc"
