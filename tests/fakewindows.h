#pragma once

#include "fakes.h"
#include "form1.h"
#include "pane.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

struct ShownMessage
{
    QString text;
    MessageBoxes::Icon icon;
    QString title;
};

class RecordingMessages : public MessageBoxes
{
public:
    void show(QWidget *, const QString &text, Icon icon, const QString &title) override
    {
        shown.append({text, icon, title});
    }
    QList<ShownMessage> shown;
};

// Answers each save dialog with the next scripted name and remembers how it was asked.
class ScriptedSaveChooser : public SaveChooser
{
public:
    QString askSaveFileName(const QString &t, const QString &f, const QString &suffix,
                            const QString &) override
    {
        ++asked;
        title = t;
        filter = f;
        defaultSuffix = suffix;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    QStringList answers;
    QString title, filter, defaultSuffix;
    int asked = 0;
};

// Answers each Go to Line box with the next scripted answer (none: cancelled) and remembers
// how it was asked.
class ScriptedLineInput : public LineNumberInput
{
public:
    std::optional<QString> askLine(QWidget *, const QString &t, const QString &l,
                                   const QString &c) override
    {
        ++asked;
        title = t;
        label = l;
        current = c;
        return answers.isEmpty() ? std::nullopt : answers.takeFirst();
    }
    QList<std::optional<QString>> answers;
    QString title, label, current;
    int asked = 0;
};

class RecordingEnd : public ProgramEnd
{
public:
    void end() override { ++ends; }
    int ends = 0;
};

// A shown, active Form1 on fake services, with a folder for the files it opens.
class WindowFixture
{
public:
    WindowFixture()
        : form(std::make_unique<Form1>(
                WindowServices {chooser, saveChooser, messages, programEnd, lineInput}, dir.path()))
    {
        form->showForm();
        if (!QTest::qWaitForWindowExposed(form.get()))
            qWarning("Form1 was not exposed");
    }

    ~WindowFixture()
    {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QByteArray read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    QTemporaryDir dir;
    ScriptedChooser chooser;
    ScriptedSaveChooser saveChooser;
    RecordingMessages messages;
    RecordingEnd programEnd;
    ScriptedLineInput lineInput;
    std::unique_ptr<Form1> form;
};

// No test leaves a window behind.
inline bool noWindowsLeft()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return QApplication::topLevelWidgets().isEmpty();
}
