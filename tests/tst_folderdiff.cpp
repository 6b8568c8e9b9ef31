// velkor-diff -r as a user runs it on two folders: the real program, its output and exit status.
#include "commandrun.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A folder's files: path in the folder -> content. "@link:TARGET" makes a symbolic link,
// "@fifo" a named pipe, "@dir" an empty folder.
using Tree = QList<std::pair<QString, QByteArray>>;

using Run = CommandRun;

// Four blocks with CRLF ends. The texts that tests replace in it, such as "Z-1." or "N30 ", occur
// once each, so one replacement changes one block and the expected count is 1. Keep that so when
// changing the program.
const QByteArray kProgram = "N10 G90 G21\r\nN20 G1 X1. Y2. F800\r\nN30 G1 Z-1.\r\nN40 M30\r\n";

// Works on its own copy, so the constant stays as it is. All occurrences of the text are replaced;
// if there is none, the result equals the input and a row would compare two equal files.
QByteArray edited(QByteArray text, const QByteArray &from, const QByteArray &to)
{
    return text.replace(from, to);
}

} // namespace

// Each test writes folders below a temporary one, usually A and B, runs the program there and
// compares standard output, standard error and exit status with exact values. The status is 0 when
// nothing differs, 1 when something does, and 2 when something could not be compared or the
// command was refused.
class TestFolderDiff : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void comparesFolders_data();
    void comparesFolders();
    void jsonHasOneObjectPerFile();
    void manyFilesComeInOrder();
    void namesThatAreNotUtf8();
    void sameAnswerAsForThePair_data();
    void sameAnswerAsForThePair();
    void aPathTooLongIsSaidSo();
    void refusesWhatItCannotDo_data();
    void refusesWhatItCannotDo();

private:
    void make(const QString &folder, const Tree &tree);
    Run run(const QStringList &arguments);

    // Made anew for each data row, so files of one row cannot show up in the next.
    std::unique_ptr<QTemporaryDir> dir;
};

void TestFolderDiff::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void TestFolderDiff::cleanup()
{
#ifdef Q_OS_UNIX
    // Qt cannot take away a name that is not UTF-8.
    QProcess::execute(QStringLiteral("rm"), {"-rf", "--", dir->path()});
#endif
    // Where rm has run, the folder is already gone and this just frees the object; elsewhere the
    // object's destructor removes the folder.
    dir.reset();
}

void TestFolderDiff::make(const QString &folder, const Tree &tree)
{
    QDir root(dir->filePath(folder));
    // Creates the folder itself, so that it exists even for an empty tree.
    QVERIFY(root.mkpath(QStringLiteral(".")));
    for (const auto &[path, content] : tree) {
        const QString full = root.filePath(path);
        // Folders on the way to a file are made as needed: "sub/deeper/c.NC" needs two of them.
        QVERIFY(QDir().mkpath(QFileInfo(full).path()));
        if (content.startsWith("@link:")) {
            // Drops the six characters of "@link:". The rest becomes the link's target as written,
            // so a relative one such as "../a.nc" counts from the link's own folder, and the
            // target need not exist.
            QVERIFY(QFile::link(QString::fromUtf8(content.mid(6)), full));
        } else if (content == "@fifo") {
            // Qt has no call that makes a named pipe, so the system's command does it; exit status
            // 0 means it was made.
            QCOMPARE(QProcess::execute(QStringLiteral("mkfifo"), {full}), 0);
        } else {
            QFile file(full);
            // Opened without text mode, so the bytes, CRLF included, reach the disk unchanged on
            // each platform.
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(content), content.size());
        }
    }
}

Run TestFolderDiff::run(const QStringList &arguments)
{
    // The macro must expand to a string literal, since QStringLiteral takes nothing else. The
    // temporary folder is the working directory, so arguments and output can say "A/a.nc" without
    // its changing path.
    return runCommand(QStringLiteral(VELKOR_DIFF), arguments, dir->path());
}

