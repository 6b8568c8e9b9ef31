// velkor-diff --picture: the pixels of the pictures it writes, and its refusals.
#include "toolpathscene.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A square of side 100 cut at Z-1; line 4 is its bottom side.
const QByteArray kSquare = "G21 G90\n"
                           "G0 X0 Y0 Z5\n"
                           "G1 Z-1 F100\n"
                           "G1 X100 Y0\n"
                           "G1 X100 Y100\n"
                           "G1 X0 Y100\n"
                           "G1 X0 Y0\n"
                           "G0 Z5\n"
                           "M30\n";

struct Run
{
    // Stays -1 if the program did not start, crashed or ran out of time, which matches none of the
    // exit codes 0, 1 and 2 that the tests expect.
    int status = -1;
    QByteArray err;
};

// The path's pixels, right of the legend's colour swatches, by colour.
QList<QPoint> pixelsOf(const QImage &image, const QColor &colour)
{
    // The colour must match exactly, so a pixel blended with its background is not counted.
    QList<QPoint> found;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 60; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == colour)
                found.append({x, y});
        }
    }
    return found;
}

QRect boundsOf(const QList<QPoint> &points)
{
    // A null rectangle united with another gives the other, so the first point sets the box. No
    // points leave it null.
    QRect box;
    for (const QPoint &p : points)
        box |= QRect(p, QSize(1, 1));
    return box;
}

} // namespace

class TestPicture : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }
    void squarePathLiesOnItsEdges();
    void differencePixelsLieOnTheDifferingBlock();
    void onlyInFile1AndOnlyInFile2AreToldApart();
    void svgOfTheSamePicture();
    void refusals_data();
    void refusals();

private:
    Run run(const QStringList &arguments, const QByteArray &a, const QByteArray &b);
    QString path(const QString &name) const { return dir.filePath(name); }

    // Shared by all tests and removed with the object. Each run overwrites a.nc and b.nc, so the
    // pictures need names of their own; p.png belongs to refusals(), which checks that it does not
    // exist.
    QTemporaryDir dir;
};

