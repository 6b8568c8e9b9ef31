/*
 * Runs the sweep of the programs' stock on a background thread and draws, describes and saves what
 * comes back. One sweep is under way at a time: a new request sets the current one's stop flag and
 * waits in a slot, and the watcher's signal that the old sweep has ended starts it. A completed
 * reading is held through a shared pointer to const; the painting, the pointer's readout, the
 * clicks and the summary rows draw on it, and on one rectangle that maps the grid into the view.
 * Edit counts tell whether that reading still belongs to the texts as they are.
 */
#include "stockview.h"

#include "aligned/runprogress.h"
#include "backgroundwork.h"
#include "toolpathpicture.h"

#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

StockView::StockView(QWidget *window, QStatusBar *bar)
    : QWidget(window),
      progress(new RunProgress(window, bar, QStringLiteral("Reading the stock"),
                               QStringLiteral("Stop reading the stock")))
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(200, 150);
    // Created under the window, then made a child of the view so that it is destroyed along with
    // it.
    progress->setParent(this);
    connect(&watcher, &QFutureWatcher<StockReading>::finished, this, &StockView::finished);
    connect(progress, &RunProgress::cancelled, this, &StockView::cancel);
}

StockView::~StockView()
{
    // The stop flag goes up before the wait, which then lasts only until the sweep takes notice of
    // it.
    cancel();
    watcher.waitForFinished();
}

// Only the newest request is kept: of two that come during a sweep, the second overwrites the
// first, which is then not swept. The edit count is stored with the request, so an edit made
// during the sweep leaves its result marked as old.
void StockView::read(const ToolpathStockPrograms &programs, const PerSide<QString> &names)
{
    wanted = true;
    pending = Programs {programs, names, generation};
    if (running)
        control->cancel = true; // when it has stopped, the pending programs are swept
    else
        start();
}

void StockView::start()
{
    running = std::move(pending);
    // A moved-from optional still holds a value. Without the reset, finished() would take it for
    // another request and start again.
    pending.reset();
    // Each sweep gets a Control of its own, with the stop flag down and the progress at 0. The
    // lambdas below hold their own share of it, so replacing `control` later does not pull it from
    // under them.
    control = std::make_shared<StockReading::Control>();
    // The programs are read once and not changed: the sweep shares them with the window.
    watcher.setFuture(BackgroundWork::run(
            [control = control, programs = running->programs, names = running->names] {
                return readStock(programs, names, *control);
            }));
    progress->start([control = control] { return control->permille.load(); });
    update();
}

void StockView::cancel()
{
    // With a request still waiting, finished() would go on to sweep it after the stop.
    pending.reset();
    if (running)
        control->cancel = true;
}

void StockView::finished()
{
    const Programs read = std::move(*running);
    running.reset();
    // Taken before start() gives the watcher another future. If programs are waiting, this result
    // is dropped and the progress is not finished in between.
    StockReading result = watcher.result();
    if (pending) {
        start();
        return;
    }
    progress->finish();
    // A cancelled reading leaves the earlier stock standing if both were asked for at the same
    // edit count.
    if (!result.cancelled) {
        shown = std::make_shared<const StockReading>(std::move(result));
        // The count at the time of asking: if that was 3 and an edit has since made it 4, the
        // stock is shown, but isOutOfDate() holds and the notice stays.
        shownGeneration = read.generation;
        if (!isOutOfDate())
            notice.clear();
        // A stock of another extent is fitted afresh.
        moved = false;
        fit();
    } else if (!shown || shown->cancelled || shownGeneration != read.generation) {
        // A stock of the texts before an edit is not left standing for the texts as they are.
        auto stopped = std::make_shared<StockReading>();
        stopped->cancelled = true;
        shown = stopped;
    }
    update();
    emit readingDone();
}

void StockView::setOutOfDate(const QString &text)
{
    ++generation;
    notice = text;
    update();
}

bool StockView::showsStock() const
{
    return shown && !shown->cancelled && shown->anyCut();
}

void StockView::fit()
{
    moved = false;
    // Without a stock the old rectangle is left as it is; cellAt() and paint() test showsStock()
    // before they use it.
    if (showsStock())
        at = stockPictureMap(QRectF(rect()), shown->picture(), font());
    update();
}

