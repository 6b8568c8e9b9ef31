#include "ncexplain.h"

#include "nccores.h"
#include "ncdecimal.h"
#include "ncwordpairs.h"
#include "ncwordrecords.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>

namespace {

constexpr qint64 kLargestWordTable = 1 << 16;

// An address as a shared string: a single letter is the program's own text, which copies
// without counting references, so that threads do not all count them on the same few strings
// (and no thread_local with a destructor, which breaks the heap on Windows: mingw-w64 runs it
// after the thread's storage is gone).
QByteArray addressOf(QByteArrayView key)
{
    static const char kLetters[]
            = "A\0B\0C\0D\0E\0F\0G\0H\0I\0J\0K\0L\0M\0N\0O\0P\0Q\0R\0S\0T\0U\0V\0W\0X\0Y\0Z";
    static const QList<QByteArray> letters = [] {
        QList<QByteArray> made;
        for (int i = 0; i < 26; ++i)
            made.append(QByteArray::fromRawData(kLetters + 2 * i, 1));
        return made;
    }();
    if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z')
        return letters[key[0] - 'A'];
    return key.toByteArray();
}

// Numbers too long for a double are compared as written.
bool wide(const NcCanonical::Item &a, const NcCanonical::Item &b)
{
    return NcDecimal::isWide(a.written) || NcDecimal::isWide(b.written);
}

bool withinTolerance(const NcCanonical::Item &a, const NcCanonical::Item &b, double tolerance)
{
    return wide(a, b) ? NcDecimal::within(a.written, b.written, tolerance)
                      : ncWithinTolerance(a.number(), b.number(), tolerance);
}

} // namespace

double ncWordDistance(const NcCanonical::Item &a, const NcCanonical::Item &b)
{
    return wide(a, b) ? NcDecimal::differenceValue(a.written, b.written)
                      : std::abs(a.number() - b.number());
}

// G, M, N, O, T, D and H words name a code, a block, a tool or an offset: two of them differ
// in kind, not by an amount, so they have no largest difference.
bool ncIsAmountAddress(QByteArrayView address)
{
    if (address.size() != 1)
        return true;
    switch (address[0] & ~0x20) {
    case 'G':
    case 'M':
    case 'N':
    case 'O':
    case 'T':
    case 'D':
    case 'H':
        return false;
    default:
        return true;
    }
}

void ncNoteLargest(NcLargestByAddress &map, const QByteArray &address, double difference,
                   qint32 line1, qint32 line2)
{
    if (!ncIsAmountAddress(address))
        return;
    // Of equal differences the first in the files is named, whichever thread met it first.
    auto at = map.find(address);
    if (at == map.end() || difference > at->difference
        || (difference == at->difference
            && std::pair(line1, line2) < std::pair(at->line1, at->line2)))
        map.insert(address, {address, difference, line1, line2});
}

void ncMergeLargest(NcLargestByAddress &into, const NcLargestByAddress &from)
{
    for (const NcLargest &l : from)
        ncNoteLargest(into, l.address, l.difference, l.line1, l.line2);
}

// Whether the two blocks hold the same words, only in another order. Sums of their hashes,
// which no order changes, tell at once when they do not, which is nearly always; the forms
// themselves when they seem to.
bool NcExplainer::sameWordsReordered() const
{
    if (items1.size() != items2.size())
        return false;
    // The forms' hashes, where pairing the words has made them already.
    auto sums = [](const std::vector<NcCanonical::Item> &items, const std::string &arena,
                   const std::vector<quint64> &hashes) {
        std::pair<quint64, quint64> sum {0, 0};
        for (size_t k = 0; k < items.size(); ++k) {
            const quint64 h = hashes.empty() ? ncHash(items[k].form(arena)) : hashes[k];
            sum.first += h;
            sum.second += h * h;
        }
        return sum;
    };
    if (sums(items1, arena1, wordHashes.forms1) != sums(items2, arena2, wordHashes.forms2))
        return false;
    std::vector<QByteArrayView> forms1;
    std::vector<QByteArrayView> forms2;
    for (const NcCanonical::Item &item : items1)
        forms1.push_back(item.form(arena1));
    for (const NcCanonical::Item &item : items2)
        forms2.push_back(item.form(arena2));
    std::sort(forms1.begin(), forms1.end());
    std::sort(forms2.begin(), forms2.end());
    return forms1 == forms2;
}

