/*
 * Drives a Form1 window with simulated keys, clicks, menu triggers and resizes, and checks what a
 * user would see: layout, menus, toolbar, pane texts, message boxes and status text. Each test row
 * works on its own WindowFixture, made in init and destroyed in cleanup, so pane text and recorded
 * messages do not carry over. Tests that open files first queue the paths in chooser.answers, then
 * trigger the open and read the outcome from the panes, the workspace or the fixture's records.
 * The window tests share checkLayout, which recomputes the expected geometry from the window's
 * current size.
 */
#include "fakewindows.h"
#include "twips.h"

#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

class TestForm1 : public QObject
{
    Q_OBJECT

private slots:
    // QtTest finds init and cleanup by name and runs them around each test function, and around
    // each row of a data-driven one. A function ending in _data fills the rows for the function of
    // the same name without that ending.
    void init();
    void cleanup();

    void opensCentredAtDesignSize();
    void panesFollowTheLayoutRule_data();
    void panesFollowTheLayoutRule();
    void maximiseAndRestoreReapplyTheRule();
    void minimisedWindowKeepsItsLayout();
    void menuBarRows();
    void shortcutsWorkFromEveryPane_data();
    void shortcutsWorkFromEveryPane();
    void ctrlXEndsTheProgramInsteadOfCutting();
    void toolbarButtons();
    void toolbarButtonsRunTheirCommands_data();
    void toolbarButtonsRunTheirCommands();
    void unknownToolbarTagDoesNothing();
    void commandButtonsFollowTheDesignedOnes_data();
    void commandButtonsFollowTheDesignedOnes();
    void compareGuard_data();
    void compareGuard();
    void loadThenCompareFillsTheReport();
    void compareRunsAfterABlankReload();
    void loadErrorIsShownAndTheOtherSideKept();
    void tabMovesBetweenPanes();
    void paneTextIsKeptExactly();
    void typedEnterEndsTheLineLikeALoadedFile();

private:
    void checkLayout();

    // Set only between init and cleanup, so checkLayout must be called from within a running test.
    std::unique_ptr<WindowFixture> w;
};

void TestForm1::init()
{
    w = std::make_unique<WindowFixture>();
    // A widget has keyboard focus only while its window is active, so the focus and shortcut tests
    // depend on this wait. If it fails, QtTest skips the test function.
    QVERIFY(QTest::qWaitForWindowActive(w->form.get()));
}

void TestForm1::cleanup()
{
    // The fixture holds the form, so it must be destroyed before the check for remaining windows.
    w.reset();
    QVERIFY(noWindowsLeft());
}

// Pixel rounding of each twips value allows one pixel either way.
static constexpr float kTolerance = 15.5f;

// Works in twips and derives the expected panes from the outer window size and the toolbar height:
// f1 and f2 side by side under the toolbar, rr below them. It can be called after any size change,
// because it keeps nothing from earlier calls. A failed check returns from this helper only; the
// test is marked as failed, but its caller carries on.
void TestForm1::checkLayout()
{
    Form1 &form = *w->form;
    const float outerW = form.outerWidth();
    const float outerH = form.outerHeight() - form.belowClientHeight(); // above the status bar
    const float t = Twips::height(form.Toolbar1);
    QVERIFY(t > 0);
    QCOMPARE(form.Toolbar1->width(), form.client()->width());

    auto near = [](float actual, float expected) {
        return std::abs(actual - expected) <= kTolerance;
    };
    // Sizes that would turn negative are expected to be 0. With an outer width of 150 twips, f1
    // gets 75, f2 gets 0 because 75 - 100 is below zero, and rr gets 50.
    const float f1h = std::max(0.f, outerH / 2);
    QVERIFY(near(Twips::top(form.f1), t));
    QCOMPARE(Twips::left(form.f1), 0.f);
    QVERIFY(near(Twips::width(form.f1), std::max(0.f, outerW / 2)));
    QVERIFY(near(Twips::height(form.f1), f1h));

    QVERIFY(near(Twips::top(form.f2), t));
    // Neighbouring edges are compared with the actual size of f1 and without kTolerance, so a
    // one-pixel gap or overlap between panes fails even where each size is within its tolerance.
    QCOMPARE(Twips::left(form.f2), Twips::width(form.f1));
    QVERIFY(near(Twips::width(form.f2), std::max(0.f, outerW / 2 - 100)));
    QVERIFY(near(Twips::height(form.f2), f1h));

    QCOMPARE(Twips::top(form.rr), t + Twips::height(form.f1));
    QCOMPARE(Twips::left(form.rr), 0.f);
    QVERIFY(near(Twips::width(form.rr), std::max(0.f, outerW - 100)));
    // The report pane gives up 2.3 toolbar heights from its half. With outerH at 6000 and t at 600
    // it is 3000 - 1380 = 1620 twips high; with outerH at 2000 the result is negative and 0 is
    // expected.
    QVERIFY(near(Twips::height(form.rr), std::max(0.f, float(double(outerH / 2) - 2.3 * t))));
}

