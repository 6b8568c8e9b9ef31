#pragma once

#include "filechooser.h"
#include "panetext.h"

#include <QStringList>

// A pane that is only its text.
class StringPane : public PaneText
{
public:
    QByteArrayView utf8Text() override { return text; }
    void setUtf8Text(QByteArray t) override
    {
        text = std::move(t);
        ++sets;
    }
    void clear() override { text.clear(); }

    QByteArray text;
    int sets = 0;
};

// A chooser that answers each showing with the next scripted name and remembers how it was set.
class ScriptedChooser : public FileChooser
{
public:
    void setDialogTitle(const QString &t) override { title = t; }
    void setFilter(const QString &f) override { filter = f; }
    void setFilterIndex(int i) override { filterIndex = i; }
    void setInitDir(const QString &d) override { initDir = d; }
    void showOpen() override
    {
        ++showings;
        name = answers.isEmpty() ? QString() : answers.takeFirst();
    }
    QString fileName() const override { return name; }

    QStringList answers;
    QString title, filter, initDir, name;
    int filterIndex = 0;
    int showings = 0;
};
