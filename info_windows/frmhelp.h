#pragma once

#include "form.h"

// The help page: a borderless picture that stands in for the main window until it is clicked.
class frmHelp : public Form
{
    Q_OBJECT

public:
    explicit frmHelp(Form *mainWindow);

protected:
    void formLoad() override;
    void formClick() override;

private:
    Form *mainWindow;
};
