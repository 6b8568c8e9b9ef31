/*
 * Exercises the editing commands of the main window through keys, menu actions and find bar
 * buttons, and judges them by the text, selection, clipboard and status message they leave. The
 * pane that last had the focus is the one a command works on, even while the find bar has it, so
 * tests focus a pane before they open the bar. Questions to the user go to the fixture's lineInput
 * and chooser, which take prepared answers. Selections and carets are byte offsets into the pane's
 * UTF-8 text.
 */
#include "editing/findbar.h"
#include "fakewindows.h"

#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>

class TestEditMenu : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void clipboardAndUndo_data();
    void clipboardAndUndo();
    void findKeysReachTheMenuFromEveryPane_data();
    void findKeysReachTheMenuFromEveryPane();
    void findFieldKeepsItsOwnEditingKeys();
    void findBarSitsBelowThePanesAndEscapeHidesIt();
    void findStartsFromTheSelection();
    void find_data();
    void find();
    void enterInTheFindFieldFindsOnAndBack();
    void replace_data();
    void replace();
    void goToLine_data();
    void goToLine();

private:
    // Looks the pane up by object name, "f1", "f2" or "rr"; a name that no pane has gives a null
    // pointer.
    Pane *pane(const QString &name) { return w->form->findChild<Pane *>(name); }
    QString shownStatus() { return w->form->statusBar()->currentMessage(); }
    ByteRange selection(Pane *p);
    void setOptions(bool matchCase, bool wholeWord, bool regularExpression);

    std::unique_ptr<WindowFixture> w;
};

void TestEditMenu::init()
{
    w = std::make_unique<WindowFixture>();
    // A widget has the keyboard focus only in an active window, so without this wait the
    // hasFocus() checks in the tests could fail.
    QVERIFY(QTest::qWaitForWindowActive(w->form.get()));
}

void TestEditMenu::cleanup()
{
    w.reset();
    QVERIFY(noWindowsLeft());
}

ByteRange TestEditMenu::selection(Pane *p)
{
    return {p->SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART),
            p->SendScintilla(QsciScintilla::SCI_GETSELECTIONEND)};
}

void TestEditMenu::setOptions(bool matchCase, bool wholeWord, bool regularExpression)
{
    // All three boxes are set on each call, so an option left out of a row is off whatever state
    // the bar was in.
    FindBar &bar = *w->form->findBar;
    bar.matchCase->setChecked(matchCase);
    bar.wholeWord->setChecked(wholeWord);
    bar.regularExpression->setChecked(regularExpression);
}

// Each command runs once from its key with the focus in the pane, and once from the menu while
// the focus is in the find bar: either way it is the pane last focused that changes.
void TestEditMenu::clipboardAndUndo_data()
{
    QTest::addColumn<QString>("pane");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("fromMenu");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QByteArray>("selected");

    struct Row
    {
        const char *name;
        const char *pane;
        const char *command;
        QByteArray text;
        const char *clipboard;
        QByteArray selected;
    };
    // Every row starts from "G00 X1 EOB\r\n" with "X1" selected and "N5 " on the clipboard; the
    // undo rows have typed "q" over the selection first.
    const Row rows[] = {
            {"cut", "f2", "cut", "G00  EOB\r\n", "X1", ""},
            {"copy", "rr", "copy", "G00 X1 EOB\r\n", "X1", "X1"},
            {"paste", "f1", "paste", "G00 N5  EOB\r\n", "N5 ", ""},
            {"select all", "f2", "selectAll", "G00 X1 EOB\r\n", "N5 ", "G00 X1 EOB\r\n"},
            {"undo", "rr", "undo", "G00 X1 EOB\r\n", "N5 ", ""},
            {"redo", "f1", "redo", "G00 q EOB\r\n", "N5 ", ""},
    };
    for (const Row &row : rows) {
        // Each command becomes two rows, such as "cut by its key" and "cut from the menu", with
        // the same expectations; the six above make twelve.
        for (const bool fromMenu : {false, true}) {
            QTest::newRow(QByteArray(row.name) + (fromMenu ? " from the menu" : " by its key"))
                    << row.pane << row.command << fromMenu << row.text << row.clipboard
                    << row.selected;
        }
    }
}

