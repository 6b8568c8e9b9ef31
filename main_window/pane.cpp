#include "pane.h"

#include <Qsci/qscicommandset.h>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontDatabase>
#include <QKeyEvent>

namespace {

QFont paneFont()
{
    QFont font(QStringLiteral("Fixedsys"), 9);
    if (!QFontInfo(font).fixedPitch() || QFontInfo(font).family() != font.family()) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPointSize(9);
    }
    return font;
}

// Unless a screen reader is listening, the panes get a plain accessible interface: the editor's
// own reports every caret move as a character offset counted from the start of the text, which
// on a large file costs a tenth of a second or more per keystroke.
QAccessibleInterface *plainPaneInterface(const QString &, QObject *object)
{
    if (QAccessible::isActive())
        return nullptr;
    if (auto *pane = qobject_cast<Pane *>(object))
        return new QAccessibleWidget(pane, QAccessible::EditableText);
    return nullptr;
}

} // namespace

// The editor installs its accessibility factory when the first editor is made; this one goes in
// after it, so it is asked first. Modification notifications feed the same counting; nothing
// else here listens to them, so they are off unless a screen reader needs them.
void Pane::keepAccessibilityCheap()
{
    static const bool installed = [] {
        QAccessible::installFactory(plainPaneInterface);
        return true;
    }();
    Q_UNUSED(installed);
    if (!QAccessible::isActive())
        SendScintilla(SCI_SETMODEVENTMASK, 0UL);
}

Pane::Pane(QWidget *parent) : QsciScintilla(parent)
{
    setUtf8(true);
    setEolMode(EolWindows); // Enter types "\r\n", as in a loaded file
    setWrapMode(WrapNone);
    setFont(paneFont());
    for (int margin = 0; margin < margins(); ++margin)
        setMarginWidth(margin, 0);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1);
    setFocusPolicy(Qt::StrongFocus);
    keepAccessibilityCheap();
    newDocument(0);
}

QByteArrayView Pane::utf8Text()
{
    const auto length = qsizetype(SendScintilla(SCI_GETLENGTH));
    if (length == 0)
        return {};
    return QByteArrayView(
            static_cast<const char *>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER)), length);
}

// Loading is not an edit the user can undo, and recording it would keep a second copy of the
// whole text in the undo history.
void Pane::setUtf8Text(QByteArray text)
{
    newDocument(text.size());
    SendScintilla(SCI_SETUNDOCOLLECTION, 0UL);
    SendScintilla(SCI_APPENDTEXT, uintptr_t(text.size()), text.constData());
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_SETUNDOCOLLECTION, 1UL);
    SendScintilla(SCI_GOTOPOS, 0UL);
}

// A fresh document sized for the text: the old one's memory goes at once, the new one need not
// grow while filling, and it keeps no per-character style bytes (colour comes from indicators).
void Pane::newDocument(qsizetype bytes)
{
    if constexpr (sizeof(long) >= sizeof(void *)) {
        // One byte more than the text: the editor grows a buffer that the insertion would fill.
        const long document
                = SendScintilla(SCI_CREATEDOCUMENT, static_cast<unsigned long>(bytes + 1),
                                long(SC_DOCUMENTOPTION_STYLES_NONE));
        if (document) {
            SendScintilla(SCI_SETDOCPOINTER, 0UL, document);
            SendScintilla(SCI_RELEASEDOCUMENT, 0UL, document);
            // Code page and line-end mode belong to the document.
            SendScintilla(SCI_SETCODEPAGE, static_cast<unsigned long>(SC_CP_UTF8));
            SendScintilla(SCI_SETEOLMODE, static_cast<unsigned long>(SC_EOL_CRLF));
            return;
        }
    }
    SendScintilla(SCI_CLEARALL);
    SendScintilla(SCI_ALLOCATE, static_cast<unsigned long>(bytes));
}

void Pane::clear()
{
    setUtf8Text(QByteArray());
}

void Pane::reserveKeys(const QList<QKeySequence> &keys)
{
    reserved = keys;
    for (const QKeySequence &key : keys) {
        if (QsciCommand *command = standardCommands()->boundTo(key[0].toCombined())) {
            if (command->key() == key[0].toCombined())
                command->setKey(0);
            else
                command->setAlternateKey(0);
        }
    }
}

bool Pane::isReserved(const QKeyEvent *event) const
{
    const QKeySequence pressed(event->keyCombination());
    for (const QKeySequence &key : reserved) {
        if (key.matches(pressed) == QKeySequence::ExactMatch)
            return true;
    }
    return false;
}

void Pane::focusInEvent(QFocusEvent *event)
{
    QsciScintilla::focusInEvent(event);
    emit focused();
}

bool Pane::event(QEvent *event)
{
    // Left unaccepted, the shortcut override lets the window's shortcut fire.
    if (event->type() == QEvent::ShortcutOverride && isReserved(static_cast<QKeyEvent *>(event))) {
        event->ignore();
        return false;
    }
    return QsciScintilla::event(event);
}

// Tab and Shift+Tab move between the panes, as between a window's text boxes.
void Pane::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Tab && mods == Qt::NoModifier)
        || (event->key() == Qt::Key_Backtab
            && (mods == Qt::ShiftModifier || mods == Qt::NoModifier))) {
        QWidget::focusNextPrevChild(event->key() == Qt::Key_Tab);
        return;
    }
    QsciScintilla::keyPressEvent(event);
}
