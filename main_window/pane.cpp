#include "pane.h"

#include "linereader.h"
#include "ncsyntax.h"

#include <Qsci/qscicommandset.h>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <new>

namespace {

constexpr int kDifferenceIndicator = 20;
constexpr int kFirstSyntaxIndicator = 8; // the first indicator left to applications
const QColor kDifferenceColour(255, 150, 120);
constexpr qsizetype kColouredLineLength = 4096; // a longer line is coloured this far only

struct SyntaxColour
{
    NcSyntax::Kind kind;
    QColor colour;
};

// Restrained colours that keep the text readable on white.
const SyntaxColour kSyntaxColours[] = {
        {NcSyntax::Kind::Command, QColor(0, 0, 170)},
        {NcSyntax::Kind::Axis, QColor(0, 110, 0)},
        {NcSyntax::Kind::FeedSpeed, QColor(150, 80, 0)},
        {NcSyntax::Kind::Tool, QColor(128, 0, 128)},
        {NcSyntax::Kind::BlockNumber, QColor(120, 120, 120)},
        {NcSyntax::Kind::Comment, QColor(100, 110, 100)},
        {NcSyntax::Kind::Marker, QColor(170, 0, 0)},
        {NcSyntax::Kind::Percent, QColor(140, 0, 90)},
};

int indicatorFor(NcSyntax::Kind kind)
{
    return kFirstSyntaxIndicator + int(kind);
}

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
// after it, so it is asked first. Notifications of inserted and deleted text feed the same
// counting, so unless a screen reader needs them only the cheap ones sent before a change come.
void Pane::keepAccessibilityCheap()
{
    static const bool installed = [] {
        QAccessible::installFactory(plainPaneInterface);
        return true;
    }();
    Q_UNUSED(installed);
    if (!QAccessible::isActive())
        SendScintilla(SCI_SETMODEVENTMASK,
                      static_cast<unsigned long>(SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE));
}

Pane::Pane(QWidget *parent) : QsciScintilla(parent), differences(this, kDifferenceIndicator)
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

    SendScintilla(SCI_INDICSETSTYLE, static_cast<unsigned long>(kDifferenceIndicator),
                  long(INDIC_STRAIGHTBOX));
    SendScintilla(SCI_INDICSETFORE, static_cast<unsigned long>(kDifferenceIndicator),
                  kDifferenceColour);
    SendScintilla(SCI_INDICSETALPHA, static_cast<unsigned long>(kDifferenceIndicator), 110L);
    SendScintilla(SCI_INDICSETUNDER, static_cast<unsigned long>(kDifferenceIndicator), 1L);
    // The save point is the text as last loaded or saved; the marks need to know of any edit.
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this, [this](int, int change) {
        if (filling || !(change & (SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE)))
            return;
        // The aligned marks are worked out from the text as it was marked: after any edit they
        // are read no more, even once the Compare's marks have gone.
        for (MarkLayer *layer : std::as_const(layers))
            layer->forget();
        if (!textAsMarked)
            return;
        textAsMarked = false;
        differences.forget();
        emit edited();
    });
}

// Whatever brings lines on screen, scrolling or a taller pane, paints them: they get their marks
// and colours first, and the paint shows them.
void Pane::paintEvent(QPaintEvent *event)
{
    const ByteRange view = visibleSpan();
    differences.show(view);
    for (MarkLayer *layer : std::as_const(layers))
        layer->show(view);
    if (filePane)
        colourVisibleLines();
    QsciScintilla::paintEvent(event);
}

void Pane::makeFilePane()
{
    filePane = true;
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    SendScintilla(SCI_SETMARGINTYPEN, 0UL, long(SC_MARGIN_NUMBER));
    for (const SyntaxColour &entry : kSyntaxColours) {
        const auto indicator = static_cast<unsigned long>(indicatorFor(entry.kind));
        SendScintilla(SCI_INDICSETSTYLE, indicator, long(INDIC_TEXTFORE));
        SendScintilla(SCI_INDICSETFORE, indicator, entry.colour);
    }
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, &Pane::fitLineNumbers);
    // A pane that grows paints its new lines, and they are coloured then; but after a zoom the
    // editor counts the lines on screen with the old line height until something asks it for
    // the new one.
    connect(this, &QsciScintillaBase::SCN_ZOOM, this, [this] {
        SendScintilla(SCI_TEXTHEIGHT, 0UL);
        colourVisibleLines();
    });
    fitLineNumbers();
}

