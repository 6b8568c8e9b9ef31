#include "ncmotionreport.h"

#include "ncreport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QByteArray lines(qint32 first, qint32 last)
{
    if (first == 0)
        return "-";
    if (first == last)
        return QByteArray::number(first);
    return QByteArray::number(first) + "–" + QByteArray::number(last);
}

// The written comparison's view of the same blocks, so its report writes the words.
NcComparison writtenView(const NcMotionComparison &c)
{
    NcComparison w;
    w.options = c.options;
    w.text1 = c.text1;
    w.text2 = c.text2;
    w.blocks1 = c.blocks1;
    w.blocks2 = c.blocks2;
    w.wordRecords = c.wordRecords;
    w.keptWords = c.keptWords;
    return w;
}

QByteArray summaryLine(const NcMotionComparison &c)
{
    QByteArray out;
    if (c.total() == 0) {
        out = "No differences in motion";
    } else {
        out = QByteArray::number(c.total())
                + (c.total() == 1 ? " difference in motion:" : " differences in motion:");
        const std::pair<qint64, const char *> kinds[] = {{c.changed, "changed"},
                                                         {c.onlyIn1, "only in file 1"},
                                                         {c.onlyIn2, "only in file 2"}};
        bool first = true;
        for (const auto &[count, name] : kinds) {
            if (count == 0)
                continue;
            out += (first ? " " : ", ") + QByteArray::number(count) + ' ' + name;
            first = false;
        }
    }
    out += " (motion, " + c.options.describe().toUtf8() + ')';
    if (c.converted())
        out += "; file 2 converted from " + ncUnitsName(c.units2).toUtf8() + " to "
                + ncUnitsName(c.units1).toUtf8();
    if (!c.largest.isEmpty()) {
        out += "; largest: ";
        bool first = true;
        for (const NcLargest &l : c.largest) {
            if (!first)
                out += ", ";
            first = false;
            out += l.address + ' ' + NcReport::number(l.difference) + " at line "
                    + QByteArray::number(l.line1);
            if (l.line2 != l.line1)
                out += '/' + QByteArray::number(l.line2);
        }
    }
    if (c.largestDeviation >= 0)
        out += "; " + NcMotionReport::deviationText(c, c.deviations[c.largestDeviation]);
    return out;
}

QByteArray differenceLine(const NcComparison &view, const NcMotionDifference &d, bool colour)
{
    QByteArray line = NcReport::differenceLine(view, d.written, colour);
    if (d.written.kind != NcDifference::Changed)
        return line;
    const QByteArray marker = ": changed: ";
    const qsizetype at = line.indexOf(marker) + marker.size();
    if (view.blockText1(d.written.block1) == view.blockText2(d.written.block2))
        return line.left(at) + d.quantities.join("; ") + "; written the same";
    return line.left(at) + d.quantities.join("; ") + "; written: " + line.mid(at);
}

} // namespace

