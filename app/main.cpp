#include "form1.h"
#include "qtservices.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QtFileChooser CD1;
    QtMessageBoxes messages;
    QtProgramEnd programEnd;
    Form1 form({CD1, messages, programEnd}, QCoreApplication::applicationDirPath());
    form.showForm();
    return app.exec();
}
