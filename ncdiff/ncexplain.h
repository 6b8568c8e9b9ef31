#pragma once

#include "nccanonical.h"
#include "ncdiff.h"
#include "ncwordpairs.h"

#include <QMap>

#include <string>
#include <utility>
#include <vector>

// The largest difference seen for each address.
using NcLargestByAddress = QMap<QByteArray, NcLargest>;
// Whether an address's values are amounts (positions, feeds, speeds, dwells), whose largest
// difference means something.
bool ncIsAmountAddress(QByteArrayView address);
// How far apart the values of two number words are: |a - b|, as decimals where a double cannot
// hold them (infinity past the largest double).
double ncWordDistance(const NcCanonical::Item &a, const NcCanonical::Item &b);
void ncNoteLargest(NcLargestByAddress &map, const QByteArray &address, double difference,
                   qint32 line1, qint32 line2);
void ncMergeLargest(NcLargestByAddress &into, const NcLargestByAddress &from);

// Says which words of changed blocks differ, and notes the largest differences it meets. Each
// thread that explains has one.
class NcExplainer
{
public:
    NcExplainer(const NcOptions &options, QByteArrayView text1, const QList<NcBlock> &blocks1,
                QByteArrayView text2, const QList<NcBlock> &blocks2)
        : options(options),
          text1(text1),
          text2(text2),
          blocks1(blocks1),
          blocks2(blocks2),
          canonical(options)
    { }

    // Fills in which words differ: appended to records (and to kept, for the words a record
    // cannot point at), the difference told where its own start in records.
    void explain(NcDifference &difference, std::vector<NcWordRecord> &records,
                 QList<NcWordDifference> &kept);

    NcLargestByAddress largest;
    NcLargestByAddress largestWithin;

private:
    bool sameWordsReordered() const;

    const NcOptions &options;
    QByteArrayView text1;
    QByteArrayView text2;
    const QList<NcBlock> &blocks1;
    const QList<NcBlock> &blocks2;
    NcCanonical canonical;
    std::vector<NcCanonical::Item> items1;
    std::vector<NcCanonical::Item> items2;
    std::string arena1;
    std::string arena2;
    NcWordSteps steps;
    NcWordForms wordForms;
    NcWordHashes wordHashes;
    std::vector<qint32> wordTable;
    QList<NcWordDifference> words;
};

// Explains every changed one of `differences` on all cores: their words go into records and
// kept, each difference told where its own start, and the largest differences met are noted.
// goOn is asked between pieces, told the share done; false when it said stop.
struct NcExplainInput
{
    const NcOptions &options;
    QByteArrayView text1;
    const QList<NcBlock> &blocks1;
    QByteArrayView text2;
    const QList<NcBlock> &blocks2;
};
bool ncExplainAll(const NcExplainInput &input, QList<NcDifference> &differences,
                  NcWordStore &records, QList<NcWordDifference> &kept, NcLargestByAddress &largest,
                  NcLargestByAddress &largestWithin,
                  const std::function<bool(double done)> &goOn = {});
