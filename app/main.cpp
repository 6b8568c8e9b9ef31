/*
 * Answers --help and --version first, then applies memory settings before QApplication and the
 * window exist.
 */
#include "commandline.h"
#include "memorysettings.h"
#include "qtservices.h"
#include "startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    answerHelpOrVersion(argc, argv);
    applyMemorySettings(argv);
    QApplication app(argc, argv);
    QtQuestions questions;
    return runWindow(questions);
}
