#include "folderwalk.h"

#include "filenamebytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

QRegularExpression wildcard(const QString &pattern)
{
    return QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern),
                              QRegularExpression::CaseInsensitiveOption);
}

class Walk
{
public:
    Walk(const QString &root, const FileFilter &filter) : filter(filter)
    {
        rootShown = root;
        rootInside = QFileInfo(root).canonicalFilePath();
        if (!rootInside.endsWith(QLatin1Char('/')))
            rootInside += QLatin1Char('/');
    }

    FolderListing run()
    {
        folder(rootShown, QString(), QFileInfo(rootShown).canonicalFilePath());
        std::sort(
                listing.files.begin(), listing.files.end(),
                [](const FolderEntry &a, const FolderEntry &b) { return a.relative < b.relative; });
        return std::move(listing);
    }

private:
    bool inside(const QString &canonical) const
    {
        return canonical.startsWith(rootInside) || canonical + QLatin1Char('/') == rootInside;
    }

    void problem(const QString &path, const QString &reason, bool trouble = true)
    {
        listing.problems.append({path, reason, trouble});
    }

    void folder(const QString &path, const QString &relative, const QString &canonical)
    {
        const QString why = FileNameBytes::whyNotListed(path);
        if (!why.isEmpty()) {
            problem(path, why + QStringLiteral(": the folder cannot be read."));
            return;
        }
        walking.append(canonical);
        const QFileInfoList entries = QDir(path).entryInfoList(
                QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        for (const QFileInfo &entry : entries)
            visit(entry,
                  relative.isEmpty() ? entry.fileName()
                                     : relative + QLatin1Char('/') + entry.fileName());
        for (const QByteArray &name : FileNameBytes::undecodableNames(path))
            visitByBytes(path, relative, name);
        walking.removeLast();
    }

    void visit(const QFileInfo &entry, const QString &relative)
    {
        const QString path = rootShown + QLatin1Char('/') + relative;
        const bool wanted = filter.matches(relative, entry.fileName());
        if (entry.isSymLink()) {
            const QString target = entry.canonicalFilePath();
            if (target.isEmpty()) {
                if (wanted)
                    problem(path, QStringLiteral("A symbolic link to nothing, or to itself."));
                return;
            }
            if (!inside(target)) {
                if (wanted || entry.isDir())
                    problem(path,
                            QStringLiteral("A symbolic link out of %1, not followed.")
                                    .arg(rootShown));
                return;
            }
        }
        if (entry.isDir()) {
            const QString canonical = entry.canonicalFilePath();
            if (walking.contains(canonical)) {
                problem(path, QStringLiteral("A link back to a folder it is in, not followed."),
                        false);
                return;
            }
            folder(path, relative, canonical);
        } else if (wanted) {
            listing.files.append({relative, path, entry.isFile(), entry.size(), {}});
        }
    }

    // A file whose name Qt cannot list is read by its bytes; a folder of such a name is named
    // and not walked, since nothing under it could be opened by name.
    void visitByBytes(const QString &folder, const QString &relative, const QByteArray &name)
    {
        const QString shown = QFile::decodeName(name);
        const QString inside = relative.isEmpty() ? shown : relative + QLatin1Char('/') + shown;
        const QString path = rootShown + QLatin1Char('/') + inside;
        const QByteArray bytes = QFile::encodeName(folder) + '/' + name;
        if (FileNameBytes::isFolder(bytes))
            problem(path, QStringLiteral("A folder whose name is not UTF-8, not compared."));
        else if (filter.matches(inside, shown))
            listing.files.append({inside, path, false, 0, bytes});
    }

    const FileFilter &filter;
    QString rootShown;
    QString rootInside; // canonical, ending in "/"
    QStringList walking; // canonical paths of the folders being walked, the root first
    FolderListing listing;
};

} // namespace

FileFilter FileFilter::everyFile()
{
    FileFilter filter;
    filter.all = true;
    return filter;
}

FileFilter FileFilter::matching(const QStringList &patterns)
{
    FileFilter filter;
    for (const QString &pattern : patterns)
        (pattern.contains(QLatin1Char('/')) ? filter.paths : filter.names)
                .append(wildcard(pattern));
    return filter;
}

bool FileFilter::matches(const QString &relative, const QString &name) const
{
    if (all)
        return true;
    const auto hit = [](const QList<QRegularExpression> &list, const QString &text) {
        return std::any_of(list.begin(), list.end(), [&](const QRegularExpression &expression) {
            return expression.match(text).hasMatch();
        });
    };
    return hit(names, name) || hit(paths, relative);
}

FolderListing listFolder(const QString &root, const FileFilter &filter)
{
    return Walk(root, filter).run();
}