void TestForm1::opensCentredAtDesignSize()
{
    Form1 &form = *w->form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Velkor v1.0"));
    // At 15 twips to the pixel this is 517 by 244 pixels. The resize rows reuse the width of 517
    // to change the height alone.
    QCOMPARE(form.client()->width(), Twips::toPixels(7755));
    QCOMPARE(form.client()->height(), Twips::toPixels(3660));
    const QRect screen = form.screen()->geometry();
    const QRect frame = form.frameGeometry();
    // Centre points are whole pixels, so an odd difference between screen and frame size can shift
    // them by one.
    QVERIFY(std::abs(frame.center().x() - screen.center().x()) <= 1);
    QVERIFY(std::abs(frame.center().y() - screen.center().y()) <= 1);
    QCOMPARE(form.windowState(), Qt::WindowNoState);
    QVERIFY(!form.workspace().bLoaded1() && !form.workspace().bLoaded2());
    checkLayout();
    // The 100 twips taken off f2 are more than six pixels at 15 twips each, so the difference
    // survives pixel rounding.
    QVERIFY(form.f1->width() > form.f2->width());
}

void TestForm1::panesFollowTheLayoutRule_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("taller") << QSize(517, 600);
    QTest::newRow("wider") << QSize(1100, 300);
    // The last two rows push a size below zero, the height of rr in this one and the width of f2
    // in the next, to reach the clamping in checkLayout.
    QTest::newRow("too low for the report pane") << QSize(517, 60);
    QTest::newRow("narrower than the margins") << QSize(10, 300);
}

void TestForm1::panesFollowTheLayoutRule()
{
    QFETCH(QSize, size);
    Form1 &form = *w->form;
    // Both heights are taken before the resize, as the base for the growth check below.
    const int rrHeight = form.rr->height();
    const int startHeight = form.height();
    form.resize(size);
    QTRY_COMPARE(form.size(), size);
    checkLayout();
    // With the width unchanged, rr should take half of any added height, since the toolbar share
    // stays constant: 100 pixels more window gives 50 more pane. The second condition lets the
    // 60-pixel row through, because there the pane is cut off at 0 and the half rule no longer
    // holds.
    if (size.width() == 517)
        QVERIFY(std::abs((form.rr->height() - rrHeight) - (size.height() - startHeight) / 2) <= 1
                || size.height() < startHeight);

    form.resize(517, 400); // the normal layout comes back
    QTRY_COMPARE(form.size(), QSize(517, 400));
    checkLayout();
    QVERIFY(form.rr->height() > 0 && form.f2->width() > 0);
}

void TestForm1::maximiseAndRestoreReapplyTheRule()
{
    Form1 &form = *w->form;
    const QSize normal = form.size();
    // The second round shows that a full cycle leaves no drift in size or layout.
    for (int round = 0; round < 2; ++round) {
        form.showMaximized();
        // The window system may apply state changes later, so the size is polled. The maximised
        // size depends on the screen, hence the test only for a change.
        QTRY_VERIFY(form.size() != normal);
        checkLayout();
        form.showNormal();
        QTRY_COMPARE(form.size(), normal);
        checkLayout();
    }
}

void TestForm1::minimisedWindowKeepsItsLayout()
{
    Form1 &form = *w->form;
    const QRect rr = form.rr->geometry();
    form.showMinimized();
    // Lets pending resize and state events reach the form first; otherwise the comparison could
    // pass before the form had reacted to being minimised.
    QCoreApplication::processEvents();
    QCOMPARE(form.rr->geometry(), rr);
    form.showNormal();
    QTRY_VERIFY(!form.isMinimized());
    checkLayout();
}