void TestFolderDiff::comparesFolders_data()
{
    QTest::addColumn<Tree>("tree1");
    QTest::addColumn<Tree>("tree2");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err"); // what standard error holds, each line in turn

    // One block altered, which counts as changed; the text below has one block more, which counts
    // as only in B.
    const QByteArray moved = edited(kProgram, "Z-1.", "Z-1.5");
    const QByteArray longer = kProgram + "N50 M2\r\n";
    const Tree job {{"a.nc", kProgram}, {"sub/b.cnc", kProgram}, {"sub/deeper/c.NC", kProgram}};
    // Part of the expected messages, so its order and spacing must match what the program prints.
    // Adding a type to the program means adding it here.
    const QByteArray ncTypes
            = "*.nc, *.cnc, *.ngc, *.tap, *.gcode, *.gc, *.g, *.mpf, *.spf, *.eia, "
              "*.iso, *.ptp, *.min, *.ssb, *.h";

    QTest::newRow("a folder and its copy")
            << job << job << QStringList() << 0 << QByteArray("No differences: 3 files compared\n")
            << QByteArray();
    // The total counts pairs and single files apart: a.nc and sub/b.cnc make 2 of 2, while old.nc
    // and sub/new.nc appear only after the semicolon. The lines come in the order of the paths,
    // whichever folder a file is in.
    QTest::newRow("changed, longer, only in one")
            << Tree {{"a.nc", kProgram}, {"sub/b.cnc", kProgram}, {"old.nc", kProgram}}
            << Tree {{"a.nc", moved}, {"sub/b.cnc", longer}, {"sub/new.nc", kProgram}}
            << QStringList() << 1
            << QByteArray("a.nc: 1 difference (1 changed)\n"
                          "old.nc: only in A\n"
                          "sub/b.cnc: 1 difference (1 only in B)\n"
                          "sub/new.nc: only in B\n"
                          "Total: 2 of 2 files differ, 2 differences (1 changed, 1 only in B); "
                          "1 file only in A, 1 only in B\n")
            << QByteArray();
    // Each file needs a different option to come out equal: X1. against X1.000 needs the values,
    // N30 against N35 needs the block numbers ignored. A result of 0 shows that both options reach
    // both files.
    QTest::newRow("comparison options apply to every file")
            << Tree {{"a.nc", kProgram}, {"b.nc", kProgram}}
            << Tree {{"a.nc", edited(kProgram, "X1.", "X1.000")},
                     {"b.nc", edited(kProgram, "N30 ", "N35 ")}}
            << QStringList {"--numbers-by-value", "--ignore-block-numbers"} << 0
            << QByteArray("No differences: 2 files compared\n") << QByteArray();
    QTest::newRow("letter case counts when asked")
            << Tree {{"a.nc", kProgram}} << Tree {{"a.nc", edited(kProgram, "X1.", "x1.")}}
            << QStringList {"--case-sensitive"} << 1
            << QByteArray("a.nc: 1 difference (1 changed)\n"
                          "Total: 1 of 1 files differ, 1 difference (1 changed)\n")
            << QByteArray();
    // b.Cnc matches *.cnc whatever its letter case, and c.nc.bak does not match, because the
    // pattern has to fit the end of the name. The two files left out are equal in both folders and
    // so go unmentioned.
    QTest::newRow("only NC files by default, any letter case; other files the same")
            << Tree {{"a.txt", "x"}, {"b.Cnc", kProgram}, {"c.nc.bak", "x"}}
            << Tree {{"a.txt", "x"}, {"b.Cnc", kProgram}, {"c.nc.bak", "x"}} << QStringList() << 0
            << QByteArray("No differences: 1 file compared\n") << QByteArray();
    // Four of the eight files differ, a.ngc, b.gcode, c.TAP and h.g; the other four show up only
    // in the figure 8, which proves that they were compared too.
    QTest::newRow("the NC types that CAM systems and controls write by default")
            << Tree {{"a.ngc", kProgram}, {"b.gcode", kProgram}, {"c.TAP", kProgram},
                     {"d.mpf", kProgram}, {"e.min", kProgram},   {"f.h", kProgram},
                     {"g.eia", kProgram}, {"h.g", kProgram}}
            << Tree {{"a.ngc", moved},    {"b.gcode", moved},  {"c.TAP", moved},
                     {"d.mpf", kProgram}, {"e.min", kProgram}, {"f.h", kProgram},
                     {"g.eia", kProgram}, {"h.g", moved}}
            << QStringList() << 1
            << QByteArray("a.ngc: 1 difference (1 changed)\n"
                          "b.gcode: 1 difference (1 changed)\n"
                          "c.TAP: 1 difference (1 changed)\n"
                          "h.g: 1 difference (1 changed)\n"
                          "Total: 4 of 8 files differ, 4 differences (4 changed)\n")
            << QByteArray();
    // The two other files are a.txt, whose content differs, and c.nc.bak, which is missing from B;
    // same.txt is equal and not counted. The status is 1 although the one compared program is
    // equal.
    QTest::newRow("other files that differ are counted, and the folders differ")
            << Tree {{"a.txt", "x"}, {"b.Cnc", kProgram}, {"c.nc.bak", "x"}, {"same.txt", "s"}}
            << Tree {{"a.txt", "y"}, {"b.Cnc", kProgram}, {"same.txt", "s"}} << QStringList() << 1
            << QByteArray("1 file compared, no differences; 2 other files differ, not compared "
                          "(see --include)\n")
            << QByteArray();
    // Both a.prg files have five bytes, so comparing sizes would call them equal; the content has
    // to be read.
    QTest::newRow("other files of the same size but other bytes")
            << Tree {{"a.nc", kProgram}, {"a.prg", "G1 X1"}}
            << Tree {{"a.nc", moved}, {"a.prg", "G1 X2"}} << QStringList() << 1
            << QByteArray("a.nc: 1 difference (1 changed)\n"
                          "Total: 1 of 1 files differ, 1 difference (1 changed); 1 other file "
                          "differs, not compared (see --include)\n")
            << QByteArray();
    QTest::newRow("no program, other files differ")
            << Tree {{"a.prg", kProgram}} << Tree {{"a.prg", moved}} << QStringList() << 1
            << "No programs compared: no files named " + ncTypes
                    + "; 1 other file differs, not compared (see --include)\n"
            << QByteArray();
    // With a pattern given, the differing a.txt is neither counted nor mentioned, and the status
    // is 0. Without one it would be reported as another file that differs.
    QTest::newRow("--include: only what it names counts")
            << Tree {{"a.nc", kProgram}, {"a.txt", "x"}}
            << Tree {{"a.nc", kProgram}, {"a.txt", "y"}} << QStringList {"--include", "*.nc"} << 0
            << QByteArray("No differences: 1 file compared\n") << QByteArray();
    // *.TAP takes a.tap, so letter case does not matter in patterns. A pattern with a slash is
    // matched against the path: sub/c.txt is taken and d.txt is not. b.nc differs but is left out,
    // because the patterns replace the default types.
    QTest::newRow("--include in place of the NC types, by name and by path")
            << Tree {{"a.tap", kProgram}, {"b.nc", kProgram}, {"sub/c.txt", "x"}, {"d.txt", "x"}}
            << Tree {{"a.tap", moved}, {"b.nc", moved}, {"sub/c.txt", "y"}, {"d.txt", "y"}}
            << QStringList {"--include", "*.TAP", "--include", "sub/*.txt"} << 1
            << QByteArray("a.tap: 1 difference (1 changed)\n"
                          "sub/c.txt: 1 difference (1 changed)\n"
                          "Total: 2 of 2 files differ, 2 differences (2 changed)\n")
            << QByteArray();
    // A name without an ending fits none of the default types and is compared here all the same.
    QTest::newRow("--all-files")
            << Tree {{"notes", "x"}, {"b.nc", kProgram}}
            << Tree {{"notes", "y"}, {"b.nc", kProgram}} << QStringList {"--all-files"} << 1
            << QByteArray("notes: 1 difference (1 changed)\n"
                          "Total: 1 of 2 files differ, 1 difference (1 changed)\n")
            << QByteArray();
    // Unlike the row above with no program, the files left out are equal, so the message begins
    // with "No differences" and the status is 0.
    QTest::newRow("no file to compare says why")
            << Tree {{"a.prg", kProgram}} << Tree {{"a.prg", kProgram}} << QStringList() << 0
            << "No differences: no files named " + ncTypes + " (see --include)\n"
            << QByteArray();
#ifdef Q_OS_UNIX
    // Reading a pipe that nobody writes to would wait for ever, so this also checks that the
    // program does not hang. Status 2 outranks the 1 that the difference in a.nc would give.
    // pipe.nc is not among the 2 files of the total but counted as not compared.
    QTest::newRow("a file that cannot be read is named and counted, the others compared")
            << Tree {{"a.nc", kProgram}, {"b.nc", kProgram}, {"pipe.nc", "@fifo"}}
            << Tree {{"a.nc", moved}, {"b.nc", kProgram}, {"pipe.nc", kProgram}} << QStringList()
            << 2
            << QByteArray("a.nc: 1 difference (1 changed)\n"
                          "Total: 1 of 2 files differ, 1 difference (1 changed); 1 not compared\n")
            << QByteArray("velkor-diff: A/pipe.nc: It is not a regular file.\n");
    // sub/same.nc is read through its link and makes the second compared pair. The broken link,
    // out.nc and outdir are the 3 not compared. As A's out.nc is not followed, B's file of that
    // name has no partner and is listed as only in B.
    QTest::newRow("links inside are followed, links out are not")
            << Tree {{"a.nc", kProgram},
                     {"sub/same.nc", "@link:../a.nc"},
                     {"broken.nc", "@link:nothing.nc"},
                     {"out.nc", "@link:/etc/passwd"},
                     {"outdir", "@link:/"}}
            << Tree {{"a.nc", kProgram}, {"sub/same.nc", kProgram}, {"out.nc", kProgram}}
            << QStringList() << 2
            << QByteArray("out.nc: only in B\n"
                          "Total: 0 of 2 files differ; 1 file only in B; 3 not compared\n")
            << QByteArray("velkor-diff: A/broken.nc: A symbolic link to nothing, or to itself.\n"
                          "velkor-diff: A/out.nc: A symbolic link out of A, not followed.\n"
                          "velkor-diff: A/outdir: A symbolic link out of A, not followed.\n");
    // The link in sub points back to the top folder. It is reported for both sides on standard
    // error, yet the status stays 0 and nothing counts as not compared: what lies behind it is
    // compared under its own path.
    QTest::newRow("a loop of links is found and not followed")
            << Tree {{"a.nc", kProgram}, {"sub/up", "@link:.."}}
            << Tree {{"a.nc", kProgram}, {"sub/up", "@link:.."}} << QStringList() << 0
            << QByteArray("No differences: 1 file compared\n")
            << QByteArray(
                       "velkor-diff: A/sub/up: A link back to a folder it is in, not followed.\n"
                       "velkor-diff: B/sub/up: A link back to a folder it is in, not followed.\n");
#endif
    // A folder and a file of one name are no pair, so no file is compared, which gives 0 of 0, and
    // both are listed as being on one side only.
    QTest::newRow("a folder where the other has a file")
            << Tree {{"x.nc/a.nc", kProgram}} << Tree {{"x.nc", kProgram}} << QStringList() << 1
            << QByteArray("x.nc: only in B\nx.nc/a.nc: only in A\n"
                          "Total: 0 of 0 files differ; 1 file only in A, 1 only in B\n")
            << QByteArray();
    QTest::newRow("--motion: the same motion written another way is no difference")
            << Tree {{"a.nc", kProgram}, {"b.nc", kProgram}}
            << Tree {{"a.nc", edited(kProgram, "G1 X1. Y2.", "G01 X1.000 Y2.")},
                     {"b.nc", edited(kProgram, "Z-1.", "Z-1.5")}}
            << QStringList {"--motion"} << 1
            << QByteArray("b.nc: 1 difference (1 changed)\n"
                          "Total: 1 of 2 files differ, 1 difference (1 changed)\n")
            << QByteArray();
    // Z goes from -1 to -1.5, hence 0.5 mm deeper. The count of 4 covers more figures than the two
    // lines of words below it, and the total counts figures where the other modes count
    // differences.
    QTest::newRow("--summary: the figures that differ, in words, under each file")
            << Tree {{"a.nc", kProgram}, {"b.nc", kProgram}}
            << Tree {{"a.nc", edited(kProgram, "G1 X1. Y2.", "G01 X1.000 Y2.")},
                     {"b.nc", edited(kProgram, "Z-1.", "Z-1.5")}}
            << QStringList {"--summary"} << 1
            << QByteArray("b.nc: 4 figures differ\n"
                          "  cuts 0.5 mm deeper (Z min -1.000 → -1.500, line 3 / 3)\n"
                          "  path moves at most 0.500 mm (lines 3 / 3)\n"
                          "Total: 1 of 2 files differ, 4 figures in all\n")
            << QByteArray();
    QTest::newRow("--summary: no figure differs")
            << Tree {{"a.nc", kProgram}}
            << Tree {{"a.nc", edited(kProgram, "G1 X1. Y2.", "G01 X1.000 Y2.")}}
            << QStringList {"--summary"} << 0 << QByteArray("No differences: 1 file compared\n")
            << QByteArray();
    // A file on one side is given as folder, colon, name. Equal files are not mentioned, and there
    // is no total line.
    QTest::newRow("-q says it as diff -rq does")
            << Tree {{"a.nc", kProgram}, {"sub/old.nc", kProgram}, {"same.nc", kProgram}}
            << Tree {{"a.nc", moved}, {"same.nc", kProgram}} << QStringList {"-q"} << 1
            << QByteArray("Files A/a.nc and B/a.nc differ\nOnly in A/sub: old.nc\n")
            << QByteArray();
    // The folder names stand among the options here, and comparesFolders() then adds none of its
    // own. Whatever slashes were typed, the output has a single one.
    QTest::newRow("folder names with a slash at the end")
            << Tree {{"a.nc", kProgram}} << Tree {{"a.nc", moved}}
            << QStringList {"-q", "A/", "B//"} << 1
            << QByteArray("Files A/a.nc and B/a.nc differ\n") << QByteArray();
}

