#pragma once

#include "filechooser.h"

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
    LineNumberInput &lineInput = systemLineNumberInput();
};