void TestForm1::menuBarRows()
{
    Form1 &form = *w->form;
    const QList<QAction *> menus = form.menuBar()->actions();
    // A wrong count ends the test here, before the loop indexes the list up to 3.
    QCOMPARE(menus.size(), 4);
    const QStringList titles = {"&File", "&Edit", "&Tools", "&Help"};
    const QList<QMenu *> objects = {menu(form, "mnuFileMenu"), menu(form, "mnuEditMenu"),
                                    menu(form, "mnuToolsMenu"), menu(form, "mnuHelpMenu")};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(menus[i]->text(), titles[i]);
        QCOMPARE(menus[i]->menu(), objects[i]);
    }

    // One menu with two parallel lists, indexed by item position. A separator is written "-" among
    // the captions, and an item without a shortcut has an empty string, so both lists must have an
    // entry for every item, separators included.
    struct Row
    {
        QMenu *menu;
        QStringList captions;
        QStringList shortcuts;
    };
    // Ctrl+X belongs to Exit, which is why Cut is listed with Shift+Del.
    // ctrlXEndsTheProgramInsteadOfCutting checks the behaviour behind this.
    const Row rows[] = {
            {menu(form, "mnuFileMenu"),
             {"Open File &1", "Open File &2", "Recent Files in File 1", "Recent Files in File 2",
              "&Save", "Save &As...", "-", "E&xit"},
             {"Ctrl+F1", "Ctrl+F2", "", "", "Ctrl+S", "Ctrl+Shift+S", "", "Ctrl+X"}},
            {menu(form, "mnuEditMenu"),
             {"&Undo", "&Redo", "-", "Cu&t", "&Copy", "&Paste", "Select &All", "-", "&Find...",
              "Find &Next", "Find Pre&vious", "R&eplace...", "&Go to Line..."},
             {"Ctrl+Z", "Ctrl+Y", "", "Shift+Del", "Ctrl+C", "Ctrl+V", "Ctrl+A", "", "Ctrl+F", "F3",
              "Shift+F3", "Ctrl+H", "Ctrl+G"}},
            {menu(form, "mnuToolsMenu"),
             {"&Compare", "Compare &Aligned", "&Next Difference", "&Previous Difference",
              "Copy to File &2", "Copy to File &1", "Compare with &Saved", "-",
              "Compare &Options...", "Scroll &Together", "Tool&path"},
             {"Ctrl+R", "Ctrl+Shift+R", "Alt+Down", "Alt+Up", "Alt+Right", "Alt+Left", "", "", "",
              "", "Ctrl+T"}},
            {menu(form, "mnuHelpMenu"), {"&Help", "&Technical Support", "&About"}, {"F1", "", ""}},
    };
    for (const Row &row : rows) {
        const QList<QAction *> items = row.menu->actions();
        QCOMPARE(items.size(), row.captions.size());
        for (int i = 0; i < items.size(); ++i) {
            QCOMPARE(items[i]->isSeparator() ? QStringLiteral("-") : items[i]->text(),
                     row.captions[i]);
            // toString gives the portable form by default, so the expected names hold on every
            // platform and in every language.
            QCOMPARE(items[i]->shortcut().toString(), row.shortcuts[i]);
        }
    }
    QVERIFY(action(form, "mnuSep01")->isSeparator());
}

