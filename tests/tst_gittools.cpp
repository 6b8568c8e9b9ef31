// Velkor in git, for real: velkor-diff as the diff driver of *.nc files, and velkor as the
// difftool, in a repository made for the test with its own configuration.
#include "commandrun.h"
#include "fakewindows.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

using Run = CommandRun;

// Each path's old and new text; an empty one is missing on that side.
struct Version
{
    QByteArray old;
    QByteArray now;
};

const QByteArray kBefore = "N10 G90 G21\r\nN20 G1 X1. Y2. F800\r\nN30 G1 Z-1.\r\nN40 M30\r\n";
const QByteArray kAfter = "N10 G90 G21\r\nN20 G1 X1.0 Y2. F800\r\nN30 G1 Z-1.5\r\nN40 M30\r\n";

const QMap<QString, Version> kPaths {
        {"a.nc", {kBefore, kAfter}},
        {"gone.nc", {"G0 Z5\r\n", {}}},
        {"-new.nc", {{}, "M3 S1000\r\nM30\r\n"}},
};

} // namespace

class TestGitTools : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void gitDiffShowsTheReportUnderEachPath();
    void theDriverTakesOptions();
    void theSummaryIsADriverToo();
    void difftoolOpensEachPairInTheWindow();

private:
    Run git(const QStringList &arguments);
    Run velkorDiff(const QStringList &arguments);
    QString writeFile(const QString &path, const QByteArray &bytes);
    QByteArray expectedReport(const QString &path, const QStringList &options = {});

    QTemporaryDir home;
    QString repo;
    std::unique_ptr<WindowFixture> w;
};

void TestGitTools::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("git")).isEmpty())
        QSKIP("git is not installed");
    QVERIFY(home.isValid());
    // The user's own git configuration is neither read nor written.
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    qputenv("GIT_CONFIG_GLOBAL", home.filePath("gitconfig").toUtf8());
    qputenv("GIT_CONFIG_NOSYSTEM", "1");
    repo = home.filePath("repo");
    QVERIFY(QDir().mkpath(repo));

    QCOMPARE(git({"init", "-q"}).status, 0);
    QCOMPARE(git({"config", "user.name", "Velkor Test"}).status, 0);
    QCOMPARE(git({"config", "user.email", "test@velkor.invalid"}).status, 0);
    // As the README says to set it up.
    writeFile(".gitattributes", "*.nc diff=nc\n");
    QCOMPARE(git({"config", "diff.nc.command", QStringLiteral(VELKOR_DIFF) + " --git-external"})
                     .status,
             0);
    for (auto it = kPaths.begin(); it != kPaths.end(); ++it) {
        if (!it->old.isEmpty())
            writeFile(it.key(), it->old);
    }
    QCOMPARE(git({"add", "."}).status, 0);
    QCOMPARE(git({"commit", "-q", "-m", "first"}).status, 0);
    for (auto it = kPaths.begin(); it != kPaths.end(); ++it) {
        if (it->now.isEmpty())
            QCOMPARE(git({"rm", "-q", "--", it.key()}).status, 0);
        else
            writeFile(it.key(), it->now);
    }
    QCOMPARE(git({"add", "."}).status, 0);
    QCOMPARE(git({"commit", "-q", "-m", "second"}).status, 0);
}

void TestGitTools::cleanup()
{
    w.reset();
    QVERIFY(noWindowsLeft());
}

Run TestGitTools::git(const QStringList &arguments)
{
    return runCommand(QStringLiteral("git"), arguments, repo);
}

Run TestGitTools::velkorDiff(const QStringList &arguments)
{
    return runCommand(QStringLiteral(VELKOR_DIFF), arguments);
}

QString TestGitTools::writeFile(const QString &path, const QByteArray &bytes)
{
    const QString full = QDir(repo).filePath(path);
    QFile file(full);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(full));
    return full;
}

// The header git's driver writes, then what velkor-diff says of the two versions by itself.
QByteArray TestGitTools::expectedReport(const QString &path, const QStringList &options)
{
    const Version &v = kPaths[path];
    const QString old = v.old.isEmpty() ? QStringLiteral("/dev/null") : home.filePath("old.nc");
    const QString now = v.now.isEmpty() ? QStringLiteral("/dev/null") : home.filePath("new.nc");
    for (const auto &[name, bytes] : {std::pair {old, v.old}, {now, v.now}}) {
        QFile file(name);
        if (!bytes.isEmpty() && !(file.open(QIODevice::WriteOnly) && file.write(bytes)))
            qFatal("cannot write %s", qPrintable(name));
    }
    const Run alone = velkorDiff(options + QStringList {old, now});
    const QString header = QStringLiteral("velkor-diff %1 %2\n")
                                   .arg(v.old.isEmpty() ? old : "a/" + path,
                                        v.now.isEmpty() ? now : "b/" + path);
    return header.toUtf8() + alone.out;
}

