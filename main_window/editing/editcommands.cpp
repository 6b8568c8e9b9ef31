#include "editing/editcommands.h"

#include "editing/findbar.h"
#include "pane.h"
#include "statusline.h"

#include <QMainWindow>
#include <QStatusBar>

namespace {

constexpr qsizetype kLongestSeed = 200; // a longer selection is not offered as what to find

} // namespace

EditCommands::EditCommands(QMainWindow *window, FindBar *bar, LineNumberInput &lineInput,
                           std::function<Pane *()> target)
    : QObject(window), window(window), bar(bar), lineInput(lineInput), target(std::move(target))
{
    connect(bar, &FindBar::findNextAsked, this, &EditCommands::findNext);
    connect(bar, &FindBar::findPreviousAsked, this, &EditCommands::findPrevious);
    connect(bar, &FindBar::replaceAsked, this, &EditCommands::replaceOnce);
    connect(bar, &FindBar::replaceAllAsked, this, &EditCommands::replaceAll);
    connect(bar, &FindBar::closed, this, [this] { this->target()->setFocus(); });
}

void EditCommands::undo()
{
    target()->undo();
}

void EditCommands::redo()
{
    target()->redo();
}

void EditCommands::cut()
{
    target()->cut();
}

void EditCommands::copy()
{
    target()->copy();
}

void EditCommands::paste()
{
    target()->paste();
}

void EditCommands::selectAll()
{
    target()->selectAll();
}

void EditCommands::find()
{
    openBar(false);
}

void EditCommands::replace()
{
    openBar(true);
}

// A short selection on one line is what the user most likely wants to find.
void EditCommands::openBar(bool withReplace)
{
    Pane *pane = target();
    const long start = pane->SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART);
    const long end = pane->SendScintilla(QsciScintilla::SCI_GETSELECTIONEND);
    QString seed;
    if (end - start <= kLongestSeed) {
        const QByteArrayView selected = pane->textRange(start, end - start);
        if (!selected.contains('\n') && !selected.contains('\r'))
            seed = QString::fromUtf8(selected);
    }
    bar->open(withReplace, seed);
}

void EditCommands::findNext()
{
    search(true);
}

void EditCommands::findPrevious()
{
    search(false);
}

bool EditCommands::searchReady(TextSearch &search)
{
    if (bar->findText().isEmpty()) {
        openBar(bar->replaceShown());
        return false;
    }
    if (!search.isValid()) {
        showStatus(QStringLiteral("The regular expression is not valid: %1.")
                           .arg(search.errorString()));
        return false;
    }
    return true;
}

void EditCommands::search(bool forward)
{
    TextSearch search(bar->findText(), bar->options());
    if (searchReady(search))
        tellOutcome(findInPane(target(), search, forward), forward);
}

// Forward from the end of the selection, backward from its start, going round the ends of the
// text once. An empty match where the caret stands is passed over, or it would be found again
// and again.
EditCommands::Outcome EditCommands::findInPane(Pane *pane, const TextSearch &search, bool forward)
{
    const qsizetype start = pane->SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART);
    const qsizetype end = pane->SendScintilla(QsciScintilla::SCI_GETSELECTIONEND);
    const QByteArrayView text = pane->utf8Text();
    Match match;
    bool wrapped = false;
    if (forward) {
        match = search.next(text, end);
        if (match.found() && match.start == match.end && match.start == start && start == end)
            match = search.next(text, TextSearch::resumeAt(text, match));
        if (!match.found()) {
            match = search.next(text, 0, end);
            wrapped = true;
        }
    } else {
        match = search.previous(text, start);
        if (!match.found()) {
            match = search.previous(text, text.size());
            wrapped = true;
        }
    }
    if (!match.found())
        return Outcome::NotFound;
    pane->selectAndShow({match.start, match.end});
    return wrapped ? Outcome::Wrapped : Outcome::Found;
}

void EditCommands::tellOutcome(Outcome outcome, bool forward)
{
    switch (outcome) {
    case Outcome::Found:
        showStatus(QString());
        break;
    case Outcome::Wrapped:
        showStatus(forward ? QStringLiteral("Passed the end of the text; found from the top.")
                           : QStringLiteral("Passed the top of the text; found from the end."));
        break;
    case Outcome::NotFound:
        showStatus(QStringLiteral("\"%1\" not found.").arg(bar->findText()));
        break;
    }
}

