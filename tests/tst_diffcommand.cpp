// velkor-diff's own parts, reached without starting the program: what its arguments come to, and
// how two folders' files are paired.
#include "diffarguments.h"
#include "recursive.h"

#include <QtTest>

namespace {

// What a user's arguments asked for, in one line that a table row can state.
QString asked(const DiffArguments &a)
{
    // Both tables are indexed by the enum's integer value, so their order has to follow that of
    // the enumerators: a value added in the middle shifts each text after it, and one past the end
    // reads outside the array.
    static const char *const outputs[]
            = {"text", "json", "brief", "blocks", "blocks brief", "picture"};
    static const char *const modes[] = {"words", "summary", "motion", "stock"};
    QStringList parts {a.file1, a.file2, QString::fromLatin1(outputs[int(a.output)]),
                       QString::fromLatin1(modes[int(a.mode)]), a.options.describe()};
    // The patterns are shown only for a folder comparison, so a row without -r ends at the
    // options; with -r and *.tap the line ends in "folders *.tap".
    if (a.recursive)
        parts.append(QStringLiteral("folders ") + a.include.join(QLatin1Char(' ')));
    return parts.join(QStringLiteral(" | "));
}

// Builds an entry from text alone, with no file on disk: entry("o", "sub/b.nc", 5) gets the path
// o/sub/b.nc. The fourth and fifth members are the same in every entry, so the rows vary only in
// path and size.
FolderEntry entry(const QString &root, const QString &relative, qint64 size)
{
    return {relative, root + QLatin1Char('/') + relative, true, size, {}};
}

} // namespace

class TestDiffCommand : public QObject
{
    Q_OBJECT

private slots:
    void readsArguments_data();
    void readsArguments();
    void pairsFolders_data();
    void pairsFolders();
};

void TestDiffCommand::readsArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("asked"); // empty when refused
    QTest::addColumn<QString>("error"); // empty when read

    QTest::newRow("two files, the defaults")
            << QStringList {"a.nc", "b.nc"} << "a.nc | b.nc | text | words | ignore case"
            << "";
    // The description does not follow the order of the arguments: -w comes first among them, yet
    // case is stated before spaces.
    QTest::newRow("options that change what counts as the same")
            << QStringList {"-w",          "--ignore-comments", "--case-sensitive",
                            "--tolerance", "X,Y=0.01",          "a.nc",
                            "b.nc"}
            << "a.nc | b.nc | text | words | case counts, ignore spaces, ignore comments, "
               "tolerance X,Y=0.01"
            << "";
    QTest::newRow("a file name that starts with a dash, after --")
            << QStringList {"--json", "--", "-a.nc", "b.nc"}
            << "-a.nc | b.nc | json | words | ignore case"
            << "";
    // These two flags make one output value together, "blocks brief", whereas --json with -q is
    // refused further down.
    QTest::newRow("the window's Compare, briefly")
            << QStringList {"--blocks", "-q", "a.nc", "b.nc"}
            << "a.nc | b.nc | blocks brief | words | ignore case"
            << "";
    QTest::newRow("folders with a pattern")
            << QStringList {"-r", "--include", "*.tap", "old", "new"}
            << "old | new | text | words | ignore case | folders *.tap"
            << "";
    QTest::newRow("one file") << QStringList {"a.nc"} << ""
                              << "a second file to compare with \"a.nc\" is needed";
    QTest::newRow("three files") << QStringList {"a.nc", "b.nc", "c.nc"} << ""
                                 << "only two files can be compared; \"c.nc\" is one too many";
    QTest::newRow("json and brief at once") << QStringList {"--json", "-q", "a.nc", "b.nc"} << ""
                                            << "--json cannot be combined with --brief";
    QTest::newRow("the window's Compare takes no comparison option")
            << QStringList {"--blocks", "-w", "a.nc", "b.nc"} << ""
            << "--blocks compares as the window's Compare does and takes no --ignore-space";
    QTest::newRow("a colour it does not know")
            << QStringList {"--color=blue", "a.nc", "b.nc"} << ""
            << "--color takes never, always or auto, not \"blue\"";
}

void TestDiffCommand::readsArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, asked);
    QFETCH(QString, error);

    DiffArguments result;
    QString why;
    // The reader is given the whole command line, so the program's name goes in front, as argv has
    // it. Comparing the message before the result means that a failing row prints the reason
    // rather than just true or false.
    const bool read = readDiffArguments(QStringList {"velkor-diff"} + arguments, result, &why);
    QCOMPARE(why, error);
    QCOMPARE(read, error.isEmpty());
    // The fetched column hides the function of the same name, hence the :: in front. After a
    // refusal the arguments are left unchecked.
    if (read)
        QCOMPARE(::asked(result), asked);
}

void TestDiffCommand::pairsFolders_data()
{
    QTest::addColumn<QList<FolderEntry>>("files1");
    QTest::addColumn<QList<FolderEntry>>("files2");
    QTest::addColumn<QStringList>("pairs"); // relative path: the sides it is on, "same size"

    QTest::newRow("both empty") << QList<FolderEntry> {} << QList<FolderEntry> {} << QStringList {};
    QTest::newRow("the same names, one of another size")
            << QList<FolderEntry> {entry("o", "a.nc", 10), entry("o", "sub/b.nc", 5)}
            << QList<FolderEntry> {entry("n", "a.nc", 10), entry("n", "sub/b.nc", 6)}
            << QStringList {"a.nc: o/a.nc n/a.nc same size", "sub/b.nc: o/sub/b.nc n/sub/b.nc"};
    // Both lists are in ascending order and so is the expected result: 0.nc precedes a.nc, though
    // only the second folder has it. c.nc is on both sides with sizes 1 and 2, so it is a pair
    // without "same size".
    QTest::newRow("names in one folder only, before, between and after")
            << QList<FolderEntry> {entry("o", "a.nc", 1), entry("o", "c.nc", 1)}
            << QList<FolderEntry> {entry("n", "0.nc", 1), entry("n", "b.nc", 1),
                                   entry("n", "c.nc", 2), entry("n", "d.nc", 1)}
            << QStringList {"0.nc: - n/0.nc", "a.nc: o/a.nc -", "b.nc: - n/b.nc",
                            "c.nc: o/c.nc n/c.nc", "d.nc: - n/d.nc"};
    QTest::newRow("the second folder empty")
            << QList<FolderEntry> {entry("o", "a.nc", 1)} << QList<FolderEntry> {}
            << QStringList {"a.nc: o/a.nc -"};
}

void TestDiffCommand::pairsFolders()
{
    QFETCH(QList<FolderEntry>, files1);
    QFETCH(QList<FolderEntry>, files2);
    QFETCH(QStringList, pairs);

    QStringList made;
    for (const FilePair &pair : pairUp(files1, files2)) {
        // A side without the file is an empty path, written as a dash, as in "a.nc: o/a.nc -".
        // Such a pair must not be flagged as the same size either, or the added words would fail
        // the row.
        QString line = pair.relative + QStringLiteral(": ")
                + (pair.path1.isEmpty() ? QStringLiteral("-") : pair.path1) + QLatin1Char(' ')
                + (pair.path2.isEmpty() ? QStringLiteral("-") : pair.path2);
        if (pair.sameSize)
            line += QStringLiteral(" same size");
        made.append(line);
    }
    QCOMPARE(made, pairs);
}

QTEST_GUILESS_MAIN(TestDiffCommand)
#include "tst_diffcommand.moc"
