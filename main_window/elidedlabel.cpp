/*
 * Draws a label's text cut to the width at hand and lets the tool-tip supply what was cut.
 * Painting, isElided() and the tool-tip all rest on shownText(), which is worked out anew from the
 * current width, so they agree after a resize.
 */
#include "elidedlabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

QSize ElidedLabel::minimumSizeHint() const
{
    QSize size = QLabel::minimumSizeHint();
    const QMargins margins = contentsMargins();
    // The smaller width wins: a long text lets the label shrink to this sample, while a shorter
    // one asks for no more than its own width.
    size.setWidth(std::min(size.width(),
                           fontMetrics().horizontalAdvance(QStringLiteral("Compare…"))
                                   + margins.left() + margins.right()));
    return size;
}

QString ElidedLabel::shownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

QString ElidedLabel::shownToolTip() const
{
    // A tool-tip that already begins with the text is given alone, or the text would appear twice.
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
    style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(),
                          shownText(), foregroundRole());
}
