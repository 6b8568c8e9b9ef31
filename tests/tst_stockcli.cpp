// velkor-diff --stock as scripts use it: the report, the JSON, the picture, exit status, and
// the messages for what it cannot take.
#include "commandrun.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A slot 40 long with a 6 mm cutter, 1 deep; the second 0.4 deeper over its first half and
// stopping short of its end.
const QByteArray kOld = "(T1 D=6 CR=0 - flat end mill)\nG21 G90\nT1 M6\nS8000 M3\nG0 X0 Y0 Z5\n"
                        "G1 Z-1 F300\nG1 X40\nG0 Z5\nM30\n";
const QByteArray kNew = "(T1 D=6 CR=0 - flat end mill)\nG21 G90\nT1 M6\nS8000 M3\nG0 X0 Y0 Z5\n"
                        "G1 Z-1.4 F300\nG1 X20\nG1 Z-1\nG1 X35\nG0 Z5\nM30\n";
// kOld with the rapid back up forgotten: it runs through the stock.
const QByteArray kRapid = "(T1 D=6 CR=0 - flat end mill)\nG21 G90\nT1 M6\nS8000 M3\nG0 X0 Y0 Z5\n"
                          "G1 Z-1 F300\nG1 X40\nG0 X40 Y20\nG0 Z5\nM30\n";
// Has no tool comment, so nothing in the program gives T1 a size and the default must step in.
const QByteArray kNoSize = "G21 G90\nT1 M6\nG0 X0 Y0 Z5\nG1 Z-1 F300\nG1 X40\nM30\n";

} // namespace

// Runs the built program as a separate process and checks its exit status, standard output and
// standard error. The status is 0 for no difference, 1 for a difference and 2 for input it cannot
// take.
class TestStockCli : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void status_data();
    void status();
    void report();
    void json();
    void mirrored();
    void picture_data();
    void picture();

private:
    // The command works in the temporary folder, so tests can pass bare file names, and pictures
    // it makes land there too.
    CommandRun run(const QStringList &arguments)
    {
        return runCommand(QStringLiteral(VELKOR_DIFF), arguments, dir.path());
    }
    // A failed check here returns from this helper alone, not from its caller. The file is closed
    // when f goes out of scope, so its bytes are on disk before a command reads them.
    void write(const QString &name, const QByteArray &text)
    {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // Shared by all tests of the run. The input files are written once at the start, and a test
    // that writes more should use a name of its own.
    QTemporaryDir dir;
};

void TestStockCli::initTestCase()
{
    QVERIFY(dir.isValid());
    write("old.nc", kOld);
    write("new.nc", kNew);
    write("rapid.nc", kRapid);
    write("nosize.nc", kNoSize);
    write("tools.tbl", "T1 P1 D8.0 Z+0 ;ball\n");
    // A bull tool needs a corner radius and this line gives none, which makes the table invalid.
    write("bad.tbl", "T1 P1 D8.0 ;bull\n");
}

