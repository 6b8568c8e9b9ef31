/*
 * Decides whether two programs count as the same under the options, walking both block by block
 * and stopping at the first pair that differs. A Walker for each side skips blocks of which
 * nothing counts, and ncSame compares the pairs from the cheapest test to the dearest: equal
 * bytes, then letter case alone, then the built forms, and last the tolerances.
 */
#include "ncsame.h"

#include "ncblocks.h"
#include "nccanonical.h"
#include "ncdecimal.h"
#include "textencoding.h"

#include <string>
#include <vector>

namespace {

// A block's forms, kept while the block it is compared with is built.
struct Forms
{
    std::string exact;
    std::string shape;
    // The numbers compared under a tolerance; numbers holds their texts at the same indexes.
    std::vector<NcValue> values;
    std::vector<QByteArray> numbers;
};

class Walker
{
public:
    Walker(QByteArrayView text, const NcOptions &options)
        : text(text), blocks(ncBlocks(text)), canonical(options, true)
    { }

    // The next block that counts, built; false at the end.
    bool next(QByteArrayView &block)
    {
        while (at < blocks.size()) {
            block = text.sliced(blocks[at].start, blocks[at].length);
            ++at;
            if (canonical.plain())
                return true; // such a block always has a form
            canonical.build(block);
            if (!canonical.exact().isEmpty())
                return true;
        }
        return false;
    }

    // A view only, as are the blocks handed out, so the program's bytes must outlive the walker.
    QByteArrayView text;
    QList<NcBlock> blocks;
    qsizetype at = 0;
    NcCanonical canonical;
};

// Copies the forms out, since the next build on the same NcCanonical replaces them.
void keep(const NcCanonical &canonical, Forms &forms)
{
    forms.exact.assign(canonical.exact().data(), size_t(canonical.exact().size()));
    forms.shape.assign(canonical.shape().data(), size_t(canonical.shape().size()));
    forms.values = canonical.values();
    forms.numbers = canonical.numbers();
}

bool sameWithinTolerance(const Forms &a, const NcCanonical &b, const NcOptions &options)
{
    // The shapes must agree and the counts match before values are compared by index; otherwise
    // b.values()[k] could run past the end.
    if (QByteArrayView(a.shape.data(), qsizetype(a.shape.size())) != b.shape()
        || a.values.size() != b.values().size())
        return false;
    for (size_t k = 0; k < a.values.size(); ++k) {
        const NcValue &v1 = a.values[k];
        const NcValue &v2 = b.values()[k];
        const double tolerance = options.tolerances[v1.tolerance].tolerance;
        if (v1.tolerance != v2.tolerance)
            return false;
        // If either number is wide, both are compared as decimal texts instead of as doubles.
        if (v1.wide || v2.wide ? !NcDecimal::within(a.numbers[k], b.numbers()[k], tolerance)
                               : !ncWithinTolerance(v1.value, v2.value, tolerance))
            return false;
    }
    return true;
}

} // namespace

bool ncSame(QByteArrayView text1, QByteArrayView text2, const NcOptions &options)
{
    if (text1 == text2)
        return true;
    Walker side1(text1, options);
    Walker side2(text2, options);
    NcCanonical &canonical = side1.canonical;
    Forms forms1;
    QByteArrayView b1;
    QByteArrayView b2;
    for (;;) {
        const bool has1 = side1.next(b1);
        const bool has2 = side2.next(b2);
        // Both at the end means all pairs matched; if only one is, the other has a block too many.
        if (!has1 || !has2)
            return has1 == has2;
        if (b1 == b2)
            continue;
        const QByteArrayView t1 = ncTrimmed(b1);
        const QByteArrayView t2 = ncTrimmed(b2);
        // Under plain options, ASCII blocks can differ only in letter case and outer spaces, so no
        // form is built. Other text takes the full way below.
        if (canonical.plain() && TextCodec::isAscii(t1) && TextCodec::isAscii(t2)) {
            if (!canonical.caseRule().same(t1, t2))
                return false;
            continue;
        }
        // One NcCanonical serves both blocks, so the form of b1 must be kept before b2 is built.
        canonical.build(b1);
        keep(canonical, forms1);
        canonical.build(b2);
        if (QByteArrayView(forms1.exact.data(), qsizetype(forms1.exact.size())) != canonical.exact()
            && !(canonical.hasTolerances() && sameWithinTolerance(forms1, canonical, options)))
            return false;
    }
}