void TestFolderDiff::comparesFolders()
{
    QFETCH(Tree, tree1);
    QFETCH(Tree, tree2);
    QFETCH(QStringList, options);
    QFETCH(int, status);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);

    make(QStringLiteral("A"), tree1);
    make(QStringLiteral("B"), tree2);
    QStringList arguments = QStringList {"-r"} + options;
    // The row that gives its own folder names is recognised by "A/"; for the others the two names
    // come last.
    if (!options.contains(QLatin1String("A/")))
        arguments += QStringList {"A", "B"};
    const Run r = run(arguments);
    // The texts are compared before the status, so a failing row shows what was printed and not
    // just a number.
    QCOMPARE(r.out, out);
    QCOMPARE(r.err, err);
    QCOMPARE(r.status, status);
}

void TestFolderDiff::jsonHasOneObjectPerFile()
{
    make(QStringLiteral("A"),
         {{"a.nc", kProgram}, {"b.nc", kProgram}, {"old.nc", kProgram}, {"notes.txt", "x"}});
    make(QStringLiteral("B"),
         {{"a.nc", edited(kProgram, "Z-1.", "Z-1.5")}, {"b.nc", kProgram}, {"notes.txt", "y"}});
    // The tolerance is far below the 0.5 change in Z, so the difference remains; it is given so
    // that the options in the report have a value to check.
    const Run r = run({"-r", "--json", "--tolerance", "Z=0.001", "A", "B"});
    QCOMPARE(r.status, 1);
    QJsonParseError error;
    const QJsonObject report = QJsonDocument::fromJson(r.out, &error).object();
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
    QCOMPARE(report["schema"].toInt(), 1);
    const QJsonArray files = report["files"].toArray();
    // a.nc, b.nc and old.nc. notes.txt differs but is no NC file, so it has no object here and is
    // counted only in the total.
    QCOMPARE(files.size(), 3);

    // A compared pair has the single-file report's fields, as velkor-diff --json gives them.
    const QJsonObject a = files[0].toObject();
    QCOMPARE(a["file1"].toString(), "A/a.nc");
    QCOMPARE(a["summary"]["differences"].toInt(), 1);
    QCOMPARE(a["summary"]["options"]["tolerances"]["Z"].toDouble(), 0.001);
    // From Z-1. to Z-1.5 is 0.5.
    QCOMPARE(a["differences"][0]["words"][0]["difference"].toDouble(), 0.5);
    // Each mode has its own report layout, so the folder's answer is checked against the single
    // pair's in all three.
    for (const QStringList &mode :
         {QStringList(), QStringList {"--motion"}, QStringList {"--summary"}}) {
        const QStringList options = QStringList {"--json", "--tolerance", "Z=0.001"} + mode;
        const QJsonArray reports
                = QJsonDocument::fromJson(
                          run(QStringList {"-r"} + options + QStringList {"A", "B"}).out)
                          .object()["files"]
                          .toArray();
        // Stops before the third object: old.nc is only in A, so there is no pair to run by
        // itself.
        for (int pair = 0; pair < 2; ++pair) {
            QJsonObject object = reports[pair].toObject();
            // The file names come from the folder report itself. They are relative to the
            // temporary folder, where the program runs, so they can be passed on as they are.
            const Run single = run(
                    options + QStringList {object["file1"].toString(), object["file2"].toString()});
            QJsonObject expected = QJsonDocument::fromJson(single.out).object();
            // A summary names its files in its programs; the folder report names them as it
            // names every file.
            if (mode.contains("--summary")) {
                // take() also removes the field, so that what is left can be compared whole with
                // the single report, which has no such fields at its top level.
                QCOMPARE(object.take("file1"), expected["programs"][0]["file"]);
                QCOMPARE(object.take("file2"), expected["programs"][1]["file"]);
            }
            QCOMPARE(object, expected);
        }
    }

    QCOMPARE(files[1].toObject()["summary"].toObject()["differences"].toInt(), 0);
    QCOMPARE(files[1].toObject()["file2"].toString(), "B/b.nc");
    QCOMPARE(files[2].toObject()["only_in"].toInt(), 1);
    QVERIFY(files[2].toObject()["file2"].isNull());
    const QJsonObject total = report["total"].toObject();
    QCOMPARE(total["files_compared"].toInt(), 2);
    QCOMPARE(total["files_different"].toInt(), 1);
    QCOMPARE(total["files_only_in_1"].toInt(), 1);
    // This is notes.txt, which differs between the folders.
    QCOMPARE(total["files_left_out_different"].toInt(), 1);
    QCOMPARE(total["changed"].toInt(), 1);
}

