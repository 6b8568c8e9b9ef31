#pragma once

#include <QString>

// The open-file dialog as the load procedure sees it. One chooser serves both sides and keeps
// its file name between showings; a cancelled showing leaves fileName() blank.
class FileChooser
{
public:
    virtual ~FileChooser() = default;

    virtual void setDialogTitle(const QString &title) = 0;
    virtual void setFilter(const QString &filter) = 0; // "Description|pattern|Description|pattern"
    virtual void setFilterIndex(int index) = 0; // 1-based
    virtual void setInitDir(const QString &dir) = 0;
    virtual void showOpen() = 0; // modal; returns when the user has chosen or cancelled
    virtual QString fileName() const = 0;
};

// The save-file dialog: the name to write to, or a blank string when the user cancelled. The
// dialog itself asks before overwriting an existing file. It starts in `start` when that is a
// folder; given a file, it starts in that file's folder with its name filled in.
class SaveChooser
{
public:
    virtual ~SaveChooser() = default;

    virtual QString askSaveFileName(const QString &title, const QString &filter,
                                    const QString &defaultSuffix, const QString &start)
            = 0;
};
