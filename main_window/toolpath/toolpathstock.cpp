// The toolpath window's Stock view: its action, its place beside the paths' canvas and its
// links to the panes and the summary.
#include "pane.h"
#include "toolpathwindow.h"

#include <QActionGroup>
#include <QFileInfo>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>

void ToolpathWindow::createStockView()
{
    stock = new StockView(this, statusBar());
    stock->setObjectName(QStringLiteral("stock"));
    pictures = new QStackedWidget(this);
    takeCentralWidget();
    pictures->addWidget(view);
    pictures->addWidget(stock);
    setCentralWidget(pictures);

    stockAction = new QAction(QStringLiteral("Stoc&k"), this);
    stockAction->setCheckable(true);
    stockAction->setShortcut(QKeySequence(Qt::Key_5));
    stockAction->setToolTip(
            QStringLiteral("Stock: what each program leaves of it, and where they differ (5)"));
    connect(stockAction, &QAction::triggered, this, &ToolpathWindow::showStock);
    viewGroup->addAction(stockAction);
    // On the toolbar after the other views.
    auto *bar = findChild<QToolBar *>(QStringLiteral("views"));
    const QList<QAction *> onBar = bar->actions();
    const qsizetype after = onBar.indexOf(views.back()) + 1;
    bar->insertAction(after < onBar.size() ? onBar[after] : nullptr, stockAction);
    stock->addActions(view->actions());
    stock->setContextMenuPolicy(Qt::ActionsContextMenu);

    connect(stock, &StockView::hovered, this, [this](const QString &text) {
        if (text.isEmpty())
            statusBar()->clearMessage();
        else
            statusBar()->showMessage(text);
    });
    connect(stock, &StockView::chosen, this, [this](const StockView::Lines &lines) {
        if (stock->isOutOfDate())
            statusBar()->showMessage(
                    QStringLiteral("The stock is out of date: it follows when the typing stops"));
        else
            goToLines(lines);
    });
    connect(stock, &StockView::readingDone, this, [this] {
        // Swept: the moves are not wanted again until the programs are read again.
        const StockReading *swept = stock->reading();
        if (swept && !swept->cancelled && !stock->isOutOfDate())
            stockPrograms = {};
        showSummary();
    });
}

bool ToolpathWindow::isStockShown() const
{
    return pictures->currentWidget() == stock;
}

// Read the first time it is shown, and again after a Cancel; otherwise it follows the paths.
void ToolpathWindow::showStock()
{
    stockAction->setChecked(true);
    pictures->setCurrentWidget(stock);
    const StockReading *shown = stock->reading();
    if (!stock->isWanted() || (!stock->isReading() && shown && shown->cancelled)) {
        readStock();
        showSummary();
    }
}

// Of the texts as they are: after an edit, the paths are read again first (as a click on them
// does), which sweeps the stock too where it is already followed.
void ToolpathWindow::readStock()
{
    if (isOutOfDate()) {
        const bool following = stock->isWanted();
        refresh();
        if (following)
            return;
    }
    PerSide<QString> names;
    for (const Side side : bothSides) {
        const QString name = fileName(side);
        names[side] = name.isEmpty() ? sideLabel(side) : name;
    }
    stock->read(stockPrograms, names);
}
