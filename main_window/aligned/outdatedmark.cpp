/*
 * Lays a label over the top of the report pane and greys the pane's text while the report is out
 * of date. show() sets the label's text, fits it and greys the report; clear() takes that back.
 * The label's hidden state is the only record of whether the mark is up. A resize of the pane,
 * seen through an event filter, fits the label again.
 */
#include "aligned/outdatedmark.h"

#include "pane.h"

#include <QEvent>
#include <QLabel>
#include <QStringList>
#include <QTextDocumentFragment>

namespace {

const QColor kGreyed(150, 150, 150);

} // namespace

QString changedSidesPhrase(const PerSide<bool> &changed)
{
    QStringList names;
    for (const Side side : bothSides) {
        if (changed[side])
            names.append(sideLabel(side));
    }
    return names.join(QStringLiteral(" and "));
}

OutdatedMark::OutdatedMark(Pane &rr) : rr(rr), line(new QLabel(&rr))
{
    line->setObjectName(QStringLiteral("reportOutOfDate"));
    line->setAutoFillBackground(true);
    line->setContentsMargins(6, 2, 6, 2);
    QPalette colours = line->palette();
    colours.setColor(QPalette::Window, QColor(255, 240, 190));
    colours.setColor(QPalette::WindowText, Qt::black);
    line->setPalette(colours);
    // Read whole at any width: it wraps rather than run under the scroll bar.
    line->setWordWrap(true);
    line->hide();
    rr.installEventFilter(this);
}

void OutdatedMark::show(const PerSide<bool> &changed, const QString &command)
{
    line->setText(QStringLiteral("<b>Out of date: %1 changed after this report.</b> Run %2 "
                                 "again.")
                          .arg(changedSidesPhrase(changed), command));
    line->show();
    fit();
    setTextColour(kGreyed);
}

void OutdatedMark::clear()
{
    if (line->isHidden())
        return;
    line->hide();
    rr.setTopMargin(0);
    setTextColour(rr.palette().color(QPalette::Text));
}

bool OutdatedMark::isShown() const
{
    // isVisible() would say no while the window itself is hidden; isHidden() tells of the label
    // alone.
    return !line->isHidden();
}

QString OutdatedMark::text() const
{
    return isShown() ? QTextDocumentFragment::fromHtml(line->text()).toPlainText() : QString();
}

// The report has no lexer: all of it is in the default style.
void OutdatedMark::setTextColour(const QColor &colour)
{
    // Scintilla keeps red in the lowest byte: a blue of 1 counts 65536.
    const long rgb = colour.red() | (colour.green() << 8) | (colour.blue() << 16);
    for (const unsigned long style :
         {0UL, static_cast<unsigned long>(QsciScintillaBase::STYLE_DEFAULT)})
        rr.SendScintilla(QsciScintillaBase::SCI_STYLESETFORE, style, rgb);
}

void OutdatedMark::fit()
{
    // Wrapped text grows taller as the pane narrows. The top margin gets the same height, to move
    // the report down from under the label.
    const int height = line->heightForWidth(rr.width());
    line->setGeometry(0, 0, rr.width(), height);
    rr.setTopMargin(height);
    line->raise();
}

bool OutdatedMark::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &rr && event->type() == QEvent::Resize && isShown())
        fit();
    // The pane still gets the resize itself.
    return QObject::eventFilter(watched, event);
}
