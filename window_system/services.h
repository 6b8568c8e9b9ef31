#pragma once

#include "filechooser.h"

#include <QList>
#include <QString>

#include <optional>

class QWidget;

// The modal message box: a fixed text, an icon and one OK button.
class MessageBoxes
{
public:
    enum Icon { Information, Warning };

    virtual ~MessageBoxes() = default;
    virtual void show(QWidget *parent, const QString &text, Icon icon, const QString &title) = 0;
};

// A modal question: a text and a row of answers, one of them Cancel, which Escape also gives.
class Questions
{
public:
    enum Answer { Save, Discard, Overwrite, SaveAsUtf8, Recover, Later, Cancel };

    virtual ~Questions() = default;
    // The answer the user gave; defaultAnswer is the one Enter gives.
    virtual Answer ask(QWidget *parent, const QString &title, const QString &text,
                       const QList<Answer> &answers, Answer defaultAnswer)
            = 0;
};

// For a window nobody is at: every question gets Discard where offered, else Cancel, so that
// nothing is written without a person's word.
class UnattendedQuestions : public Questions
{
public:
    Answer ask(QWidget *, const QString &, const QString &, const QList<Answer> &answers,
               Answer) override
    {
        return answers.contains(Discard) ? Discard : Cancel;
    }
    static Questions &instance()
    {
        static UnattendedQuestions questions;
        return questions;
    }
};

// The desktop session about to end, asking the program whether it may.
class SessionEnding
{
public:
    virtual ~SessionEnding() = default;
    virtual bool allowsInteraction() = 0; // whether a question may be shown now
    virtual void cancel() = 0; // the session does not end
};

// Ending the program at once: no prompt, no close processing.
class ProgramEnd
{
public:
    virtual ~ProgramEnd() = default;
    virtual void end() = 0;
};

// The Go to Line box: asks for a line number and hands back what was typed, nothing when the
// box was cancelled. The caller judges the answer.
class LineNumberInput
{
public:
    virtual ~LineNumberInput() = default;
    virtual std::optional<QString> askLine(QWidget *parent, const QString &title,
                                           const QString &label, const QString &current)
            = 0;
};

LineNumberInput &systemLineNumberInput(); // the window system's own box

// What the windows get from the window system that tests replace.
struct WindowServices
{
    FileChooser &chooser;
    SaveChooser &saveChooser;
    MessageBoxes &messages;
    ProgramEnd &programEnd;
    Questions &questions;
    LineNumberInput &lineInput = systemLineNumberInput();
};
