/*
 * Draws a label's text shortened to the room it has. shortenedTo() makes the choice for a given
 * width, and painting, isElided() and the tool-tip all go through it by way of shownText(), so
 * they agree. Nothing is cached: each call measures again with the current font and size.
 */
#include "elidedlabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

namespace {

const QString kEllipsis(QChar(0x2026));

} // namespace

// The position counts characters of the current text() and does not follow a new text, so name the
// part again when the text changes. A negative `from` means no part.
void ElidedLabel::setShortenedPart(qsizetype from, qsizetype length)
{
    partFrom = from;
    partLength = length;
    update();
}

int ElidedLabel::marginsWidth() const
{
    const QMargins margins = contentsMargins();
    return margins.left() + margins.right() + 2 * margin();
}

QSize ElidedLabel::minimumSizeHint() const
{
    QSize size = QLabel::minimumSizeHint();
    size.setWidth(std::min(size.width(), shortestWidth()));
    return size;
}

int ElidedLabel::fullWidth() const
{
    return std::max(QLabel::sizeHint().width(),
                    fontMetrics().horizontalAdvance(text()) + marginsWidth());
}

// With "F1: report.txt *" and part (4, 10) this measures "F1: … *". The minimum keeps a text
// shorter than that from asking for more than its own width.
int ElidedLabel::shortestWidth() const
{
    const QString shortest = partFrom >= 0
            ? text().left(partFrom) + kEllipsis + text().mid(partFrom + partLength)
            : QStringLiteral("Compare") + kEllipsis;
    return std::min(fullWidth(), fontMetrics().horizontalAdvance(shortest) + marginsWidth());
}

QString ElidedLabel::shortenedTo(int width) const
{
    const QFontMetrics metrics = fontMetrics();
    if (metrics.horizontalAdvance(text()) <= width)
        return text();
    if (partFrom >= 0) {
        const QString before = text().left(partFrom);
        const QString after = text().mid(partFrom + partLength);
        // With a width of 200 and 60 taken by the ends, the part gets 140. If not even the
        // ellipsis fits in the rest, the whole text is cut at its right end instead.
        const int rest = width - metrics.horizontalAdvance(before + after);
        if (rest >= metrics.horizontalAdvance(kEllipsis))
            return before
                    + metrics.elidedText(text().mid(partFrom, partLength), Qt::ElideMiddle, rest)
                    + after;
    }
    return metrics.elidedText(text(), Qt::ElideRight, width);
}

QString ElidedLabel::shownText() const
{
    return shortenedTo(contentsRect().width());
}

QString ElidedLabel::shownToolTip() const
{
    // A tool-tip that already begins with the text is left alone, or the text would appear twice.
    if (!isElided() || toolTip().startsWith(text()))
        return toolTip();
    return toolTip().isEmpty() ? text() : text() + QStringLiteral("\n\n") + toolTip();
}

bool ElidedLabel::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const QString tip = shownToolTip();
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), tip, this);
        return true;
    }
    return QLabel::event(event);
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // No mnemonic flag is passed, so an "&" in a file name is drawn as it stands.
    style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(),
                          shownText(), foregroundRole());
}
