#pragma once

#include <QByteArray>
#include <QString>

// A program read from disk exactly as the window reads it into a pane: UTF-8, else
// Windows-1252, every line ending in CR LF; folders, devices, pipes and unreadable files refused.
struct ProgramFile
{
    bool ok = false;
    QByteArray text; // UTF-8, as the pane would hold it
    qint32 lines = 0; // as the window counts them
    QString error; // when not ok: why, in the window's words
};

// rawName, when given, is the name's bytes as the system gave them, for a name that does not
// survive being read as text: the file is opened by those.
ProgramFile readProgramFile(const QString &path, const QByteArray &rawName = {});
