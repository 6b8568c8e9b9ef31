#pragma once

#include "services.h"
#include "textsearch.h"

#include <QObject>

#include <functional>

class FindBar;
class Pane;
class QMainWindow;

// The Edit menu's commands. Each works on the pane that last had the keyboard focus; finding
// and replacing take what to look for from the find bar and tell how it went in the status bar.
class EditCommands : public QObject
{
    Q_OBJECT

public:
    EditCommands(QMainWindow *window, FindBar *bar, LineNumberInput &lineInput,
                 std::function<Pane *()> target);

    void undo();
    void redo();
    void cut();
    void copy();
    void paste();
    void selectAll();
    void find();
    void findNext();
    void findPrevious();
    void replace();
    void goToLine();

    // The find bar's own buttons.
    void replaceOnce();
    void replaceAll();

private:
    enum class Outcome { Found, Wrapped, NotFound };

    void openBar(bool withReplace);
    bool searchReady(TextSearch &search);
    void search(bool forward);
    Outcome findInPane(Pane *pane, const TextSearch &search, bool forward);
    void tellOutcome(Outcome outcome, bool forward);
    void showStatus(const QString &text);

    QMainWindow *window;
    FindBar *bar;
    LineNumberInput &lineInput;
    std::function<Pane *()> target;
};
