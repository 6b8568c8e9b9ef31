// The comparison on real programs none of us wrote: the sample G-code that ships with a CNC
// control's Debian package (scripts/samples fetches it into the folder named by VELKOR_SAMPLES).
// Nothing may be lost or garbled, a program equals itself, and where an edit can only be read
// one way the lines velkor-diff reports are the lines diff -i reports.
#include "fakes.h"
#include "linereader.h"
#include "ncdiff.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <set>

namespace {

struct Sample
{
    QString path;
    QString name; // relative to the samples folder
    QByteArray text; // as the pane holds it
};

// The lines each side reports as differing, 1-based.
struct ReportedLines
{
    std::set<qint32> lines1;
    std::set<qint32> lines2;
    bool operator==(const ReportedLines &) const = default;
};

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString describe(const std::set<qint32> &lines)
{
    QStringList parts;
    for (qint32 line : lines)
        parts.append(QString::number(line));
    return parts.join(QLatin1Char(','));
}

bool isBlank(const QByteArray &line)
{
    for (char c : line) {
        if (c != ' ' && c != '\t')
            return false;
    }
    return true;
}

// The lines of diff's normal output: "3,5c3,4", "7a8", "10d9".
ReportedLines linesOfDiff(const QByteArray &output)
{
    static const QRegularExpression hunk(
            QStringLiteral("^(\\d+)(?:,(\\d+))?([acd])(\\d+)(?:,(\\d+))?$"));
    ReportedLines r;
    for (const QByteArray &line : output.split('\n')) {
        const QRegularExpressionMatch m = hunk.match(QString::fromLatin1(line));
        if (!m.hasMatch())
            continue;
        const int a = m.captured(1).toInt();
        const int b = m.captured(2).isEmpty() ? a : m.captured(2).toInt();
        const int c = m.captured(4).toInt();
        const int d = m.captured(5).isEmpty() ? c : m.captured(5).toInt();
        if (m.captured(3) != QLatin1String("a"))
            for (int i = a; i <= b; ++i)
                r.lines1.insert(i);
        if (m.captured(3) != QLatin1String("d"))
            for (int i = c; i <= d; ++i)
                r.lines2.insert(i);
    }
    return r;
}

ReportedLines linesOfJson(const QByteArray &json)
{
    ReportedLines r;
    const QJsonArray differences = QJsonDocument::fromJson(json).object()[u"differences"].toArray();
    for (const QJsonValue &v : differences) {
        const QJsonObject d = v.toObject();
        if (!d[u"line1"].isNull())
            r.lines1.insert(d[u"line1"].toInt());
        if (!d[u"line2"].isNull())
            r.lines2.insert(d[u"line2"].toInt());
    }
    return r;
}

} // namespace

class TestNcDiffSamples : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void tokensGiveBackEveryBlock();
    void eachProgramEqualsItself();
    void versionsAgreeWithDiff();
    void oneLineInsertedOrDeletedAgreesWithDiff();

private:
    enum class Agreement { Agrees, Ambiguous };
    // Compares two files with velkor-diff and with diff -i; fails the test where they disagree
    // on an edit that can be read only one way.
    Agreement agreeWithDiff(const QString &path1, const QString &path2, QString *why);

    QList<Sample> samples;
    QString diff;
    QTemporaryDir dir;
};

