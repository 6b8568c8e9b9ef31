/*
 * Narrows the recovery copies left behind to one for each side and words the question asked about
 * them at start-up. The constructor makes the choice once, and recovered() hands out the same list
 * that text() describes, so what the user reads is what gets restored. text() looks at the disk on
 * each call, because originalChanged() takes a new stamp of the file.
 */
#include "files/recoveryquestion.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace {

QString timeOf(const RecoveryCopies::Copy &copy)
{
    return QLocale::system().toString(copy.made.toLocalTime(), QLocale::ShortFormat);
}

} // namespace

RecoveryQuestion::RecoveryQuestion(const QList<RecoveryCopies::Copy> &copies)
{
    // The copies come newest first; an older copy of a side stays for a later start.
    for (const RecoveryCopies::Copy &copy : copies) {
        // Keeping the first copy met for a side gives the newest only because the list is sorted
        // that way. With File 2 at 10:05, File 1 at 10:03 and File 2 at 09:50, the third is passed
        // over.
        if (std::none_of(offered.begin(), offered.end(),
                         [&](const RecoveryCopies::Copy &o) { return o.side == copy.side; }))
            offered.append(copy);
    }
    std::sort(offered.begin(), offered.end(),
              [](const RecoveryCopies::Copy &a, const RecoveryCopies::Copy &b) {
                  return a.side < b.side;
              });
}

QString RecoveryQuestion::fileName(const RecoveryCopies::Copy &copy)
{
    return copy.file.isEmpty() ? QStringLiteral("(not saved to a file yet)")
                               : QDir::toNativeSeparators(copy.file);
}

QString RecoveryQuestion::text() const
{
    QStringList lines;
    for (const RecoveryCopies::Copy &copy : offered) {
        QString line = QStringLiteral("%1: %2, copy of %3")
                               .arg(sideLabel(copy.side), fileName(copy), timeOf(copy));
        // False for a copy without a file, so the line below has a real name to show.
        if (copy.originalChanged())
            line += QStringLiteral("\n    %1 has changed on disk since the copy was made.")
                            .arg(QFileInfo(copy.file).fileName());
        lines.append(line);
    }
    return QStringLiteral("Velkor did not end normally and kept copies of unsaved edits:\n\n%1\n\n"
                          "Recover puts them back in their panes, not yet saved. Later keeps the "
                          "copies for the next start.")
            .arg(lines.join(QLatin1Char('\n')));
}

QString RecoveryQuestion::recoveredMessage(const RecoveryCopies::Copy &copy)
{
    return QStringLiteral("Recovered %1 from the copy of %2: not saved yet")
            .arg(sideLabel(copy.side), timeOf(copy));
}
