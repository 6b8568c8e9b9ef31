/*
 * Shows the progress of running work in a status bar and turns a click on Cancel or the Escape key
 * into cancelled(). start() sets a clock, a timer and an application-wide event filter going;
 * update() then polls the work and shows the widgets once delayMs has passed. finish() takes all
 * of this down, so it must follow when the work ends. The signal only asks: nothing here stops the
 * work.
 */
#include "aligned/runprogress.h"

#include <QApplication>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

#include <algorithm>

namespace {

constexpr int kPollMs = 50;

} // namespace

RunProgress::RunProgress(QWidget *window, QStatusBar *bar, const QString &doing,
                         const QString &stops)
    : window(window), progress(new QProgressBar(bar)), cancel(new QPushButton(bar))
{
    progress->setObjectName(QStringLiteral("progress"));
    progress->setRange(0, 1000);
    progress->setFormat(doing + QStringLiteral(" %p%"));
    // Room for the longest text it shows on one line, however full the status bar is.
    const int textWidth
            = progress->fontMetrics().horizontalAdvance(doing + QStringLiteral(" 100%"));
    progress->setMinimumWidth(textWidth + 4 * progress->fontMetrics().averageCharWidth() + 24);
    progress->setMaximumWidth(std::max(200, progress->minimumWidth()));
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setText(QStringLiteral("Cancel"));
    cancel->setToolTip(stops + QStringLiteral(" (Escape)"));
    cancel->setFocusPolicy(Qt::NoFocus);
    // Left of the permanent fields, where no passing message covers it.
    bar->insertPermanentWidget(0, cancel);
    // Also at index 0, which puts the bar to the left of the button.
    bar->insertPermanentWidget(0, progress);
    progress->hide();
    cancel->hide();
    connect(cancel, &QPushButton::clicked, this, &RunProgress::cancelled);
    poll.setInterval(kPollMs);
    connect(&poll, &QTimer::timeout, this, &RunProgress::update);
}

void RunProgress::start(std::function<int()> howFar)
{
    permille = std::move(howFar);
    running = true;
    clock.start();
    qApp->installEventFilter(this);
    poll.start();
    // Shows the bar at once when delayMs is 0; otherwise the timer does it, as long as events are
    // processed.
    update();
}

void RunProgress::finish()
{
    running = false;
    poll.stop();
    qApp->removeEventFilter(this);
    progress->hide();
    cancel->hide();
}

bool RunProgress::isShown() const
{
    return progress->isVisible();
}

void RunProgress::update()
{
    if (!running || clock.elapsed() < delayMs)
        return;
    progress->setValue(permille ? permille() : 0);
    progress->show();
    cancel->show();
}

bool RunProgress::eventFilter(QObject *watched, QEvent *event)
{
    // Accepting ShortcutOverride keeps Escape from setting off a shortcut and lets it arrive as a
    // key press. Only the key press emits, so the pair cancels once.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        auto *widget = qobject_cast<QWidget *>(watched);
        // Dialogs and other windows keep their Escape.
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && widget
            && widget->window() == window) {
            if (event->type() == QEvent::KeyPress)
                emit cancelled();
            event->accept();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