// The work is shared over the cores; what is printed keeps the order of the paths.
void TestFolderDiff::manyFilesComeInOrder()
{
    Tree tree1, tree2;
    QList<QByteArray> expected;
    for (int i = 0; i < 300; ++i) {
        // Number 13 becomes p6/prog013.nc. Neighbouring numbers fall into different folders, so
        // the order in which files are made is not the order of their paths. The three digits make
        // order by bytes and order by number the same within a folder.
        const QString name
                = QStringLiteral("p%1/prog%2.nc").arg(i % 7).arg(i, 3, 10, QLatin1Char('0'));
        // Between 1 and 40 copies of the program, so files take different times to compare, and
        // printing them as they finish would show as a wrong order.
        QByteArray program = kProgram.repeated(1 + i % 40);
        tree1.append({name, program});
        // True for 3, 13 and so on up to 293, which is 30 files.
        if (i % 10 == 3) {
            // Changes the first block number only; in a repeated program the other copies keep
            // N10, so there is one difference per file.
            program.replace(0, 3, "N11");
            expected += name.toUtf8() + ": 1 difference (1 changed)";
        }
        tree2.append({name, program});
    }
    make(QStringLiteral("A"), tree1);
    make(QStringLiteral("B"), tree2);
    const Run r = run({"-r", "A", "B"});
    QCOMPARE(r.status, 1);
    QList<QByteArray> lines = r.out.split('\n');
    // The output ends with a line end, so splitting leaves an empty last item; the total is the
    // item before it.
    QCOMPARE(lines.takeLast(), QByteArray());
    QCOMPARE(lines.takeLast(), "Total: 30 of 300 files differ, 30 differences (30 changed)");
    // The expected lines were collected in the order of the numbers and have to be put in the
    // order of the paths.
    std::sort(expected.begin(), expected.end());
    QCOMPARE(lines, expected);
    QVERIFY(r.err.isEmpty()); // no progress where standard error is not a terminal
}

