#pragma once

#include "filesource.h"

#include <QByteArray>
#include <QString>

// A file's text as loading it would put it into a pane, held in memory: what a pane's edited
// text is compared against.
struct SavedText
{
    bool ok = false;
    QByteArray text;
    QString error; // when not ok: the path and the reason
};

SavedText readSavedText(FileSource &file, const QString &path);