// The words of a changed block that differ: its comparable tokens paired by address in order
// (in any order when word order is ignored).
void NcExplainer::explain(NcDifference &difference, std::vector<NcWordRecord> &records,
                          QList<NcWordDifference> &kept)
{
    words.clear();
    const QByteArrayView block1
            = text1.sliced(blocks1[difference.block1].start, blocks1[difference.block1].length);
    const QByteArrayView block2
            = text2.sliced(blocks2[difference.block2].start, blocks2[difference.block2].length);
    const qsizetype base1 = blocks1[difference.block1].start;
    const qsizetype base2 = blocks2[difference.block2].start;
    canonical.items(block1, items1, arena1);
    canonical.items(block2, items2, arena2);
    auto form1 = [&](qint32 x) { return items1[x].form(arena1); };
    auto form2 = [&](qint32 y) { return items2[y].form(arena2); };
    auto key1 = [&](qint32 x) { return items1[x].key(arena1); };
    auto key2 = [&](qint32 y) { return items2[y].key(arena2); };
    // Words pair up by address in any letter case; whether the case counts is for the forms.
    auto sameKey = [&](qint32 x, qint32 y) {
        return key1(x).compare(key2(y), Qt::CaseInsensitive) == 0;
    };
    const qint32 n = qint32(items1.size());
    const qint32 m = qint32(items2.size());

    steps.clear(); // paired items, -1 for a missing side
    wordHashes.forms1.clear();
    wordHashes.forms2.clear();
    if (options.ignoreWordOrder) {
        NcWordForms &w = wordForms;
        w.forms1.clear();
        w.keys1.clear();
        w.forms2.clear();
        w.keys2.clear();
        for (qint32 x = 0; x < n; ++x) {
            w.forms1.push_back(form1(x));
            w.keys1.push_back(key1(x));
        }
        for (qint32 y = 0; y < m; ++y) {
            w.forms2.push_back(form2(y));
            w.keys2.push_back(key2(y));
        }
        ncPairWordsUnordered(w, steps);
    } else if (qint64(n) * m > kLargestWordTable) {
        NcWordHashes &w = wordHashes;
        w.keys1.clear();
        w.keys2.clear();
        for (qint32 x = 0; x < n; ++x) {
            w.forms1.push_back(ncHash(form1(x)));
            w.keys1.push_back(ncUpperHash(key1(x)));
        }
        for (qint32 y = 0; y < m; ++y) {
            w.forms2.push_back(ncHash(form2(y)));
            w.keys2.push_back(ncUpperHash(key2(y)));
        }
        ncPairWordsInOrder(w, steps);
    } else {
        // Most pairs by address, the same forms counting double.
        wordTable.assign(size_t(n + 1) * size_t(m + 1), 0);
        auto at = [&](qint32 x, qint32 y) -> qint32 & {
            return wordTable[size_t(x) * (m + 1) + y];
        };
        auto score = [&](qint32 x, qint32 y) {
            return form1(x) == form2(y) ? 2 : sameKey(x, y) ? 1 : 0;
        };
        for (qint32 x = 1; x <= n; ++x) {
            for (qint32 y = 1; y <= m; ++y) {
                qint32 v = std::max(at(x - 1, y), at(x, y - 1));
                if (const qint32 s = score(x - 1, y - 1))
                    v = std::max(v, at(x - 1, y - 1) + s);
                at(x, y) = v;
            }
        }
        qint32 x = n;
        qint32 y = m;
        // Walked back from the end, so an added word is taken before a dropped one: read
        // forward, what file 1 had comes first.
        while (x > 0 || y > 0) {
            const qint32 s = x > 0 && y > 0 ? score(x - 1, y - 1) : 0;
            if (s && at(x, y) == at(x - 1, y - 1) + s) {
                steps.push_back({--x, --y});
            } else if (y > 0 && (x == 0 || at(x, y) == at(x, y - 1))) {
                steps.push_back({-1, --y});
            } else {
                steps.push_back({--x, -1});
            }
        }
        std::reverse(steps.begin(), steps.end());
    }

    for (const auto &[x, y] : steps) {
        const NcCanonical::Item *i1 = x >= 0 ? &items1[x] : nullptr;
        const NcCanonical::Item *i2 = y >= 0 ? &items2[y] : nullptr;
        if (i1 && i2 && form1(x) == form2(y))
            continue;
        if (i1 && i2 && i1->isNumber && i2->isNumber && i1->tolerance >= 0
            && i1->tolerance == i2->tolerance
            && withinTolerance(*i1, *i2, options.tolerances[i1->tolerance].tolerance)) {
            const double d = ncWordDistance(*i1, *i2);
            if (d > 0)
                ncNoteLargest(largestWithin, addressOf(key1(x)), d, blocks1[difference.block1].line,
                              blocks2[difference.block2].line);
            continue;
        }
        NcWordDifference word;
        word.address = addressOf(i1 ? key1(x) : key2(y));
        // Addresses that differ in letter case only are named as they pair up, in upper case;
        // the words' marks show them whole.
        const bool wholeTokens = i1 && i2 && key1(x) != key2(y);
        if (wholeTokens) {
            word.address = addressOf(key1(x).toByteArray().toUpper());
            word.wholeTokens = true;
        }
        // One side of the word: what it shows and where it stands.
        auto side = [&](const NcCanonical::Item *item, qsizetype base, bool &in, QByteArray &value,
                        qsizetype &start, qsizetype &length) {
            if (!item)
                return;
            in = true;
            value = QByteArray::fromRawData(item->written.data(), item->written.size());
            start = base + item->start;
            length = item->length;
        };
        side(i1, base1, word.in1, word.value1, word.start1, word.length1);
        side(i2, base2, word.in2, word.value2, word.start2, word.length2);
        // A code, a block number, a tool or an offset differs in kind, not by an amount.
        if (i1 && i2 && i1->isNumber && i2->isNumber && ncIsAmountAddress(word.address)) {
            word.difference = ncWordDistance(*i1, *i2);
            ncNoteLargest(largest, word.address, *word.difference, blocks1[difference.block1].line,
                          blocks2[difference.block2].line);
        }
        words.append(std::move(word));
    }
    if (words.isEmpty() || sameWordsReordered() || ncCommentedOut(block1, block2, options)
        || ncCommentedOut(block2, block1, options)) {
        // Only spacing, or only the order of the words, tells them apart, or one is the other
        // commented out: show the whole blocks.
        words.clear();
        NcWordDifference whole;
        whole.in1 = whole.in2 = true;
        const QByteArrayView t1 = ncTrimmed(block1);
        const QByteArrayView t2 = ncTrimmed(block2);
        whole.value1 = QByteArray::fromRawData(t1.data(), t1.size());
        whole.value2 = QByteArray::fromRawData(t2.data(), t2.size());
        whole.start1 = base1 + (t1.data() - block1.data());
        whole.length1 = t1.size();
        whole.start2 = base2 + (t2.data() - block2.data());
        whole.length2 = t2.size();
        words.append(std::move(whole));
    }
    difference.firstWord = qint32(records.size());
    difference.wordCount = qint32(words.size());
    for (const NcWordDifference &w : std::as_const(words)) {
        NcWordRecord &r = records.emplace_back();
        if (!ncWordRecord(w, text1, base1, text2, base2, r)) {
            r = NcWordRecord::kept(qint32(kept.size()));
            kept.append(w);
        }
    }
}