void TestStockCli::status_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("err"); // a part of the one line on standard error, or empty
    QTest::newRow("a program against itself")
            << QStringList {"--stock", "old.nc", "old.nc"} << 0 << "";
    QTest::newRow("one program") << QStringList {"--stock", "old.nc"} << 0 << "";
    QTest::newRow("the two differ") << QStringList {"--stock", "old.nc", "new.nc"} << 1 << "";
    // The box keeps to the first half of the slot, where the depths differ by 0.4, under the
    // tolerance of 0.5. It has to leave out the uncut end, where the difference is the full 1 mm.
    QTest::newRow("within a tolerance given")
            << QStringList {"--stock", "--stock-tolerance",
                            "0.5",     "--stock=X5:15,Y-4:4,Z-3:0",
                            "old.nc",  "new.nc"}
            << 0 << "";
    QTest::newRow("a file that is not there")
            << QStringList {"--stock", "old.nc", "none.nc"} << 2 << "none.nc";
    QTest::newRow("a box of the wrong form")
            << QStringList {"--stock=X10:0", "old.nc"} << 2 << "least value first";
    // The numbers are well formed and in order, so this must be refused for its size and not for
    // its form.
    QTest::newRow("a box past any machine")
            << QStringList {"--stock", "X0:1e30", "old.nc"} << 2 << "--stock takes a box";
    QTest::newRow("a resolution of nothing")
            << QStringList {"--stock", "--stock-resolution", "0", "old.nc"} << 2
            << "--stock-resolution takes";
    // Over a stock of 46 by 6 mm this asks for 460000 by 60000 cells. The program uses coarser
    // ones and says so, and the status stays 0 because the request was still answered.
    QTest::newRow("a billion cells asked: coarser, said")
            << QStringList {"--stock", "--stock-resolution", "0.0001", "old.nc"} << 0
            << "more than the 16777216";
    // Half of the 1 mm tool is 0.5, less than the 0.6 cell, so a cut could slip between cell
    // centres. It is a warning only: the comparison still runs and ends with 1.
    QTest::newRow("cells wider than half the tool: said")
            << QStringList {"--stock", "--tool", "T1=flat:1", "--stock-resolution",
                            "0.6",     "old.nc", "new.nc"}
            << 1 << "may pass between the cells' centres";
    QTest::newRow("a tool of no shape")
            << QStringList {"--stock", "--tool", "T1=drill:6", "old.nc"} << 2 << "--tool takes";
    QTest::newRow("a tool option without --stock")
            << QStringList {"--tool", "T1=flat:6", "old.nc", "new.nc"} << 2 << "needs --stock";
    QTest::newRow("a tool table that cannot be read")
            << QStringList {"--stock", "--tool-table", "none.tbl", "old.nc"} << 2 << "none.tbl";
    QTest::newRow("a tool table with a bull of no corner")
            << QStringList {"--stock", "--tool-table", "bad.tbl", "old.nc"} << 2 << "line 1: T1";
    // A missing size is not an error, but the guess must be announced on standard error.
    QTest::newRow("no size: the default, said")
            << QStringList {"--stock", "nosize.nc"} << 0 << "T1 has no size";
    QTest::newRow("--stock with --motion")
            << QStringList {"--stock", "--motion", "old.nc", "new.nc"} << 2
            << "cannot be combined with --motion";
    QTest::newRow("--stock with --picture")
            << QStringList {"--stock", "--picture", "p.png", "old.nc", "new.nc"} << 2
            << "--stock-picture draws the stock";
}

void TestStockCli::status()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, err);
    const CommandRun r = run(arguments);
    // Shows the program's own error text when the status is wrong, which a plain comparison would
    // not.
    QVERIFY2(r.status == status, r.err.constData());
    // An empty column means standard error must be empty, so an unexpected warning fails the row.
    if (err.isEmpty())
        QVERIFY2(r.err.isEmpty(), r.err.constData());
    else
        QVERIFY2(r.err.contains(err.toUtf8()), r.err.constData());
    // Status 0 and 1 both promise a report on standard output. For 2 nothing is asked of it.
    if (status < 2)
        QVERIFY(r.out.startsWith("Stock "));
}

