#pragma once

#include "filechooser.h"
#include "filesource.h"
#include "panetext.h"

#include <QStringList>

#include <algorithm>
#include <cstring>

// A pane that is only its text.
class StringPane : public PaneText
{
public:
    QByteArrayView utf8Text() override { return text; }
    void clear() override
    {
        text.clear();
        filling = false;
    }
    void beginText(qsizetype) override
    {
        text.clear();
        filling = true;
    }
    void appendText(QByteArrayView piece) override
    {
        if (!filling)
            qFatal("a piece was added to a pane outside beginText/endText");
        text.append(piece);
        ++appends;
    }
    void endText() override
    {
        filling = false;
        ++sets;
    }

    QByteArray text;
    int sets = 0; // whole texts put in
    int appends = 0;
    bool filling = false;
};

// Serves bytes as a file, handing them out in pieces of at most pieceBytes, as a read from disk
// may stop short.
class BytesSource : public FileSource
{
public:
    explicit BytesSource(QByteArray bytes = {}, qint64 pieceBytes = 1 << 30)
        : bytes(std::move(bytes)), pieceBytes(pieceBytes)
    { }
    bool open(const QString &) override
    {
        pos = 0;
        ++opens;
        return true;
    }
    qint64 size() const override { return bytes.size(); }
    qint64 read(char *data, qint64 maxBytes) override
    {
        const qint64 n = std::min({maxBytes, pieceBytes, qint64(bytes.size()) - pos});
        std::memcpy(data, bytes.constData() + pos, size_t(n));
        pos += n;
        return n;
    }
    bool rewind() override
    {
        pos = 0;
        ++rewinds;
        return true;
    }
    void close() override { }
    QString errorString() const override { return {}; }

    QByteArray bytes;
    qint64 pieceBytes;
    qint64 pos = 0;
    int opens = 0;
    int rewinds = 0;
};

// A chooser that answers each showing with the next scripted name and remembers how it was set.
class ScriptedChooser : public FileChooser
{
public:
    void setDialogTitle(const QString &t) override { title = t; }
    void setFilter(const QString &f) override { filter = f; }
    void setFilterIndex(int i) override { filterIndex = i; }
    void setInitDir(const QString &d) override { initDir = d; }
    void showOpen() override
    {
        ++showings;
        name = answers.isEmpty() ? QString() : answers.takeFirst();
    }
    QString fileName() const override { return name; }

    QStringList answers;
    QString title, filter, initDir, name;
    int filterIndex = 0;
    int showings = 0;
};
