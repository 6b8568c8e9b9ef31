// The window program as velkor starts it, with the test seam installed: a test runs it as a
// separate process (to kill it, say) and steers it through the seam's environment variables.
#include "commandline.h"
#include "memorysettings.h"
#include "qtservices.h"
#include "startup.h"
#include "testseam.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    answerHelpOrVersion(argc, argv);
    applyMemorySettings(argv);
    QApplication app(argc, argv);
    QtQuestions realQuestions;
    TestSeam seam(realQuestions);
    return runWindow(seam, [&seam](Form1 &form) { seam.afterStart(form); });
}