Run TestPicture::run(const QStringList &arguments, const QByteArray &a, const QByteArray &b)
{
    for (const auto &[name, bytes] :
         {std::pair(QStringLiteral("a.nc"), a), {QStringLiteral("b.nc"), b}}) {
        // The file closes at the end of each pass, so its bytes are written out before the program
        // starts.
        QFile file(path(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(name));
    }
    QProcess process;
    process.start(QStringLiteral(VELKOR_DIFF),
                  arguments + QStringList {path("a.nc"), path("b.nc")});
    Run result;
    // A program that cannot be started also ends here, as the wait then fails. The limit is 60
    // seconds.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.status = process.exitCode();
    result.err = process.readAllStandardError();
    return result;
}

void TestPicture::squarePathLiesOnItsEdges()
{
    const QString png = path("square.png");
    const Run r = run({"--picture", png, "--picture-size", "400x300"}, kSquare, kSquare);
    QCOMPARE(r.status, 0);
    const QImage image(png);
    QCOMPARE(image.size(), QSize(400, 300));
    // File 2 is drawn over file 1, which it covers exactly.
    const QList<QPoint> path = pixelsOf(image, ToolpathScene::fileColours[Side::File2]);
    QVERIFY(pixelsOf(image, ToolpathScene::fileColours[Side::File1]).isEmpty());
    const QRect box = boundsOf(path);
    // A square, fitted into the picture.
    QVERIFY2(std::abs(box.width() - box.height()) <= 2,
             qPrintable(QStringLiteral("%1x%2").arg(box.width()).arg(box.height())));
    QVERIFY(box.height() > image.height() / 2);
    QVERIFY(QRect(image.rect()).contains(box));
    // Every path pixel on one of its edges, and each edge drawn all along.
    std::array<int, 4> onEdge {};
    for (const QPoint &p : path) {
        const bool left = std::abs(p.x() - box.left()) <= 1;
        const bool right = std::abs(p.x() - box.right()) <= 1;
        const bool top = std::abs(p.y() - box.top()) <= 1;
        const bool bottom = std::abs(p.y() - box.bottom()) <= 1;
        QVERIFY2(left || right || top || bottom,
                 qPrintable(QStringLiteral("(%1, %2) off the edges").arg(p.x()).arg(p.y())));
        onEdge[0] += left;
        onEdge[1] += right;
        onEdge[2] += top;
        onEdge[3] += bottom;
    }
    for (const int count : onEdge)
        QVERIFY2(count >= box.height() * 9 / 10, qPrintable(QString::number(count)));
}

void TestPicture::differencePixelsLieOnTheDifferingBlock()
{
    // Only the bottom side's block differs (its feed).
    const QByteArray edited = QByteArray(kSquare).replace("G1 X100 Y0\n", "G1 X100 Y0 F90\n");
    const QString png = path("pair.png");
    QCOMPARE(run({"--picture", png, "--picture-size", "400x300"}, kSquare, edited).status, 1);
    const QImage image(png);
    const QRect square = boundsOf(pixelsOf(image, ToolpathScene::fileColours[Side::File2]));
    const QList<QPoint> marked
            = pixelsOf(image, ToolpathScene::markColour(ToolpathMark::Changed, Side::File1));
    QVERIFY(!marked.isEmpty());
    for (const QPoint &p : marked)
        QVERIFY2(std::abs(p.y() - square.bottom()) <= 4 && p.x() >= square.left() - 4
                         && p.x() <= square.right() + 4,
                 qPrintable(QStringLiteral("(%1, %2) marked").arg(p.x()).arg(p.y())));
    const QRect band = boundsOf(marked);
    QVERIFY(band.width() >= square.width() * 9 / 10);
    QVERIFY(band.height() >= 3); // a few pixels wide
}

namespace {

// The runs of consecutive values in a sorted list: a dashed band's dashes.
QList<int> runLengths(QList<int> values)
{
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    QList<int> runs;
    for (qsizetype k = 0; k < values.size(); ++k) {
        if (k == 0 || values[k] != values[k - 1] + 1)
            runs.append(0);
        ++runs.last();
    }
    return runs;
}

} // namespace

// Each file has a block the other lacks: File 1 a cut out to the left of the square, File 2 one
// down from it. Each is marked in its own colour and its own dashes, on its own block only.
void TestPicture::onlyInFile1AndOnlyInFile2AreToldApart()
{
    const QByteArray a
            = QByteArray(kSquare).replace("G1 Z-1 F100\n", "G1 Z-1 F100\nG1 X-50 Y0\nG1 X0. Y0.\n");
    const QByteArray b = QByteArray(kSquare).replace(
            "G1 X0 Y0\nG0 Z5\n", "G1 X0 Y0\nG1 X0 Y-50\nG1 X0 Y0 (BACK)\nG0 Z5\n");
    const QString png = path("only.png");
    QCOMPARE(run({"--picture", png, "--picture-size", "400x300"}, a, b).status, 1);
    const QImage image(png);
    const QColor only1 = ToolpathScene::markColour(ToolpathMark::OnlyHere, Side::File1);
    const QColor only2 = ToolpathScene::markColour(ToolpathMark::OnlyHere, Side::File2);
    for (const QColor &other :
         {ToolpathScene::fileColours[Side::File1], ToolpathScene::fileColours[Side::File2],
          ToolpathScene::markColour(ToolpathMark::Changed, Side::File1)}) {
        QVERIFY(only1 != other);
        QVERIFY(only2 != other);
    }
    QVERIFY(only1 != only2);
    const QList<QPoint> marks1 = pixelsOf(image, only1);
    const QList<QPoint> marks2 = pixelsOf(image, only2);
    QVERIFY(!marks1.isEmpty());
    QVERIFY(!marks2.isEmpty());
    const QRect band1 = boundsOf(marks1);
    const QRect band2 = boundsOf(marks2);
    // File 1's along its cut to the left (a flat band), File 2's along its cut down (an upright
    // one), meeting at the square's corner and nowhere else.
    QVERIFY2(band1.width() > 40 && band1.height() <= 8,
             qPrintable(QStringLiteral("%1x%2").arg(band1.width()).arg(band1.height())));
    QVERIFY2(band2.height() > 40 && band2.width() <= 8,
             qPrintable(QStringLiteral("%1x%2").arg(band2.width()).arg(band2.height())));
    QVERIFY(std::abs(band1.right() - band2.center().x()) <= 6);
    QVERIFY(std::abs(band2.top() - band1.center().y()) <= 6);
    // Told apart without their colours, too: dashes of another length.
    QList<int> columns;
    for (const QPoint &p : marks1)
        columns.append(p.x());
    QList<int> rows;
    for (const QPoint &p : marks2)
        rows.append(p.y());
    const QList<int> dashes1 = runLengths(columns);
    const QList<int> dashes2 = runLengths(rows);
#ifdef Q_OS_WIN
    // Known: the Windows build (under Wine) draws File 1's long dashes without their gaps; its
    // colour still tells it apart.
    QEXPECT_FAIL("", "File 1's only-in mark is drawn without gaps on Windows", Abort);
#endif
    QVERIFY2(
            dashes1.size() >= 3 && dashes2.size() >= 3,
            qPrintable(QStringLiteral("%1 and %2 dashes").arg(dashes1.size()).arg(dashes2.size())));
    auto longest
            = [](const QList<int> &runs) { return *std::max_element(runs.begin(), runs.end()); };
    QVERIFY2(longest(dashes1) >= longest(dashes2) + 3,
             qPrintable(QStringLiteral("dashes of %1 and %2 pixels")
                                .arg(longest(dashes1))
                                .arg(longest(dashes2))));
}

void TestPicture::svgOfTheSamePicture()
{
    const QString svg = path("pair.SVG");
#ifndef VELKOR_HAVE_SVG
    // A build without Qt SVG says so and leaves no file behind.
    const Run refused = run({"--picture", svg}, kSquare, kSquare);
    QCOMPARE(refused.status, 2);
    QVERIFY(refused.err.contains("made without Qt SVG"));
    QVERIFY(!QFile::exists(svg));
    QSKIP("this build has no Qt SVG");
#endif
    QCOMPARE(run({"--picture", svg}, kSquare, kSquare).status, 0);
    QFile file(svg);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(text.startsWith("<?xml"));
    QVERIFY(text.contains("<svg"));
    QVERIFY(text.contains("viewBox=\"0 0 1200 900\"")); // the default size
    QVERIFY(text.contains("File 2: b.nc"));
}

void TestPicture::refusals_data()
{
    // DIR stands for the temporary folder, which refusals() puts in before the run.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("says");
    QTest::newRow("a size that does not read")
            << QStringList {"--picture", "DIR/p.png", "--picture-size", "1200"}
            << QByteArray("--picture-size takes WIDTHxHEIGHT");
    // This size reads well but is too small; it gets the same message as one that does not read.
    QTest::newRow("a size too small")
            << QStringList {"--picture", "DIR/p.png", "--picture-size", "8x8"}
            << QByteArray("--picture-size takes WIDTHxHEIGHT");
    QTest::newRow("a size without a picture") << QStringList {"--picture-size", "100x100"}
                                              << QByteArray("--picture-size needs --picture");
    QTest::newRow("with a report") << QStringList {"--picture", "DIR/p.png", "--json"}
                                   << QByteArray("cannot be combined with --json");
    // The arguments are fine here and the writing fails, so the message starts from the file's
    // path.
    QTest::newRow("a folder that is not there")
            << QStringList {"--picture", "DIR/none/p.png"} << QByteArray("none/p.png: ");
}

void TestPicture::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, says);
    // QFETCH gives a local copy, so the replacement leaves the table as it was.
    for (QString &a : arguments)
        a.replace(QLatin1String("DIR"), dir.path());
    const Run r = run(arguments, kSquare, kSquare);
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains(says), r.err.constData());
    // A refusal is a single line, without a usage text after it.
    QCOMPARE(r.err.count('\n'), 1);
    QVERIFY(!QFile::exists(path("p.png")));
}

QTEST_MAIN(TestPicture)
#include "tst_picture.moc"
