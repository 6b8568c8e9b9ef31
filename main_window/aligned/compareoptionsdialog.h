#pragma once

#include "ncoptions.h"

#include <QDialog>

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QPushButton;
class QTableWidget;

// "Compare Options": what the aligned comparison counts as the same. Filled from an NcOptions and
// read back as one; a tolerance that does not read is shown with its reason, and OK waits until
// it is mended or removed.
class CompareOptionsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CompareOptionsDialog(QWidget *parent = nullptr);

    void setOptions(const NcOptions &options);
    NcOptions options() const; // as the dialog shows them; bad tolerance rows are left out

    void accept() override; // refused while a tolerance row does not read

    // Why the tolerance rows cannot be taken, one line a row; empty when they all can.
    QString problems() const;

    QList<QCheckBox *> flagBoxes; // one for each of NcOptions::flags(), in its order
    QTableWidget *tolerances; // columns: address, tolerance
    QPushButton *addTolerance;
    QPushButton *removeTolerance;
    QLabel *problemLabel; // under the table, in red
    QDialogButtonBox *buttons;

    enum Column { AddressColumn, ToleranceColumn };

    // What is wrong with one row, or an empty text; a row with both cells empty is ignored.
    static QString rowProblem(int row, const QString &address, const QString &tolerance);

private:
    void addRow(const QString &address, const QString &tolerance);
    void recheck();
    // While a cell is being typed in, its row is checked with the text typed so far.
    void checkTyping(int row, int column, const QString &text);
    struct Typed
    {
        int row = -1;
        int column = -1;
        QString text;
    };
    QStringList problemList() const;
    QStringList problemList(const Typed &typed) const;
    void showProblems(const QStringList &problems);
    QString cellText(int row, int column) const;
};
