// The stock on any bytes: reading and sweeping never crash and stay bounded (the moves within
// what the motion model's budget allows for the input's size, the grid within its cap), every
// height lies between the stock's bottom and top, every cell names a line of the program or
// none, a program against itself differs nowhere, and B against A mirrors A against B.
#include "fuzzpair.h"
#include "ncbounds.h"
#include "ncstock.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz_ncstock: %s\n", what);
        std::abort();
    }
}

void checkStock(const NcStock &s, qint32 lines)
{
    const NcStockGrid &g = s.grid;
    check(g.cells() <= kNcStockMostCells && g.cells() == s.height.size(), "a grid past its cap");
    qint64 rapid = 0;
    for (qint64 c = 0; c < s.height.size(); ++c) {
        check(s.height[c] <= float(g.box.max[2]) && s.height[c] >= float(g.box.min[2]),
              "a height outside the stock");
        check(s.line[c] >= 0 && s.line[c] <= lines, "a cell cut by no line of the program");
        check(!s.rapid[c] || s.line[c] > 0, "a rapid's cell names no line");
        rapid += s.rapid[c];
    }
    check(rapid == s.rapidCells && (rapid == 0) == (s.firstRapidLine == 0),
          "the rapid gouges miscounted");
    const double volume = (g.box.max[0] - g.box.min[0]) * (g.box.max[1] - g.box.min[1])
            * (g.box.max[2] - g.box.min[2]);
    check(std::isfinite(s.removedVolume) && s.removedVolume >= 0
                  && s.removedVolume <= volume * (1 + 1e-6) + 1e-9,
          "a removed volume past the stock's");
}

void checkMirror(const NcStockDifference &ab, const NcStockDifference &ba)
{
    for (const auto &[x, y] :
         {std::pair(&ab.deeper, &ba.shallower), std::pair(&ab.shallower, &ba.deeper)}) {
        check(x->cells == y->cells && x->volume == y->volume && x->depth == y->depth
                      && x->cell == y->cell && x->line1 == y->line2 && x->line2 == y->line1,
              "B against A is not A against B mirrored");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A small budget, so that inputs of any size reach its end and stay quick.
    static const bool lowered = (ncCountBudget() = {2000, 2, 16}, true);
    (void)lowered;
    if (size < 1)
        return 0;
    const FuzzPair pair = fuzzPair(data, size, 1);
    const QByteArray texts[2] = {pair.text1, pair.text2};
    const NcStockCutters cutters;
    const NcStockProgram a = ncStockProgram(texts[0], cutters);
    const NcStockProgram b = ncStockProgram(texts[1], cutters, a.units);
    for (const NcStockProgram *p : {&a, &b}) {
        const QByteArray &text = p == &a ? texts[0] : texts[1];
        // A jump and a move at most for each move the model makes.
        check(p->moves.size() <= 2 * (ncCountBudgetFor(text.size()) + 64 * (text.count('\n') + 1)),
              "more moves than the budget allows");
    }
    const NcStockBox box = ncDefaultStockBox({&a, &b});
    // Coarse cells keep each input quick; the sweep's bounds are the same at any size.
    const double longer = std::max(box.max[0] - box.min[0], box.max[1] - box.min[1]);
    const NcStockGrid grid = ncStockGrid(box, std::max(longer / 48, 1e-9));
    const NcStock sa = ncSweepStock(a, grid, 2), sb = ncSweepStock(b, grid, 3);
    checkStock(sa, qint32(texts[0].count('\n') + texts[0].count('\r') + 1));
    checkStock(sb, qint32(texts[1].count('\n') + texts[1].count('\r') + 1));
    check(!ncStockDifference(sa, sa, 0).differs(), "a stock differs from itself");
    checkMirror(ncStockDifference(sa, sb, 1e-3), ncStockDifference(sb, sa, 1e-3));
    return 0;
}
