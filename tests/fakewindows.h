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
        : form(std::make_unique<Form1>(WindowServices {chooser, messages, programEnd}, dir.path()))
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
    RecordingMessages messages;
    RecordingEnd programEnd;
    std::unique_ptr<Form1> form;
};

// No test leaves a window behind.
inline bool noWindowsLeft()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return QApplication::topLevelWidgets().isEmpty();
}