qint64 StockView::cellAt(QPointF pos) const
{
    if (!showsStock() || at.isEmpty())
        return -1;
    const QList<Side> sidesShown = shown->shownSides();
    const NcStockGrid &g = shown->stocks[sidesShown.last()].grid;
    // Pixels per unit of length. With a box from 0 to 100 drawn 400 pixels wide the scale is 4,
    // and a pointer 40 pixels right of the left edge is at X10. Y is measured up from the bottom
    // edge, since the widget's y goes down.
    const double scale = at.width() / (g.box.max[0] - g.box.min[0]);
    return g.cellAt(g.box.min[0] + (pos.x() - at.left()) / scale,
                    g.box.min[1] + (at.bottom() - pos.y()) / scale);
}

QString StockView::describe(QPointF pos) const
{
    const qint64 c = cellAt(pos);
    if (c < 0)
        return QString();
    const int decimals = shown->units() == NcUnits::Inch ? 4 : 3;
    auto length = [decimals](double v) { return QString::number(v, 'f', decimals); };
    const QList<Side> sidesShown = shown->shownSides();
    const NcStockGrid &g = shown->stocks[sidesShown[0]].grid;
    QStringList parts;
    for (const Side side : sidesShown) {
        const NcStock &s = shown->stocks[side];
        // The index found on the last side's grid serves both sides, because the stocks lie on one
        // grid.
        const qint32 line = s.line[c];
        const QString by = line <= 0 ? QStringLiteral("not cut")
                : s.rapid[c]         ? QStringLiteral("line %1, a rapid").arg(line)
                                     : QStringLiteral("line %1").arg(line);
        parts << QStringLiteral("%1 depth %2 (%3)").arg(sideLabel(side), length(s.depthAt(c)), by);
    }
    // Cells are numbered row by row: with nx = 100, cell 250 is column 50 of row 2.
    QString text = QStringLiteral("X%1 Y%2: %3")
                           .arg(length(g.x(qint32(c % g.nx))), length(g.y(qint32(c / g.nx))),
                                parts.join(QStringLiteral(", ")));
    if (isOutOfDate())
        text += QStringLiteral(" (before the edit)");
    return text;
}

std::optional<StockView::Lines> StockView::linesAt(QPointF pos) const
{
    const qint64 c = cellAt(pos);
    if (c < 0)
        return std::nullopt;
    Lines lines {};
    for (const Side side : shown->shownSides())
        lines[side] = shown->stocks[side].line[c];
    return lines;
}

QList<StockView::SummaryRow> StockView::summaryRows() const
{
    if (!wanted)
        return {};
    // During a new reading the earlier figures are held back, even though the earlier picture
    // stays in view.
    if (!shown || isReading())
        return {{QStringLiteral("Stock: being read"), {}}};
    if (shown->cancelled)
        return {{QStringLiteral("Stock: not read (cancelled)"), {}}};
    if (shown->isEmpty())
        return {};
    QList<SummaryRow> rows;
    const QList<Side> sidesShown = shown->shownSides();
    const NcStockDifference *d = shown->difference ? &*shown->difference : nullptr;
    const QString last = shown->names[sidesShown.last()];
    for (const QByteArray &line : shown->report.split('\n')) {
        if (line.isEmpty())
            continue;
        SummaryRow row {QString::fromUtf8(line), {}};
        // The places the report names go to the blocks that cut them last.
        const NcStockDifferenceSide *at = nullptr;
        // The report is matched by its wording, so a change to these phrases there must be made
        // here too, or the rows lose their links.
        if (d && row.text.startsWith(last + QStringLiteral(" cuts deeper ")))
            at = &d->deeper;
        else if (d && row.text.startsWith(last + QStringLiteral(" leaves more ")))
            at = &d->shallower;
        if (at) {
            // Index 1 exists here, as `at` is set only when there is a difference, which takes
            // both programs.
            row.lines[sidesShown[0]] = at->line1;
            row.lines[sidesShown[1]] = at->line2;
        }
        rows.append(row);
    }
    for (const Side side : sidesShown) {
        for (const NcMotionWarning &w : shown->programs[side]->warnings)
            rows.append({QStringLiteral("warning: %1: %2").arg(shown->names[side], w.text), {}});
        if (const QString w = shown->stocks[side].warning(); !w.isEmpty())
            rows.append({QStringLiteral("warning: %1: %2").arg(shown->names[side], w), {}});
    }
    if (!shown->gridWarning.isEmpty())
        rows.append({QStringLiteral("warning: ") + shown->gridWarning, {}});
    return rows;
}

