#pragma once

#include <QByteArrayView>
#include <QList>
#include <QRegularExpression>
#include <QString>

#include <functional>

// A match in a pane's UTF-8 text, in bytes: [start, end). A start of -1 means none.
struct Match
{
    qsizetype start = -1;
    qsizetype end = -1;
    bool found() const { return start >= 0; }
    bool operator==(const Match &) const = default;
};

struct SearchOptions
{
    bool matchCase = false;
    bool wholeWord = false;
    bool regularExpression = false;
};

// What the find bar looks for, over a pane's text as it lies in the editor, without a copy.
// A plain word is found by a scan of the bytes; a regular expression, or a word whose letters
// outside ASCII must match in any case, goes through QRegularExpression a slice of lines at a
// time. "^" and "$" are line starts and ends, whichever of "\r\n", "\r" and "\n" ends a line.
class TextSearch
{
public:
    TextSearch(const QString &pattern, SearchOptions options);

    bool isValid() const; // false for an empty pattern or a broken expression
    QString errorString() const;

    // The first match starting at or after `from` and before `limit`.
    Match next(QByteArrayView text, qsizetype from, qsizetype limit) const;
    Match next(QByteArrayView text, qsizetype from) const { return next(text, from, text.size()); }
    // The last match starting before `before`.
    Match previous(QByteArrayView text, qsizetype before) const;
    // Where to look on from after `match`: its end, or past the character at an empty match.
    static qsizetype resumeAt(QByteArrayView text, Match match);
    // Every match, one after the other, none overlapping.
    QList<Match> all(QByteArrayView text) const;
    // The text that replaces `match`: the replacement as typed, where for a regular expression
    // "\0" to "\9" stand for the captured groups and "\\" for a backslash.
    QByteArray replacement(QByteArrayView text, Match match, const QString &typed) const;

private:
    // Each match starting in [from, limit), in order, none overlapping, until `visit` says stop.
    void forEachMatch(QByteArrayView text, qsizetype from, qsizetype limit,
                      const std::function<bool(Match)> &visit) const;
    void forEachRegular(QByteArrayView text, qsizetype from, qsizetype limit,
                        const std::function<bool(Match)> &visit) const;
    bool isWholeWord(QByteArrayView text, Match match) const;

    SearchOptions options;
    QByteArray needle;
    bool literal = true;
    QRegularExpression expression;
};
