#include "startup.h"

#include "form1.h"
#include "qtservices.h"

#include <QApplication>

int runWindow(Questions &questions, const std::function<void(Form1 &)> &afterStart)
{
    // Its settings, recent files and recovery copies are velkor's, whichever program starts it.
    QCoreApplication::setApplicationName(QStringLiteral("velkor"));
    QtFileChooser CD1;
    QtSaveChooser saveChooser;
    QtMessageBoxes messages;
    QtProgramEnd programEnd;
    Form1 form({CD1, saveChooser, messages, programEnd, questions},
               QCoreApplication::applicationDirPath());
    form.showForm();
    QMetaObject::invokeMethod(&form, &Form1::offerRecovery, Qt::QueuedConnection);
    // "velkor A.nc B.nc", as a file manager or the desktop entry passes them.
    form.openCommandLineFiles(QCoreApplication::arguments().mid(1));
    if (afterStart)
        afterStart(form);
    return QApplication::exec();
}