void TestForm1::shortcutsWorkFromEveryPane_data()
{
    QTest::addColumn<QString>("pane");
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("effect");

    // Three panes with ten keys each make 30 rows. Nothing is loaded in any of them, so the
    // compare and difference commands answer with their refusal texts, and those texts serve as
    // proof that the command ran.
    for (const char *pane : {"f1", "f2", "rr"}) {
        const QByteArray p(pane);
        const QString name = QString::fromLatin1(pane);
        QTest::newRow(p + " Ctrl+F1") << name << QKeySequence("Ctrl+F1") << "Select FIRST File";
        QTest::newRow(p + " Ctrl+F2") << name << QKeySequence("Ctrl+F2") << "Select SECOND File";
        QTest::newRow(p + " Ctrl+R") << name << QKeySequence("Ctrl+R") << "Select TWO files.";
        QTest::newRow(p + " Ctrl+Shift+R")
                << name << QKeySequence("Ctrl+Shift+R") << "Select TWO files.";
        QTest::newRow(p + " Alt+Down") << name << QKeySequence("Alt+Down")
                                       << "No aligned comparison: run Compare Aligned first";
        QTest::newRow(p + " Alt+Up") << name << QKeySequence("Alt+Up")
                                     << "No aligned comparison: run Compare Aligned first";
        QTest::newRow(p + " Alt+Right") << name << QKeySequence("Alt+Right")
                                        << "No aligned comparison: run Compare Aligned first";
        QTest::newRow(p + " Alt+Left") << name << QKeySequence("Alt+Left")
                                       << "No aligned comparison: run Compare Aligned first";
        QTest::newRow(p + " Ctrl+X") << name << QKeySequence("Ctrl+X") << "end";
        QTest::newRow(p + " F1") << name << QKeySequence("F1") << "help";
    }
}

void TestForm1::shortcutsWorkFromEveryPane()
{
    QFETCH(QString, pane);
    QFETCH(QKeySequence, key);
    QFETCH(QString, effect);

    Form1 &form = *w->form;
    Pane *target = form.findChild<Pane *>(pane);
    QVERIFY(target);
    // The key must arrive while the pane has focus, since the editor has key bindings of its own
    // that could take it before the menu shortcut does.
    target->setFocus();
    QTRY_VERIFY(target->hasFocus());
    QTest::keySequence(target, key);

    // The form of the effect text selects the record to look in. "Select FIRST File" ends in
    // "File" and is a dialog title, while "Select TWO files." ends in "files." and falls through
    // to the message boxes. There value(0) yields an empty entry if no message was shown, so the
    // comparison fails without an out-of-range access.
    if (effect == "end")
        QCOMPARE(w->programEnd.ends, 1);
    else if (effect == "help")
        QVERIFY(form.helpWindow() && form.helpWindow()->isVisible());
    else if (effect.startsWith("Select ") && effect.endsWith("File"))
        QCOMPARE(w->chooser.title, effect);
    else if (effect.startsWith("No aligned"))
        QCOMPARE(form.statusLine().message(), effect);
    else
        QCOMPARE(w->messages.shown.value(0).text, effect);
}

void TestForm1::ctrlXEndsTheProgramInsteadOfCutting()
{
    Form1 &form = *w->form;
    form.f1->setUtf8Text("G00 X0 EOB\r\n");
    form.f1->setFocus();
    // With the whole text selected, a cut would empty the pane, so the unchanged text at the end
    // shows that only Exit ran.
    form.f1->selectAll();
    QTest::keyClick(form.f1, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(w->programEnd.ends, 1);
    QCOMPARE(form.f1->utf8Text(), QByteArrayView("G00 X0 EOB\r\n"));
}

void TestForm1::toolbarButtons()
{
    Form1 &form = *w->form;
    const QStringList tags = {"open1", "open2", "save", "comp", "help"};
    const QStringList tips = {"Open File 1", "Open File 2", "Save", "Compare Files", "Help"};
    // The designed buttons first, as they stand; the commands added after them are below.
    const QList<QAction *> buttons = form.Toolbar1->actions().first(tags.size());
    QCOMPARE(form.Toolbar1->iconSize(), QSize(28, 28));
    for (int i = 0; i < buttons.size(); ++i) {
        QCOMPARE(buttons[i]->data().toString(), tags[i]);
        QCOMPARE(buttons[i]->toolTip(), tips[i]);
        auto *button = qobject_cast<QToolButton *>(form.Toolbar1->widgetForAction(buttons[i]));
        QVERIFY(button);
        QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
        // Silver is the transparent colour of the images.
        const QImage image = form.ImageList1.value(tags[i]).pixmap(28, 28).toImage();
        QCOMPARE(image.size(), QSize(28, 28));
        // The corner must be fully transparent, while at least one of two inner points must be
        // painted; together they rule out both an opaque and an empty image.
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QVERIFY(image.pixelColor(14, 14).alpha() > 0 || image.pixelColor(20, 20).alpha() > 0);
    }
}

void TestForm1::toolbarButtonsRunTheirCommands_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("effect");
    QTest::newRow("open1") << "open1"
                           << "Select FIRST File";
    QTest::newRow("open2") << "open2"
                           << "Select SECOND File";
    QTest::newRow("comp") << "comp"
                          << "Select TWO files.";
    QTest::newRow("help") << "help"
                          << "help";
}

