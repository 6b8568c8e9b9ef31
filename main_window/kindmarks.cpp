/*
 * Paints the aligned comparison's marks into one editor as Scintilla indicators, numbered 21 to 24
 * by kind. The constructor gives each number its look, and the other methods reach the marks only
 * through those numbers. No list of ranges is kept here: the editor holds the marks, and they are
 * read back from it. Setting or clearing changes the editor's current indicator and leaves it
 * changed, so other code must select its own before it fills.
 */
#include "kindmarks.h"

#include <Qsci/qsciscintillabase.h>

#include <QColor>

#include <algorithm>

namespace {

// After the G-code colours (8 to 15) and the Compare's mark (20).
constexpr int kFirstIndicator = 21;

struct Look
{
    int style;
    QColor colour;
    int alpha;
    int outlineAlpha;
};

// Light fills under dark G-code text; the differing words get a darker fill and an edge, so
// they stand out inside their block's background.
const Look kLooks[KindMarks::kinds] = {
        {QsciScintillaBase::INDIC_FULLBOX, QColor(255, 185, 40), 90, 0},
        {QsciScintillaBase::INDIC_FULLBOX, QColor(70, 150, 255), 75, 0},
        {QsciScintillaBase::INDIC_FULLBOX, QColor(120, 200, 120), 60, 0},
        {QsciScintillaBase::INDIC_STRAIGHTBOX, QColor(235, 110, 0), 150, 255},
};

// The enum's value picks both the number here and the row of kLooks, so the two orders must agree:
// Word is 3, hence indicator 24 and the last row.
unsigned long indicatorOf(int kind)
{
    return static_cast<unsigned long>(kFirstIndicator + kind);
}

} // namespace

KindMarks::KindMarks(QsciScintillaBase *editor) : editor(editor)
{
    for (int kind = 0; kind < kinds; ++kind) {
        const Look &look = kLooks[kind];
        const unsigned long indicator = indicatorOf(kind);
        editor->SendScintilla(QsciScintillaBase::SCI_INDICSETSTYLE, indicator, long(look.style));
        editor->SendScintilla(QsciScintillaBase::SCI_INDICSETFORE, indicator, look.colour);
        editor->SendScintilla(QsciScintillaBase::SCI_INDICSETALPHA, indicator, long(look.alpha));
        editor->SendScintilla(QsciScintillaBase::SCI_INDICSETOUTLINEALPHA, indicator,
                              long(look.outlineAlpha));
        editor->SendScintilla(QsciScintillaBase::SCI_INDICSETUNDER, indicator, 1L);
    }
}

void KindMarks::set(MarkKind kind, QList<ByteRange> ranges)
{
    // With the starts in order, each range need only be compared with the run being built.
    std::sort(ranges.begin(), ranges.end(),
              [](const ByteRange &a, const ByteRange &b) { return a.start < b.start; });
    const unsigned long indicator = indicatorOf(int(kind));
    editor->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, indicator);
    // Clearing acts on the current indicator alone, so the marks of the other kinds stay.
    editor->SendScintilla(QsciScintillaBase::SCI_INDICATORCLEARRANGE, 0UL,
                          editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    auto fill = [this](ByteRange range) {
        if (range.end > range.start)
            editor->SendScintilla(QsciScintillaBase::SCI_INDICATORFILLRANGE,
                                  static_cast<unsigned long>(range.start),
                                  long(range.end - range.start));
    };
    // Ranges 0-10, 10-20 and 30-35 fill 0-20 once 30 is reached, then 30-35 after the loop. The
    // empty run at the start is skipped by fill.
    ByteRange run {0, 0};
    for (const ByteRange &range : std::as_const(ranges)) {
        if (range.end <= range.start)
            continue;
        if (run.end > run.start && range.start <= run.end) {
            // A range may lie inside the run: 0-50 followed by 10-20 must still end at 50.
            run.end = std::max(run.end, range.end);
            continue;
        }
        fill(run);
        run = range;
    }
    fill(run);
}

void KindMarks::clear()
{
    const long length = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    for (int kind = 0; kind < kinds; ++kind) {
        editor->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, indicatorOf(kind));
        editor->SendScintilla(QsciScintillaBase::SCI_INDICATORCLEARRANGE, 0UL, length);
    }
}

QList<ByteRange> KindMarks::ranges(MarkKind kind) const
{
    const unsigned long indicator = indicatorOf(int(kind));
    QList<ByteRange> found;
    const long length = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    // Each step jumps to where the indicator's value next changes, so marked runs and the gaps
    // between them are passed in turn and only the marked ones are kept.
    for (long pos = 0; pos < length;) {
        const long end = editor->SendScintilla(QsciScintillaBase::SCI_INDICATOREND, indicator, pos);
        if (editor->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, indicator, pos))
            found.append({pos, end});
        // An end that does not lie beyond pos would repeat this step for ever.
        if (end <= pos)
            break;
        pos = end;
    }
    return found;
}