// Wide enough for the largest line number, and no wider.
void Pane::fitLineNumbers()
{
    if (!filePane)
        return;
    int digits = 1;
    for (long lines = SendScintilla(SCI_GETLINECOUNT); lines >= 10; lines /= 10)
        ++digits;
    if (digits == numberedDigits)
        return;
    numberedDigits = digits;
    const QByteArray sample = "_" + QByteArray(digits, '9');
    const long width = SendScintilla(SCI_TEXTWIDTH, static_cast<unsigned long>(STYLE_LINENUMBER),
                                     sample.constData());
    SendScintilla(SCI_SETMARGINWIDTHN, 0UL, width);
}

// From the start of the first line on screen to the end of the last.
ByteRange Pane::visibleSpan()
{
    const long firstLine
            = SendScintilla(SCI_DOCLINEFROMVISIBLE,
                            static_cast<unsigned long>(SendScintilla(SCI_GETFIRSTVISIBLELINE)));
    const long lastLine = std::min(firstLine + SendScintilla(SCI_LINESONSCREEN) + 1,
                                   SendScintilla(SCI_GETLINECOUNT) - 1);
    return {SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(firstLine)),
            SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(lastLine))};
}

// Only the lines on screen are coloured, so a file of any length loads and scrolls as fast as
// plain text; the colour follows the view.
void Pane::colourVisibleLines()
{
    const ByteRange view = visibleSpan();
    // Colouring changes no text, so the same text in the same place needs nothing more.
    const size_t viewHash = qHash(textRange(view.start, view.end - view.start));
    if (view == coloured && viewHash == colouredHash)
        return;
    colouredHash = viewHash;
    for (const SyntaxColour &entry : kSyntaxColours) {
        SendScintilla(SCI_SETINDICATORCURRENT,
                      static_cast<unsigned long>(indicatorFor(entry.kind)));
        SendScintilla(SCI_INDICATORCLEARRANGE, static_cast<unsigned long>(coloured.start),
                      long(coloured.end - coloured.start));
    }
    coloured = view;
    const long firstLine
            = SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(view.start));
    const long lastLine = SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(view.end));
    for (long line = firstLine; line <= lastLine; ++line) {
        const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
        const long end = SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
        const QByteArrayView content
                = textRange(start, std::min<qsizetype>(end - start, kColouredLineLength));
        for (const NcSyntax::Token &token : NcSyntax::tokens(content)) {
            SendScintilla(SCI_SETINDICATORCURRENT,
                          static_cast<unsigned long>(indicatorFor(token.kind)));
            SendScintilla(SCI_INDICATORFILLRANGE, static_cast<unsigned long>(start + token.start),
                          long(token.length));
        }
    }
}

// Unlike the whole text, a range leaves the editor's gap where typing put it, so looking at the
// lines on screen costs nothing however large the file.
QByteArrayView Pane::textRange(qsizetype start, qsizetype length)
{
    if (length <= 0)
        return {};
    if constexpr (sizeof(long) >= sizeof(void *)) {
        const long bytes = SendScintilla(SCI_GETRANGEPOINTER, static_cast<unsigned long>(start),
                                         long(length));
        if (bytes)
            return QByteArrayView(reinterpret_cast<const char *>(bytes), length);
        return {};
    } else {
        return utf8Text().sliced(start, length); // the pointer does not fit the editor's answer
    }
}

std::pair<QByteArrayView, QByteArrayView> Pane::textAroundGap()
{
    const qsizetype length = SendScintilla(SCI_GETLENGTH);
    const qsizetype gap = std::clamp<qsizetype>(SendScintilla(SCI_GETGAPPOSITION), 0, length);
    return {textRange(0, gap), textRange(gap, length - gap)};
}