void TestEditMenu::clipboardAndUndo()
{
    QFETCH(QString, pane);
    QFETCH(QString, command);
    QFETCH(bool, fromMenu);
    QFETCH(QByteArray, text);
    QFETCH(QString, clipboard);
    QFETCH(QByteArray, selected);

    Form1 &form = *w->form;
    const QHash<QString, QAction *> actions = {
            {"cut", action(form, "mnuCut")},     {"copy", action(form, "mnuCopy")},
            {"paste", action(form, "mnuPaste")}, {"selectAll", action(form, "mnuSelectAll")},
            {"undo", action(form, "mnuUndo")},   {"redo", action(form, "mnuRedo")},
    };
    Pane *target = this->pane(pane);
    target->setUtf8Text("G00 X1 EOB\r\n");
    target->setFocus();
    QTRY_VERIFY(target->hasFocus());
    // Bytes 4 and 5 of "G00 X1 EOB" are the word X1.
    target->SendScintilla(QsciScintilla::SCI_SETSEL, 4UL, 6L);
    QGuiApplication::clipboard()->setText(QStringLiteral("N5 "));
    // The typed q replaces the selected X1, giving "G00 q EOB". Undo brings back X1; for redo the
    // change is taken back beforehand, so that there is something to repeat.
    if (command == "undo" || command == "redo") {
        QTest::keyClick(target, Qt::Key_Q);
        if (command == "redo")
            target->undo();
    }
    // Known text in the two other panes reveals a command that went to the wrong one.
    for (Pane *other : {form.f1, form.f2, form.rr}) {
        if (other != target)
            other->setUtf8Text("other\r\n");
    }

    if (fromMenu) {
        action(form, "mnuFind")->trigger();
        // Proves that the focus has left the pane, without which the menu rows would not test what
        // they are for.
        QVERIFY(form.findBar->findField->hasFocus());
        actions.value(command)->trigger();
    } else {
        // The key is read from the action, so the test follows a changed shortcut.
        QTest::keySequence(target, actions.value(command)->shortcut());
    }

    QCOMPARE(target->utf8Text(), QByteArrayView(text));
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    QCOMPARE(target->selectedText().toUtf8(), selected);
    for (Pane *other : {form.f1, form.f2, form.rr}) {
        if (other != target)
            QCOMPARE(other->utf8Text(), QByteArrayView("other\r\n"));
    }
}

void TestEditMenu::findKeysReachTheMenuFromEveryPane_data()
{
    QTest::addColumn<QString>("pane");
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("effect");
    for (const char *pane : {"f1", "f2", "rr"}) {
        const QByteArray p(pane);
        QTest::newRow(p + " Ctrl+F") << QString(pane) << QKeySequence("Ctrl+F") << "find bar";
        QTest::newRow(p + " Ctrl+H") << QString(pane) << QKeySequence("Ctrl+H") << "replace bar";
        // F3 is pressed with nothing searched for yet and has to open the bar.
        QTest::newRow(p + " F3") << QString(pane) << QKeySequence("F3") << "find bar";
        QTest::newRow(p + " Ctrl+G") << QString(pane) << QKeySequence("Ctrl+G") << "line asked";
    }
}

void TestEditMenu::findKeysReachTheMenuFromEveryPane()
{
    QFETCH(QString, pane);
    QFETCH(QKeySequence, key);
    QFETCH(QString, effect);
    Pane *target = this->pane(pane);
    target->setUtf8Text("G00 X1 EOB\r\n");
    target->setFocus();
    QTRY_VERIFY(target->hasFocus());
    QTest::keySequence(target, key);
    FindBar &bar = *w->form->findBar;
    // Ctrl+G asks for a line once and leaves the bar hidden; of the other keys only Ctrl+H shows
    // the replace part.
    if (effect == "line asked") {
        QCOMPARE(w->lineInput.asked, 1);
        QVERIFY(!bar.isVisible());
    } else {
        QVERIFY(bar.isVisible());
        QVERIFY(bar.findField->hasFocus());
        QCOMPARE(bar.replaceShown(), effect == "replace bar");
    }
    QCOMPARE(target->utf8Text(), QByteArrayView("G00 X1 EOB\r\n"));
}

