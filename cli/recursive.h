#pragma once

#include "diffarguments.h"
#include "folderreport.h"
#include "folderwalk.h"

#include <QList>

// velkor-diff -r: the programs of two folders compared pair by pair, on every core. Prints one
// line per file that differs or is only in one folder and a total (or, with --json, one object
// per file); returns the exit status: 0 nothing differs, 1 something does, 2 trouble.
int compareFolders(const DiffArguments &arguments);

// The files of two folder listings (each sorted by relative path) side by side: a pair for each
// relative path, with an empty path on the side that lacks it.
QList<FilePair> pairUp(const QList<FolderEntry> &files1, const QList<FolderEntry> &files2);