void Pane::replaceAllAsEdit(QByteArrayView text)
{
    SendScintilla(SCI_SETTARGETRANGE, 0UL, SendScintilla(SCI_GETLENGTH));
    SendScintilla(SCI_REPLACETARGET, uintptr_t(text.size()), text.data());
    SendScintilla(SCI_GOTOPOS, 0UL);
}

void Pane::setDifferenceMarks(QList<ByteRange> ranges)
{
    differences.set(std::move(ranges));
    differences.show(visibleSpan());
    textAsMarked = true; // the marks fit the text as it is now
}

void Pane::clearDifferenceMarks()
{
    textAsMarked = false;
    differences.clear();
}

void Pane::marksSet(MarkLayer &layer)
{
    layer.show(visibleSpan());
    textAsMarked = true;
}

QList<ByteRange> Pane::differenceMarks() const
{
    return differences.ranges();
}

void Pane::selectAndShow(ByteRange range)
{
    SendScintilla(SCI_SCROLLRANGE, static_cast<unsigned long>(range.end), long(range.start));
    SendScintilla(SCI_SETSEL, static_cast<unsigned long>(range.start), long(range.end));
}

QString Pane::droppedFile(const QMimeData *data) const
{
    if (!filePane || !data || !data->hasUrls() || data->urls().size() != 1)
        return {};
    const QUrl url = data->urls().constFirst();
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

void Pane::dragEnterEvent(QDragEnterEvent *event)
{
    if (!droppedFile(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
        return;
    }
    QsciScintilla::dragEnterEvent(event);
}

void Pane::dragMoveEvent(QDragMoveEvent *event)
{
    if (!droppedFile(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
        return;
    }
    QsciScintilla::dragMoveEvent(event);
}

void Pane::dropEvent(QDropEvent *event)
{
    const QString path = droppedFile(event->mimeData());
    if (path.isEmpty()) {
        QsciScintilla::dropEvent(event);
        return;
    }
    event->acceptProposedAction();
    emit fileDropped(path);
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
void Pane::beginText(qsizetype expectedBytes)
{
    filling = true;
    newDocument(expectedBytes);
    SendScintilla(SCI_SETUNDOCOLLECTION, 0UL);
}

void Pane::appendText(QByteArrayView piece)
{
    SendScintilla(SCI_APPENDTEXT, uintptr_t(piece.size()), piece.data());
    // The editor keeps its own failure to get memory to itself; the reader is told of it.
    if (SendScintilla(SCI_GETSTATUS) == SC_STATUS_BADALLOC) {
        SendScintilla(SCI_SETSTATUS, 0UL);
        throw std::bad_alloc();
    }
}

void Pane::endText()
{
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_SETUNDOCOLLECTION, 1UL);
    SendScintilla(SCI_GOTOPOS, 0UL);
    SendScintilla(SCI_SETSAVEPOINT);
    // A line typed in ends as the text's own lines do, so a save adds no second kind of line end.
    const QByteArrayView lineEnd = firstLineEnd(utf8Text());
    setEolMode(lineEnd == "\n" ? EolUnix : lineEnd == "\r" ? EolMac : EolWindows);
    filling = false;
    textAsMarked = false;
    coloured = {0, 0};
    colouredHash = 0;
    fitLineNumbers();
    emit edited();
}

// A fresh document sized for the text: the old one's memory goes at once, the new one need not
// grow while filling, and it keeps no per-character style bytes (colour comes from indicators).
void Pane::newDocument(qsizetype bytes)
{
    differences.forget(); // they belong to the old text
    for (MarkLayer *layer : std::as_const(layers))
        layer->forget();
    if constexpr (sizeof(long) >= sizeof(void *)) {
        // Two bytes more than the text: the editor grows a buffer that an insertion would fill,
        // and handing out the text takes one more byte for a terminating NUL.
        const long document
                = SendScintilla(SCI_CREATEDOCUMENT, static_cast<unsigned long>(bytes + 2),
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
    beginText(0);
    endText();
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