// Copy, Paste and Select All in the field work on the field; Exit stays Ctrl+X even there.
void TestEditMenu::findFieldKeepsItsOwnEditingKeys()
{
    Form1 &form = *w->form;
    form.f1->setUtf8Text("G00 X1 EOB\r\n");
    action(form, "mnuFind")->trigger();
    QLineEdit *field = form.findBar->findField;
    QGuiApplication::clipboard()->setText(QStringLiteral("X1"));
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(field->text(), QStringLiteral("X1"));
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(field->selectedText(), QStringLiteral("X1"));
    QCOMPARE(form.f1->utf8Text(), QByteArrayView("G00 X1 EOB\r\n"));
    QCOMPARE(form.f1->selectedText(), QString());
    // The whole field is selected at this moment, so a cut would empty it. Keeping "X1" shows that
    // the key went to Exit, which the fixture counts in programEnd.
    QTest::keyClick(field, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(w->programEnd.ends, 1);
    QCOMPARE(field->text(), QStringLiteral("X1"));
}

void TestEditMenu::findBarSitsBelowThePanesAndEscapeHidesIt()
{
    Form1 &form = *w->form;
    w->chooser.answers = {w->write("1.nc", "G00 X1 EOB\r\nG01 X2 EOB\r\n")};
    action(form, "mnuOpen1")->trigger();
    // The second pane is focused so that Escape has to give the focus back to it, not to the pane
    // whose file was just opened.
    form.f2->setFocus();
    QTRY_VERIFY(form.f2->hasFocus());
    action(form, "mnuReplace")->trigger();
    FindBar &bar = *form.findBar;
    QVERIFY(bar.isVisible());
    // Both edges are mapped to the window's coordinates to be comparable. The layout may settle
    // only after the bar is shown, hence the wait here; the next check relies on it and does not
    // wait.
    QTRY_VERIFY(form.rr->mapTo(&form, QPoint(0, form.rr->height())).y()
                <= bar.mapTo(&form, QPoint(0, 0)).y());
    QVERIFY(form.f1->mapTo(&form, QPoint(0, form.f1->height())).y()
            <= bar.mapTo(&form, QPoint(0, 0)).y());

    QTest::keyClick(bar.findField, Qt::Key_Escape);
    QVERIFY(!bar.isVisible());
    QVERIFY(form.f2->hasFocus());
}

void TestEditMenu::findStartsFromTheSelection()
{
    Form1 &form = *w->form;
    form.f1->setUtf8Text("G00 X1 EOB\r\nG00 X2 EOB\r\n");
    form.f1->setFocus();
    form.f1->SendScintilla(QsciScintilla::SCI_SETSEL, 4UL, 6L);
    action(form, "mnuFind")->trigger();
    QCOMPARE(form.findBar->findField->text(), QStringLiteral("X1"));
    // Several lines selected are not a word to find: the field keeps what it had.
    form.f1->SendScintilla(QsciScintilla::SCI_SETSEL, 0UL, 16L);
    // The first line has 12 bytes, so the selection above reaches 4 bytes into the second.
    action(form, "mnuFind")->trigger();
    QCOMPARE(form.findBar->findField->text(), QStringLiteral("X1"));
}

void TestEditMenu::find_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("options"); // c: match case, w: whole word, r: expression
    QTest::addColumn<int>("caret");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("status");

    const QString wrappedDown = "Passed the end of the text; found from the top.";
    const QString wrappedUp = "Passed the top of the text; found from the end.";
    QTest::newRow("any case") << QByteArray("g01 X1\r\nG01 X2\r\n") << "G01"
                              << "" << 0 << true << 0 << 3 << "";
    // The first line takes 8 bytes with its CR LF, so the upper-case G01 is at [8, 11).
    QTest::newRow("match case passes the other case") << QByteArray("g01 X1\r\nG01 X2\r\n") << "G01"
                                                      << "c" << 0 << true << 8 << 11 << "";
    QTest::newRow("whole word passes a longer word") << QByteArray("G010 X1 G01\r\n") << "G01"
                                                     << "w" << 0 << true << 8 << 11 << "";
    QTest::newRow("from the caret on") << QByteArray("X1 X2 X3\r\n") << "X"
                                       << "" << 4 << true << 6 << 7 << "";
    QTest::newRow("wraps to the top") << QByteArray("X1 Y2\r\n") << "x1"
                                      << "" << 3 << true << 0 << 2 << wrappedDown;
    QTest::newRow("previous") << QByteArray("X1 X2 X3\r\n") << "X"
                              << "" << 5 << false << 3 << 4 << "";
    QTest::newRow("previous wraps to the end") << QByteArray("X1 X2 X3\r\n") << "X"
                                               << "" << 0 << false << 6 << 7 << wrappedUp;
    // A failed search leaves the caret at 2: start and end are equal, so nothing is selected.
    QTest::newRow("not found leaves the selection")
            << QByteArray("X1 X2\r\n") << "Q9"
            << "" << 2 << true << 2 << 2 << "\"Q9\" not found.";
    // Each non-ASCII letter is two bytes. The first word with its brackets and the space takes 6,
    // so the match begins there, and its two letters cover 3 bytes, [6, 9).
    QTest::newRow("letters beyond ASCII in any case, counted in bytes")
            << QByteArray("(\xC3\xB8L) \xC3\x98l\r\n") << "\u00F8L"
            << "" << 4 << true << 6 << 9 << "";
    QTest::newRow("expression") << QByteArray("X12.5 Y-3.25\r\n") << "Y-?\\d+\\.\\d+"
                                << "r" << 0 << true << 6 << 12 << "";
    // The X at 1 is inside a line and does not match; the one at 4 follows CR LF.
    QTest::newRow("expression line start after CR LF") << QByteArray("AX\r\nX1\r\n") << "^X"
                                                       << "r" << 0 << true << 4 << 5 << "";
    // The $ has to match before the CR, and the CR is not part of the selection [6, 8).
    QTest::newRow("expression line end before CR LF") << QByteArray("X2 A\r\nX2\r\n") << "X2$"
                                                      << "r" << 0 << true << 6 << 8 << "";
    QTest::newRow("expression line start after a bare CR") << QByteArray("A\rX\r") << "^X"
                                                           << "r" << 0 << true << 2 << 3 << "";
    // In G010 the expression would match G01, but a digit follows it, so the whole-word option
    // passes on to the G01 at 5.
    QTest::newRow("expression whole word") << QByteArray("G010 G01\r\n") << "G0\\d"
                                           << "rw" << 0 << true << 5 << 8 << "";
    QTest::newRow("broken expression")
            << QByteArray("X1\r\n") << "(X"
            << "r" << 0 << true << 0 << 0
            << "The regular expression is not valid: missing closing parenthesis.";
}

