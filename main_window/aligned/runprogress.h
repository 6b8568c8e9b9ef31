#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class QProgressBar;
class QPushButton;
class QStatusBar;
class QWidget;

// Work that may take a while, seen in the status bar: once it has run for delayMs, a bar shows
// how far it has come, beside a Cancel button. Escape anywhere in the window cancels as well.
class RunProgress : public QObject
{
    Q_OBJECT

public:
    // `doing` heads the bar ("Comparing 40%"); `stops` is the Cancel button's tip.
    RunProgress(QWidget *window, QStatusBar *bar,
                const QString &doing = QStringLiteral("Comparing"),
                const QString &stops = QStringLiteral("Stop the comparison"));

    // The work has begun; `permille` tells how far it has come (0 to 1000), asked now and then.
    void start(std::function<int()> permille);
    void finish();
    bool isRunning() const { return running; }
    bool isShown() const;

    int delayMs = 500;

signals:
    void cancelled(); // the user asked to stop

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void update();

    QWidget *window;
    QProgressBar *progress;
    QPushButton *cancel;
    QTimer poll;
    QElapsedTimer clock;
    std::function<int()> permille;
    bool running = false;
};
