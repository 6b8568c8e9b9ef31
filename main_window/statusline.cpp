/*
 * Shows lasting fields and passing messages in the window's status bar. A field is the index of
 * its label in a list that only grows, so a number from addField() stays good as long as this
 * object lives. The labels themselves hold the texts, and reading a field back asks its label.
 */
#include "statusline.h"

#include "elidedlabel.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QStatusBar>

StatusLine::StatusLine(QStatusBar *bar) : bar(bar)
{
    bar->setSizeGripEnabled(true);
}

StatusLine::Field StatusLine::addField(const QString &name, Width width)
{
    auto *label = width == Width::MayShrink ? new ElidedLabel(bar) : new QLabel(bar);
    label->setObjectName(name);
    label->setContentsMargins(6, 0, 6, 0);
    bar->addPermanentWidget(label);
    fields.append(label);
    return Field(fields.size() - 1);
}

void StatusLine::setField(Field field, const QString &text, const QString &toolTip)
{
    fields.at(field)->setText(text);
    fields.at(field)->setToolTip(toolTip);
}

QString StatusLine::fieldText(Field field) const
{
    return fields.at(field)->text();
}

QString StatusLine::fieldToolTip(Field field) const
{
    return fields.at(field)->toolTip();
}

void StatusLine::showFile(Field field, const QString &side, const QString &path, bool modified)
{
    // Example: side "File 1", path "/nc/part.nc" and modified give "File 1: part.nc (modified)";
    // an empty path gives "File 1: no file" and an empty tool-tip.
    const QString name = path.isEmpty() ? QStringLiteral("no file") : QFileInfo(path).fileName();
    setField(field,
             QStringLiteral("%1: %2%3")
                     .arg(side, name, modified ? QStringLiteral(" (modified)") : QString()),
             QDir::toNativeSeparators(path));
}

void StatusLine::showMessage(const QString &text)
{
    bar->showMessage(text, messageMs);
}

QString StatusLine::message() const
{
    return bar->currentMessage();
}
