#include "commandline.h"
#include "form1.h"
#include "memorysettings.h"
#include "qtservices.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    answerHelpOrVersion(argc, argv);
    applyMemorySettings(argv);
    QApplication app(argc, argv);
    QtFileChooser CD1;
    QtSaveChooser saveChooser;
    QtMessageBoxes messages;
    QtProgramEnd programEnd;
    QtQuestions questions;
    Form1 form({CD1, saveChooser, messages, programEnd, questions},
               QCoreApplication::applicationDirPath());
    form.showForm();
    // "velkor A.nc B.nc", as a file manager or the desktop entry passes them.
    form.openCommandLineFiles(QCoreApplication::arguments().mid(1));
    return app.exec();
}