// Names of other bytes than UTF-8, which Qt's own listing leaves out, are compared all the same.
void TestFolderDiff::namesThatAreNotUtf8()
{
#ifndef Q_OS_UNIX
    QSKIP("only Unix names are bytes");
#endif
    make(QStringLiteral("A"), {{"a.nc", kProgram}});
    make(QStringLiteral("B"), {{"a.nc", kProgram}});
    // The shell makes these names because a QString cannot carry such a byte to the file system.
    // The inner printf turns \377 and \376 into the bytes FF and FE, which never occur in UTF-8.
    // The doubled backslashes are for C++; printf sees single ones.
    const QString script
            = QStringLiteral("cd '%1' && printf 'G1 X1\\r\\n' >\"A/$(printf 'bad\\377.nc')\" && "
                             "printf 'G1 X2\\r\\n' >\"B/$(printf 'bad\\377.nc')\" && mkdir "
                             "\"A/$(printf 'sub\\376')\"");
    QCOMPARE(QProcess::execute(QStringLiteral("sh"), {"-c", script.arg(dir->path())}), 0);
    const Run r = run({"-r", "A", "B"});
    // Each odd byte is printed as the replacement character, so the output itself stays valid
    // UTF-8. The two files compared are a.nc and the one with the odd name.
    QCOMPARE(r.out,
             "bad\uFFFD.nc: 1 difference (1 changed)\n"
             "Total: 1 of 2 files differ, 1 difference (1 changed); 1 not compared\n");
    QCOMPARE(r.err, "velkor-diff: A/sub\uFFFD: A folder whose name is not UTF-8, not compared.\n");
    // The folder that was not compared decides the status: 2, not the 1 for the difference.
    QCOMPARE(r.status, 2);
}