void TestForm1::toolbarButtonsRunTheirCommands()
{
    QFETCH(QString, tag);
    QFETCH(QString, effect);
    Form1 &form = *w->form;
    QAction *button = nullptr;
    for (QAction *action : form.Toolbar1->actions())
        if (action->data().toString() == tag)
            button = action;
    QVERIFY(button);
    QTest::mouseClick(form.Toolbar1->widgetForAction(button), Qt::LeftButton);
    // Opening help from the toolbar must also hide the main window.
    if (effect == "help")
        QVERIFY(form.helpWindow() && form.helpWindow()->isVisible() && !form.isVisible());
    else if (effect.endsWith("File"))
        QCOMPARE(w->chooser.title, effect);
    else
        QCOMPARE(w->messages.shown.value(0).text, effect);
}

void TestForm1::unknownToolbarTagDoesNothing()
{
    Form1 &form = *w->form;
    QAction stray;
    stray.setData(QStringLiteral("Open1")); // tags match exactly, letter case included
    // The handler is called directly because no button carries this tag. The chooser, messages and
    // window visibility are then checked for side effects.
    form.toolbar1ButtonClick(&stray);
    QCOMPARE(w->chooser.showings, 0);
    QVERIFY(w->messages.shown.isEmpty());
    QVERIFY(form.isVisible());
}

void TestForm1::commandButtonsFollowTheDesignedOnes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QStringList>("clicks"); // before this button, on a pair with one change
    QTest::addColumn<QString>("status"); // the comparison field after the clicks

    QTest::newRow("Compare Aligned") << "aligned"
                                     << "Compare Aligned (Ctrl+Shift+R)" << QStringList()
                                     << "Aligned: 1 difference (1 changed)";
    QTest::newRow("Next Difference") << "nextdiff"
                                     << "Next Difference (Alt+Down)" << QStringList {"aligned"}
                                     << "Aligned: 1 of 1 (1 changed)";
    QTest::newRow("Previous Difference")
            << "prevdiff"
            << "Previous Difference (Alt+Up)" << QStringList {"aligned"}
            << "Aligned: 1 of 1 (1 changed)";
    // The status is left empty because the test body returns for this row before it reads the
    // comparison field.
    QTest::newRow("Toolpath") << "toolpath"
                              << "Toolpath (Ctrl+T)" << QStringList() << "";
}

// Each added button runs its menu item and says its shortcut; the menus show no images.
void TestForm1::commandButtonsFollowTheDesignedOnes()
{
    QFETCH(QString, name);
    QFETCH(QString, toolTip);
    QFETCH(QStringList, clicks);
    QFETCH(QString, status);
    Form1 &form = *w->form;
    // The files differ in the second of three lines only, Z-1. against Z-1.5, which gives the "1
    // changed" and "1 of 1" in the expected texts.
    w->loadBoth("G1 X1 EOB\r\nG1 Z-1. EOB\r\nM30 EOB\r\n",
                "G1 X1 EOB\r\nG1 Z-1.5 EOB\r\nM30 EOB\r\n");
    auto button = [&](const QString &objectName) {
        return form.Toolbar1->findChild<QToolButton *>(objectName);
    };
    QToolButton *shown = button(name);
    QVERIFY(shown);
    // The five designed buttons have indexes 0 to 4 and the separator 5, so an added button is at
    // 6 or later.
    QVERIFY(form.Toolbar1->actions().indexOf(shown->defaultAction()) > 5); // after a separator
    QCOMPARE(shown->defaultAction()->toolTip(), toolTip);
    QVERIFY(!shown->icon().isNull());
    QVERIFY(!shown->defaultAction()->isIconVisibleInMenu());
    // Button and menu share one QAction, so the command, shortcut and tooltip cannot differ
    // between them.
    QVERIFY(menu(form, "mnuToolsMenu")->actions().contains(shown->defaultAction()));
    for (const QString &click : clicks)
        QTest::mouseClick(button(click), Qt::LeftButton);
    // Previous goes back from the end of File 1, Next on from its start.
    form.f1->SendScintilla(QsciScintillaBase::SCI_GOTOPOS,
                           name == "prevdiff" ? form.f1->length() : 0);
    // The caret was placed after the preparatory clicks, so wherever they left it does not affect
    // the jump.
    QTest::mouseClick(shown, Qt::LeftButton);
    QVERIFY(w->messages.shown.isEmpty());
    if (name == "toolpath") {
        QVERIFY(form.toolpathWindow() && form.toolpathWindow()->isVisible());
        form.toolpathWindow()->close();
        return;
    }
    const auto *field = form.statusBar()->findChild<QLabel *>(QStringLiteral("comparison"));
    QCOMPARE(field->text(), status);
}

