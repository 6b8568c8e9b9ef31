#pragma once

#include "comparenc.h"
#include "side.h"

#include <QByteArrayView>
#include <QString>

// How much of the two texts the block report covers. The report compares block i with block i
// for as many blocks as the shorter file has lines, so a file cut short, a file without markers
// or a file whose lines end in a bare LF (one line to the reader) can look "Similar" while much
// of it was never compared.
struct CompareCoverage
{
    enum class LineEnds {
        CrLf, // every line ends as the reader ends it
        SomeLfOnly, // some lines end in a bare LF, which the reader keeps inside a line
        LfOnly, // all of them do: the whole file is one line
    };

    struct OfSide
    {
        qint32 blocksAfter = 0; // blocks with text in them after the last one reported
        bool noMarkers = false; // text but no "EOB": the whole file is one block
        LineEnds lineEnds = LineEnds::CrLf;
    };

    qint32 reported = 0; // report lines
    PerSide<OfSide> sides;
    bool tailsDiffer = false; // the texts differ after the last block reported
    bool textsDiffer = false; // the texts differ anywhere

    // For the status line: "Compare: 30 blocks reported. File 2 has 12 blocks after the last one
    // reported — Compare Aligned shows them". The aligned comparison cuts at line ends as well
    // as markers and reads every block, so it is named wherever it has a difference to show that
    // the report does not place.
    QString describe() const;
};

// The coverage of a report that compareReport wrote on these texts and the extent it gave.
CompareCoverage compareCoverage(QByteArrayView text1, QByteArrayView text2,
                                const ReportExtent &extent, const CaseRule &rule);
