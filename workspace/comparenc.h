#pragma once

#include "blocksplitter.h"
#include "caserule.h"

#include <QByteArray>
#include <QByteArrayView>

#include <functional>

// The report over the first n blocks: "Line <i> : Similar" or "Line <i> : Not similar", each
// ending in "\r\n". A block that exists in one text only is not similar; the report ends early
// where neither text has a block left.
// Told of each block reported "Not similar": its index and the two pieces, a piece that one
// text lacks being a null view.
using DifferentBlock
        = std::function<void(qint32 index, QByteArrayView piece1, QByteArrayView piece2)>;

// How much of the two texts a report read.
struct ReportExtent
{
    qint32 lines = 0;
    qint32 notSimilar = 0; // of the lines
    qsizetype end1 = 0; // offset in text1 past the last block compared and the marker after it
    qsizetype end2 = 0;
};

QByteArray compareReport(QByteArrayView text1, QByteArrayView text2, qint32 n, const CaseRule &rule,
                         const DifferentBlock &onDifferent = {}, ReportExtent *extent = nullptr);