void TestFolderDiff::sameAnswerAsForThePair_data()
{
    QTest::addColumn<QByteArray>("text1");
    QTest::addColumn<QByteArray>("text2");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("differences");

    // A line of UTF-8, and two lines on a byte of Windows-1252: the file is not UTF-8 as a whole.
    const QByteArray mixed = "G0 X1 (caf\xC3\xA9)\r\nG1 X2\r\nG1 X3 (\xE9)\r\n";
    // Differs from the text above in the last line only, where the same letter takes two bytes, C3
    // A9, in place of the single byte E9.
    const QByteArray utf8 = "G0 X1 (caf\xC3\xA9)\r\nG1 X2\r\nG1 X3 (\xC3\xA9)\r\n";
    // The first lines are equal and the last ones differ by the comment, so 1 is right. Reading
    // the first line differently on the two sides would make it 2.
    QTest::newRow("a Windows-1252 byte two lines after a UTF-8 line")
            << mixed << QByteArray("G0 X1 (caf\xC3\xA9)\r\nG1 X2\r\nG1 X3\r\n") << QStringList()
            << 1;
    // The odd byte is the same on both sides; the one difference is X2 against X2.5.
    QTest::newRow("the same, by motion")
            << mixed << QByteArray("G0 X1 (caf\xC3\xA9)\r\nG1 X2.5\r\nG1 X3 (\xE9)\r\n")
            << QStringList {"--motion"} << 1;
    // For 0 differences the first line has to be read as UTF-8 and the last as Windows-1252 within
    // one file. One encoding for the whole of it would garble one of the two lines.
    QTest::newRow("the same text in Windows-1252 and in UTF-8")
            << mixed << utf8 << QStringList() << 0;
}