void TestGitTools::gitDiffShowsTheReportUnderEachPath()
{
    const Run r = git({"diff", "HEAD~1", "HEAD"});
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.status, 0);
    QByteArray expected;
    for (const char *path : {"-new.nc", "a.nc", "gone.nc"}) // in git's order
        expected += expectedReport(QString::fromLatin1(path));
    QCOMPARE(r.out, expected);
    QVERIFY(r.out.contains("Line 3 / 3: changed: Z-1. -> Z-1.5 (0.5)"));
    QVERIFY(r.out.contains("velkor-diff /dev/null b/-new.nc\n"));
    QVERIFY(r.out.contains("velkor-diff a/gone.nc /dev/null\n"));

    // The working tree against the last commit: git hands over the file itself.
    writeFile("a.nc", kBefore);
    const Run working = git({"diff", "--", "a.nc"});
    writeFile("a.nc", kAfter);
    QCOMPARE(working.status, 0);
    QVERIFY2(working.out.startsWith("velkor-diff a/a.nc b/a.nc\n2 differences"), working.out);
}

void TestGitTools::theDriverTakesOptions()
{
    const QString command = QStringLiteral(VELKOR_DIFF) + " --git-external --numbers-by-value";
    const Run r = git({"-c", "diff.nc.command=" + command, "diff", "HEAD~1", "HEAD", "--", "a.nc"});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, expectedReport("a.nc", {"--numbers-by-value"}));
    QVERIFY(!r.out.contains("X1."));
}

void TestGitTools::theSummaryIsADriverToo()
{
    const QString command = QStringLiteral(VELKOR_DIFF) + " --git-external --summary";
    const Run r = git({"-c", "diff.nc.command=" + command, "diff", "HEAD~1", "HEAD"});
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.status, 0);
    QByteArray expected;
    for (const char *path : {"-new.nc", "a.nc", "gone.nc"}) {
        // The programs are named as the header names them, not by git's temporary copies.
        const QByteArray name(path);
        expected += expectedReport(QString::fromLatin1(path), {"--summary"})
                            .replace(home.filePath("old.nc").toUtf8(), "a/" + name)
                            .replace(home.filePath("new.nc").toUtf8(), "b/" + name);
    }
    QCOMPARE(r.out, expected);
    QVERIFY(r.out.contains("velkor-diff a/a.nc b/a.nc\n"));
    QVERIFY(r.out.contains("  cuts 0.5 mm deeper (Z min -1.000 → -1.500, line 3 / 3)\n"));
    QVERIFY(r.out.contains("\nb/a.nc: mm, rapids timed at"));
}

// git difftool -t velkor runs 'velkor "$LOCAL" "$REMOTE"' for each path and waits for it. Here a
// stand-in for velkor tells the test which two names git gave and waits while the test's own
// window opens them as "velkor LOCAL REMOTE" does, while git's temporary files are still there.
void TestGitTools::difftoolOpensEachPairInTheWindow()
{
    const QString seen = home.filePath("seen");
    QCOMPARE(git({"config", "difftool.velkor.cmd",
                  QStringLiteral("printf '%s\\n%s\\n' \"$LOCAL\" \"$REMOTE\" >'%1.part' && "
                                 "mv '%1.part' '%1' && while [ -e '%1' ]; do sleep 0.05; done")
                          .arg(seen)})
                     .status,
             0);
    QProcess difftool;
    difftool.setWorkingDirectory(repo);
    difftool.start(QStringLiteral("git"), {"difftool", "-y", "-t", "velkor", "HEAD~1", "HEAD"});
    QStringList opened;
    const QString before = QDir::currentPath();
    QDir::setCurrent(repo); // git runs the tool at the top of the work tree
    for (int pair = 0; pair < kPaths.size(); ++pair) {
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(seen), 20000);
        QFile names(seen);
        QVERIFY(names.open(QIODevice::ReadOnly));
        const QStringList both = QString::fromUtf8(names.readAll()).split('\n');
        names.close();
        const QString local = both.value(0), remote = both.value(1);
        const QString path = QFileInfo(local == "/dev/null" ? remote : local).fileName();
        QVERIFY2(kPaths.contains(path), qPrintable(local + " " + remote));
        opened.append(path);
        const Version &v = kPaths[path];
        QCOMPARE(local == "/dev/null", v.old.isEmpty());
        QCOMPARE(remote == "/dev/null", v.now.isEmpty());

        w = std::make_unique<WindowFixture>();
        w->form->openCommandLineFiles({local, remote});
        QCoreApplication::processEvents();
        QCOMPARE(w->messages.shown.size(), 0); // /dev/null opens as an empty file
        QCOMPARE(w->form->f1->utf8Text(), QByteArrayView(v.old));
        QCOMPARE(w->form->f2->utf8Text(), QByteArrayView(v.now));
        QVERIFY(w->form->workspace().bLoaded1() && w->form->workspace().bLoaded2());
        w.reset();
        QVERIFY(QFile::remove(seen)); // the window is closed: git goes on
    }
    QDir::setCurrent(before);
    QVERIFY(difftool.waitForFinished(20000));
    QCOMPARE(difftool.exitCode(), 0);
    opened.sort();
    QCOMPARE(opened, QStringList(kPaths.keys()));
}

QTEST_MAIN(TestGitTools)
#include "tst_gittools.moc"
