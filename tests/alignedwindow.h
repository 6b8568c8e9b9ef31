#pragma once

#include "fakewindows.h"
#include "ncdiff.h"

namespace QTest {
template<>
inline char *toString(const ByteRange &range)
{
    return qstrdup(QByteArray("[" + QByteArray::number(range.start) + ", "
                              + QByteArray::number(range.end) + ")"));
}
} // namespace QTest

// The window, with the texts last loaded into its file panes kept, so that what it shows can be
// checked against the engine run on the same texts.
struct AlignedWindow : WindowFixture
{
    void loadPair(const QByteArray &a, const QByteArray &b)
    {
        text1 = a;
        text2 = b;
        loadBoth(a, b);
    }
    NcComparison engine(const NcOptions &options = {}) const
    {
        return ncCompare(text1, text2, options);
    }
    QByteArray text1;
    QByteArray text2;
};

inline ByteRange selectionOf(Pane *pane)
{
    return {pane->SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART),
            pane->SendScintilla(QsciScintilla::SCI_GETSELECTIONEND)};
}

inline long firstLine(Pane *pane)
{
    return pane->SendScintilla(QsciScintilla::SCI_GETFIRSTVISIBLELINE);
}

// count lines made from format, "%1" standing for the line's number from `from`.
inline QByteArray numberedLines(int count, const char *format, int from = 0)
{
    QByteArray out;
    for (int i = from; i < from + count; ++i)
        out += QByteArray(format).replace("%1", QByteArray::number(i)) + "\r\n";
    return out;
}

// A program with a changed block, one only in file 2, another changed one and one only in
// file 1, far enough apart that the panes must scroll to show them.
inline QByteArray longProgram()
{
    return numberedLines(120, "N%1 G01 X%1 Y1 EOB");
}

inline QByteArray longProgramEdited()
{
    return QByteArray(longProgram())
            .replace("N5 G01 X5 Y1", "N5 G01 X5 Y2")
            .replace("N40 G01", "N39 G04 P1 EOB\r\nN40 G01")
            .replace("N80 G01 X80 Y1", "N80 G01 X81 Y1")
            .replace("N110 G01 X110 Y1 EOB\r\n", "");
}