void TestStockCli::report()
{
    const CommandRun r = run({"--stock", "--stock-resolution", "0.05", "old.nc", "new.nc"});
    QCOMPARE(r.status, 1);
    const QList<QByteArray> lines = r.out.split('\n');
    // The length is the path of 40 plus the cutter's radius of 3 at either end, and the width is
    // its diameter of 6.
    QCOMPARE(lines.value(0),
             "Stock 46.000 x 6.000 x 3.000 mm, cells 0.050 mm; tools: T1 flat 6 mm "
             "(comment)");
    // The slot covers 40 x 6 plus a full circle of radius 3, about 268.27 mm², and is 1 deep. The
    // decimals are left open because the volume is summed from cells.
    QVERIFY2(lines.value(1).startsWith("removed: 268.") && lines.value(1).contains(" mm³ → "),
             lines.value(1).constData());
    // Deeper by 0.4 over the first half, the lines that cut it last in each.
    QVERIFY2(lines.value(2).startsWith("new.nc cuts deeper over ")
                     && lines.value(2).contains("at most 0.400 mm")
                     && lines.value(2).contains("(line 6 / 6)"),
             lines.value(2).constData());
    // Leaves the last 5 and the end's round uncut: the full 1 mm, cut by old's line 7 only.
    QVERIFY2(lines.value(3).startsWith("new.nc leaves more over ")
                     && lines.value(3).contains("at most 1.000 mm")
                     && lines.value(3).contains("(line 7 / -)"),
             lines.value(3).constData());
    QCOMPARE(lines.value(4), "no rapid goes into the stock");

    const CommandRun gouge = run({"--stock", "old.nc", "rapid.nc"});
    QVERIFY2(gouge.out.contains("rapid.nc: a rapid goes into the stock over ")
                     && gouge.out.contains("the first at line 8"),
             gouge.out.constData());

    // The tool table's ball, then an option before it.
    QVERIFY(run({"--stock", "--tool-table", "tools.tbl", "old.nc"})
                    .out.contains("tools: T1 ball 8 mm (tool table)"));
    QVERIFY(run({"--stock", "--tool-table", "tools.tbl", "--tool", "T1=v:90:0.2", "old.nc"})
                    .out.contains("tools: T1 v 90° flat 0.2 (option)"));
}

void TestStockCli::json()
{
    const CommandRun r
            = run({"--stock", "--json", "--stock-resolution", "0.05", "old.nc", "new.nc"});
    QCOMPARE(r.status, 1);
    const QJsonObject root = QJsonDocument::fromJson(r.out).object();
    QCOMPARE(root.value("schema").toInt(), 1);
    const QJsonObject stock = root.value("stock").toObject();
    QCOMPARE(stock.value("unit").toString(), "mm");
    QCOMPARE(stock.value("cell").toDouble(), 0.05);
    // The top of the stock lies at Z0, so depths come out as negative Z values.
    QCOMPARE(stock.value("box").toObject().value("Z").toObject().value("max").toDouble(), 0.0);
    const QJsonObject tool = stock.value("tools").toArray().at(0).toObject();
    QCOMPARE(tool.value("tool").toString(), "T1");
    QCOMPARE(tool.value("shape").toString(), "flat");
    QCOMPARE(tool.value("diameter").toDouble(), 6.0);
    QCOMPARE(tool.value("from").toString(), "comment");
    // A flat tool has no angle. The key is there with null, so that scripts can tell it from a
    // real zero.
    QVERIFY(tool.value("angle").isNull());
    const QJsonArray programs = stock.value("programs").toArray();
    QCOMPARE(programs.size(), 2);
    QCOMPARE(programs.at(1).toObject().value("deepest").toObject().value("z").toDouble(), -1.4);
    QCOMPARE(programs.at(1).toObject().value("deepest").toObject().value("line").toInt(), 6);
    QCOMPARE(programs.at(0).toObject().value("rapid_gouges").toObject().value("cells").toInt(), 0);
    // With no gouge there is no first line, and that too is null and not 0.
    QVERIFY(programs.at(0)
                    .toObject()
                    .value("rapid_gouges")
                    .toObject()
                    .value("first_line")
                    .isNull());
    const QJsonObject d = stock.value("difference").toObject();
    QCOMPARE(d.value("deeper").toObject().value("depth").toDouble(), 0.4);
    QCOMPARE(d.value("shallower").toObject().value("line1").toInt(), 7);
    // The second program does not cut there at all, which the text report shows as a dash.
    QVERIFY(d.value("shallower").toObject().value("line2").isNull());
    // Positive when the second program removes more: the figure is the second volume minus the
    // first.
    const double change = d.value("removed_volume_change").toDouble();
    QCOMPARE(change,
             programs.at(1).toObject().value("removed_volume").toDouble()
                     - programs.at(0).toObject().value("removed_volume").toDouble());
}

