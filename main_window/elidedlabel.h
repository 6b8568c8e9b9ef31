#pragma once

#include <QLabel>

// A one-line label that may be narrower than its text: it shows as much as fits, ending in
// "…", and then its tool-tip gives the whole text. With room enough it is a plain label.
class ElidedLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

    QSize minimumSizeHint() const override;
    QString shownText() const; // what is on screen
    QString shownToolTip() const; // what hovering shows
    bool isElided() const { return shownText() != text(); }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