void TestEditMenu::find()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, pattern);
    QFETCH(QString, options);
    QFETCH(int, caret);
    QFETCH(bool, forward);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, status);

    Form1 &form = *w->form;
    form.f2->setUtf8Text(text);
    form.f2->setFocus();
    QTRY_VERIFY(form.f2->hasFocus());
    form.f2->SendScintilla(QsciScintilla::SCI_GOTOPOS, static_cast<unsigned long>(caret));
    // Nothing is selected at the caret, so the field opens without text taken from the pane and
    // the typed pattern is all it holds.
    QTest::keyClick(form.f2, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(form.findBar->findField, pattern);
    setOptions(options.contains('c'), options.contains('w'), options.contains('r'));
    QTest::keyClick(form.findBar->findField, Qt::Key_F3,
                    forward ? Qt::NoModifier : Qt::ShiftModifier);

    QCOMPARE(selection(form.f2), (ByteRange {start, end}));
    QCOMPARE(shownStatus(), status);
    QCOMPARE(form.f2->utf8Text(), QByteArrayView(text));
}

void TestEditMenu::enterInTheFindFieldFindsOnAndBack()
{
    Form1 &form = *w->form;
    form.f1->setUtf8Text("T1 T2 T3\r\n");
    form.f1->setFocus();
    action(form, "mnuFind")->trigger();
    QTest::keyClicks(form.findBar->findField, "T");
    // Return finds T at 0 and then at 3; with Shift it goes back to 0. The focus stays in the
    // field, so the key can be pressed again.
    QTest::keyClick(form.findBar->findField, Qt::Key_Return);
    QTest::keyClick(form.findBar->findField, Qt::Key_Return);
    QCOMPARE(selection(form.f1), (ByteRange {3, 4}));
    QTest::keyClick(form.findBar->findField, Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(selection(form.f1), (ByteRange {0, 1}));
    QVERIFY(form.findBar->findField->hasFocus());
}

void TestEditMenu::replace_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("with");
    QTest::addColumn<bool>("all");
    QTest::addColumn<int>("selectedFrom"); // the selection before, to its end of the match
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<QString>("status");

    // Each line is 12 bytes, which puts the three commands at 0, 12 and 24; the middle one is in
    // lower case.
    const QByteArray arcs("G02 X1 EOB\r\ng02 X2 EOB\r\nG02 X3 EOB\r\n");
    QTest::newRow("all, any case")
            << arcs << "G02"
            << ""
            << "G03" << true << -1 << QByteArray("G03 X1 EOB\r\nG03 X2 EOB\r\nG03 X3 EOB\r\n")
            << "Replaced 3 occurrences.";
    // The new text contains the pattern. The search has to go on after it, or the inserted X would
    // be replaced again and again.
    QTest::newRow("all, longer text in place of shorter")
            << QByteArray("X1 X2\r\n") << "X"
            << "c"
            << "XX" << true << -1 << QByteArray("XX1 XX2\r\n") << "Replaced 2 occurrences.";
    QTest::newRow("all, whole words only")
            << QByteArray("G0 G01 G0\r\n") << "G0"
            << "w"
            << "G00" << true << -1 << QByteArray("G00 G01 G00\r\n") << "Replaced 2 occurrences.";
    // The replacement \2\1 swaps the groups: X1 becomes 1X and Y2 becomes 2Y. \d takes one digit,
    // so .5 stays where it was.
    QTest::newRow("all, captured groups")
            << QByteArray("X1.5 Y2\r\n") << "([XY])(\\d)"
            << "r"
            << "\\2\\1" << true << -1 << QByteArray("1X.5 2Y\r\n") << "Replaced 2 occurrences.";
    QTest::newRow("all, one") << QByteArray("M30\r\n") << "M30"
                              << ""
                              << "M02" << true << -1 << QByteArray("M02\r\n")
                              << "Replaced 1 occurrence.";
    QTest::newRow("all, none") << QByteArray("M30\r\n") << "M99"
                               << ""
                               << "M02" << true << -1 << QByteArray("M30\r\n")
                               << "\"M99\" not found.";
    // After the replacement at 0 the search matches case, so it passes g02 at 12 and selects the
    // G02 at 24.
    QTest::newRow("once, the selected match, then the next is selected")
            << arcs << "G02"
            << "c"
            << "G03" << false << 0 << QByteArray("G03 X1 EOB\r\ng02 X2 EOB\r\nG02 X3 EOB\r\n")
            << "";
    QTest::newRow("once, nothing selected: only finds") << arcs << "G02"
                                                        << "c"
                                                        << "G03" << false << -1 << arcs << "";
}

