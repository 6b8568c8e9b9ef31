// The motion model on any bytes: it never crashes and never stops, every block is either
// interpreted or listed as not interpreted, the moves account for every block, a program
// compared by its motion with itself has no differences, B against A is A against B mirrored
// (the same blocks, path deviations and summary figures, values and lines swapped), and the
// work stays bounded: the moves that counts make stay within the budget for the input's size,
// and no position or figure goes past what the model holds.
#include "fuzzpair.h"
#include "ncbounds.h"
#include "ncmotion.h"
#include "ncmotioncheck.h"
#include "ncmotioncompare.h"
#include "ncsummary.h"

#include <cmath>

#include <cstdio>
#include <cstdlib>

namespace {

void check(bool ok, const char *what, const QString &detail = {})
{
    if (!ok) {
        std::fprintf(stderr, "fuzz_ncmotion: %s %s\n", what, qPrintable(detail));
        std::abort();
    }
}

bool isCycle(quint8 motion)
{
    return motion == 73 || (motion >= 81 && motion <= 89);
}

bool held(const NcPoint &p)
{
    return std::abs(p.x) <= kNcLargestValue && std::abs(p.y) <= kNcLargestValue
            && std::abs(p.z) <= kNcLargestValue;
}

// However the budget is spent, a block may still draw a few legs: a cycle's first, second and
// last repeat, each with its first peck.
constexpr qint64 kLegsPerBlock = 32;

void checkBounds(const NcMotion &m, const NcProgramSummary &s)
{
    qint64 made = 0;
    for (const NcBlockEffect &e : m.effects) {
        made += isCycle(e.motion) ? e.moveCount : 0;
        check(held(e.end), "a block ends past what the model holds");
    }
    for (const NcMove &move : m.moves) {
        made += qint64(move.turns) * ncCountBudget().perTurn;
        check(held(move.end) && (!move.isArc() || held(move.centre)),
              "a move past what the model holds");
        check(std::isfinite(move.totalLength()) && move.undrawn >= 0, "a length not finite");
    }
    check(made <= ncCountBudgetFor(m.text.size()) + kLegsPerBlock * m.blocks.size(),
          "counts made more moves than the budget allows");
    check(std::isfinite(s.rapidLength) && std::isfinite(s.cuttingLength)
                  && std::isfinite(s.totalTime()),
          "a figure not finite");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A small budget, so that inputs of any size reach its end and stay quick.
    static const bool lowered = (ncCountBudget() = {2000, 2, 16}, true);
    (void)lowered;
    if (size < 1)
        return 0;
    const auto [both, text1, text2] = fuzzPair(data, size, 1);

    const NcMotion m = ncMotion(both);
    check(m.effects.size() == m.blocks.size(), "an effect for every block");
    qsizetype listed = 0;
    qint32 nextMove = 0;
    for (qint32 b = 0; b < m.blocks.size(); ++b) {
        const NcBlockEffect &e = m.effects[b];
        if (e.status == NcBlockEffect::NotInterpreted || e.partly) {
            check(listed < m.notInterpreted.size() && m.notInterpreted[listed] == b,
                  "a block not interpreted is not listed");
            ++listed;
            check(e.partly || e.moveCount == 0, "a block not interpreted moves");
        }
        check(e.status != NcBlockEffect::NotRun || e.moveCount == 0,
              "a block after the program's end moves");
        check(e.firstMove == nextMove, "moves out of order");
        for (qint32 k = e.firstMove; k < e.firstMove + e.moveCount; ++k)
            check(m.moves[k].block == b, "a move names another block");
        nextMove += e.moveCount;
    }
    check(listed == m.notInterpreted.size(), "listed blocks that are interpreted");
    check(nextMove == m.moves.size(), "moves of no block");
    for (const NcMotionWarning &w : m.warnings)
        check(w.block >= 0 && w.block < m.blocks.size(), "a warning of no block");

    const NcProgramSummary s = ncSummarize(m, 0);
    check(s.blocks == m.blocks.size(), "the summary counts other blocks");
    check(s.notInterpreted == m.notInterpreted.size(), "the summary counts other blocks read past");
    checkBounds(m, s);

    check(ncCompareMotion(text1, text1, NcOptions()).comparison.summary.total() == 0,
          "differs from itself");
    const NcMotionComparison motion = ncCompareMotion(text1, text2, NcOptions());
    const NcComparison &c = motion.comparison;
    check(c.summary.total() == c.differences.size(), "comparison counts");
    for (const NcDifference &d : c.differences) {
        check(d.block1 < c.blocks1.size() && d.block2 < c.blocks2.size(),
              "a difference of no block");
        check((d.block1 >= 0) + (d.block2 >= 0) >= 1, "a difference of nothing");
    }
    const QString mirror = NcMotionCheck::mirrorFault(text1, text2);
    check(mirror.isEmpty(), "B A is not A B mirrored:", mirror);
    return 0;
}
