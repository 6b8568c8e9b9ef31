/*
 * Cuts a block into tokens in one forward pass, with the first byte of each token deciding its
 * kind and so how far to scan. The callback gets a token before the scan moves past it, and
 * nothing is allocated or copied: tokens hold only offsets, which mean something only together
 * with the block they came from.
 */
#pragma once

// The tokenizer, inline so that the comparison's single pass over a program stays tight.

namespace NcChar {

constexpr bool isLetter(char c)
{
    // Setting bit 0x20 folds upper case onto lower case. Bytes from 0x80 up stay above 'z' because
    // of the unsigned cast, so they are not letters.
    return ((unsigned char)c | 0x20) >= 'a' && ((unsigned char)c | 0x20) <= 'z';
}

constexpr bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

constexpr bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The length of a number at the start of text: [+-] digits [. digits] or [+-] . digits; 0 when
// there is none.
inline qsizetype numberLength(const char *p, qsizetype n)
{
    qsizetype i = 0;
    if (i < n && (p[i] == '+' || p[i] == '-'))
        ++i;
    const qsizetype intStart = i;
    while (i < n && isDigit(p[i]))
        ++i;
    const bool intDigits = i > intStart;
    if (i < n && p[i] == '.') {
        const qsizetype fracStart = i + 1;
        qsizetype j = fracStart;
        while (j < n && isDigit(p[j]))
            ++j;
        // A point needs a digit on at least one side: "5." gives 2 and "+.5" gives 3, but "." and
        // "-." give 0.
        if (intDigits || j > fracStart)
            return j;
    }
    return intDigits ? i : 0;
}

} // namespace NcChar

template<typename F>
void forEachNcToken(QByteArrayView block, F &&f)
{
    using namespace NcChar;
    const char *p = block.data();
    const qsizetype n = block.size();
    qsizetype i = 0;
    while (i < n) {
        const char c = p[i];
        NcToken token;
        token.start = i;
        if (isBlank(c)) {
            qsizetype j = i + 1;
            while (j < n && isBlank(p[j]))
                ++j;
            token.kind = NcToken::Space;
            token.length = j - i;
        } else if (c == '(') {
            qsizetype j = i + 1;
            while (j < n && p[j] != ')')
                ++j;
            token.kind = NcToken::Comment;
            token.length = (j < n ? j + 1 : n) - i;
        } else if (c == ';') {
            token.kind = NcToken::Comment;
            token.length = n - i;
        } else if (isLetter(c)) {
            qsizetype j = i + 1;
            while (j < n && isLetter(p[j]))
                ++j;
            // Blanks are only looked past here. If no number follows, the token ends at j and the
            // blanks become a Space token of their own.
            qsizetype k = j;
            while (k < n && isBlank(p[k]))
                ++k;
            const qsizetype number = numberLength(p + k, n - k);
            if (number > 0) {
                token.kind = NcToken::Word;
                token.addressLength = j - i;
                token.numberStart = k - i;
                token.length = k + number - i;
            } else {
                token.kind = NcToken::Text; // letters with no number after them
                token.length = j - i;
            }
        } else {
            qsizetype j = i + 1;
            while (j < n && !isBlank(p[j]) && p[j] != '(' && p[j] != ';' && !isLetter(p[j]))
                ++j;
            token.kind = NcToken::Text;
            token.length = j - i;
        }
        f(token);
        // Each branch sets a length of at least 1, so the loop always moves on.
        i += token.length;
    }
}
