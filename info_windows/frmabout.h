#pragma once

#include "form.h"

class QFrame;
class QLabel;

// The About box: the program's title and its credit and contact lines.
class frmAbout : public Form
{
    Q_OBJECT

public:
    explicit frmAbout(QWidget *parent);

    QLabel *Picture1;
    QLabel *Label1;
    QFrame *Line1;
    QLabel *Label2;
    QLabel *Label3;
    QLabel *Label4;

protected:
    void formLoad() override;
    void formClick() override;
};
