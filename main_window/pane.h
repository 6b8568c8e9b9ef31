#pragma once

#include "panetext.h"

#include <Qsci/qsciscintilla.h>

#include <QKeySequence>
#include <QList>

// One of Form1's three text panes: an editable, unwrapped editor with both scroll bars whose
// text is held as UTF-8 and reaches the workspace without a copy.
class Pane : public QsciScintilla, public PaneText
{
    Q_OBJECT

public:
    explicit Pane(QWidget *parent = nullptr);

    QByteArrayView utf8Text() override;
    void setUtf8Text(QByteArray text) override;
    void clear() override;

    // Keys the window's menu owns: the editor gives them up, so they reach the menu even while
    // the focus is here.
    void reserveKeys(const QList<QKeySequence> &keys);

signals:
    void focused(); // the keyboard focus came into the pane

protected:
    void focusInEvent(QFocusEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void keepAccessibilityCheap();
    void newDocument(qsizetype bytes);
    bool isReserved(const QKeyEvent *event) const;

    QList<QKeySequence> reserved;
};
