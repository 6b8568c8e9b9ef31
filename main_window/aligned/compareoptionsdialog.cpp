/*
 * Builds a form from the flags and tolerances of an NcOptions and reads it back into a new one.
 * setOptions() fills the check boxes and table rows and ends in recheck(). A finished cell edit
 * reaches recheck() through itemChanged, while text still being typed goes through the delegate to
 * checkTyping(). Both collect messages with problemList() and hand them to showProblems(), which
 * sets the label and the OK button together. The rules for a single row sit in rowProblem(), which
 * options() asks too.
 */
#include "aligned/compareoptionsdialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <functional>

namespace {

const QColor kBadCell(255, 215, 215);

// Address cells take letters only; each editor reports what is typed, as it is typed.
class ToleranceDelegate : public QStyledItemDelegate
{
public:
    using Typing = std::function<void(int row, int column, const QString &text)>;

    ToleranceDelegate(Typing typing, QObject *parent)
        : QStyledItemDelegate(parent), typing(std::move(typing))
    { }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            if (index.column() == CompareOptionsDialog::AddressColumn) {
                // The star lets the cell be emptied again. The validator matches the whole text,
                // so typing X1 stops at X.
                static const QRegularExpression letters(QStringLiteral("[A-Za-z]*"));
                line->setValidator(new QRegularExpressionValidator(letters, line));
            }
            // textEdited comes only from the user's typing, so filling the editor with the cell's
            // old text reports nothing. The line edit is the connection's context, which ends it
            // with the editor.
            connect(line, &QLineEdit::textEdited, line,
                    [this, row = index.row(), column = index.column()](const QString &text) {
                        typing(row, column, text);
                    });
        }
        return editor;
    }

private:
    Typing typing;
};

} // namespace

