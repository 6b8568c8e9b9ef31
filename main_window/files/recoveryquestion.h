#pragma once

#include "files/recoverycopies.h"

#include <QList>
#include <QString>

// The start-up question over the copies left behind: each file and the time of its copy, and
// whether the file has changed on disk since. The newest copy of each side is the one offered.
class RecoveryQuestion
{
public:
    explicit RecoveryQuestion(const QList<RecoveryCopies::Copy> &copies);

    QString text() const;
    const QList<RecoveryCopies::Copy> &recovered() const { return offered; }

    static QString fileName(const RecoveryCopies::Copy &copy);
    static QString recoveredMessage(const RecoveryCopies::Copy &copy);

private:
    QList<RecoveryCopies::Copy> offered;
};
