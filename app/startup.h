#pragma once

#include <functional>

class Form1;
class Questions;

// The window program once its QApplication is made: Form1 with the real chooser, message boxes
// and program end, shown; the recovery offer and the files named on the command line queued
// after the first paint; then the event loop. `questions` asks the user; `afterStart` (if any)
// is called with the window before the loop starts. Returns the loop's exit code.
int runWindow(Questions &questions, const std::function<void(Form1 &)> &afterStart = {});
