#pragma once

#include <QByteArrayView>
#include <QList>

// The parts of an NC program line that the panes colour.
namespace NcSyntax {

enum class Kind { Command, Axis, FeedSpeed, Tool, BlockNumber, Comment, Marker, Percent };

struct Token
{
    Kind kind;
    qsizetype start; // byte offset in the line
    qsizetype length;
};

// Address letters with their values (G01, X-1.5, "X  16.339", F800, T2, N10...), comments in
// parentheses or after ";", the EOB markers, and lines that begin with "%".
QList<Token> tokens(QByteArrayView line);

} // namespace NcSyntax
