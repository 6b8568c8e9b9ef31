/*
 * Opens the help and about windows from the main window's menu actions and checks their look,
 * place and lifetime. Each test starts with a new WindowFixture from init, reaches a window
 * through the form's accessors, and ends in cleanup, which destroys the fixture before it looks
 * for windows left open. Clicks go through clickBackground, which also carries out pending
 * deletions, so a QPointer taken before the click tells whether the window was destroyed or
 * stayed. Help hides the main window and gives it back as it was, while about leaves it visible
 * and enabled.
 */
#include "fakewindows.h"
#include "frmabout.h"
#include "frmhelp.h"
#include "twips.h"

#include <QLabel>

class TestInfoWindows : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void helpStandsInForTheMainWindow();
    void helpClickBringsTheMainWindowBackUnchanged();
    void helpIsCentredAnewEachTime();
    void aboutBoxLayout();
    void aboutIsOneWindowBroughtForward();
    void aboutClosesOnBackgroundClickOnly_data();
    void aboutClosesOnBackgroundClickOnly();
    void aboutLeavesTheMainWindowUsable();
    void exitEndsTheProgram();

private:
    void clickBackground(QWidget *window, QPoint at);
    std::unique_ptr<WindowFixture> w;
};

void TestInfoWindows::init()
{
    w = std::make_unique<WindowFixture>();
}

void TestInfoWindows::cleanup()
{
    // The fixture goes first, as the check after it would otherwise find the fixture's own main
    // window.
    w.reset();
    QVERIFY(noWindowsLeft());
}