// Replaces the selection when it is a match, then selects the next one, so that pressing
// Replace again and again walks through the text.
void EditCommands::replaceOnce()
{
    TextSearch search(bar->findText(), bar->options());
    if (!searchReady(search))
        return;
    Pane *pane = target();
    const qsizetype start = pane->SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART);
    const qsizetype end = pane->SendScintilla(QsciScintilla::SCI_GETSELECTIONEND);
    const QByteArrayView text = pane->utf8Text();
    if (search.next(text, start, start + 1) == Match {start, end} && end > start) {
        const QByteArray with = search.replacement(text, {start, end}, bar->replaceText());
        pane->SendScintilla(QsciScintilla::SCI_SETTARGETRANGE, static_cast<unsigned long>(start),
                            long(end));
        pane->SendScintilla(QsciScintilla::SCI_REPLACETARGET,
                            static_cast<unsigned long>(with.size()), with.constData());
        pane->SendScintilla(QsciScintilla::SCI_SETEMPTYSELECTION,
                            static_cast<unsigned long>(start + with.size()));
    }
    tellOutcome(findInPane(pane, search, true), true);
}

// One undo step. Each match is replaced where it lies, rather than the whole text being put in
// anew: that is a little slower, but the undo history then holds only what changed instead of
// two copies of the whole text.
void EditCommands::replaceAll()
{
    TextSearch search(bar->findText(), bar->options());
    if (!searchReady(search))
        return;
    Pane *pane = target();
    const QByteArrayView text = pane->utf8Text();
    const QList<Match> matches = search.all(text);
    if (matches.isEmpty()) {
        tellOutcome(Outcome::NotFound, true);
        return;
    }
    // Captured groups are read before the first change moves the text.
    const QString typed = bar->replaceText();
    const QByteArray plain = typed.toUtf8();
    QList<QByteArray> each;
    if (bar->options().regularExpression && typed.contains(QLatin1Char('\\'))) {
        each.reserve(matches.size());
        for (const Match &match : matches)
            each.append(search.replacement(text, match, typed));
    }
    pane->SendScintilla(QsciScintilla::SCI_BEGINUNDOACTION);
    qsizetype shift = 0;
    for (qsizetype i = 0; i < matches.size(); ++i) {
        const QByteArray &with = each.isEmpty() ? plain : each.at(i);
        const Match &match = matches.at(i);
        pane->SendScintilla(QsciScintilla::SCI_SETTARGETRANGE,
                            static_cast<unsigned long>(match.start + shift),
                            long(match.end + shift));
        pane->SendScintilla(QsciScintilla::SCI_REPLACETARGET,
                            static_cast<unsigned long>(with.size()), with.constData());
        shift += with.size() - (match.end - match.start);
    }
    pane->SendScintilla(QsciScintilla::SCI_ENDUNDOACTION);
    showStatus(matches.size() == 1
                       ? QStringLiteral("Replaced 1 occurrence.")
                       : QStringLiteral("Replaced %1 occurrences.").arg(matches.size()));
}

// Lines are numbered from 1, as the margin shows them; the line goes to the middle of the view.
void EditCommands::goToLine()
{
    Pane *pane = target();
    const long lines = pane->SendScintilla(QsciScintilla::SCI_GETLINECOUNT);
    const long current = pane->SendScintilla(
            QsciScintilla::SCI_LINEFROMPOSITION,
            static_cast<unsigned long>(pane->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS)));
    const std::optional<QString> typed = lineInput.askLine(
            window, QStringLiteral("Go to Line"),
            QStringLiteral("Line number (1 - %1):").arg(lines), QString::number(current + 1));
    if (!typed)
        return;
    bool ok = false;
    const qlonglong number = typed->trimmed().toLongLong(&ok);
    if (!ok || number < 1 || number > lines) {
        showStatus(QStringLiteral("There is no line %1: the lines go from 1 to %2.")
                           .arg(typed->trimmed())
                           .arg(lines));
        return;
    }
    const auto line = static_cast<unsigned long>(number - 1);
    pane->SendScintilla(QsciScintilla::SCI_GOTOLINE, line);
    const long onScreen = pane->SendScintilla(QsciScintilla::SCI_LINESONSCREEN);
    pane->SendScintilla(QsciScintilla::SCI_SETFIRSTVISIBLELINE,
                        static_cast<unsigned long>(std::max(0L, long(line) - onScreen / 2)));
    pane->setFocus();
    showStatus(QString());
}

void EditCommands::showStatus(const QString &text)
{
    window->statusBar()->showMessage(text, StatusLine::messageMs); // as the status line shows them
}
