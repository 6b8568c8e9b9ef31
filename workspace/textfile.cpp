#include "textfile.h"

#include <QFileInfo>
#include <QSaveFile>

namespace TextFile {

QString write(const QString &path, QByteArrayView utf8, TextEncoding encoding)
{
    QByteArray converted;
    QByteArrayView bytes = utf8;
    if (encoding == TextEncoding::Windows1252) {
        if (!TextCodec::utf8ToWindows1252(utf8, converted))
            return QStringLiteral("The file was read as Windows-1252, which has no byte for some "
                                  "of the characters in the text. Nothing was written.");
        bytes = converted;
    }
    // Writing goes through a new file renamed over the old one, which must not replace a folder
    // or a device.
    const QFileInfo info(path);
    if (info.isDir())
        return QStringLiteral("It is a folder, not a file.");
    if (info.exists() && !info.isFile())
        return QStringLiteral("It is not a regular file.");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // A write cut short tells nothing of why; the next one, for the rest, fails with the reason.
    for (qsizetype done = 0; done < bytes.size();) {
        const qint64 written = file.write(bytes.data() + done, bytes.size() - done);
        if (written <= 0) {
            const QString reason = file.errorString();
            file.cancelWriting();
            return reason;
        }
        done += written;
    }
    if (!file.commit())
        return file.errorString();
    return {};
}

} // namespace TextFile
