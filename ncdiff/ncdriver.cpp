/*
 * Pairs the blocks of two sequences by their keys and looks up the values those keys leave to
 * tolerances. ncAlignKeyed trims the equal ends, hands the middle to ncAlign and puts head, middle
 * and tail back together in order; the middle has its own indexes, so head is added to get those
 * of the whole sequences. The store finds a block's values through two tables of starts,
 * blockStart and pieceStart.
 */
#include "ncdriver.h"

#include <algorithm>

int NcToleranceStore::toleranceBytesFor(qsizetype tolerances)
{
    // With 255 tolerances the largest stored index is 255 and one byte does; with 256 it is 256,
    // so the loop goes on to two.
    int bytes = 1;
    // The index plus one, and 0 for none.
    while (bytes < 4 && (qint64(1) << (8 * bytes)) <= tolerances)
        ++bytes;
    return bytes;
}

void NcToleranceStore::appendPiece(NcValuePiece &&piece)
{
    // Worked out before the piece is pushed, while pieces.back() is still the previous one: pieces
    // of 5 and 3 values start at 0 and 5.
    pieceStart.push_back(pieces.empty() ? 0 : pieceStart.back() + quint32(pieces.back().size()));
    pieces.push_back(std::move(piece));
}

NcBlockValues NcToleranceStore::values(qint32 block) const
{
    const quint32 first = blockStart[size_t(block)];
    // The piece before the first one that starts past the value holds it, even after an empty
    // piece: with starts 0, 5, 5 and 8, value 5 is in the third. A block's values must lie in one
    // piece, as they are read on from these pointers.
    const auto after = std::upper_bound(pieceStart.begin(), pieceStart.end(), first);
    const size_t piece = size_t(after - pieceStart.begin()) - 1;
    const size_t k = first - pieceStart[piece];
    const NcValuePiece &values = pieces[piece];
    return {values.numbers.data() + k, values.tolerances.data() + k * toleranceBytes,
            toleranceBytes};
}

void NcToleranceStore::clear()
{
    // Swapping with an empty vector gives the memory back, which clear() alone need not do.
    std::vector<NcValuePiece>().swap(pieces);
    std::vector<quint32>().swap(pieceStart);
    std::vector<quint32>().swap(blockStart);
}

namespace {

// The middle aligned with the sequences swapped (partners2, when given, are the second's unique
// partners), appended in the order of the first.
bool alignSwapped(const NcAlignInput &input, qint32 offset, const qint32 *partners2,
                  QList<NcMatch> &out)
{
    NcAlignInput swapped;
    swapped.exact1 = input.exact2;
    swapped.exact2 = input.exact1;
    swapped.candidate1 = input.candidate2;
    swapped.candidate2 = input.candidate1;
    swapped.size1 = input.size2;
    swapped.size2 = input.size1;
    swapped.partner1 = partners2;
    swapped.keepGoing = input.keepGoing;
    if (input.same)
        swapped.same = [&input](qint32 i, qint32 j) { return input.same(j, i); };
    QList<NcMatch> middle;
    if (!ncAlign(swapped, middle, offset))
        return false;
    out.reserve(out.size() + middle.size());
    for (const NcMatch &m : std::as_const(middle))
        out.append({m.j, m.i});
    return true;
}

} // namespace

NcAlignInput ncKeyedBlocks(const quint64 *exact1, qint32 size1, const quint64 *exact2, qint32 size2,
                           const quint64 *candidate1, const quint64 *candidate2,
                           std::function<bool(qint32 i, qint32 j)> same)
{
    NcAlignInput keys;
    keys.exact1 = exact1;
    keys.exact2 = exact2;
    keys.candidate1 = same ? candidate1 : exact1;
    keys.candidate2 = same ? candidate2 : exact2;
    keys.size1 = size1;
    keys.size2 = size2;
    // Moved last, as the choices above still test it.
    keys.same = std::move(same);
    return keys;
}

bool ncAlignKeyed(const NcAlignInput &blocks, const NcAlignHow &how, NcStageProgress &progress,
                  NcKeyedAlignment &out)
{
    const qint32 n1 = blocks.size1;
    const qint32 n2 = blocks.size2;
    qint32 head = 0;
    while (head < n1 && head < n2 && blocks.exact1[head] == blocks.exact2[head])
        ++head;
    qint32 tail = 0;
    // Bounded by what head left, so that no block is in both ends: A A against A A A gives head 2
    // and tail 0.
    while (tail < n1 - head && tail < n2 - head
           && blocks.exact1[n1 - 1 - tail] == blocks.exact2[n2 - 1 - tail])
        ++tail;
    out.head = head;
    out.tail = tail;
    const qint32 middle1 = n1 - head - tail;
    const qint32 middle2 = n2 - head - tail;
    NcAlignInput input;
    input.exact1 = blocks.exact1 + head;
    input.exact2 = blocks.exact2 + head;
    input.candidate1 = blocks.candidate1 + head;
    input.candidate2 = blocks.candidate2 + head;
    input.size1 = middle1;
    input.size2 = middle2;
    if (blocks.same)
        input.same
                = [&blocks, head](qint32 i, qint32 j) { return blocks.same(head + i, head + j); };
    input.keepGoing = [&progress] { return progress.goOn(NcStage::Aligning); };
    // Each block of the middle found once in each program is matched at once; which those are
    // depends on the order, so swapped they are counted the other way round.
    std::vector<qint32> partners(size_t(how.swapped ? middle2 : middle1));
    if (how.swapped)
        ncUniquePartners(input.exact2, middle2, input.exact1, middle1, partners.data());
    else
        ncUniquePartners(input.exact1, middle1, input.exact2, middle2, partners.data());
    if (!progress.goOn(NcStage::Partnered))
        return false;
    out.matches.reserve(std::min(n1, n2));
    for (qint32 k = 0; k < head; ++k)
        out.matches.append({k, k});
    out.middleFrom = out.matches.size();
    if (how.swapped) {
        if (!alignSwapped(input, head, partners.data(), out.matches))
            return false;
    } else {
        input.partner1 = partners.data();
        if (!ncAlign(input, out.matches, head))
            return false;
    }
    if (!progress.goOn(NcStage::Aligned))
        return false;
    out.middleTo = out.matches.size();
    // With 10 and 12 blocks, head 3 and tail 2, the middles are 5 and 7, and the tail pairs 8 with
    // 10 and 9 with 11.
    for (qint32 k = 0; k < tail; ++k)
        out.matches.append({head + middle1 + k, head + middle2 + k});
    if (qint64(middle1) + middle2 <= how.bothWaysUpTo) {
        input.partner1 = nullptr;
        // This extra run does not ask the progress, which has already been told Aligned.
        input.keepGoing = {};
        out.bothWays = true;
        alignSwapped(input, head, nullptr, out.otherMiddle);
    }
    return true;
}

// Resets only what the sink itself fills in; the bound stays as it was.
void NcDifferenceSink::clear()
{
    result.boundedAt = 0;
    result.differences.clear();
    result.summary.changed = result.summary.onlyIn1 = result.summary.onlyIn2 = 0;
}
