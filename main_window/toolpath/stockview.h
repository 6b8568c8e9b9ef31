#pragma once

#include "stockreading.h"
#include "viewgesture.h"

#include <QFutureWatcher>
#include <QWidget>

#include <memory>
#include <optional>

class RunProgress;
class QStatusBar;

// The toolpath window's Stock view: the stock each program leaves seen from the top, as
// velkor-diff --stock-picture draws it, read beside the window with progress and Cancel. The
// wheel zooms about the pointer and dragging pans; the pointer over a place names its depth in
// each program and the blocks that cut it last, and a click there asks for those blocks.
class StockView : public QWidget
{
    Q_OBJECT

public:
    using Lines = PerSide<qint32>; // a line in each program, 0 for none

    StockView(QWidget *window, QStatusBar *bar);
    ~StockView() override;

    // Sweeps the stock of these programs (as the paths' reading made them), stopping a reading
    // under way.
    void read(const ToolpathStockPrograms &programs, const PerSide<QString> &names);
    void cancel();
    bool isReading() const { return running.has_value(); }
    // Asked for once: from then on it follows the programs.
    bool isWanted() const { return wanted; }
    const StockReading *reading() const { return shown.get(); }
    // The panes were edited since the stock now shown was read; the notice says so.
    void setOutOfDate(const QString &notice);
    bool isOutOfDate() const { return shownGeneration != generation; }
    void fit();
    const QRectF &map() const { return at; } // where the grid lies in the view

    // What the pointer over `pos` names ("X12.500 Y30.000: File 1 depth 2.000 (line 569), ..."),
    // empty off the stock; and the lines of the blocks that cut it last.
    QString describe(QPointF pos) const;
    std::optional<Lines> linesAt(QPointF pos) const;

    // The stock's lines for the summary, as velkor-diff --stock writes them, each with the
    // lines it names; and the warnings the figures stand on.
    struct SummaryRow
    {
        QString text;
        Lines lines {};
    };
    QList<SummaryRow> summaryRows() const;

    QImage picture(QSize size) const; // as the view shows it
    // Writes it as the view shows it, a PNG or an SVG as the name ends; false with *error.
    bool save(const QString &path, QString *error) const;

signals:
    void readingDone(); // a reading ended, with a stock or cancelled
    void hovered(const QString &text);
    void chosen(const StockView::Lines &lines);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void start();
    void finished();
    bool showsStock() const;
    qint64 cellAt(QPointF pos) const;
    void paint(QPainter &painter, QSize size) const;
    QString message() const; // in place of the picture

    RunProgress *progress;
    QFutureWatcher<StockReading> watcher;
    std::shared_ptr<StockReading::Control> control;
    struct Programs
    {
        ToolpathStockPrograms programs;
        PerSide<QString> names;
        quint64 generation = 0;
    };
    std::optional<Programs> running; // what is being read
    std::optional<Programs> pending; // to be read once the reading stopped is done
    std::shared_ptr<const StockReading> shown;
    bool wanted = false;
    quint64 generation = 0; // edits told of
    quint64 shownGeneration = 0; // of the texts the stock shown was read from
    QString notice;
    QRectF at;
    bool moved = false; // zoomed or panned since the last fit
    ViewGesture gesture;
};
