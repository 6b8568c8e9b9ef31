/*
 * Gives each kind of mark its own Scintilla indicator and passes clear, forget and show on to the
 * ViewMarks of every kind. The constructor sets up the looks once; after that only the ranges
 * change. A kind's number picks its entry in marks and in kLooks as well as its indicator, so
 * MarkKind, both arrays and kinds must agree in order and length.
 */
#include "aligned/kindmarks.h"

#include <Qsci/qsciscintillabase.h>

#include <QColor>

namespace {

// After the G-code colours (8 to 15) and the Compare's mark (20).
constexpr int kFirstIndicator = 21;

struct Look
{
    int style;
    QColor colour;
    // Alphas run from 0, unseen, to 255, solid.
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

} // namespace

KindMarks::KindMarks(QsciScintillaBase *editor)
    : marks {ViewMarks(editor, kFirstIndicator), ViewMarks(editor, kFirstIndicator + 1),
             ViewMarks(editor, kFirstIndicator + 2), ViewMarks(editor, kFirstIndicator + 3)}
{
    for (int kind = 0; kind < kinds; ++kind) {
        const Look &look = kLooks[kind];
        // Kinds 0 to 3 take indicators 21 to 24, as in the initialiser above.
        const auto indicator = static_cast<unsigned long>(kFirstIndicator + kind);
        editor->SendScintilla(QsciScintillaBase::SCI_INDICSETSTYLE, indicator, long(look.style));
        editor->SendScintilla(QsciScintillaBase::SCI_INDICSETFORE, indicator, look.colour);
        editor->SendScintilla(QsciScintillaBase::SCI_INDICSETALPHA, indicator, long(look.alpha));
        editor->SendScintilla(QsciScintillaBase::SCI_INDICSETOUTLINEALPHA, indicator,
                              long(look.outlineAlpha));
        // Drawn under the text, so the fills do not tint the letters.
        editor->SendScintilla(QsciScintillaBase::SCI_INDICSETUNDER, indicator, 1L);
    }
}

void KindMarks::clear()
{
    for (ViewMarks &kind : marks)
        kind.clear();
}

void KindMarks::forget()
{
    for (ViewMarks &kind : marks)
        kind.forget();
}

void KindMarks::show(ByteRange view)
{
    for (ViewMarks &kind : marks)
        kind.show(view);
}