void TestNcDiffSamples::initTestCase()
{
    const QString root = qEnvironmentVariable("VELKOR_SAMPLES");
    if (root.isEmpty() || !QFileInfo(root).isDir())
        QSKIP("no sample programs; scripts/samples fetches them");
    QDirIterator it(root, {QStringLiteral("*.ngc")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        Sample s;
        s.path = it.next();
        s.name = QDir(root).relativeFilePath(s.path);
        DiskFileSource file;
        StringPane pane;
        QVERIFY2(file.open(s.path), qPrintable(s.path));
        QVERIFY2(readLines(file, pane, std::numeric_limits<qint32>::max()).ok, qPrintable(s.path));
        s.text = pane.text;
        samples.append(s);
    }
    if (samples.isEmpty())
        QSKIP("the samples folder holds no programs; scripts/samples fetches them");
    std::sort(samples.begin(), samples.end(),
              [](const Sample &a, const Sample &b) { return a.name < b.name; });
    diff = QStandardPaths::findExecutable(QStringLiteral("diff"));
    QVERIFY(dir.isValid());
}

void TestNcDiffSamples::tokensGiveBackEveryBlock()
{
    static const QRegularExpression between(
            QStringLiteral("^(?:[ \\t]|\\r\\n|\\r|\\n|[eE][oO][bB])*$"));
    for (const Sample &s : std::as_const(samples)) {
        const QList<NcBlock> blocks = ncBlocks(s.text);
        qsizetype end = 0;
        for (const NcBlock &b : blocks) {
            const QByteArrayView block = QByteArrayView(s.text).sliced(b.start, b.length);
            QByteArray joined;
            forEachNcToken(block, [&](const NcToken &t) {
                joined.append(block.sliced(t.start, t.length));
            });
            QVERIFY2(joined == block, qPrintable(s.name + QStringLiteral(" line %1").arg(b.line)));
            // What lies between blocks is only what ends them, and blanks.
            const QByteArray gap = s.text.mid(end, b.start - end);
            QVERIFY2(between.match(QString::fromLatin1(gap)).hasMatch(),
                     qPrintable(s.name + QStringLiteral(" before line %1").arg(b.line)));
            end = b.start + b.length;
        }
        QVERIFY2(between.match(QString::fromLatin1(s.text.mid(end))).hasMatch(),
                 qPrintable(s.name));
    }
}

void TestNcDiffSamples::eachProgramEqualsItself()
{
    NcOptions everything;
    everything.ignoreSpaces = everything.ignoreBlockNumbers = everything.ignoreComments = true;
    everything.numbersByValue = everything.ignoreWordOrder = true;
    everything.addTolerance(QStringLiteral("0.001"), nullptr);
    for (const Sample &s : std::as_const(samples)) {
        const QByteArray copy = s.text; // a text of its own, not the same bytes
        for (const NcOptions &options : {NcOptions(), everything}) {
            const NcComparison c
                    = ncCompare(s.text, QByteArrayView(copy.constData(), copy.size()), options);
            QVERIFY2(c.differences.isEmpty() && c.summary.total() == 0, qPrintable(s.name));
        }
    }
}

TestNcDiffSamples::Agreement TestNcDiffSamples::agreeWithDiff(const QString &path1,
                                                              const QString &path2, QString *why)
{
    QProcess reference;
    reference.start(diff, {QStringLiteral("-i"), path1, path2});
    reference.waitForFinished(60000);
    ReportedLines expected = linesOfDiff(reference.readAllStandardOutput());

    // Read only one way: no line diff reports has its like anywhere in the other file, alike
    // being the same but for letter case and spaces at the ends, which velkor-diff does not
    // count and diff -i does. Blank lines are no blocks, so they are never reported.
    const QList<QByteArray> lines1 = readBytes(path1).split('\n');
    const QList<QByteArray> lines2 = readBytes(path2).split('\n');
    std::set<QByteArray> folded1, folded2;
    for (const QByteArray &l : lines1)
        folded1.insert(l.trimmed().toLower());
    for (const QByteArray &l : lines2)
        folded2.insert(l.trimmed().toLower());
    const auto keepOnlyUnique = [](std::set<qint32> &reported, const QList<QByteArray> &lines,
                                   const std::set<QByteArray> &other) {
        bool unique = true;
        for (auto it = reported.begin(); it != reported.end();) {
            const QByteArray &line = lines.value(*it - 1);
            if (isBlank(line)) {
                it = reported.erase(it);
                continue;
            }
            unique = unique && !other.count(line.trimmed().toLower());
            ++it;
        }
        return unique;
    };
    const bool unique1 = keepOnlyUnique(expected.lines1, lines1, folded2);
    const bool unique2 = keepOnlyUnique(expected.lines2, lines2, folded1);
    if (!unique1 || !unique2)
        return Agreement::Ambiguous;

    QProcess velkor;
    velkor.start(QStringLiteral(VELKOR_DIFF), {QStringLiteral("--json"), path1, path2});
    velkor.waitForFinished(60000);
    const QByteArray complaint = velkor.readAllStandardError();
    if (velkor.exitStatus() != QProcess::NormalExit || velkor.exitCode() > 1
        || !complaint.isEmpty()) {
        *why = QStringLiteral("velkor-diff failed: ")
                + QString::fromUtf8(complaint.trimmed().split('\n').value(0));
        return Agreement::Agrees;
    }
    const ReportedLines found = linesOfJson(velkor.readAllStandardOutput());
    if (found != expected) {
        *why = QStringLiteral("diff -i: %1 / %2, velkor-diff: %3 / %4")
                       .arg(describe(expected.lines1), describe(expected.lines2),
                            describe(found.lines1), describe(found.lines2));
    }
    return Agreement::Agrees;
}

void TestNcDiffSamples::versionsAgreeWithDiff()
{
    if (diff.isEmpty())
        QSKIP("diff is not installed");
    // Versions of a program: the same name in two folders, or names that differ only in a
    // number or a letter after a dash or underscore ("test_1", "test_2"; "boat-xyzac",
    // "boat-xyzbc").
    static const QRegularExpression version(QStringLiteral("[-_][^-_]*$"));
    QMap<QString, QList<const Sample *>> byStem;
    for (const Sample &s : std::as_const(samples)) {
        const QString base = QFileInfo(s.path).completeBaseName();
        byStem[base].append(&s);
        const QString stem = QString(base).remove(version);
        if (stem != base && !stem.isEmpty())
            byStem[stem + QStringLiteral("-*")].append(&s);
    }
    QStringList used, ambiguous, faults;
    std::set<std::pair<QString, QString>> seen;
    for (const QList<const Sample *> &group : std::as_const(byStem)) {
        for (qsizetype i = 0; i < group.size(); ++i) {
            for (qsizetype j = i + 1; j < group.size(); ++j) {
                const Sample &a = *group[i];
                const Sample &b = *group[j];
                if (a.text == b.text || !seen.insert({a.name, b.name}).second)
                    continue;
                QString why;
                const QString pair = a.name + QStringLiteral(" : ") + b.name;
                if (agreeWithDiff(a.path, b.path, &why) == Agreement::Ambiguous)
                    ambiguous.append(pair);
                else if (why.isEmpty())
                    used.append(pair);
                else
                    faults.append(pair + QStringLiteral(": ") + why);
            }
        }
    }
    for (const QString &pair : std::as_const(used))
        qInfo("agrees with diff -i: %s", qPrintable(pair));
    qInfo("%lld pairs agree with diff -i; %lld more could be read more than one way",
          qlonglong(used.size()), qlonglong(ambiguous.size()));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestNcDiffSamples::oneLineInsertedOrDeletedAgreesWithDiff()
{
    if (diff.isEmpty())
        QSKIP("diff is not installed");
    QStringList faults;
    int checked = 0;
    for (const Sample &s : std::as_const(samples)) {
        const QByteArray bytes = readBytes(s.path);
        QList<QByteArray> lines = bytes.split('\n');
        if (lines.size() < 3)
            continue;
        // A line of our own in the middle, and the middle line taken out.
        const qsizetype middle = lines.size() / 2;
        QList<QByteArray> inserted = lines;
        inserted.insert(middle, "G4 P0.25 (VELKOR SAMPLE CHECK)");
        QList<QByteArray> deleted = lines;
        deleted.removeAt(middle);
        for (const QList<QByteArray> &edited : {inserted, deleted}) {
            const QString copy = dir.filePath(QStringLiteral("edited.ngc"));
            QFile out(copy);
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(edited.join('\n'));
            out.close();
            QString why;
            if (agreeWithDiff(s.path, copy, &why) == Agreement::Agrees)
                ++checked;
            if (!why.isEmpty())
                faults.append(s.name + QStringLiteral(": ") + why);
        }
    }
    qInfo("%d copies with a line inserted or deleted compared", checked);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(TestNcDiffSamples)
#include "tst_ncdiff_samples.moc"
