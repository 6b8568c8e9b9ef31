#pragma once

#include "filechooser.h"

#include <QString>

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

// What the windows get from the window system that tests replace.
struct WindowServices
{
    FileChooser &chooser;
    SaveChooser &saveChooser;
    MessageBoxes &messages;
    ProgramEnd &programEnd;
};
