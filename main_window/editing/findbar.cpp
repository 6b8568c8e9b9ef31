/*
 * Lays out the Find and Replace bar and turns clicks and keys into signals, leaving the searching
 * to whatever is connected to them. open() decides whether the replace row shows; the texts and
 * toggles are read back when a signal arrives, so no search state is kept here beyond the widgets.
 * Both fields share one event filter, which sees their keys before they do, while keys the focused
 * child leaves unhandled rise to keyPressEvent(). Closing emits closed() first and hides the bar
 * second.
 */
#include "editing/findbar.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// The ways of matching are small toggles beside the field, so that the bar takes one line for
// Find and two for Replace in a window as small as its design size.
QToolButton *option(const char *text, const char *toolTip)
{
    auto *button = new QToolButton;
    button->setText(QString::fromLatin1(text));
    button->setToolTip(QString::fromLatin1(toolTip));
    button->setCheckable(true);
    button->setAutoRaise(true);
    return button;
}

} // namespace

// The widgets are made without a parent; adding them to the grid on body, and body to the toolbar,
// gives them their owner. The mnemonics (i, p, N, v, R, A) all differ, or Alt with the letter
// would be ambiguous.
FindBar::FindBar(QWidget *parent)
    : QToolBar(parent),
      findField(new QLineEdit),
      replaceField(new QLineEdit),
      matchCase(option("Aa", "Match case")),
      wholeWord(option("Word", "Whole word")),
      regularExpression(option(".*", "Regular expression")),
      nextButton(new QPushButton(QStringLiteral("&Next"))),
      previousButton(new QPushButton(QStringLiteral("Pre&vious"))),
      replaceButton(new QPushButton(QStringLiteral("&Replace"))),
      replaceAllButton(new QPushButton(QStringLiteral("Replace &All"))),
      closeButton(new QPushButton(QStringLiteral("\u00D7"))),
      replaceLabel(new QLabel(QStringLiteral("Re&place:")))
{
    setObjectName(QStringLiteral("findBar"));
    setWindowTitle(QStringLiteral("Find"));
    setMovable(false);
    setFloatable(false);
    toggleViewAction()->setVisible(false); // opened by the Edit menu, not the window's own menu

    auto *findLabel = new QLabel(QStringLiteral("F&ind:"));
    findLabel->setBuddy(findField);
    replaceLabel->setBuddy(replaceField);
    findField->setClearButtonEnabled(true);
    nextButton->setToolTip(QStringLiteral("Find Next (F3, Enter)"));
    previousButton->setToolTip(QStringLiteral("Find Previous (Shift+F3, Shift+Enter)"));
    closeButton->setToolTip(QStringLiteral("Close (Esc)"));
    closeButton->setFlat(true);
    closeButton->setFixedWidth(closeButton->fontMetrics().height() * 2);
    for (QPushButton *button :
         {nextButton, previousButton, replaceButton, replaceAllButton, closeButton}) {
        button->setAutoDefault(false);
        // With Tab focus only, a click leaves the caret in the field, so typing can go on.
        button->setFocusPolicy(Qt::TabFocus);
    }

    auto *body = new QWidget;
    auto *grid = new QGridLayout(body);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setVerticalSpacing(2);
    auto *options = new QHBoxLayout;
    options->setSpacing(0);
    for (QToolButton *option : {matchCase, wholeWord, regularExpression})
        options->addWidget(option);
    grid->addWidget(findLabel, 0, 0);
    grid->addWidget(findField, 0, 1);
    grid->addLayout(options, 0, 2);
    grid->addWidget(nextButton, 0, 3);
    grid->addWidget(previousButton, 0, 4);
    grid->addWidget(closeButton, 0, 5);
    // Row 1 holds only parts that open() can hide, so without them the bar shrinks to the find
    // row.
    grid->addWidget(replaceLabel, 1, 0);
    grid->addWidget(replaceField, 1, 1);
    grid->addWidget(replaceButton, 1, 3);
    grid->addWidget(replaceAllButton, 1, 4);
    grid->setColumnStretch(1, 1);
    body->setSizePolicy(QSizePolicy::Expanding,
                        QSizePolicy::Preferred); // the fields take the width
    addWidget(body);

    // Tab goes from what to find straight to its replacement, before the toggles that stand
    // between them on screen.
    setTabOrder(findField, replaceField);
    setTabOrder(replaceField, matchCase);
    for (QLineEdit *field : {findField, replaceField})
        field->installEventFilter(this);
    connect(nextButton, &QPushButton::clicked, this, &FindBar::findNextAsked);
    connect(previousButton, &QPushButton::clicked, this, &FindBar::findPreviousAsked);
    connect(replaceButton, &QPushButton::clicked, this, &FindBar::replaceAsked);
    connect(replaceAllButton, &QPushButton::clicked, this, &FindBar::replaceAllAsked);
    connect(closeButton, &QPushButton::clicked, this, &FindBar::close);
}

void FindBar::open(bool withReplace, const QString &text)
{
    for (QWidget *part :
         {static_cast<QWidget *>(replaceLabel), static_cast<QWidget *>(replaceField),
          static_cast<QWidget *>(replaceButton), static_cast<QWidget *>(replaceAllButton)})
        part->setVisible(withReplace);
    // An empty text keeps the last search in the field; either way it ends up selected, so typing
    // replaces it.
    if (!text.isEmpty())
        findField->setText(text);
    show();
    findField->setFocus(Qt::ShortcutFocusReason);
    findField->selectAll();
}

bool FindBar::replaceShown() const
{
    // A closed bar counts as not showing the row, so Find Next with an empty field reopens it for
    // Find alone.
    return isVisible() && replaceField->isVisible();
}

QString FindBar::findText() const
{
    return findField->text();
}

QString FindBar::replaceText() const
{
    return replaceField->text();
}

SearchOptions FindBar::options() const
{
    // The values go by position: their order must match that of SearchOptions.
    return {matchCase->isChecked(), wholeWord->isChecked(), regularExpression->isChecked()};
}

void FindBar::reserveKeys(const QList<QKeySequence> &keys)
{
    reserved = keys;
}

// The focus goes back to the pane before the bar goes: hiding first would hand it to whichever
// pane comes next in the tab order.
void FindBar::close()
{
    // The slot that moves the focus is connected directly, so it has finished when emit returns; a
    // queued connection would run only after hide().
    emit closed();
    hide();
}

// Enter finds the next match (Shift+Enter the one before) from the find field and replaces
// from the replace field; the menu's own keys pass the fields by.
bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    // Qt sends ShortcutOverride before it tries the shortcuts, and a line edit accepts it for its
    // own editing keys, such as undo. Swallowing the event here unaccepted keeps the field from
    // claiming the key, so the menu's shortcut fires. A reserved sequence of several strokes never
    // matches, as pressed holds a single one.
    if (event->type() == QEvent::ShortcutOverride) {
        const QKeySequence pressed(static_cast<QKeyEvent *>(event)->keyCombination());
        for (const QKeySequence &key : reserved) {
            if (key.matches(pressed) == QKeySequence::ExactMatch)
                return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Shift is not looked at in the replace field: Shift+Enter replaces there too.
            if (watched == replaceField)
                emit replaceAsked();
            else if (key->modifiers() & Qt::ShiftModifier)
                emit findPreviousAsked();
            else
                emit findNextAsked();
            return true;
        }
    }
    return QToolBar::eventFilter(watched, event);
}

void FindBar::keyPressEvent(QKeyEvent *event)
{
    // Only a bare Escape closes the bar; with a modifier it goes on to the toolbar.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QToolBar::keyPressEvent(event);
}