void TestForm1::compareGuard_data()
{
    QTest::addColumn<bool>("load1");
    QTest::addColumn<bool>("load2");
    QTest::addColumn<QString>("text");
    // The message names the side still to be loaded, not the one already there.
    QTest::newRow("only file 1 loaded") << true << false << "Select file 2.";
    QTest::newRow("only file 2 loaded") << false << true << "Select file 1.";
    QTest::newRow("nothing loaded") << false << false << "Select TWO files.";
}

void TestForm1::compareGuard()
{
    QFETCH(bool, load1);
    QFETCH(bool, load2);
    QFETCH(QString, text);
    Form1 &form = *w->form;
    if (load1) {
        w->chooser.answers = {w->write("1.nc", "A EOB\r\n")};
        action(form, "mnuOpen1")->trigger();
    }
    if (load2) {
        w->chooser.answers = {w->write("2.nc", "A EOB\r\n")};
        action(form, "mnuOpen2")->trigger();
    }
    // A refused Compare must leave the previous report in place, so there has to be one to lose.
    form.rr->setUtf8Text("earlier report\r\n");
    // Renaming the window shows that the warning takes its title from the current window title and
    // not from a fixed caption.
    form.setWindowTitle(QStringLiteral("Velkor v1.0 (renamed)"));
    action(form, "mnuCompare")->trigger();
    QCOMPARE(w->messages.shown.size(), 1);
    QCOMPARE(w->messages.shown[0].text, text);
    QCOMPARE(w->messages.shown[0].icon, MessageBoxes::Warning);
    QCOMPARE(w->messages.shown[0].title, QStringLiteral("Velkor v1.0 (renamed)"));
    QCOMPARE(form.rr->utf8Text(), QByteArrayView("earlier report\r\n"));
}