// new old reads as old new with deeper and shallower swapped, figure for figure.
void TestStockCli::mirrored()
{
    // No resolution is given, so the program picks the cell size itself. The comparisons of box
    // and cell below make sure the order of the files has no say in it.
    const auto stockOf = [&](const char *a, const char *b) {
        return QJsonDocument::fromJson(run({"--stock", "--json", a, b}).out)
                .object()
                .value("stock")
                .toObject();
    };
    const QJsonObject ab = stockOf("old.nc", "new.nc"), ba = stockOf("new.nc", "old.nc");
    QCOMPARE(ab.value("box"), ba.value("box"));
    QCOMPARE(ab.value("cell"), ba.value("cell"));
    const QJsonObject dab = ab.value("difference").toObject(),
                      dba = ba.value("difference").toObject();
    for (const auto &[x, y] :
         {std::pair("deeper", "shallower"), std::pair("shallower", "deeper")}) {
        // Deeper in one order is paired with shallower in the other, since both describe the same
        // cells.
        QJsonObject one = dab.value(x).toObject(), other = dba.value(y).toObject();
        QCOMPARE(one.value("line1"), other.value("line2"));
        QCOMPARE(one.value("line2"), other.value("line1"));
        // The line numbers follow the order of the files and were compared crosswise above. With
        // them taken out, the rest must be equal as it stands.
        for (const char *key : {"line1", "line2"})
            one.remove(key), other.remove(key);
        QCOMPARE(one, other);
    }
    QCOMPARE(dab.value("removed_volume_change").toDouble(),
             -dba.value("removed_volume_change").toDouble());
}

void TestStockCli::picture_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("name");
    QTest::newRow("the difference, PNG") << QStringList {"old.nc", "new.nc"} << "d.png";
    QTest::newRow("the difference, SVG") << QStringList {"old.nc", "new.nc"} << "d.svg";
    QTest::newRow("one program's stock") << QStringList {"old.nc"} << "one.png";
}

void TestStockCli::picture()
{
    QFETCH(QStringList, files);
    QFETCH(QString, name);
    const CommandRun r = run(QStringList {"--stock", "--stock-picture", name} + files);
    if (name.endsWith(".svg") && r.err.contains("made without Qt SVG")) {
        // A build without Qt SVG says so, and makes no file.
        QCOMPARE(r.status, 2);
        QVERIFY(!QFile::exists(dir.filePath(name)));
        QSKIP("this build has no Qt SVG");
    }
    // Drawing a picture does not change the meaning of the status: two differing programs still
    // give 1, and a single one gives 0.
    QVERIFY2(r.status == (files.size() == 2 ? 1 : 0), r.err.constData());
    QFile file(dir.filePath(name));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    if (name.endsWith(".svg")) {
        // The label is looked for as text in the file, so the SVG must keep its words as text and
        // not as outlines.
        QVERIFY(bytes.contains("<svg") && bytes.contains("cuts deeper"));
        return;
    }
    const QImage image = QImage::fromData(bytes, "PNG");
    QCOMPARE(image.size(), QSize(1200, 900));
    // Where the second cuts deeper, orange; where it leaves more, purple; the rest grey.
    int orange = 0, purple = 0;
    // Steps of 2 both ways look at a quarter of the pixels, 600 x 450 or 270000 samples. The
    // thresholds below count samples, so a change of step means changing them as well.
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            const QColor c = image.pixelColor(x, y);
            orange += c.red() > 200 && c.blue() < 120;
            purple += c.blue() > 120 && c.red() < 140 && c.green() < 110;
        }
    }
    // Works in both directions: with two files there must be more than the threshold, with one
    // there must not. The purple threshold is lower because the uncut end is about 5 mm long
    // against 20 mm of deeper cut.
    QCOMPARE(orange > 1000, files.size() == 2);
    QCOMPARE(purple > 200, files.size() == 2);
}

// The program under test has its own process and QImage needs no GUI application, so this runs
// without a display.
QTEST_GUILESS_MAIN(TestStockCli)
#include "tst_stockcli.moc"
