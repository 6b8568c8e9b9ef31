#pragma once

#include "services.h"

#include <QObject>

#include <QStringList>

#include <functional>

class QtFileChooser : public FileChooser
{
public:
    void setDialogTitle(const QString &title) override { dialogTitle = title; }
    void setFilter(const QString &filter) override;
    void setFilterIndex(int index) override { filterIndex = index; }
    void setInitDir(const QString &dir) override { initDir = dir; }
    void showOpen() override;
    QString fileName() const override { return name; }

    // A filter in "Description|pattern|..." form as the dialog's list of name filters.
    static QStringList nameFilters(const QString &filter);

private:
    QString dialogTitle;
    QStringList filters;
    int filterIndex = 1;
    QString initDir;
    QString name;
};

class QtSaveChooser : public SaveChooser
{
public:
    QString askSaveFileName(const QString &title, const QString &filter,
                            const QString &defaultSuffix, const QString &start) override;
};

class QtMessageBoxes : public MessageBoxes
{
public:
    void show(QWidget *parent, const QString &text, Icon icon, const QString &title) override;
};

class QtQuestions : public Questions
{
public:
    Answer ask(QWidget *parent, const QString &title, const QString &text,
               const QList<Answer> &answers, Answer defaultAnswer) override;
};

// Hands each request of the desktop session to end to onEnding, with the session manager
// behind it. context bounds how long the request is passed on.
void whenSessionEnds(QObject *context, std::function<void(SessionEnding &)> onEnding);

class QtProgramEnd : public ProgramEnd
{
public:
    void end() override;
};

class QtLineNumberInput : public LineNumberInput
{
public:
    std::optional<QString> askLine(QWidget *parent, const QString &title, const QString &label,
                                   const QString &current) override;
};
