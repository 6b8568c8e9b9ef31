// The toolpath view's levels of detail: each coarser level must be the one before it with the
// points merged that fall in one cell of its grid, however a layer comes to make it.
#include "toolpathlayer.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

using Polyline = QList<ToolpathPoint2>;

struct Levels
{
    double cell = 0;
    QList<Polyline> lines;
};

// The plain way: each level made from the one before, a point kept where its cell differs from
// that of the point kept before it, a polyline left in one cell kept as its two ends.
QList<Levels> expectedLevels(const QList<Polyline> &lines)
{
    float minU = 0, maxU = 0, minV = 0, maxV = 0;
    bool any = false;
    for (const Polyline &line : lines) {
        for (const ToolpathPoint2 &p : line) {
            minU = any ? std::min(minU, p.u) : p.u;
            maxU = any ? std::max(maxU, p.u) : p.u;
            minV = any ? std::min(minV, p.v) : p.v;
            maxV = any ? std::max(maxV, p.v) : p.v;
            any = true;
        }
    }
    QList<Levels> levels {{0, lines}};
    const double size = std::max(double(maxU) - minU, double(maxV) - minV);
    if (size <= 0 || !std::isfinite(size))
        return levels;
    Levels current = levels[0];
    qsizetype kept = 0;
    for (const Polyline &line : lines)
        kept += line.size();
    for (double cell = size / 16384; cell <= size / 8; cell *= 2) {
        const double inverse = 1 / cell;
        auto cellOf = [inverse](const ToolpathPoint2 &p) {
            return std::pair(qint64(std::floor(p.u * inverse)), qint64(std::floor(p.v * inverse)));
        };
        Levels next {cell, {}};
        qsizetype points = 0;
        for (const Polyline &line : current.lines) {
            Polyline out {line[0]};
            auto keptCell = cellOf(line[0]);
            for (qsizetype i = 1; i < line.size(); ++i) {
                if (cellOf(line[i]) != keptCell) {
                    out.append(line[i]);
                    keptCell = cellOf(line[i]);
                }
            }
            if (out.size() == 1)
                out.append(line.last());
            points += out.size();
            next.lines.append(out);
        }
        current = next;
        if (points < 0.8 * double(kept)) {
            kept = points;
            levels.append(current);
        }
    }
    return levels;
}

// A level's polylines, put together again from its chunks.
QList<Polyline> linesOf(const ToolpathLayer::Level &level)
{
    QList<Polyline> lines;
    for (const ToolpathLayer::Chunk &chunk : level.chunks) {
        if (!chunk.joined)
            lines.append(Polyline());
        for (qint32 i = chunk.joined ? 1 : 0; i < chunk.count; ++i)
            lines.last().append(level.points[chunk.first + i]);
    }
    return lines;
}

// Polylines of a few kinds: long wanders in small steps (most of their points merge), points
// that stay in one spot, jumps across the whole picture, single points, all about an origin
// far off the path so that cell indices are large and negative.
QList<Polyline> randomLines(quint32 seed)
{
    QRandomGenerator random(seed);
    QList<Polyline> lines;
    const float far = float(random.bounded(2) ? -1234.5 : 0.25);
    for (int l = 0; l < 60; ++l) {
        Polyline line;
        const int kind = random.bounded(4);
        const int n = kind == 3 ? 1 : 1 + random.bounded(kind == 0 ? 3000 : 200);
        float u = far + float(random.bounded(100.0)), v = far + float(random.bounded(60.0));
        for (int i = 0; i < n; ++i) {
            const double step = kind == 0 ? 0.02 : kind == 1 ? 1e-5 : 40;
            u += float(random.bounded(2 * step) - step);
            v += float(random.bounded(2 * step) - step);
            line.append({u, v});
        }
        lines.append(line);
    }
    return lines;
}

} // namespace

class TestToolpathLayer : public QObject
{
    Q_OBJECT

private slots:
    void levelsMergeTheLevelBefore_data();
    void levelsMergeTheLevelBefore();
};

void TestToolpathLayer::levelsMergeTheLevelBefore_data()
{
    QTest::addColumn<QList<Polyline>>("lines");
    for (quint32 seed = 1; seed <= 12; ++seed)
        QTest::addRow("random %u", seed) << randomLines(seed);
    // A path that ends where it starts, inside a few cells of the finest level.
    QTest::newRow("a small loop beside a long line")
            << QList<Polyline> {{{0, 0}, {1e-4f, 0}, {1e-4f, 1e-4f}, {0, 0}}, {{0, 0}, {100, 50}}};
    QTest::newRow("one point") << QList<Polyline> {{{3, 4}}};
    // Past a float's range the cells would never grow: level 0 alone.
    QTest::newRow("a point beyond a float's range")
            << QList<Polyline> {{{0, 0}, {std::numeric_limits<float>::infinity(), 1}}};
}

void TestToolpathLayer::levelsMergeTheLevelBefore()
{
    QFETCH(QList<Polyline>, lines);
    QList<ToolpathPoint2> all;
    QList<std::pair<qint32, qint32>> spans;
    for (const Polyline &line : lines) {
        spans.append({qint32(all.size()), qint32(line.size())});
        all += line;
    }
    const ToolpathLayer layer(
            [&](const auto &add) {
                for (const auto &[first, count] : spans)
                    add(first, count);
            },
            [&](qint32 first, qint32 count, ToolpathPoint2 *out) {
                std::copy_n(all.constData() + first, count, out);
            });
    const QList<Levels> expected = expectedLevels(lines);
    const QList<ToolpathLayer::Level> &levels = layer.allLevels();
    QCOMPARE(levels.size(), expected.size());
    for (qsizetype l = 0; l < levels.size(); ++l) {
        QCOMPARE(levels[l].cell, expected[l].cell);
        const QList<Polyline> got = linesOf(levels[l]);
        QCOMPARE(got.size(), expected[l].lines.size());
        for (qsizetype k = 0; k < got.size(); ++k) {
            QCOMPARE(got[k].size(), expected[l].lines[k].size());
            for (qsizetype i = 0; i < got[k].size(); ++i) {
                if (got[k][i].u != expected[l].lines[k][i].u
                    || got[k][i].v != expected[l].lines[k][i].v)
                    QFAIL(qPrintable(QStringLiteral("level %1, polyline %2, point %3 differs")
                                             .arg(l)
                                             .arg(k)
                                             .arg(i)));
            }
        }
    }
}

QTEST_GUILESS_MAIN(TestToolpathLayer)
#include "tst_toolpathlayer.moc"
