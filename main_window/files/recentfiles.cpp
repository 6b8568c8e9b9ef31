#include "files/recentfiles.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>

namespace {

const QString kKey = QStringLiteral("files/recent");

QSettings settings()
{
    // In the default format, which is the system's own (the registry on Windows) unless a test
    // has chosen files of its own.
    return QSettings(QSettings::defaultFormat(), QSettings::UserScope, QStringLiteral("Velkor"),
                     QStringLiteral("Velkor"));
}

} // namespace

RecentFiles::RecentFiles(QMenu *forFile1, QMenu *forFile2, QObject *parent)
    : QObject(parent), menu1(forFile1), menu2(forFile2)
{
    // Filled as each opens, so an entry another Velkor added meanwhile shows too.
    connect(menu1, &QMenu::aboutToShow, this, [this] { fill(menu1, Side::File1); });
    connect(menu2, &QMenu::aboutToShow, this, [this] { fill(menu2, Side::File2); });
    fill(menu1, Side::File1);
    fill(menu2, Side::File2);
}

QStringList RecentFiles::files() const
{
    return settings().value(kKey).toStringList().mid(0, kept);
}

void RecentFiles::store(const QStringList &paths)
{
    settings().setValue(kKey, paths.mid(0, kept));
    fill(menu1, Side::File1);
    fill(menu2, Side::File2);
}

void RecentFiles::add(const QString &path)
{
    // Made absolute, so one file reached by different relative paths is one entry.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList paths = files();
    // Removed before it is put in front, so a known file moves up: adding C to A, B, C gives C, A,
    // B.
    paths.removeAll(absolute);
    paths.prepend(absolute);
    store(paths);
}

void RecentFiles::remove(const QString &path)
{
    QStringList paths = files();
    paths.removeAll(QFileInfo(path).absoluteFilePath());
    store(paths);
}

void RecentFiles::fill(QMenu *menu, Side side)
{
    menu->clear();
    const QStringList paths = files();
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString &path = paths[i];
        // "&1 name.nc": the number is the key to press; an & in the name is shown as it is.
        QString name = QFileInfo(path).fileName();
        name.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction *entry = menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(name));
        entry->setToolTip(QDir::toNativeSeparators(path));
        entry->setStatusTip(QDir::toNativeSeparators(path));
        connect(entry, &QAction::triggered, this, [this, side, path] { emit chosen(side, path); });
    }
    menu->setEnabled(!paths.isEmpty());
    menu->setToolTipsVisible(true);
}