bool ncExplainAll(const NcExplainInput &input, QList<NcDifference> &differences, NcWordStore &store,
                  QList<NcWordDifference> &keptWords, NcLargestByAddress &largest,
                  NcLargestByAddress &largestWithin, const std::function<bool(double)> &goOn)
{
    const qsizetype piece = 4096;
    std::vector<std::unique_ptr<NcExplainer>> explainers;
    for (unsigned t = 0; t < NcCores::count(); ++t)
        explainers.push_back(std::make_unique<NcExplainer>(
                input.options, input.text1, input.blocks1, input.text2, input.blocks2));
    NcDifference *d = differences.data();
    const qsizetype count = differences.size();
    const size_t pieces = size_t((count + piece - 1) / piece);
    std::vector<std::vector<NcWordRecord>> records(pieces);
    std::vector<QList<NcWordDifference>> kept(pieces);
    std::atomic<bool> stopped = false;
    NcCores::forEach(pieces, [&](size_t p, unsigned worker) {
        for (qsizetype k = qsizetype(p) * piece; k < std::min(count, (qsizetype(p) + 1) * piece);
             ++k) {
            if (d[k].kind == NcDifference::Changed)
                explainers[worker]->explain(d[k], records[p], kept[p]);
        }
        records[p].shrink_to_fit(); // what a piece's growth left over would add up
        // The pieces are taken in order: the share up to this one is the share done.
        if (worker == 0 && goOn && !goOn(double(p + 1) / double(pieces)))
            stopped = true;
        return !stopped;
    });
    if (stopped)
        return false;
    for (size_t p = 0; p < pieces; ++p) {
        const qint32 firstWord = qint32(store.size());
        const qint32 firstKept = qint32(keptWords.size());
        for (qsizetype k = qsizetype(p) * piece; k < std::min(count, qsizetype(p + 1) * piece); ++k)
            d[k].firstWord += firstWord;
        for (NcWordRecord &r : records[p]) {
            if (r.flags & NcWordRecord::Kept)
                r = NcWordRecord::kept(r.keptIndex() + firstKept);
        }
        store.appendPiece(std::move(records[p]));
        keptWords.append(kept[p]);
        kept[p] = {};
    }
    for (const auto &explainer : explainers) {
        ncMergeLargest(largest, explainer->largest);
        ncMergeLargest(largestWithin, explainer->largestWithin);
    }
    return true;
}
