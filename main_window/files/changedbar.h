#pragma once

#include <QFrame>

class Pane;
class QLabel;
class QPushButton;

// The bar over the top of a file pane that says its file changed on disk while the pane held
// unsaved edits: Reload or Keep Mine. The pane's text moves down to make room, so nothing is
// hidden under it.
class ChangedBar : public QFrame
{
    Q_OBJECT

public:
    explicit ChangedBar(Pane *pane);

    void showFor(const QString &fileName);
    void dismiss();
    QString text() const;
    QPushButton *reloadButton() const { return reload; }
    QPushButton *keepButton() const { return keep; }

signals:
    void reloadChosen();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fit();

    Pane *pane;
    QWidget *viewport; // the pane's, as it was when the bar was made
    QLabel *label;
    QPushButton *reload;
    QPushButton *keep;
};