// -r gives each pair the answer velkor-diff gives the two files by themselves.
void TestFolderDiff::sameAnswerAsForThePair()
{
    QFETCH(QByteArray, text1);
    QFETCH(QByteArray, text2);
    QFETCH(QStringList, options);
    QFETCH(int, differences);
    make(QStringLiteral("A"), {{"p.nc", text1}});
    make(QStringLiteral("B"), {{"p.nc", text2}});
    const Run folders = run(QStringList {"-r", "--json"} + options + QStringList {"A", "B"});
    const Run pair = run(QStringList {"--json"} + options + QStringList {"A/p.nc", "B/p.nc"});
    QCOMPARE(folders.status, pair.status);
    const QJsonObject inFolder = QJsonDocument::fromJson(folders.out)
                                         .object()
                                         .value("files")
                                         .toArray()
                                         .first()
                                         .toObject();
    const QJsonObject alone = QJsonDocument::fromJson(pair.out).object();
    // Comparing the two reports alone would also pass if both were wrong in the same way, so the
    // number is checked as well.
    QCOMPARE(alone.value("differences").toArray().size(), differences);
    // Whole objects are compared, file names included. That works because the single run was given
    // the same relative paths that -r builds.
    QCOMPARE(inFolder, alone);
}

void TestFolderDiff::aPathTooLongIsSaidSo()
{
#ifndef Q_OS_UNIX
    QSKIP("a Unix path's limit");
#endif
    // Twenty-five folders of 200 letters: longer than any path the system opens whole. The shell
    // makes them one at a time.
    const QString script = QStringLiteral(
            "cd '%1' && d=$(head -c 200 /dev/zero | tr '\\0' a) && for s in A B; do (cd $s && "
            "for i in $(seq 25); do mkdir $d && cd -P $d || exit 1; done && printf 'G1 X1\\r\\n' "
            ">p.nc) || exit 1; done");
    // Equal on both sides, so the status of 2 can come only from the deep folders.
    make(QStringLiteral("A"), {{"a.nc", kProgram}});
    make(QStringLiteral("B"), {{"a.nc", kProgram}});
    QCOMPARE(QProcess::execute(QStringLiteral("sh"), {"-c", script.arg(dir->path())}), 0);
    const Run r = run({"-r", "A", "B"});
    QCOMPARE(r.status, 2);
    const QList<QByteArray> errors = r.err.split('\n');
    QCOMPARE(errors.size(), 3); // one for each folder, then the end of the last line
    for (const QByteArray &line : errors.first(2)) {
        // Only the end of the line is compared, since a very long path stands before it; a failure
        // likewise prints just the last 120 bytes.
        QVERIFY2(line.endsWith(": File name too long: the folder cannot be read."),
                 line.right(120).constData());
    }
}