void TestEditMenu::replace()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, pattern);
    QFETCH(QString, options);
    QFETCH(QString, with);
    QFETCH(bool, all);
    QFETCH(int, selectedFrom);
    QFETCH(QByteArray, result);
    QFETCH(QString, status);

    Form1 &form = *w->form;
    w->chooser.answers = {w->write("1.nc", text)};
    action(form, "mnuOpen1")->trigger();
    form.f1->setFocus();
    // The end is counted in characters of the pattern but used in bytes, which agree as long as
    // the pattern is ASCII: G02 from 0 gives [0, 3).
    if (selectedFrom >= 0)
        form.f1->SendScintilla(QsciScintilla::SCI_SETSEL, static_cast<unsigned long>(selectedFrom),
                               long(selectedFrom + pattern.size()));
    action(form, "mnuReplace")->trigger();
    FindBar &bar = *form.findBar;
    // Opening the bar can fill the find field from the selection, so the fields are set
    // afterwards.
    bar.findField->setText(pattern);
    bar.replaceField->setText(with);
    setOptions(options.contains('c'), options.contains('w'), options.contains('r'));
    QTest::mouseClick(all ? bar.replaceAllButton : bar.replaceButton, Qt::LeftButton);

    QCOMPARE(form.f1->utf8Text(), QByteArrayView(result));
    QCOMPARE(shownStatus(), status);
    if (!all) {
        // What is selected now is the next match, past anything replaced.
        const ByteRange next = selection(form.f1);
        // sliced() needs a range inside the text; the comparison also proves that the selection is
        // exactly one match, in upper case.
        QCOMPARE(form.f1->utf8Text().sliced(next.start, next.end - next.start),
                 QByteArrayView("G02"));
        QCOMPARE(next.start, selectedFrom >= 0 ? 24 : 0);
    }
    // Where nothing was replaced, undo must leave the text as well: loading the file is not a step
    // it may take back.
    action(form, "mnuUndo")->trigger(); // one step takes it all back
    QCOMPARE(form.f1->utf8Text(), QByteArrayView(text));
}

