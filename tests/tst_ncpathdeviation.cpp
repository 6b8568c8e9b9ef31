// How far apart two paths are, on points no machine could reach: the measure ends on every
// input, and its answer is never smaller than the truth in silence.
#include "ncpathdeviation.h"

#include <QTest>

#include <cmath>
#include <limits>

using Points = QList<NcPoint>;
// Checks ncPolylineDeviation on coordinates where plain double arithmetic overflows or turns into
// NaN. The data slot fills a table of path pairs with the expected deviation, and Qt Test then
// runs the test slot once per row. Points is registered as a metatype because the rows carry the
// paths through QVariant. Infinity in the deviation column demands an infinite answer.
Q_DECLARE_METATYPE(Points)

class TestNcPathDeviation : public QObject
{
    Q_OBJECT

private slots:
    void endsWithASoundAnswer_data();
    void endsWithASoundAnswer();
};

void TestNcPathDeviation::endsWithASoundAnswer_data()
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double most = std::numeric_limits<double>::max();
    const double big = std::ldexp(1.0, 600); // its squares overflow a double
    QTest::addColumn<Points>("path1");
    QTest::addColumn<Points>("path2");
    QTest::addColumn<double>("deviation"); // infinity: no finite bound can be given

    // Comparisons with NaN are false, so a running maximum could skip this point and report 0.
    QTest::newRow("a point not a number")
            << Points {{0, 0, 0}, {nan, 0, 0}, {1, 0, 0}} << Points {{0, 0, 0}, {1, 0, 0}} << inf;
    QTest::newRow("an infinite coordinate")
            << Points {{0, 0, 0}, {1, 0, 0}} << Points {{0, 0, 0}, {0, -inf, 0}} << inf;
    QTest::newRow("only points not a number")
            << Points {{nan, nan, nan}, {nan, nan, nan}} << Points {{nan, nan, nan}} << inf;
    QTest::newRow("X near +1e308 against X near -1e308")
            << Points {{0, 0, 0}, {1e308, 0, 0}} << Points {{0, 0, 0}, {-1e308, 0, 0}} << 1e308;
    // The last leg spans 2e308, past the largest double (about 1.8e308), so subtracting its ends
    // overflows although the answer is 1.
    QTest::newRow("a cut out to X 1e308 and back to -1e308, moved one in Y")
            << Points {{0, 0, 0}, {1e308, 1, 0}, {-1e308, 1, 0}}
            << Points {{0, 0, 0}, {1e308, 2, 0}, {-1e308, 2, 0}} << 1.0;
    QTest::newRow("both near 1e308 on one line, one further")
            << Points {{1e308, 0, 0}, {1.5e308, 0, 0}} << Points {{1e308, 0, 0}, {1.7e308, 0, 0}}
            << 0.2e308;
    QTest::newRow("further apart than a double holds")
            << Points {{most, most, most}} << Points {{-most, -most, -most}} << inf;
    // Squaring 2^600 gives 2^1200, past the limit near 2^1024.
    QTest::newRow("a point off a line, beyond the squares' range")
            << Points {{0, 0, 0}, {10 * big, 0, 0}, {20 * big, 0, 0}}
            << Points {{0, 0, 0}, {10 * big, big, 0}, {20 * big, 0, 0}} << big;
    // Each vertex, both ends included, lies 1e299 from the line Y 0, alternately below and above.
    QTest::newRow("a huge zig-zag against its middle line") << [] {
        Points p;
        for (int k = 0; k <= 1000; ++k)
            p.append({k * 1e300, (k % 2 ? 1 : -1) * 1e299, 0});
        return p;
    }() << Points {{0, 0, 0}, {1000 * 1e300, 0, 0}} << 1e299;
}

// Each pair is measured in both orders, since the answer must not depend on which path comes
// first.
void TestNcPathDeviation::endsWithASoundAnswer()
{
    QFETCH(Points, path1);
    QFETCH(Points, path2);
    QFETCH(double, deviation);
    for (const auto &[a, b] : {std::pair(path1, path2), std::pair(path2, path1)}) {
        const double found = ncPolylineDeviation(a, b);
        if (std::isinf(deviation)) {
            QVERIFY2(std::isinf(found) && found > 0, qPrintable(QString::number(found)));
            continue;
        }
        // The tolerance is relative, so 1e308 may be off by 1e299; a NaN or infinite result fails
        // the comparison.
        QVERIFY2(std::abs(found - deviation) <= 1e-9 * deviation,
                 qPrintable(QString::number(found, 'g', 17)));
    }
}

QTEST_APPLESS_MAIN(TestNcPathDeviation)
#include "tst_ncpathdeviation.moc"
