/*
 * Lists the files under a folder, sorted into wanted, left out and problems, and counts how many
 * left-out files differ between two such listings. listFolder() makes one Walk for one run, in
 * which folder() and visit() call each other down the tree and gather into a shared listing. The
 * stack of folders being walked is what ends a loop of links. The listing is sorted at the end,
 * and differingFiles() depends on that order.
 */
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
    // The root is kept twice: as given, for the paths that are shown and opened, and canonical, to
    // tell whether a link's target lies inside.
    Walk(const QString &root, const FileFilter &filter) : filter(filter)
    {
        rootShown = root;
        rootInside = QFileInfo(root).canonicalFilePath();
        // Without the closing slash, /data/older would pass as a place inside /data/old. A root of
        // "/" already has it.
        if (!rootInside.endsWith(QLatin1Char('/')))
            rootInside += QLatin1Char('/');
    }

    FolderListing run()
    {
        folder(rootShown, QString(), QFileInfo(rootShown).canonicalFilePath());
        for (QList<FolderEntry> *files : {&listing.files, &listing.leftOut})
            std::sort(files->begin(), files->end(), [](const FolderEntry &a, const FolderEntry &b) {
                // differingFiles() steps through two listings with this same comparison, so the
                // two must change together.
                return a.relative < b.relative;
            });
        // The listing is moved out, so a Walk is good for one run only.
        return std::move(listing);
    }

private:
    bool inside(const QString &canonical) const
    {
        // The second test takes the root itself, whose canonical path lacks the slash that
        // rootInside ends in.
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
        // Pushed here and popped at the end, so the list holds just the chain from the root to
        // this folder. A folder that two links lead to is therefore walked twice, under both
        // names, and only a link back into the chain counts as a loop.
        walking.append(canonical);
        // System also brings in broken links, which visit() reports, and things such as pipes,
        // which are listed as not regular.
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
        // Found before the links are looked at, since a broken link is only worth a report if its
        // name was asked for.
        const bool wanted = filter.matches(relative, entry.fileName());
        if (entry.isSymLink()) {
            // Empty when the link's target does not exist or the link leads round to itself.
            const QString target = entry.canonicalFilePath();
            if (target.isEmpty()) {
                if (wanted)
                    problem(path, QStringLiteral("A symbolic link to nothing, or to itself."));
                return;
            }
            if (!inside(target)) {
                // A linked folder is reported whatever its own name, because wanted files may lie
                // under it; a linked file only if the filter takes it.
                if (wanted || entry.isDir())
                    problem(path,
                            QStringLiteral("A symbolic link out of %1, not followed.")
                                    .arg(rootShown));
                return;
            }
        }
        // The filter is not asked about folders: each is entered, and only the files in it are
        // matched. isDir() follows links, so a linked folder inside the root comes here too.
        if (entry.isDir()) {
            const QString canonical = entry.canonicalFilePath();
            if (walking.contains(canonical)) {
                problem(path, QStringLiteral("A link back to a folder it is in, not followed."),
                        false);
                return;
            }
            // The path as reached is passed on, not the canonical one, so files under a link are
            // listed by the link's name.
            folder(path, relative, canonical);
        } else if (wanted) {
            listing.files.append({relative, path, entry.isFile(), entry.size(), {}});
        } else if (entry.isFile()) {
            listing.leftOut.append({relative, path, true, entry.size(), {}});
        }
    }

    // A file whose name Qt cannot list is read by its bytes; a folder of such a name is named
    // and not walked, since nothing under it could be opened by name.
    void visitByBytes(const QString &folder, const QString &relative, const QByteArray &name)
    {
        const QString shown = QFile::decodeName(name);
        const QString inside = relative.isEmpty() ? shown : relative + QLatin1Char('/') + shown;
        const QString path = rootShown + QLatin1Char('/') + inside;
        // The decoded name may not lead back to the file, so the path is put together from the
        // folder's encoded name and the raw bytes of this one.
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

// Reads both files in step and stops at the first piece that differs. A file that cannot be opened
// or read counts as different.
bool sameBytes(const QString &path1, const QString &path2)
{
    QFile file1(path1);
    QFile file2(path2);
    if (!file1.open(QIODevice::ReadOnly) || !file2.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 kPiece = 64 * 1024;
    for (;;) {
        const QByteArray piece1 = file1.read(kPiece);
        const QByteArray piece2 = file2.read(kPiece);
        // The errors are checked before the test for the end, since a failed read also gives an
        // empty piece and would pass for the end of the file.
        if (piece1 != piece2 || file1.error() != QFile::NoError || file2.error() != QFile::NoError)
            return false;
        if (piece1.isEmpty())
            return true;
    }
}

} // namespace

QStringList ncProgramPatterns()
{
    // The extensions NC programs are commonly saved under by CAM post-processors and controls,
    // as their users meet them: a list from common knowledge of these systems, not checked
    // against each vendor's manual, so that a folder of other names needs --include. As usually
    // met: nc, cnc (many posts), ngc (LinuxCNC), tap (Mach3 posts), gcode, gc, g (hobby CAM and
    // GRBL senders), mpf, spf (Sinumerik main and subprograms), eia, iso, ptp (tape-format
    // posts), min, ssb (Okuma main and subprograms), h (Heidenhain).
    static const QStringList patterns = [] {
        QStringList list;
        for (const char *extension : {"nc", "cnc", "ngc", "tap", "gcode", "gc", "g", "mpf", "spf",
                                      "eia", "iso", "ptp", "min", "ssb", "h"})
            list.append(QStringLiteral("*.") + QLatin1String(extension));
        return list;
    }();
    return patterns;
}

// Merges the two lists, which must be sorted by relative path. With a and c in one and b and c in
// the other, a and b count as one-sided, and c counts only if its size or bytes differ, so the
// result is 2 or 3.
qint64 differingFiles(const QList<FolderEntry> &files1, const QList<FolderEntry> &files2)
{
    qint64 differing = 0;
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < files1.size() || j < files2.size()) {
        // The test for the end of the second list comes first and keeps files2[j] from being read
        // past it; the next branch does the same for the first list.
        if (j == files2.size() || (i < files1.size() && files1[i].relative < files2[j].relative)) {
            ++differing;
            ++i;
        } else if (i == files1.size() || files2[j].relative < files1[i].relative) {
            ++differing;
            ++j;
        } else {
            // Unequal sizes settle it without opening either file.
            if (files1[i].size != files2[j].size || !sameBytes(files1[i].path, files2[j].path))
                ++differing;
            ++i;
            ++j;
        }
    }
    return differing;
}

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

// One hit in either list is enough; name patterns see only the file's own name, so they apply at
// any depth.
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
