#include "compare/designedcompare.h"

#include "comparecoverage.h"
#include "pane.h"

namespace {

// What the marks and the selection cover of a block: its text from the first character after
// the line end it starts with, through the EOB that closes it.
ByteRange shownSpan(QByteArrayView text, QByteArrayView block)
{
    qsizetype start = block.data() - text.data();
    qsizetype end = start + block.size();
    while (start < end && (text[start] == '\r' || text[start] == '\n'))
        ++start;
    if (end + 3 <= text.size())
        end += 3;
    return {start, end};
}

} // namespace

DesignedCompare::Result DesignedCompare::compare()
{
    // The pieces CompareNC hands over point into these same pane texts.
    const QByteArrayView text1 = f1.utf8Text();
    const QByteArrayView text2 = f2.utf8Text();
    Result result;
    CompareCoverage coverage;
    ws.CompareNC(
            [&](qint32, QByteArrayView piece1, QByteArrayView piece2) {
                if (piece1.data())
                    result.marks1.append(shownSpan(text1, piece1));
                if (piece2.data())
                    result.marks2.append(shownSpan(text2, piece2));
            },
            &coverage);
    // The report stays as it is; how much of the files it covers is said beside it.
    result.status = coverage.describe();
    result.statusToolTip = result.status
            + QStringLiteral(".\n\nCompare reports block 1 of file 1 against "
                             "block 1 of file 2, and so on, for as many "
                             "blocks as the shorter file has lines.");
    return result;
}

void DesignedCompare::reportLineChosen(int line)
{
    const long start = rr.SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE,
                                        static_cast<unsigned long>(line));
    const long end = rr.SendScintilla(QsciScintilla::SCI_GETLINEENDPOSITION,
                                      static_cast<unsigned long>(line));
    const QByteArrayView text = rr.textRange(start, end - start);
    static constexpr QByteArrayView prefix = "Line ";
    if (!text.startsWith(prefix))
        return;
    const qsizetype colon = text.indexOf(QByteArrayView(" : "));
    bool ok = false;
    const qint32 number
            = text.sliced(prefix.size(), std::max<qsizetype>(colon, prefix.size()) - prefix.size())
                      .toInt(&ok);
    if (ok && number > 0)
        showBlock(number);
}

void DesignedCompare::showBlock(qint32 number)
{
    for (Pane *pane : {&f1, &f2}) {
        const QByteArrayView text = pane->utf8Text();
        const QByteArrayView block = blockAt(text, number - 1);
        if (block.data())
            pane->selectAndShow(shownSpan(text, block));
        else
            pane->SendScintilla(QsciScintilla::SCI_SETEMPTYSELECTION,
                                pane->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS));
    }
}