void TestFolderDiff::refusesWhatItCannotDo_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("err");

    // A/a.nc is the one file that refusesWhatItCannotDo() makes. Folder C in the next row is never
    // made.
    QTest::newRow("a file for a folder") << QStringList {"-r", "A", "A/a.nc"}
                                         << QByteArray("velkor-diff: A/a.nc: Not a folder.\n");
    QTest::newRow("no such folder")
            << QStringList {"-r", "A", "C"} << QByteArray("velkor-diff: C: No such folder.\n");
    QTest::newRow("one folder") << QStringList {
            "-r",
            "A"} << QByteArray("velkor-diff: -r compares two folders: DIR1 and DIR2 are needed\n");
    // Two files that would compare as equal without the option, so the refusal is due to --include
    // alone.
    QTest::newRow("--include without -r")
            << QStringList {"--include", "*.tap", "A/a.nc", "A/a.nc"}
            << QByteArray("velkor-diff: --include chooses the files of -r, which is not given\n");
    // Here and in the rows below the folder is given twice: A against A is a valid comparison,
    // which leaves the combination of options as the reason for refusing.
    QTest::newRow("--all-files with --include")
            << QStringList {"-r", "--all-files", "--include", "*.tap", "A", "A"}
            << QByteArray("velkor-diff: --all-files takes every file; it cannot be combined with "
                          "--include\n");
    QTest::newRow("--blocks")
            << QStringList {"-r", "--blocks", "A", "A"}
            << QByteArray("velkor-diff: --blocks writes one pair's report and cannot be combined "
                          "with -r\n");
    QTest::newRow("--picture")
            << QStringList {"-r", "--picture", "a.png", "A", "A"}
            << QByteArray(
                       "velkor-diff: --picture draws one pair of programs and cannot be combined "
                       "with -r\n");
}

void TestFolderDiff::refusesWhatItCannotDo()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, err);
    make(QStringLiteral("A"), {{"a.nc", kProgram}});
    const Run r = run(arguments);
    QCOMPARE(r.err, err);
    // A refusal prints nothing on standard output, so a script that reads it never takes the
    // message for a result.
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(r.status, 2);
}

// The tests start the real program as a separate process; this one holds just the test object and
// the event loop's application.
QTEST_MAIN(TestFolderDiff)
#include "tst_folderdiff.moc"
