#pragma once

#include <QLabel>

// A one-line label that may be narrower than its text: it shows as much as fits, ending in
// "…", and then its tool-tip gives the whole text. With room enough it is a plain label. Where
// one part of the text is to lose its middle instead (a file name between a side and a mark),
// setShortenedPart() names it; the rest stays whole as long as it fits.
class ElidedLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

    void setShortenedPart(qsizetype from, qsizetype length);
    QSize minimumSizeHint() const override;
    int fullWidth() const; // the width that shows the whole text
    int shortestWidth() const; // the narrowest that still tells something
    QString shownText() const; // what is on screen
    QString shownToolTip() const; // what hovering shows
    bool isElided() const { return shownText() != text(); }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString shortenedTo(int width) const;
    int marginsWidth() const;

    qsizetype partFrom = -1;
    qsizetype partLength = 0;
};
