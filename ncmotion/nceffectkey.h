#pragma once

#include "ncdriver.h"
#include "ncmotion.h"
#include "ncoptions.h"

#include <QByteArray>
#include <QList>

#include <memory>
#include <vector>

class NcCanonical;

// A block's resolved effect as keys the aligner can compare: equal keys, equal effect. Each
// side's positions are keyed times keyScale (programs in two units both in mm, so that the keys
// are the same whichever is given first), and compared within tolerances times scale (in the
// first program's unit, as tolerances are given).
struct NcEffectKeys
{
    const NcOptions *options = nullptr;
    double scale = 1;
    double keyScale = 1;
    bool tolerant = false; // positions compared within tolerances: candidate keys leave them out
    int toleranceBytes = 1; // as NcToleranceStore holds the options' tolerances
    // Text not interpreted is keyed as the written comparison sees it under the options; made
    // when first needed.
    mutable std::shared_ptr<NcCanonical> canonical;
};

// The tool's name as the key and the report give it: "T3" for T03 too, "T0101" as written.
QByteArray ncToolKey(const QByteArray &name);

struct NcBlockKey
{
    bool kept = false; // false: the block changes nothing a machine does
    quint64 exact = 0;
    quint64 candidate = 0;
};

// The key of one block; previous is the effect before it (the state in force). Positions go
// into values (with their tolerance's index, or none) when keys are tolerant.
NcBlockKey ncBlockKey(const NcEffectKeys &how, const NcBlockEffect &effect,
                      const NcBlockEffect &previous, const NcMove *moves, qsizetype count,
                      QByteArrayView blockText, const QList<NcTool> &tools, NcValuePiece &values);

// The least by which positions differ, in the first program's unit: the keys' millionth (of an
// inch when the first program is keyed times keyScale 1/25.4), so that either order gives the
// same answer. Positions within a tolerance less than this are within this.
constexpr double ncKeyQuantum(double keyScale)
{
    return 1e-6 / keyScale;
}

// One side of a changed pair, as the report names what differs.
struct NcEffectView
{
    const NcBlockEffect *effect = nullptr;
    const NcMove *moves = nullptr;
    qsizetype count = 0;
    QByteArrayView text;
    const QList<NcTool> *tools = nullptr;
    double scale = 1;
    double keyScale = 1; // as the side was keyed: a position differs by the keys' millionth
};

// The largest amount by which a named quantity differs, for the report's summary.
struct NcQuantityAmount
{
    QByteArray address; // X Y Z A B C F S P
    double difference = 0;
};

// What differs between two blocks' effects, in words: "end Z -6.625 → -7", "feed 300 → 280",
// "arc centre X 5 → 5.1", "tool T1 → T2"; positions within tolerance do not differ.
QList<QByteArray> ncNameDifferences(const NcOptions &options, const NcEffectView &a,
                                    const NcEffectView &b, QList<NcQuantityAmount> &amounts);
