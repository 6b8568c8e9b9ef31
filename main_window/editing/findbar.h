#pragma once

#include "textsearch.h"

#include <QKeySequence>
#include <QToolBar>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The bar below the panes for Find and Replace: what to find, what to put in its place, the
// three ways of matching, and the buttons. It only asks; the Edit commands do the work.
class FindBar : public QToolBar
{
    Q_OBJECT

public:
    explicit FindBar(QWidget *parent = nullptr);

    // Shows the bar, with or without its replace row, and puts the focus in the find field
    // with `text` in it when that is not empty.
    void open(bool withReplace, const QString &text);
    bool replaceShown() const;

    QString findText() const;
    QString replaceText() const;
    SearchOptions options() const;

    // Keys the window's menu owns even while the focus is in one of the bar's fields.
    void reserveKeys(const QList<QKeySequence> &keys);

    QLineEdit *findField;
    QLineEdit *replaceField;
    QToolButton *matchCase;
    QToolButton *wholeWord;
    QToolButton *regularExpression;
    QPushButton *nextButton;
    QPushButton *previousButton;
    QPushButton *replaceButton;
    QPushButton *replaceAllButton;
    QPushButton *closeButton;

signals:
    void findNextAsked();
    void findPreviousAsked();
    void replaceAsked();
    void replaceAllAsked();
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void close();

    QLabel *replaceLabel;
    QList<QKeySequence> reserved;
};
