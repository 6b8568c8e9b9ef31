/*
 * Answers a help or version request first, then builds the services, hands them by reference to
 * the main window and runs the event loop.
 */
#include "commandline.h"
#include "form1.h"
#include "memorysettings.h"
#include "qtservices.h"
#include "testseam.h"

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
    QtQuestions realQuestions;
    TestSeam seam(realQuestions);
    Questions &questions = TestSeam::wanted() ? static_cast<Questions &>(seam) : realQuestions;
    Form1 form({CD1, saveChooser, messages, programEnd, questions},
               QCoreApplication::applicationDirPath());
    form.showForm();
    // Posted ahead of the call that seam.afterStart queues on the same form. Qt delivers them in
    // that order, so recovery is offered before any test typing begins.
    QMetaObject::invokeMethod(&form, &Form1::offerRecovery, Qt::QueuedConnection);
    // "velkor A.nc B.nc", as a file manager or the desktop entry passes them.
    form.openCommandLineFiles(QCoreApplication::arguments().mid(1));
    if (TestSeam::wanted())
        seam.afterStart(form);
    return app.exec();
}
