#pragma once

#include "textencoding.h"

#include <QByteArrayView>
#include <QString>

// Text-mode line input. A line ends at a carriage return or at a carriage return followed by a
// line feed; the ending is not part of the line, a bare line feed is, and a last line without an
// ending still counts. Lines come back as UTF-8.
class LineReader
{
public:
    virtual ~LineReader() = default;

    struct Line
    {
        QByteArrayView text; // valid until close()
        bool endedInCrLf;
    };

    virtual bool open(const QString &path) = 0; // false: errorString() says why
    virtual bool atEnd() const = 0;
    virtual Line readLine() = 0;
    // The decoded text the lines come from, in order, each followed by its ending. Shared, not
    // copied.
    virtual QByteArray decodedText() const = 0;
    virtual void close() = 0;

    virtual QString errorString() const = 0;
    virtual TextEncoding encoding() const = 0; // of the file last opened
    virtual qsizetype sizeHint() const = 0; // UTF-8 bytes of the open file
};

// Reads a file from disk: all of it at open, decoded by TextCodec's rule.
class FileLineReader : public LineReader
{
public:
    bool open(const QString &path) override;
    void openBytes(QByteArray bytes); // as open() does once the file's bytes are read
    bool atEnd() const override;
    Line readLine() override;
    QByteArray decodedText() const override { return text; }
    void close() override;

    QString errorString() const override { return error; }
    TextEncoding encoding() const override { return fileEncoding; }
    qsizetype sizeHint() const override { return text.size(); }

private:
    QByteArray text;
    qsizetype pos = 0;
    QString error;
    TextEncoding fileEncoding = TextEncoding::Utf8;
};