void TestInfoWindows::clickBackground(QWidget *target, QPoint at)
{
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
    // A window that deletes itself with deleteLater is destroyed only when this event is
    // delivered, and no event loop runs between the steps of a test. Without this line a closed
    // window's QPointer would still be set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

static bool isCentred(const QWidget *window)
{
    const QRect screen = window->screen()->geometry();
    const QPoint offset = window->frameGeometry().center() - screen.center();
    // Centres are whole pixels, so an odd width on an even screen can't match exactly; one pixel
    // either way is allowed for that rounding. The frame counts, not only the client area.
    return std::abs(offset.x()) <= 1 && std::abs(offset.y()) <= 1;
}

void TestInfoWindows::helpStandsInForTheMainWindow()
{
    Form1 &form = *w->form;
    action(form, "mnuHelp")->trigger();
    frmHelp *help = form.helpWindow();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QVERIFY(!form.isVisible());
    QVERIFY(help->windowFlags() & Qt::FramelessWindowHint);
    // Qt::Tool shares bits with other window types, so the type is masked out and compared whole;
    // testing with & alone would also accept some of those.
    QVERIFY((help->windowFlags() & Qt::WindowType_Mask) == Qt::Tool); // no task-bar entry
    QCOMPARE(help->client()->size(), QSize(Twips::toPixels(6495), Twips::toPixels(4725)));
    // No child widgets means that no label or picture can take a click meant for the background.
    QVERIFY(help->client()->findChildren<QWidget *>().isEmpty());
    QVERIFY(isCentred(help));

    // The help page is the background, drawn from the top-left corner.
    const QImage shown = help->client()->grab().toImage();
    const QImage page(":/helppage.bmp");
    QCOMPARE(page.size(), QSize(433, 316));
    QCOMPARE(page.depth(), 32); // loaded from a 24-bit bitmap
    QCOMPARE(shown.pixelColor(5, 5), page.pixelColor(5, 5));
    // A second point near the lower edge of the 316 rows shows that the page is neither scaled nor
    // shifted; the first point alone could match by chance.
    QCOMPARE(shown.pixelColor(200, 300), page.pixelColor(200, 300));
}

void TestInfoWindows::helpClickBringsTheMainWindowBackUnchanged()
{
    Form1 &form = *w->form;
    w->chooser.answers = {w->write("1.nc", "A EOB\r\nB EOB\r\n")};
    action(form, "mnuOpen1")->trigger();
    form.resize(640, 420);
    form.move(30, 40);
    // A window system may apply a resize later, so the test waits for the size before it records
    // the geometry to compare with after help closes.
    QTRY_COMPARE(form.size(), QSize(640, 420));
    const QRect geometry = form.geometry();
    const QRect rrGeometry = form.rr->geometry();

    action(form, "mnuHelp")->trigger();
    QPointer<frmHelp> help = form.helpWindow();
    clickBackground(help->client(), QPoint(400, 300));
    QVERIFY(help.isNull());
    QVERIFY(form.isVisible());
    QCOMPARE(form.geometry(), geometry);
    QCOMPARE(form.rr->geometry(), rrGeometry);
    QCOMPARE(form.f1->utf8Text(), QByteArrayView("A EOB\r\nB EOB\r\n"));
    QVERIFY(form.workspace().bLoaded1());
    QCOMPARE(form.workspace().nLines1(), 2);
}

void TestInfoWindows::helpIsCentredAnewEachTime()
{
    Form1 &form = *w->form;
    action(form, "mnuHelp")->trigger();
    // Help is moved off centre before it is closed, so a position carried over to the next opening
    // would fail the check below.
    form.helpWindow()->move(0, 0);
    clickBackground(form.helpWindow()->client(), QPoint(10, 10));
    action(form, "mnuHelp")->trigger();
    QVERIFY(isCentred(form.helpWindow()));
    clickBackground(form.helpWindow()->client(), QPoint(10, 10));
}

void TestInfoWindows::aboutBoxLayout()
{
    Form1 &form = *w->form;
    action(form, "mnuAbout")->trigger();
    frmAbout *about = form.aboutWindow();
    QVERIFY(about && about->isVisible());
    QCOMPARE(about->windowTitle(), QStringLiteral("About"));
    QVERIFY(!(about->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(about->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(about->windowFlags() & Qt::WindowCloseButtonHint);
    // Equal minimum and maximum sizes keep the user from resizing the box.
    QCOMPARE(about->minimumSize(), about->maximumSize());
    QCOMPARE(about->client()->size(), QSize(Twips::toPixels(4230), Twips::toPixels(3300)));
    // Equal cache keys mean that both windows share one icon, which needs no comparison of pixels.
    QCOMPARE(about->windowIcon().cacheKey(), form.windowIcon().cacheKey());
    QVERIFY(isCentred(about));

    struct Expected
    {
        QLabel *label;
        QRect twips;
        QString text;
        QColor colour;
    };
    const Expected labels[] = {
            {about->Label1, {855, 1155, 2520, 255}, "Velkor - NC file Editor", QColor(0, 0, 0x80)},
            {about->Label2, {608, 1875, 3015, 255}, "Programmer : ", QColor(0xC0, 0, 0)},
            {about->Label3, {555, 2475, 3120, 255}, "Email : ", QColor(0, 0x40, 0)},
            {about->Label4, {555, 2835, 3120, 255}, "", QColor(0, 0x40, 0)},
    };
    for (const Expected &e : labels) {
        QVERIFY(e.label->text().startsWith(e.text));
        QVERIFY(!e.label->text().isEmpty());
        QCOMPARE(e.label->geometry(),
                 QRect(Twips::toPixels(e.twips.x()), Twips::toPixels(e.twips.y()),
                       Twips::toPixels(e.twips.width()), Twips::toPixels(e.twips.height())));
        QCOMPARE(e.label->palette().color(QPalette::WindowText), e.colour);
        QVERIFY(e.label->font().bold());
        QCOMPARE(e.label->font().pointSizeF(), 9.75);
        // The text fits its label.
        QVERIFY2(e.label->fontMetrics().horizontalAdvance(e.label->text()) <= e.label->width(),
                 qPrintable(e.label->text()));
    }
    QCOMPARE(about->Picture1->pos(), QPoint(Twips::toPixels(1905), Twips::toPixels(480)));
    QCOMPARE(about->Picture1->size(), QSize(28, 20));
    // The width is converted from the difference of the end points, 3728 - 488 = 3240 twips;
    // converting each end by itself and subtracting could round to another pixel count.
    QCOMPARE(about->Line1->geometry(),
             QRect(Twips::toPixels(488), Twips::toPixels(1635), Twips::toPixels(3728 - 488), 1));
}

void TestInfoWindows::aboutIsOneWindowBroughtForward()
{
    Form1 &form = *w->form;
    action(form, "mnuAbout")->trigger();
    QPointer<frmAbout> first = form.aboutWindow();
    first->move(10, 20);
    const QPoint moved = first->pos();
    action(form, "mnuAbout")->trigger();
    QCOMPARE(form.aboutWindow(), first.data());
    QCOMPARE(first->pos(), moved); // not centred again
    int abouts = 0;
    // Counts the top-level windows themselves, hidden ones included, since aboutWindow() gives
    // only one pointer and couldn't reveal a second box.
    for (QWidget *window : QApplication::topLevelWidgets())
        abouts += qobject_cast<frmAbout *>(window) != nullptr;
    QCOMPARE(abouts, 1);

    first->close(); // the close box
    // The close box must destroy the window, not just hide it: the next opening then makes a new
    // one, centred again, where a surviving one would have kept its place.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first.isNull());
    action(form, "mnuAbout")->trigger();
    QVERIFY(isCentred(form.aboutWindow()));
}

void TestInfoWindows::aboutClosesOnBackgroundClickOnly_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("closes");
    QTest::newRow("title label") << "Label1" << false;
    QTest::newRow("e-mail label") << "Label3" << false;
    QTest::newRow("book picture") << "Picture1" << false;
    QTest::newRow("background") << "background" << true;
}

void TestInfoWindows::aboutClosesOnBackgroundClickOnly()
{
    QFETCH(QString, target);
    QFETCH(bool, closes);
    Form1 &form = *w->form;
    action(form, "mnuAbout")->trigger();
    QPointer<frmAbout> about = form.aboutWindow();
    // Built after the box is open, because the pointers belong to that one window. "background"
    // isn't in the map, so it is handled apart, on the client area.
    const QMap<QString, QWidget *> targets
            = {{"Label1", about->Label1}, {"Label3", about->Label3}, {"Picture1", about->Picture1}};
    if (target == "background")
        clickBackground(about->client(), QPoint(10, 10));
    else
        clickBackground(targets.value(target), QPoint(5, 5));
    QCOMPARE(about.isNull(), closes);
}

void TestInfoWindows::aboutLeavesTheMainWindowUsable()
{
    Form1 &form = *w->form;
    action(form, "mnuAbout")->trigger();
    QVERIFY(form.isVisible() && form.isEnabled());
    QVERIFY(!form.aboutWindow()->isModal());
    w->chooser.answers = {w->write("1.nc", "A\r\n")};
    action(form, "mnuOpen1")->trigger();
    QVERIFY(form.workspace().bLoaded1());
}

void TestInfoWindows::exitEndsTheProgram()
{
    Form1 &form = *w->form;
    action(form, "mnuAbout")->trigger();
    action(form, "mnuExit")->trigger();
    // The about box is still open here, and exit must nevertheless end the program exactly once
    // and ask nothing.
    QCOMPARE(w->programEnd.ends, 1);
    QVERIFY(w->messages.shown.isEmpty());
}

QTEST_MAIN(TestInfoWindows)
#include "tst_infowindows.moc"
