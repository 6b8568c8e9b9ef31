#include "statusline.h"

#include "elidedlabel.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLayout>
#include <QStatusBar>

namespace {

// Where the status bar starts its message, and the gap it leaves before the first field.
constexpr int kMessageLeft = 6;
constexpr int kMessageGap = 4;

} // namespace

StatusLine::StatusLine(QStatusBar *bar) : bar(bar)
{
    bar->setSizeGripEnabled(true);
    bar->installEventFilter(this);
    connect(bar, &QStatusBar::messageChanged, this, [this] { fit(); });
}

StatusLine::Field StatusLine::addField(const QString &name)
{
    auto *label = new ElidedLabel(bar);
    label->setObjectName(name);
    label->setContentsMargins(6, 0, 6, 0);
    bar->addPermanentWidget(label);
    fields.append(label);
    fit();
    return Field(fields.size() - 1);
}

void StatusLine::setField(Field field, const QString &text, const QString &toolTip)
{
    fields.at(field)->setShortenedPart(-1, 0);
    fields.at(field)->setText(text);
    fields.at(field)->setToolTip(toolTip);
    fit();
}

QString StatusLine::fieldToolTip(Field field) const
{
    return fields.at(field)->toolTip();
}

void StatusLine::showFile(Field field, const QString &side, const QString &path, bool modified)
{
    const QString name = path.isEmpty() ? QStringLiteral("no file") : QFileInfo(path).fileName();
    const QString before = side + QStringLiteral(": ");
    ElidedLabel *label = fields.at(field);
    label->setText(before + name + (modified ? QStringLiteral(" (modified)") : QString()));
    label->setToolTip(QDir::toNativeSeparators(path));
    label->setShortenedPart(before.size(), name.size());
    fit();
}

void StatusLine::showMessage(const QString &text)
{
    bar->showMessage(text, messageMs);
}

QString StatusLine::message() const
{
    return bar->currentMessage();
}

QList<int> StatusLine::share(const QList<Widths> &fields, int room)
{
    QList<int> widths;
    int total = 0;
    for (const Widths &field : fields) {
        widths.append(field.full);
        total += field.full;
    }
    // The fields after the first give way first: shortened alike, as far as each can be, then
    // left out, the last first; then the first does the same.
    auto giveWay = [&](qsizetype from, qsizetype to) {
        auto floor = [&](qsizetype k) { return std::min(fields[k].shortest, fields[k].full); };
        for (;;) {
            qsizetype able = 0;
            for (qsizetype k = from; k < to; ++k)
                able += widths[k] > floor(k);
            if (total <= room || able == 0)
                break;
            const int each = int((total - room + able - 1) / able);
            for (qsizetype k = from; k < to; ++k) {
                const int cut = std::min({each, widths[k] - floor(k), total - room});
                widths[k] -= std::max(cut, 0);
                total -= std::max(cut, 0);
            }
        }
        for (qsizetype k = to - 1; k >= from && total > room; --k) {
            total -= widths[k];
            widths[k] = 0;
        }
    };
    giveWay(1, fields.size());
    giveWay(0, std::min<qsizetype>(1, fields.size()));
    // A field too narrow to tell anything goes.
    for (qsizetype k = 0; k < fields.size(); ++k) {
        if (widths[k] < std::min(fields[k].shortest, fields[k].full))
            widths[k] = 0;
    }
    return widths;
}

int StatusLine::messageRoom() const
{
    const QString text = bar->currentMessage();
    return text.isEmpty() ? 0
                          : kMessageLeft + bar->fontMetrics().horizontalAdvance(text) + kMessageGap;
}

// The fields' widths for the bar's width and the message shown. What the bar itself takes
// besides them (the size grip, spacing, a progress bar) is read back from where the first
// field lands, and the next pass leaves the fields that much less.
void StatusLine::fit()
{
    if (fitting || fields.isEmpty())
        return;
    fitting = true;
    QList<Widths> wanted;
    for (const ElidedLabel *label : fields)
        wanted.append({label->fullWidth(), label->shortestWidth()});
    const int needed = messageRoom();
    int room = bar->width() - needed;
    for (int pass = 0; pass < 3; ++pass) {
        const QList<int> widths = share(wanted, room);
        for (qsizetype k = 0; k < fields.size(); ++k) {
            ElidedLabel *label = fields[k];
            label->setMaximumWidth(std::max(widths[k], 1));
            label->setMinimumWidth(std::min(widths[k], wanted[k].shortest));
            label->setVisible(widths[k] > 0);
        }
        if (!bar->isVisible() || !bar->layout())
            break;
        bar->layout()->activate();
        // What the layout could not give the fields, and what they still cover of the message.
        int missing = 0;
        int left = bar->width();
        for (qsizetype k = 0; k < fields.size(); ++k) {
            if (!fields[k]->isVisible())
                continue;
            missing += widths[k] - fields[k]->width();
            left = std::min(left, fields[k]->x());
        }
        missing += std::max(0, needed - left);
        if (missing <= 0)
            break;
        room -= missing;
    }
    fitting = false;
}

bool StatusLine::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == bar && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        fit();
    return QObject::eventFilter(watched, event);
}
