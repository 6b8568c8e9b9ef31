#pragma once

#include "side.h"

#include <QObject>
#include <QStringList>

class QMenu;
class QWidget;

// The files last opened or saved, newest first, kept in the settings between runs. One list
// serves both sides; each side has its own menu of it, and choosing an entry asks for that file
// to be opened there.
class RecentFiles : public QObject
{
    Q_OBJECT

public:
    static constexpr int kept = 8;

    RecentFiles(QMenu *forFile1, QMenu *forFile2, QObject *parent = nullptr);

    void add(const QString &path); // to the top of the list
    void remove(const QString &path);
    QStringList files() const;

signals:
    // The file may have gone since it was listed: the receiver checks.
    void chosen(Side side, const QString &path);

private:
    void fill(QMenu *menu, Side side);
    void store(const QStringList &paths);

    QMenu *menu1;
    QMenu *menu2;
};
