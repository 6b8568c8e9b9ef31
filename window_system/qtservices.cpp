/*
 * Answers the program's requests for file names, messages, questions, a line number and session
 * end with modal Qt dialogs and application signals. Each dialog is built on the stack, run with
 * exec() and read before it goes away, so a call returns only once the user has answered. The open
 * dialog alone keeps state between calls: title, filters, folder and last name are set first, and
 * showOpen() then uses them.
 */
#include "qtservices.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSessionManager>

void QtFileChooser::setFilter(const QString &filter)
{
    filters = nameFilters(filter);
}

QStringList QtFileChooser::nameFilters(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList result;
    // Parts are taken in pairs and a last part without a partner is dropped: "A|*.a|B" gives the
    // single entry "A (*.a)". An empty filter splits into one empty part and so gives an empty
    // list.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString &description = parts.at(i);
        const QString &pattern = parts.at(i + 1);
        // The dialog takes its patterns from the parentheses of each entry.
        const QString shown = QStringLiteral("(%1)").arg(pattern);
        // A description that already ends in its pattern stays as it is, so "Text (*.txt)" does
        // not become "Text (*.txt) (*.txt)".
        result.append(description.endsWith(shown)
                              ? description
                              : QStringLiteral("%1 %2").arg(description, shown));
    }
    return result;
}

void QtFileChooser::showOpen()
{
    QFileDialog dialog(QApplication::activeWindow(), dialogTitle, initDir);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("cnc"));
    dialog.setNameFilters(filters);
    // The index counts from 1, so 2 picks filters.at(1). An index outside the list leaves the
    // dialog's own selection.
    if (filterIndex >= 1 && filterIndex <= filters.size())
        dialog.selectNameFilter(filters.at(filterIndex - 1));
    // Only the file name of the last choice is offered again; its full path would move the dialog
    // away from initDir.
    if (!name.isEmpty())
        dialog.selectFile(QFileInfo(name).fileName());
    // A cancelled showing blanks the name, so callers can't take the previous choice for a new
    // one.
    name = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
            ? dialog.selectedFiles().constFirst()
            : QString();
}

QString QtSaveChooser::askSaveFileName(const QString &title, const QString &filter,
                                       const QString &defaultSuffix, const QString &start)
{
    const QFileInfo startInfo(start);
    // A path that does not exist yet counts as a file, so a new name is filled in and its folder
    // opened.
    const bool file = !start.isEmpty() && !startInfo.isDir();
    QFileDialog dialog(QApplication::activeWindow(), title,
                       file ? startInfo.absolutePath() : start);
    if (file)
        dialog.selectFile(startInfo.fileName());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    dialog.setNameFilters(QtFileChooser::nameFilters(filter));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void QtMessageBoxes::show(QWidget *parent, const QString &text, Icon icon, const QString &title)
{
    QMessageBox box(icon == Warning ? QMessageBox::Warning : QMessageBox::Information, title, text,
                    QMessageBox::Ok, parent);
    box.exec();
}

Questions::Answer QtQuestions::ask(QWidget *parent, const QString &title, const QString &text,
                                   const QList<Answer> &answers, Answer defaultAnswer)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, parent);
    // Several answers share AcceptRole, so the button itself, not its role, tells which one was
    // given.
    QHash<QAbstractButton *, Answer> given;
    for (const Answer answer : answers) {
        QAbstractButton *button = nullptr;
        switch (answer) {
        case Save:
            button = box.addButton(QMessageBox::Save);
            break;
        case Discard:
            button = box.addButton(QMessageBox::Discard);
            break;
        case Overwrite:
            button = box.addButton(QStringLiteral("&Overwrite"), QMessageBox::AcceptRole);
            break;
        case SaveAsUtf8:
            button = box.addButton(QStringLiteral("Save as &UTF-8"), QMessageBox::AcceptRole);
            break;
        case Recover:
            button = box.addButton(QStringLiteral("&Recover"), QMessageBox::AcceptRole);
            break;
        case Reload:
            button = box.addButton(QStringLiteral("&Reload"), QMessageBox::DestructiveRole);
            break;
        case Later:
            button = box.addButton(QStringLiteral("&Later"), QMessageBox::RejectRole);
            box.setEscapeButton(button);
            break;
        case Cancel:
            button = box.addButton(QMessageBox::Cancel);
            box.setEscapeButton(button);
            break;
        }
        given.insert(button, answer);
        if (answer == defaultAnswer)
            box.setDefaultButton(qobject_cast<QPushButton *>(button));
    }
    box.exec();
    // A box closed without one of these buttons counts as Cancel, even if Cancel was not among the
    // answers.
    return given.value(box.clickedButton(), Cancel);
}

namespace {

class QtSessionEnding : public SessionEnding
{
public:
    explicit QtSessionEnding(QSessionManager &manager) : manager(manager) { }
    ~QtSessionEnding() override
    {
        // Only a granted interaction is released, once the handler is done with its questions.
        if (interacting)
            manager.release();
    }
    bool allowsInteraction() override
    {
        // Once granted, the permission is remembered and the manager is not asked again.
        interacting = interacting || manager.allowsInteraction();
        return interacting;
    }
    void cancel() override { manager.cancel(); }

private:
    QSessionManager &manager;
    bool interacting = false;
};

} // namespace

void whenSessionEnds(QObject *context, std::function<void(SessionEnding &)> onEnding)
{
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, context,
                     [onEnding = std::move(onEnding)](QSessionManager &manager) {
                         // Lives only for this call, so onEnding must not keep the reference.
                         QtSessionEnding ending(manager);
                         onEnding(ending);
                     });
}

void QtProgramEnd::end()
{
    // Leaves the event loop without closing any window first, so no close handler runs.
    for (QWidget *window : QApplication::topLevelWidgets())
        window->hide();
    // Only tells the event loop to return; end() itself comes back to its caller.
    QCoreApplication::exit(0);
}

std::optional<QString> QtLineNumberInput::askLine(QWidget *parent, const QString &title,
                                                  const QString &label, const QString &current)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextValue(current);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // An accepted empty box gives an empty string, distinct from the nullopt of a cancelled one.
    return dialog.textValue();
}

LineNumberInput &systemLineNumberInput()
{
    // Built on the first call and kept until the program exits, so the reference can be stored.
    static QtLineNumberInput input;
    return input;
}
