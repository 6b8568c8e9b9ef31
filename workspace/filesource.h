#pragma once

#include <QFile>
#include <QString>

// A file to be read from start to end, a piece at a time.
class FileSource
{
public:
    virtual ~FileSource() = default;

    virtual bool open(const QString &path) = 0; // false: errorString() says why
    virtual qint64 size() const = 0; // bytes when opened: a hint, the reads are what counts
    // Up to maxBytes into data: the number read, 0 at the end, -1 on an error.
    virtual qint64 read(char *data, qint64 maxBytes) = 0;
    virtual bool rewind() = 0; // back to the start, to read the file once more
    virtual void close() = 0;
    virtual QString errorString() const = 0;
};

// A file on disk. Only regular files are opened.
class DiskFileSource : public FileSource
{
public:
    bool open(const QString &path) override;
    // A regular file the system has opened already, for a name that is no text Qt can hold; the
    // handle is closed with the file.
    bool openHandle(int handle);
    qint64 size() const override { return file.size(); }
    qint64 read(char *data, qint64 maxBytes) override;
    bool rewind() override;
    void close() override { file.close(); }
    QString errorString() const override { return error; }

private:
    QFile file;
    QString error;
};
