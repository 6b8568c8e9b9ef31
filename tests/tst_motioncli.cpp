// velkor-diff --summary and --motion as scripts use them: the reports, the JSON, exit status.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run
{
    int status = -1;
    QByteArray out;
    QByteArray err;
};

const QByteArray kV1 = "G21 G90\nT1 M6\nS8000 M3\nG0 X0 Y0 Z5\nG1 Z-6.625 F300\nX40\nY20\n"
                       "G0 Z5\nM30\n";
const QByteArray kV2 = "G21 G90\nT1 M6\nS8000 M3\nG0 X0 Y0 Z5\nG1 Z-7. F280\nX40\nY20\n"
                       "G0 Z5\nT3 M6\nG0 X5 Y5\nG1 Z-1 F280\nG0 Z5\nM30\n";
// kV1 written another way: incremental, modal words repeated, other number forms.
const QByteArray kV1Rewritten = "G21\nT01 M06\nS8000 M03\nG90 G00 X0.000 Y0.000 Z5.000\n"
                                "G91 G01 Z-11.625 F300.\nG01 X40.\nG01 Y20.\nG90 G00 Z5.\nM30\n";

} // namespace

class TestMotionCli : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void status_data();
    void status();
    void summaryOfTwo();
    void summaryJson();
    void motionJson();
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
}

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
    p.setWorkingDirectory(dir.path());
    p.start(QStringLiteral(VELKOR_DIFF), arguments);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

void TestMotionCli::status_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::newRow("summary of one program") << QStringList {"--summary", "v1.nc"} << 0;
    QTest::newRow("summary of the same motion written otherwise")
            << QStringList {"--summary", "v1.nc", "v1b.nc"} << 0;
    QTest::newRow("summary of two versions") << QStringList {"--summary", "v1.nc", "v2.nc"} << 1;
    QTest::newRow("motion written otherwise") << QStringList {"--motion", "v1.nc", "v1b.nc"} << 0;
    QTest::newRow("the words do differ") << QStringList {"v1.nc", "v1b.nc"} << 1;
    QTest::newRow("motion of two versions") << QStringList {"--motion", "v1.nc", "v2.nc"} << 1;
    QTest::newRow("motion, brief") << QStringList {"--motion", "-q", "v1.nc", "v2.nc"} << 1;
    QTest::newRow("a missing file") << QStringList {"--summary", "v1.nc", "nothere.nc"} << 2;
    QTest::newRow("motion needs two files") << QStringList {"--motion", "v1.nc"} << 2;
    QTest::newRow("--rapid needs a rate above 0")
            << QStringList {"--summary", "--rapid", "0", "v1.nc"} << 2;
    QTest::newRow("--summary and --motion at once")
            << QStringList {"--summary", "--motion", "v1.nc", "v2.nc"} << 2;
}

void TestMotionCli::status()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    const Run r = run(arguments);
    QCOMPARE(r.status, status);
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
    QCOMPARE(lines.value(1), "  cuts 0.375 mm deeper (Z min -6.625 → -7.000, line 5 / 5)");
    QVERIFY(r.out.contains("  T3 is new\n"));
    QVERIFY(r.out.contains("  feed 300 → 280 at 4 blocks\n"));
    QVERIFY(r.out.contains("rapids timed at 10000 mm/min"));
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
    for (const char *key : {"file", "units", "extents", "cutting_extents", "length", "time_s",
                            "counts", "feeds", "spindle", "tools", "not_interpreted", "warnings"})
        QVERIFY2(p1.contains(QLatin1String(key)), key);
    QCOMPARE(p1.value("units").toString(), QStringLiteral("mm"));
    QCOMPARE(p1.value("cutting_extents").toObject().value("Z").toObject().value("min").toDouble(),
             -6.625);
    QCOMPARE(p1.value("length").toObject().value("cutting").toDouble(), 11.625 + 40 + 20);
    const QJsonObject first = o.value("changes").toArray()[0].toObject();
    QCOMPARE(first.value("figure").toString(), QStringLiteral("cutting_extents.Z.min"));
    QCOMPARE(first.value("value1").toDouble(), -6.625);
    QCOMPARE(first.value("value2").toDouble(), -7.0);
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
    QCOMPARE(d.value("quantities").toArray()[0].toString(), QStringLiteral("end Z -6.625 → -7"));
    QCOMPARE(d.value("words").toArray()[0].toObject().value("value2").toString(),
             QStringLiteral("-7."));
    const QJsonArray hunks = o.value("hunks").toArray();
    QVERIFY(!hunks.isEmpty());
    QVERIFY(hunks[0].toObject().contains("path_deviation"));
    QVERIFY(o.value("summary").toObject().value("path_deviation").isObject());
}

namespace {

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
    const QByteArray cycles = lines(start, "G81 X% Y0 Z-1 R1 F100 L1000000000", 1000);
    const QByteArray helices
            = lines("G21 G90 G0 X10 Y0 Z5\n", "G2 X10 Y0 I-10 J0 Z-1 P1000000000 F100", 60);
    const QByteArray micron = start + "G83 X0 Y0 Z-10 R1 Q0.000001 F100\nG80\n";
    const QByteArray far = "G0 X1" + QByteArray(301, '0') + "\n";
    const QByteArray y1 = "G0 Y1\n";
    const QByteArray plus308 = "G0 X1" + QByteArray(307, '0') + "\nG1 Y1 F100\n";
    const QByteArray minus308 = "G0 X-1" + QByteArray(307, '0') + "\nG1 Y1 F100\n";
    const QStringList summary {"--summary"}, motion {"--motion"};
    const QStringList picture {"--picture", "bounded.png"};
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
    QTest::newRow("--summary of a peck of a micron")
            << start << micron << summary << 1 << QByteArray("pecks (Q) beyond the drawing's");
    QTest::newRow("--motion: an X of 1 and 301 zeros against G0 Y1")
            << far << y1 << motion << 1 << QByteArray("only in file 1: G0 X1000");
    QTest::newRow("--summary: an X of 1 and 301 zeros against G0 Y1")
            << far << y1 << summary << 1
            << QByteArray("line 1: X10000000000000000000000… is beyond ±1000000000");
    QTest::newRow("--picture: an X of 40 digits against G0 Y1") << "G0 X1" + QByteArray(39, '0')
                    + "\n" << y1 << picture << 1 << QByteArray();
    QTest::newRow("--motion: X near 1e308 against X near -1e308")
            << plus308 << minus308 << motion << 1 << QByteArray("text not interpreted");
    QTest::newRow("--summary: X near 1e308 against X near -1e308")
            << plus308 << minus308 << summary << 0 << QByteArray("is beyond ±1000000000");
    QTest::newRow("--motion: X1e13 against X-1e13")
            << QByteArray("G0 X10000000000000\n") << QByteArray("G0 X-10000000000000\n") << motion
            << 1 << QByteArray("X10000000000000 -> X-10000000000000");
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
    const Run r = run(arguments
                      + QStringList {write(QStringLiteral("bounded1.nc"), text1),
                                     write(QStringLiteral("bounded2.nc"), text2)});
    QCOMPARE(r.status, status);
    QVERIFY2(r.err.isEmpty(), r.err.constData());
    QVERIFY2(r.out.contains(says), r.out.left(2000).constData());
    if (arguments.contains(QStringLiteral("--picture")))
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("bounded.png"))).size() > 0);
}

QTEST_GUILESS_MAIN(TestMotionCli)
#include "tst_motioncli.moc"