void TestForm1::loadThenCompareFillsTheReport()
{
    Form1 &form = *w->form;
    w->chooser.answers = {w->write("1.nc", "G00 X0 EOB\r\nG01 X5 EOB\r\n"),
                          w->write("2.cnc", "g00 x0 eob\r\nG01 X6 EOB\r\n")};
    action(form, "mnuOpen1")->trigger();
    action(form, "mnuOpen2")->trigger();
    QCOMPARE(form.f1->utf8Text(), QByteArrayView("G00 X0 EOB\r\nG01 X5 EOB\r\n"));
    QCOMPARE(form.f2->utf8Text(), QByteArrayView("g00 x0 eob\r\nG01 X6 EOB\r\n"));
    action(form, "mnuCompare")->trigger();
    QVERIFY(w->messages.shown.isEmpty());
    QCOMPARE(form.rr->utf8Text(), QByteArrayView("Line 1 : Similar\r\nLine 2 : Not similar\r\n"));

    // An edit typed into the pane is what the next Compare sees.
    form.f2->setFocus();
    // The first line takes 12 bytes, ten characters plus CR and LF, so the second starts at 12 and
    // its fifth character, X, is at 16.
    form.f2->SendScintilla(QsciScintilla::SCI_GOTOPOS, 17UL); // just before the 6 of X6
    QTest::keyClick(form.f2, Qt::Key_Delete);
    QTest::keyClick(form.f2, Qt::Key_5);
    QCOMPARE(form.f2->utf8Text(), QByteArrayView("g00 x0 eob\r\nG01 X5 EOB\r\n"));
    // Sent to the pane itself, with no save or reload in between, so the report can only reflect
    // the edited text.
    QTest::keyClick(form.f2, Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(form.rr->utf8Text(), QByteArrayView("Line 1 : Similar\r\nLine 2 : Similar\r\n"));
}

void TestForm1::compareRunsAfterABlankReload()
{
    Form1 &form = *w->form;
    // The empty third answer acts as a cancelled dialog for the second opening of file 1.
    w->chooser.answers = {w->write("1.nc", "A EOB\r\n"), w->write("2.nc", "A EOB\r\n"), QString()};
    action(form, "mnuOpen1")->trigger();
    action(form, "mnuOpen2")->trigger();
    action(form, "mnuOpen1")->trigger(); // cancelled
    // Cancelling empties the pane, yet file 1 still counts as loaded: Compare runs without a
    // warning and reports the one line of file 2 as not similar.
    QCOMPARE(form.f1->utf8Text().size(), 0);
    action(form, "mnuCompare")->trigger();
    QVERIFY(w->messages.shown.isEmpty());
    QCOMPARE(form.rr->utf8Text(), QByteArrayView("Line 1 : Not similar\r\n"));
}

void TestForm1::loadErrorIsShownAndTheOtherSideKept()
{
    Form1 &form = *w->form;
    // The path lies in the fixture's directory but is not written, so opening it has to fail.
    const QString missing = w->dir.filePath("gone.nc");
    w->chooser.answers = {w->write("2.nc", "B EOB\r\n"), missing};
    // File 2 goes first so that the failing open of file 1 has a loaded side it could damage.
    action(form, "mnuOpen2")->trigger();
    action(form, "mnuOpen1")->trigger();
    QCOMPARE(w->messages.shown.size(), 1);
    // The path is shown with the platform's own separators, so the expected text is converted the
    // same way.
    QVERIFY(w->messages.shown[0].text.contains(QDir::toNativeSeparators(missing)));
    QCOMPARE(w->messages.shown[0].icon, MessageBoxes::Warning);
    QCOMPARE(w->messages.shown[0].title, Form1::caption);
    QVERIFY(!form.workspace().bLoaded1());
    QVERIFY(form.workspace().bLoaded2());
    QCOMPARE(form.workspace().nLines2(), 1);
    QCOMPARE(form.f2->utf8Text(), QByteArrayView("B EOB\r\n"));
    QVERIFY(form.isVisible());
}

void TestForm1::tabMovesBetweenPanes()
{
    Form1 &form = *w->form;
    form.f1->setFocus();
    QTRY_VERIFY(form.f1->hasFocus());
    QTest::keyClick(form.f1, Qt::Key_Tab);
    QVERIFY(form.f2->hasFocus());
    QTest::keyClick(form.f2, Qt::Key_Tab);
    QVERIFY(form.rr->hasFocus());
    QTest::keyClick(form.rr, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(form.f2->hasFocus());
    // Empty panes show that Tab moved the focus and was not typed as a character.
    QCOMPARE(form.f1->utf8Text().size() + form.f2->utf8Text().size() + form.rr->utf8Text().size(),
             0);
}

void TestForm1::paneTextIsKeptExactly()
{
    Form1 &form = *w->form;
    // Mixes lone LF, lone CR and CRLF with a zero byte, trailing blanks and a two-byte UTF-8
    // character, so any conversion of line ends, trimming or re-encoding shows up. The length is
    // passed because the constructor would otherwise stop at the zero byte.
    const QByteArray text("A\nB\rC\r\n\0D  \t\xC3\x98\r\n", 17);
    form.f1->setUtf8Text(text);
    QCOMPARE(form.f1->utf8Text().toByteArray(), text);
    form.f1->clear();
    QCOMPARE(form.f1->utf8Text().size(), 0);
    // Clearing must also drop the undo history, or an undo could bring back the removed text.
    QVERIFY(!form.f1->isUndoAvailable());
}

void TestForm1::typedEnterEndsTheLineLikeALoadedFile()
{
    Form1 &form = *w->form;
    form.f1->setFocus();
    QTest::keyClicks(form.f1, "G0");
    QTest::keyClick(form.f1, Qt::Key_Return);
    // Enter must insert CR and LF whatever the platform's own line end is, to match the loaded
    // files in these tests.
    QCOMPARE(form.f1->utf8Text(), QByteArrayView("G0\r\n"));
}

// Supplies main with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
