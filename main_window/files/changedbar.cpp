#include "files/changedbar.h"

#include "elidedlabel.h"
#include "pane.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

ChangedBar::ChangedBar(Pane *pane)
    : QFrame(pane),
      pane(pane),
      label(new ElidedLabel(this)),
      reload(new QPushButton(QStringLiteral("&Reload"), this)),
      keep(new QPushButton(QStringLiteral("&Keep Mine"), this))
{
    setObjectName(QStringLiteral("changedOnDisk"));
    setAutoFillBackground(true);
    setFrameShape(QFrame::StyledPanel);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(255, 240, 190));
    colours.setColor(QPalette::WindowText, Qt::black);
    setPalette(colours);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 2, 6, 2);
    row->setSpacing(4);
    row->addWidget(label, 1);
    row->addWidget(reload);
    row->addWidget(keep);
    reload->setToolTip(QStringLiteral("Read the file again; the unsaved edits in this pane go"));
    keep->setToolTip(QStringLiteral("Keep the edits; Save then asks before writing over the file"));
    connect(reload, &QPushButton::clicked, this, &ChangedBar::reloadChosen);
    connect(keep, &QPushButton::clicked, this, &ChangedBar::dismiss);
    pane->installEventFilter(this);
    viewport = pane->viewport();
    viewport->installEventFilter(this);
    hide();
}

void ChangedBar::showFor(const QString &fileName)
{
    label->setText(QStringLiteral("%1 changed on disk").arg(fileName));
    show();
    fit();
}

void ChangedBar::dismiss()
{
    hide();
    pane->setTopMargin(0);
}

QString ChangedBar::text() const
{
    // isHidden() is about the bar alone, so the text is given even while the window around it is
    // not on screen.
    return isVisible() || !isHidden() ? label->text() : QString();
}

// Across the text, not over the scroll bar: the bar's buttons stand at its right end.
void ChangedBar::fit()
{
    const int height = sizeHint().height();
    setGeometry(0, 0, pane->viewport()->geometry().right() + 1, height);
    pane->setTopMargin(height);
    raise();
}

bool ChangedBar::eventFilter(QObject *watched, QEvent *event)
{
    // The text's width changes with the pane's and as its scroll bar comes and goes.
    // The pane is not asked for its viewport here: the filter also sees the events of a pane
    // that is being destroyed, which has none by then.
    if (event->type() == QEvent::Resize && (watched == pane || watched == viewport) && !isHidden())
        fit();
    return QFrame::eventFilter(watched, event);
}