void TestEditMenu::goToLine_data()
{
    // An optional without a value is a cancelled question, distinct from an answer with no text in
    // it.
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::addColumn<int>("line"); // 0-based, where the caret ends up
    QTest::addColumn<QString>("status");
    using Answer = std::optional<QString>;
    QTest::newRow("first") << Answer("1") << 0 << "";
    // Five lines with line ends leave an empty sixth, and it counts, so 6 is accepted and 7 is
    // not.
    QTest::newRow("last, as the margin numbers it") << Answer("6") << 5 << "";
    QTest::newRow("spaces around") << Answer(" 4 ") << 3 << "";
    QTest::newRow("zero") << Answer("0") << 1 << "There is no line 0: the lines go from 1 to 6.";
    QTest::newRow("past the end") << Answer("7") << 1
                                  << "There is no line 7: the lines go from 1 to 6.";
    QTest::newRow("not a number") << Answer("N30") << 1
                                  << "There is no line N30: the lines go from 1 to 6.";
    QTest::newRow("cancelled") << Answer() << 1 << "";
}

void TestEditMenu::goToLine()
{
    QFETCH(std::optional<QString>, answer);
    QFETCH(int, line);
    QFETCH(QString, status);
    Form1 &form = *w->form;
    form.f2->setUtf8Text("N10\r\nN20\r\nN30\r\nN40\r\nN50\r\n");
    form.f2->setFocus();
    QTRY_VERIFY(form.f2->hasFocus());
    // Lines are 5 bytes long, so byte 7 is the third of the second line, and the caret is not at
    // the line's start.
    form.f2->SendScintilla(QsciScintilla::SCI_GOTOPOS, 7UL); // in the second line
    form.f1->setFocus(); // and then the first pane had the focus
    QTRY_VERIFY(form.f1->hasFocus());
    // With this shorter text in the first pane, the question would show another range than 1 - 6
    // if it were about that pane.
    form.f1->setUtf8Text("N10\r\n");
    form.f2->setFocus();
    QTRY_VERIFY(form.f2->hasFocus());
    w->lineInput.answers = {answer};
    action(form, "mnuGoToLine")->trigger();

    QCOMPARE(w->lineInput.asked, 1);
    QCOMPARE(w->lineInput.title, QStringLiteral("Go to Line"));
    QCOMPARE(w->lineInput.label, QStringLiteral("Line number (1 - 6):"));
    // Lines are numbered from 1 for the user, so the line that Scintilla calls 1 is offered as 2.
    QCOMPARE(w->lineInput.current, QStringLiteral("2"));
    const long caret = form.f2->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
    QCOMPARE(form.f2->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION,
                                    static_cast<unsigned long>(caret)),
             long(line));
    // An accepted line puts the caret at its start: index 5 gives byte 25. Rows that end on index
    // 1 were refused or cancelled, and their caret was at 7 to begin with, not at 5.
    if (line != 1)
        QCOMPARE(caret, long(line * 5));
    QCOMPARE(shownStatus(), status);
    QCOMPARE(form.f1->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS), 0L);
}

QTEST_MAIN(TestEditMenu)
#include "tst_editmenu.moc"
