#include "files/recoverycopies.h"

#include "pane.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

constexpr int kIdleMs = 2000;
constexpr int kLongestMs = 10000;
const QByteArray kMagic = "Velkor recovery copy 1";
const QString kSuffix = QStringLiteral(".recovery");

QString lockName(const QString &instance)
{
    return QStringLiteral("velkor-%1.lock").arg(instance);
}

// The number a copy's name and header give its side: 1 or 2.
int numberOf(Side side)
{
    return side == Side::File1 ? 1 : 2;
}

QString copyName(const QString &instance, Side side)
{
    return QStringLiteral("velkor-%1-file%2%3").arg(instance).arg(numberOf(side)).arg(kSuffix);
}

QByteArray header(Side side, const QString &file, const DiskStamp &base)
{
    QByteArray h = kMagic + '\n';
    h += "side: " + QByteArray::number(numberOf(side)) + '\n';
    h += "file: " + file.toUtf8() + '\n';
    h += "made: " + QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toUtf8() + '\n';
    if (base.exists) {
        h += "base-size: " + QByteArray::number(base.size) + '\n';
        h += "base-modified: " + base.modified.toUTC().toString(Qt::ISODateWithMs).toUtf8() + '\n';
    }
    return h + '\n';
}

// The header of a copy, and where its text starts; false for anything else.
bool readHeader(const QString &path, RecoveryCopies::Copy &copy, qint64 *textStart = nullptr)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.readLine().trimmed() != kMagic)
        return false;
    copy.path = path;
    int number = 0;
    for (;;) {
        const QByteArray line = file.readLine();
        if (line.isEmpty())
            return false; // no end of the header: a copy cut short
        if (line == "\n")
            break;
        const qsizetype colon = line.indexOf(": ");
        const QByteArray key = line.left(colon);
        const QString value = QString::fromUtf8(line.mid(colon + 2).chopped(1));
        if (key == "side")
            number = value.toInt();
        else if (key == "file")
            copy.file = value;
        else if (key == "made")
            copy.made = QDateTime::fromString(value, Qt::ISODateWithMs);
        else if (key == "base-size")
            copy.base = {true, value.toLongLong(), copy.base.modified};
        else if (key == "base-modified")
            copy.base.modified = QDateTime::fromString(value, Qt::ISODateWithMs);
    }
    if (textStart)
        *textStart = file.pos();
    if (number != 1 && number != 2)
        return false;
    copy.side = number == 1 ? Side::File1 : Side::File2;
    return true;
}

// Unique among the Velkors that ever ran here, even where a process number comes back.
QString newInstance()
{
    static std::atomic<int> made = 0;
    return QStringLiteral("%1-%2")
            .arg(QCoreApplication::applicationPid())
            .arg(QDateTime::currentMSecsSinceEpoch() * 100 + made++ % 100);
}

} // namespace

struct RecoveryCopies::Watch
{
    Watch(Workspace::PaneId id, Pane &pane) : id(id), side(Workspace::sideOf(id)), pane(pane) { }

    Workspace::PaneId id;
    Side side;
    Pane &pane;
    QString path;
    QTimer idle;
    QTimer longest;
    QByteArray snapshot; // reused, so that a copy costs no fresh memory
    bool preparing = false; // memory for the snapshot is being made ready on the writer
    bool writing = false;
    bool again = false; // a copy came due while the last one was written
    bool thrownAway = false;
    quint64 generation = 0; // counts removals: a write begun before one is removed after it
};

bool RecoveryCopies::Copy::originalChanged() const
{
    return !file.isEmpty() && DiskStamp::of(file) != base;
}

QString RecoveryCopies::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
            + QStringLiteral("/recovery");
}

RecoveryCopies::RecoveryCopies(Workspace &ws, Pane &f1, Pane &f2, QString folder, QObject *parent)
    : QObject(parent), ws(ws), folder(std::move(folder)), instance(newInstance())
{
    writer.setMaxThreadCount(1);
    QDir().mkpath(this->folder);
    lock = std::make_unique<QLockFile>(QDir(this->folder).filePath(lockName(instance)));
    lock->tryLock(0);
    const std::pair<Workspace::PaneId, Pane *> panes[]
            = {{Workspace::PaneId::F1, &f1}, {Workspace::PaneId::F2, &f2}};
    for (int i = 0; i < 2; ++i) {
        auto side = std::make_unique<Watch>(panes[i].first, *panes[i].second);
        Watch &s = *side;
        s.path = QDir(this->folder).filePath(copyName(instance, s.side));
        for (QTimer *timer : {&s.idle, &s.longest}) {
            timer->setSingleShot(true);
            connect(timer, &QTimer::timeout, this, [this, &s] { takeCopy(s); });
        }
        s.idle.setInterval(kIdleMs);
        s.longest.setInterval(kLongestMs);
        // Told before each change, cheaply: a keystroke only restarts a timer.
        connect(&s.pane, &QsciScintillaBase::SCN_MODIFIED, this, [this, &s](int, int change) {
            if (change & (QsciScintilla::SC_MOD_BEFOREINSERT | QsciScintilla::SC_MOD_BEFOREDELETE))
                edited(s);
        });
        // Saved, loaded afresh or undone to what is on disk: nothing left to recover.
        connect(&s.pane, &QsciScintilla::modificationChanged, this, [this, &s](bool modified) {
            if (!modified) {
                s.thrownAway = false;
                removeCopy(s);
            }
        });
        sides[size_t(i)] = std::move(side);
    }
}

