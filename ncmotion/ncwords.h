#pragma once

#include <QByteArrayView>
#include <QVarLengthArray>

// A block's words as a control reads them: one value per letter, every G and M code, and
// whether anything in it is beyond what the motion model reads (parameters, O words, IF and
// WHILE, words of more than one letter, text that is no word).
struct NcWords
{
    bool interpretable = true;
    // Why a block cannot be interpreted where a program's author should be told: a number
    // beyond what the model holds (not finite, or beyond kNcLargestValue), a feed slower than
    // kNcSmallestFeed, or a number written with an exponent, which controls reject.
    enum Trouble : quint8 { None, OutOfRange, TooSlow, Exponent };
    Trouble trouble = None;
    QByteArrayView troubleText; // the word as written
    quint32 letters = 0; // bit (letter - 'A') for each letter written
    double value[26]; // read only where letters says it is written
    QVarLengthArray<qint16, 4> g; // G codes times ten: G1 is 10, G90.1 is 901
    QVarLengthArray<qint16, 4> m; // M codes
    QVarLengthArray<QByteArrayView, 4> gText; // each G word as written, in g's order
    QVarLengthArray<QByteArrayView, 4> mText;
    QByteArrayView toolText; // the T word as written, "T0101"

    bool has(char letter) const { return letters & (1u << (letter - 'A')); }
    double operator[](char letter) const { return value[letter - 'A']; }
    bool hasG(qint16 code) const { return g.contains(code); }
    bool hasM(qint16 code) const { return m.contains(code); }
};

// Reads one block's words; a block of nothing but comments, spaces, "%" and a leading "/" is
// interpretable and empty.
NcWords ncReadWords(QByteArrayView block);
