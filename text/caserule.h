#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QLocale>

// Equality of two UTF-8 blocks ignoring letter case as the given locale lowercases text;
// spaces, line ends and every other difference count.
class CaseRule
{
public:
    explicit CaseRule(const QLocale &locale);
    static CaseRule forSystemLocale();

    bool same(QByteArrayView a, QByteArrayView b) const;
    // Appends the text in the letter case same() compares it in.
    void appendLower(QByteArrayView text, QByteArray &out) const;
    bool foldsAsciiPlainly() const { return asciiFoldsPlainly; }

private:
    bool sameByLocale(QByteArrayView a, QByteArrayView b) const;

    QLocale locale;
    bool asciiFoldsPlainly; // false where the locale lowercases I or i specially
};