RecoveryCopies::~RecoveryCopies()
{
    writer.waitForDone();
    for (const auto &side : sides) {
        side->idle.stop();
        side->longest.stop();
        if (side->thrownAway || !side->pane.isModified())
            QFile::remove(side->path);
    }
    lock->unlock();
}

void RecoveryCopies::setDelays(int idleMs, int longestMs)
{
    for (const auto &side : sides) {
        side->idle.setInterval(idleMs);
        side->longest.setInterval(longestMs);
    }
}

void RecoveryCopies::edited(Watch &side)
{
    side.thrownAway = false;
    prepare(side);
    side.idle.start();
    if (!side.longest.isActive())
        side.longest.start();
}

// Fresh memory costs a fault per page when first written, a tenth of a second for 50 MB: the
// writer's thread takes that before the first copy is due, with room for the text to grow.
void RecoveryCopies::prepare(Watch &side)
{
    constexpr qsizetype kRoom = qsizetype(4) << 20;
    const qsizetype length = side.pane.SendScintilla(QsciScintilla::SCI_GETLENGTH);
    if (side.preparing || side.writing || side.snapshot.capacity() >= length + kRoom / 4)
        return;
    side.preparing = true;
    writer.start([this, &side, bytes = length + kRoom] {
        if (preparingHook)
            preparingHook();
        QByteArray memory(bytes, '\0');
        memory.resize(0); // the size the next copy gives it; the memory stays
        QMetaObject::invokeMethod(
                this,
                [this, &side, memory = std::move(memory)]() mutable {
                    side.preparing = false;
                    if (!side.writing)
                        side.snapshot = std::move(memory);
                    // A copy that came due meanwhile was put off until now.
                    if (side.again && !side.writing) {
                        side.again = false;
                        takeCopy(side);
                    }
                },
                Qt::QueuedConnection);
    });
}

void RecoveryCopies::discarded(Workspace::PaneId id)
{
    for (const auto &side : sides) {
        if (side->id == id) {
            side->thrownAway = true;
            removeCopy(*side);
        }
    }
}

void RecoveryCopies::removeCopy(Watch &side)
{
    side.idle.stop();
    side.longest.stop();
    side.again = false;
    ++side.generation;
    QFile::remove(side.path);
}

void RecoveryCopies::takeCopy(Watch &side)
{
    side.idle.stop();
    side.longest.stop();
    if (!side.pane.isModified())
        return removeCopy(side);
    if (side.writing || side.preparing) {
        side.again = true;
        return;
    }
    const auto [before, after] = side.pane.textAroundGap();
    const qsizetype length = before.size() + after.size();
    side.snapshot.resize(length);
    copier.copy(side.snapshot.data(), before);
    copier.copy(side.snapshot.data() + before.size(), after);
    const QByteArray head = header(side.side, ws.paneFile(side.id), ws.paneStamp(side.id));
    side.writing = true;
    emit copied(side.side);
    const quint64 generation = side.generation;
    writer.start([this, &side, head, generation] {
        QSaveFile file(side.path);
        if (file.open(QIODevice::WriteOnly) && file.write(head) == head.size()
            && file.write(side.snapshot) == side.snapshot.size())
            file.commit();
        else
            file.cancelWriting();
        QMetaObject::invokeMethod(
                this, [this, &side, generation] { writeDone(side, generation); },
                Qt::QueuedConnection);
    });
}

void RecoveryCopies::writeDone(Watch &side, quint64 generation)
{
    side.writing = false;
    if (generation != side.generation) {
        // Saved or thrown away while it was written: the copy must not outlive that.
        QFile::remove(side.path);
        return;
    }
    emit written(side.side);
    if (side.again) {
        side.again = false;
        takeCopy(side);
    }
}

void RecoveryCopies::waitForWrites()
{
    writer.waitForDone();
    QCoreApplication::sendPostedEvents(this);
}

QList<RecoveryCopies::Copy> RecoveryCopies::orphans() const
{
    QList<Copy> found;
    const QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("velkor-*") + kSuffix}, QDir::Files)) {
        const QString owner = name.section(QLatin1Char('-'), 1, 2);
        if (owner == instance)
            continue;
        // A lock that can be taken belongs to no running Velkor.
        QLockFile ownerLock(dir.filePath(lockName(owner)));
        if (!ownerLock.tryLock(0))
            continue;
        ownerLock.unlock();
        Copy copy;
        if (readHeader(dir.filePath(name), copy))
            found.append(copy);
    }
    std::sort(found.begin(), found.end(),
              [](const Copy &a, const Copy &b) { return a.made > b.made; });
    return found;
}

QByteArray RecoveryCopies::textOf(const Copy &copy)
{
    Copy read;
    qint64 start = 0;
    QFile file(copy.path);
    if (!readHeader(copy.path, read, &start) || !file.open(QIODevice::ReadOnly)
        || !file.seek(start))
        return {};
    return file.readAll();
}

void RecoveryCopies::remove(const QList<Copy> &copies)
{
    for (const Copy &copy : copies)
        QFile::remove(copy.path);
}