namespace NcMotionReport {

QByteArray deviationText(const NcMotionComparison &c, const NcHunkDeviation &d)
{
    return "path moves at most " + QByteArray::number(d.deviation, 'f', 3) + ' '
            + ncUnitsName(c.units1).toUtf8() + " (lines " + lines(d.firstLine1, d.lastLine1) + " / "
            + lines(d.firstLine2, d.lastLine2) + ')';
}

QByteArray motionText(const NcMotionComparison &c, bool colour)
{
    const NcComparison view = writtenView(c);
    QByteArray out = summaryLine(c) + '\n';
    qsizetype deviation = 0;
    for (qsizetype k = 0; k < c.differences.size(); ++k) {
        const NcMotionDifference &d = c.differences[k];
        out += differenceLine(view, d, colour) + '\n';
        const bool hunkEnds = k + 1 == c.differences.size()
                || c.differences[k + 1].written.hunk != d.written.hunk;
        while (hunkEnds && deviation < c.deviations.size()
               && c.deviations[deviation].hunk <= d.written.hunk) {
            if (c.deviations[deviation].hunk == d.written.hunk)
                out += "  " + deviationText(c, c.deviations[deviation]) + '\n';
            ++deviation;
        }
    }
    return out;
}

QByteArray motionJson(const NcMotionComparison &c, const QString &file1, const QString &file2)
{
    const NcComparison view = writtenView(c);
    QJsonObject root;
    root[QStringLiteral("schema")] = 1;
    root[QStringLiteral("file1")] = file1;
    root[QStringLiteral("file2")] = file2;
    root[QStringLiteral("units")] = QJsonObject {{QStringLiteral("file1"), ncUnitsName(c.units1)},
                                                 {QStringLiteral("file2"), ncUnitsName(c.units2)},
                                                 {QStringLiteral("converted"), c.converted()}};
    QJsonArray largest;
    for (const NcLargest &l : c.largest)
        largest.append(QJsonObject {{QStringLiteral("address"), QString::fromUtf8(l.address)},
                                    {QStringLiteral("difference"), l.difference},
                                    {QStringLiteral("line1"), l.line1},
                                    {QStringLiteral("line2"), l.line2}});
    QJsonObject summary {{QStringLiteral("differences"), double(c.total())},
                         {QStringLiteral("changed"), double(c.changed)},
                         {QStringLiteral("only_in_1"), double(c.onlyIn1)},
                         {QStringLiteral("only_in_2"), double(c.onlyIn2)},
                         {QStringLiteral("hunks"), double(c.hunks)},
                         {QStringLiteral("options"), c.options.describe()},
                         {QStringLiteral("largest"), largest}};
    auto deviationObject = [](const NcHunkDeviation &d) {
        return QJsonObject {{QStringLiteral("hunk"), d.hunk},
                            {QStringLiteral("path_deviation"), d.deviation},
                            {QStringLiteral("line1"), d.firstLine1},
                            {QStringLiteral("last_line1"), d.lastLine1},
                            {QStringLiteral("line2"), d.firstLine2},
                            {QStringLiteral("last_line2"), d.lastLine2}};
    };
    summary[QStringLiteral("path_deviation")] = c.largestDeviation >= 0
            ? QJsonValue(deviationObject(c.deviations[c.largestDeviation]))
            : QJsonValue();
    root[QStringLiteral("summary")] = summary;
    QJsonArray differences;
    for (const NcMotionDifference &d : c.differences) {
        static const char *kinds[] = {"changed", "only_in_1", "only_in_2"};
        QJsonObject o {{QStringLiteral("kind"), QLatin1String(kinds[d.written.kind])},
                       {QStringLiteral("line1"), c.line1(d)},
                       {QStringLiteral("line2"), c.line2(d)},
                       {QStringLiteral("hunk"), d.written.hunk}};
        if (d.written.block1 >= 0)
            o[QStringLiteral("text1")] = QString::fromUtf8(view.blockText1(d.written.block1));
        if (d.written.block2 >= 0)
            o[QStringLiteral("text2")] = QString::fromUtf8(view.blockText2(d.written.block2));
        QJsonArray quantities;
        for (const QByteArray &q : d.quantities)
            quantities.append(QString::fromUtf8(q));
        o[QStringLiteral("quantities")] = quantities;
        QJsonArray words;
        for (const NcWordDifference &w : view.words(d.written)) {
            QJsonObject word {{QStringLiteral("address"), QString::fromUtf8(w.address)},
                              {QStringLiteral("value1"),
                               w.in1 ? QJsonValue(QString::fromUtf8(w.value1)) : QJsonValue()},
                              {QStringLiteral("value2"),
                               w.in2 ? QJsonValue(QString::fromUtf8(w.value2)) : QJsonValue()}};
            if (w.difference)
                word[QStringLiteral("difference")] = *w.difference;
            words.append(word);
        }
        o[QStringLiteral("words")] = words;
        differences.append(o);
    }
    root[QStringLiteral("differences")] = differences;
    QJsonArray hunks;
    for (const NcHunkDeviation &d : c.deviations)
        hunks.append(deviationObject(d));
    root[QStringLiteral("hunks")] = hunks;
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

} // namespace NcMotionReport
