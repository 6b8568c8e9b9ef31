#pragma once

#include "fakes.h"
#include "form1.h"
#include "pane.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

// A menu item or menu of the window, found by its name as a user's tools would find it.
template<typename T = QAction>
T *named(const QObject &window, const char *name)
{
    T *found = window.findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("the window has no %s", name);
    return found;
}

inline QAction *action(const QObject &window, const char *name)
{
    return named<QAction>(window, name);
}

inline QMenu *menu(const QObject &window, const char *name)
{
    return named<QMenu>(window, name);
}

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
                            const QString &s) override
    {
        ++asked;
        start = s;
        title = t;
        filter = f;
        defaultSuffix = suffix;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    QStringList answers;
    QString title, filter, defaultSuffix, start;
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

struct AskedQuestion
{
    QString title;
    QString text;
    QList<Questions::Answer> answers;
    Questions::Answer defaultAnswer;
};

// Answers each question with the next scripted answer, Cancel when none is left, and remembers
// what was asked.
class ScriptedQuestions : public Questions
{
public:
    Answer ask(QWidget *, const QString &title, const QString &text, const QList<Answer> &offered,
               Answer defaultAnswer) override
    {
        asked.append({title, text, offered, defaultAnswer});
        return answers.isEmpty() ? Cancel : answers.takeFirst();
    }
    QList<Answer> answers;
    QList<AskedQuestion> asked;
};

// Window tests keep their settings in a folder of their own, never among the user's.
inline bool isolateSettings()
{
    static QTemporaryDir folder;
    static const bool isolated = [] {
        // Recovery copies too: the user's data location follows XDG_DATA_HOME.
        qputenv("XDG_DATA_HOME", QFile::encodeName(folder.path() + QStringLiteral("/data")));
#ifdef Q_OS_WIN
        // Windows keeps it in the user's profile, which no variable moves: Qt's test mode
        // keeps it apart from the user's own.
        QStandardPaths::setTestModeEnabled(true);
#endif
        QSettings::setDefaultFormat(QSettings::IniFormat);
        for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, folder.path());
        return folder.isValid();
    }();
    return isolated;
}

// The program's settings as it reads them: in the default format, which isolateSettings() sets.
inline QSettings programSettings()
{
    return QSettings(QSettings::defaultFormat(), QSettings::UserScope, QStringLiteral("Velkor"),
                     QStringLiteral("Velkor"));
}

// A shown, active Form1 on fake services, with a folder for the files it opens.
class WindowFixture
{
public:
    WindowFixture()
        : form(std::make_unique<Form1>(
                WindowServices {chooser, saveChooser, messages, programEnd, questions, lineInput},
                dir.path()))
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

    // Writes a file and opens it with the given command, the dialog answering with its path.
    QString load(QAction *open, const QString &name, const QByteArray &bytes)
    {
        const QString path = write(name, bytes);
        chooser.answers = {path};
        open->trigger();
        return path;
    }

    // Opens a.nc in file pane 1 and b.nc in file pane 2.
    void loadBoth(const QByteArray &a, const QByteArray &b)
    {
        chooser.answers = {write("a.nc", a), write("b.nc", b)};
        action(*form, "mnuOpen1")->trigger();
        action(*form, "mnuOpen2")->trigger();
    }

    // An edit at the end of the pane, made with the focus there, as the user would make it.
    static void typeAtEnd(Pane *pane, const QByteArray &utf8)
    {
        pane->setFocus();
        pane->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
        pane->SendScintilla(QsciScintilla::SCI_REPLACESEL, uintptr_t(0), utf8.constData());
    }

    bool settingsIsolated = isolateSettings();
    QTemporaryDir dir;
    ScriptedChooser chooser;
    ScriptedSaveChooser saveChooser;
    RecordingMessages messages;
    RecordingEnd programEnd;
    ScriptedQuestions questions;
    ScriptedLineInput lineInput;
    std::unique_ptr<Form1> form;
};

// Drags a local file onto a pane and drops it there; false when the pane would not take it.
inline bool dropFile(Pane *pane, const QString &path)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPointF at(20, 20);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pane->viewport(), &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pane->viewport(), &dropped);
    return true;
}

// No test leaves a window behind.
inline bool noWindowsLeft()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return QApplication::topLevelWidgets().isEmpty();
}