QString StockView::message() const
{
    if (isReading() && !showsStock())
        return QStringLiteral("Reading the stock…");
    if (!shown)
        return QString();
    if (shown->cancelled)
        return QStringLiteral("The stock was not read: choose Stock (5) to read it");
    if (shown->isEmpty())
        return QStringLiteral("No program to show");
    return QStringLiteral("No move cuts into the stock");
}

// Has to cover the whole area: the widget declares itself opaque, and picture() starts from an
// image with undefined pixels.
void StockView::paint(QPainter &p, QSize size) const
{
    const QRectF area(QPointF(0, 0), size);
    if (!showsStock()) {
        p.fillRect(area, Qt::white);
        p.setPen(Qt::darkGray);
        p.drawText(area, Qt::AlignCenter, message());
        return;
    }
    // Another size than the view's (a copy of the picture) is fitted into it.
    const QRectF map
            = size == this->size() ? at : stockPictureMap(area, shown->picture(), p.font());
    paintStockPicture(p, area, shown->picture(), map);
}

QImage StockView::picture(QSize size) const
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setFont(font());
    paint(painter, size);
    return image;
}

bool StockView::save(const QString &path, QString *error) const
{
    const bool svg = path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive);
    // Tested before the file is opened, because opening it with Truncate would already have
    // emptied an existing picture.
    if (toolpathRefusesSvg(svg, error))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = file.errorString();
        return false;
    }
    return writePaintedPicture(
            size(), file, svg, QStringLiteral("Stock"),
            [this](QPainter &painter) {
                painter.setFont(font());
                paint(painter, size());
            },
            error);
}

void StockView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, size());
    // A reading under way takes precedence over the notice. Without a stock neither is drawn,
    // since message() then fills the view.
    const QString text
            = isReading() && showsStock() ? QStringLiteral("Reading the stock again…") : notice;
    if (text.isEmpty() || !showsStock())
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics(font());
    QRect box = metrics.boundingRect(text).adjusted(-10, -5, 10, 5);
    // Centred, with the lower edge 10 pixels above the view's: a box 26 high in a view 400 high
    // has its middle at 377.
    box.moveCenter(QPoint(width() / 2, height() - box.height() / 2 - 10));
    painter.setPen(QColor(150, 110, 0));
    painter.setBrush(QColor(255, 245, 200));
    painter.drawRoundedRect(box, 4, 4);
    painter.setPen(Qt::black);
    painter.drawText(box, Qt::AlignCenter, text);
}

void StockView::resizeEvent(QResizeEvent *)
{
    if (!moved)
        fit();
}

void StockView::wheelEvent(QWheelEvent *event)
{
    // Qt gives the angle in eighths of a degree, so a usual notch of 15 degrees is 120; finer
    // devices give fractions of a notch.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0 || !showsStock())
        return;
    const double factor = std::pow(ViewGesture::kWheelStep, notches);
    const QPointF about = event->position();
    // Scaling the corner's distance from the pointer keeps the place under it still: with the
    // pointer at 100, the left edge at 40 and a factor of 2, the edge goes to -20.
    at = QRectF(about + (at.topLeft() - about) * factor, at.size() * factor);
    moved = true;
    update();
    event->accept();
}

void StockView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    gesture.press(event->position());
}

void StockView::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        emit hovered(describe(event->position()));
        return;
    }
    const std::optional<QPointF> pan = gesture.move(event->position());
    if (!pan)
        return;
    at.translate(*pan);
    moved = true;
    update();
}

void StockView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // True for a click, not for the end of a drag; a click off the stock has no lines and emits
    // nothing.
    if (gesture.release()) {
        if (const std::optional<Lines> lines = linesAt(event->position()))
            emit chosen(*lines);
    }
}

void StockView::leaveEvent(QEvent *)
{
    // The empty text makes the window clear its status bar message.
    emit hovered(QString());
}