CompareOptionsDialog::CompareOptionsDialog(QWidget *parent)
    : QDialog(parent),
      tolerances(new QTableWidget(0, 2, this)),
      addTolerance(new QPushButton(QStringLiteral("&Add"), this)),
      removeTolerance(new QPushButton(QStringLiteral("&Remove"), this)),
      problemLabel(new QLabel(this)),
      buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel
                                           | QDialogButtonBox::RestoreDefaults,
                                   this))
{
    setObjectName(QStringLiteral("compareOptions"));
    setWindowTitle(QStringLiteral("Compare Options"));
    for (const NcOptions::Flag &flag : NcOptions::flags()) {
        auto *box = new QCheckBox(QString::fromUtf8(flag.caption), this);
        // The name is also what findChild() looks for below, and its result is used unchecked:
        // flags() must hold one named compareMotion.
        box->setObjectName(QLatin1String(flag.name));
        flagBoxes.append(box);
    }
    findChild<QCheckBox *>(QStringLiteral("compareMotion"))
            ->setToolTip(
                    QStringLiteral("Blocks are the same when they make the machine do the same: "
                                   "end point, motion, arc "
                                   "centre, feed, spindle and tool, however they are written"));
    tolerances->setHorizontalHeaderLabels({QStringLiteral("Address"), QStringLiteral("Tolerance")});
    tolerances->horizontalHeader()->setStretchLastSection(true);
    tolerances->verticalHeader()->hide();
    tolerances->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The table does not own its delegate, so it is given as the parent.
    tolerances->setItemDelegate(new ToleranceDelegate(
            [this](int row, int column, const QString &text) { checkTyping(row, column, text); },
            tolerances));
    tolerances->setToolTip(QStringLiteral(
            "Numbers of an address that differ by no more than its tolerance count as the same"));
    connect(tolerances, &QTableWidget::itemChanged, this, &CompareOptionsDialog::recheck);

    problemLabel->setObjectName(QStringLiteral("problems"));
    problemLabel->setStyleSheet(QStringLiteral("color: #b00000;"));
    problemLabel->setWordWrap(true);

    connect(addTolerance, &QPushButton::clicked, this, [this] {
        addRow(QString(), QString());
        const int row = tolerances->rowCount() - 1;
        tolerances->setCurrentCell(row, AddressColumn);
        tolerances->editItem(tolerances->item(row, AddressColumn));
    });
    connect(removeTolerance, &QPushButton::clicked, this, [this] {
        const int row = tolerances->currentRow();
        if (row >= 0)
            tolerances->removeRow(row);
        // Removing a row does not emit itemChanged, and messages that name a row by its number
        // must follow the shift.
        recheck();
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons->button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, this,
            [this] { setOptions(NcOptions()); });

    auto *rowButtons = new QVBoxLayout;
    rowButtons->addWidget(addTolerance);
    rowButtons->addWidget(removeTolerance);
    rowButtons->addStretch();
    auto *table = new QHBoxLayout;
    table->addWidget(tolerances);
    table->addLayout(rowButtons);

    auto *layout = new QVBoxLayout(this);
    for (QCheckBox *box : std::as_const(flagBoxes))
        layout->addWidget(box);
    layout->addSpacing(8);
    auto *tableTitle = new QLabel(QStringLiteral("&Tolerances by address:"), this);
    tableTitle->setBuddy(tolerances);
    layout->addWidget(tableTitle);
    layout->addLayout(table);
    layout->addWidget(problemLabel);
    layout->addWidget(buttons);
    showProblems({});
}

// Asks the cells themselves, not the OK button, so a call from code is refused as well.
void CompareOptionsDialog::accept()
{
    if (problems().isEmpty())
        QDialog::accept();
}

void CompareOptionsDialog::setOptions(const NcOptions &options)
{
    // Box k stands for flag k, as the constructor made them in that order; the pointer to member
    // picks the field.
    for (qsizetype k = 0; k < flagBoxes.size(); ++k)
        flagBoxes[k]->setChecked(options.*NcOptions::flags()[k].member);
    // addRow() only appends, so the old rows go first. Fifteen significant digits write 0.1 as
    // 0.1, where 17 would give 0.10000000000000001.
    tolerances->setRowCount(0);
    for (const NcOptions::Tolerance &t : options.tolerances)
        addRow(QString::fromLatin1(t.address), QString::number(t.tolerance, 'g', 15));
    recheck();
}

NcOptions CompareOptionsDialog::options() const
{
    NcOptions options;
    for (qsizetype k = 0; k < flagBoxes.size(); ++k)
        options.*NcOptions::flags()[k].member = flagBoxes[k]->isChecked();
    for (int row = 0; row < tolerances->rowCount(); ++row) {
        const QString address = cellText(row, AddressColumn);
        const QString tolerance = cellText(row, ToleranceColumn);
        // A row with both cells empty has no problem either, hence the second test. X and 0.01 go
        // in as X=0.01, a string rowProblem() has just tried, so no error text is asked for.
        if (rowProblem(row, address, tolerance).isEmpty() && !address.isEmpty())
            options.addTolerance(address + QLatin1Char('=') + tolerance, nullptr);
    }
    return options;
}

// Takes trimmed texts and looks at the row alone, so a repeated address is left to problemList().
// Rows count from 0 but messages from 1: an address missing in row 2 reads as Row 3.
QString CompareOptionsDialog::rowProblem(int row, const QString &address, const QString &tolerance)
{
    if (address.isEmpty() && tolerance.isEmpty())
        return {};
    if (address.isEmpty())
        return QStringLiteral("Row %1: the address is missing").arg(row + 1);
    if (tolerance.isEmpty())
        return QStringLiteral("%1: the tolerance is missing").arg(address);
    // Trying the text on a throwaway NcOptions keeps one set of rules for a tolerance and brings
    // the reason back in error.
    NcOptions scratch;
    QString error;
    if (!scratch.addTolerance(address + QLatin1Char('=') + tolerance, &error))
        return QStringLiteral("%1: %2").arg(address, error);
    return {};
}

QString CompareOptionsDialog::problems() const
{
    return problemList().join(QLatin1Char('\n'));
}

QStringList CompareOptionsDialog::problemList() const
{
    // Row and column -1 match no cell, so each text comes from the table.
    return problemList(Typed {});
}

// Goes through the rows from the top and gives at most one message for each. The cell named by
// typed is read from there, since its item keeps the old text until the editor commits.
QStringList CompareOptionsDialog::problemList(const Typed &typed) const
{
    QStringList found;
    QStringList seen;
    for (int row = 0; row < tolerances->rowCount(); ++row) {
        const auto text = [&](int column) {
            return row == typed.row && column == typed.column ? typed.text.trimmed()
                                                              : cellText(row, column);
        };
        const QString address = text(AddressColumn);
        QString problem = rowProblem(row, address, text(ToleranceColumn));
        // Only rows good in themselves are compared, without regard to case: with x and then X,
        // the second is reported as given more than once. A row already refused gets no second
        // message and does not make a later one a repeat.
        if (problem.isEmpty() && !address.isEmpty()) {
            if (seen.contains(address.toUpper()))
                problem = QStringLiteral("%1: given more than once").arg(address);
            seen.append(address.toUpper());
        }
        if (!problem.isEmpty())
            found.append(problem);
    }
    return found;
}

void CompareOptionsDialog::addRow(const QString &address, const QString &tolerance)
{
    // Setting an item emits itemChanged, which would run recheck() on a row still half filled. A
    // caller with texts to check runs recheck() afterwards.
    const QSignalBlocker quiet(tolerances);
    const int row = tolerances->rowCount();
    tolerances->insertRow(row);
    tolerances->setItem(row, AddressColumn, new QTableWidgetItem(address));
    tolerances->setItem(row, ToleranceColumn, new QTableWidgetItem(tolerance));
}

QString CompareOptionsDialog::cellText(int row, int column) const
{
    const QTableWidgetItem *item = tolerances->item(row, column);
    return item ? item->text().trimmed() : QString();
}

void CompareOptionsDialog::recheck()
{
    // Changing a background also emits itemChanged, so without this recheck() would call itself.
    const QSignalBlocker quiet(tolerances);
    for (int row = 0; row < tolerances->rowCount(); ++row) {
        const bool bad
                = !rowProblem(row, cellText(row, AddressColumn), cellText(row, ToleranceColumn))
                           .isEmpty();
        for (int column : {AddressColumn, ToleranceColumn}) {
            if (QTableWidgetItem *item = tolerances->item(row, column))
                item->setBackground(bad ? QBrush(kBadCell) : QBrush());
        }
    }
    showProblems(problemList());
}

// Leaves the cell colours alone; they follow in recheck() once the edit is committed.
void CompareOptionsDialog::checkTyping(int row, int column, const QString &text)
{
    showProblems(problemList({row, column, text}));
}

void CompareOptionsDialog::showProblems(const QStringList &problems)
{
    problemLabel->setText(problems.join(QLatin1Char('\n')));
    buttons->button(QDialogButtonBox::Ok)->setEnabled(problems.isEmpty());
}
