// The motion comparison's reports as they are written out piece by piece: the JSON is the
// document scripts already read, its figures rounded as the text shows them, and each hunk's
// path deviation follows its last difference however the lines are shared out.
#include "ncmotioncompare.h"
#include "ncmotionreport.h"

#include <QFile>
#include <QJsonDocument>
#include <QTest>

namespace {

QByteArray fixture(const QString &name)
{
    QFile f(qEnvironmentVariable("VELKOR_FIXTURES") + QStringLiteral("/motionreport/") + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return f.readAll();
}

// The pieces output was handed, joined.
template<typename Write>
QByteArray streamed(const Write &write, int &pieces)
{
    QByteArray out;
    pieces = 0;
    const bool ok = write([&](QByteArrayView piece) {
        out += piece;
        ++pieces;
        return true;
    });
    if (!ok)
        qFatal("the writer stopped");
    return out;
}

// A straight cut of n blocks, one in every ten written twice so that it stays in the other
// program: n / 10 hunks of moved blocks.
QByteArray cut(int n, double y)
{
    QByteArray p = "G21 G90\nG0 X0 Y0 Z5\nG1 Z-1 F500\n";
    for (int k = 1; k <= n; ++k) {
        const QByteArray yWord = k % 10 == 0 ? "0" : QByteArray::number(y);
        p += "G1 X" + QByteArray::number(k) + " Y" + yWord + "\n";
    }
    return p + "G0 Z5\nM30\n";
}

} // namespace

class TestNcMotionReport : public QObject
{
    Q_OBJECT

private slots:
    void jsonIsTheDocumentScriptsRead();
    void deviationFollowsItsHunk();
    void stopsWhenOutputSaysSo();
};

void TestNcMotionReport::jsonIsTheDocumentScriptsRead()
{
    const QByteArray v1 = fixture("v1.nc"), v2 = fixture("v2.nc");
    const NcMotionComparison c = ncCompareMotion(v1, v2, NcOptions());
    int pieces = 0;
    const QByteArray json = streamed(
            [&](const NcReport::Output &o) {
                return NcMotionReport::writeMotionJson(c, "v1.nc", "v2.nc", o);
            },
            pieces);
    QJsonParseError error;
    const QJsonDocument written = QJsonDocument::fromJson(json, &error);
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
    // The document as it was published: text absent on the side that lacks a block, 0 for
    // its line, null for a word one side lacks; a difference of 0.39999999999999986 reads 0.4.
    QCOMPARE(written, QJsonDocument::fromJson(fixture("v1-v2.json")));
    QCOMPARE(NcMotionReport::motionJson(c, "v1.nc", "v2.nc"), json);
}

void TestNcMotionReport::deviationFollowsItsHunk()
{
    // More differences than one core's piece of lines, so that several cores write them.
    const QByteArray v1 = cut(20000, 0), v2 = cut(20000, 0.25);
    const NcMotionComparison c = ncCompareMotion(v1, v2, NcOptions());
    QCOMPARE(c.comparison.summary.hunks, 2000);
    int pieces = 0;
    const QByteArray text = streamed(
            [&](const NcReport::Output &o) { return NcMotionReport::writeMotionText(c, false, o); },
            pieces);
    QVERIFY(pieces > 1);
    const QList<QByteArray> lines = text.split('\n');
    const QList<NcDifference> &differences = c.comparison.differences;
    QCOMPARE(lines.size(), 1 + differences.size() + c.deviations.size() + 1);
    QCOMPARE(lines.last(), QByteArray());
    qsizetype at = 1;
    qsizetype deviation = 0;
    for (qsizetype k = 0; k < differences.size(); ++k, ++at) {
        QVERIFY2(lines[at].startsWith("Line "), lines[at].constData());
        const bool last
                = k + 1 == differences.size() || differences[k + 1].hunk != differences[k].hunk;
        if (!last)
            continue;
        ++at;
        QCOMPARE(lines[at], "  " + NcMotionReport::deviationText(c, c.deviations[deviation++]));
    }
    QCOMPARE(deviation, c.deviations.size());
    QCOMPARE(NcMotionReport::motionText(c), text);
}

void TestNcMotionReport::stopsWhenOutputSaysSo()
{
    const QByteArray v1 = cut(20000, 0), v2 = cut(20000, 0.25);
    const NcMotionComparison c = ncCompareMotion(v1, v2, NcOptions());
    int calls = 0;
    auto refuse = [&](QByteArrayView) { return ++calls < 2; };
    QVERIFY(!NcMotionReport::writeMotionText(c, false, refuse));
    QCOMPARE(calls, 2);
    calls = 0;
    QVERIFY(!NcMotionReport::writeMotionJson(c, "a", "b", refuse));
    QCOMPARE(calls, 2);
}

QTEST_APPLESS_MAIN(TestNcMotionReport)
#include "tst_ncmotionreport.moc"
