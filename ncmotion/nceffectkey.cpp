/*
 * Reduces what a block does to hashes that can be compared quickly, and puts into words how two
 * blocks differ. ncBlockKey adds the drawn moves, offsets and machine events to an exact hash and
 * a candidate hash; under tolerances the positions stay out of the candidate and go to a list of
 * values instead, to be compared as numbers. A block that was not interpreted is keyed by its
 * text. ncNameDifferences works from the two effects themselves, not from their keys.
 */
#include "nceffectkey.h"

#include "nccanonical.h"
#include "ncmodal.h"
#include "ncreport.h"
#include "ncwords.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

// Positions are keyed to a millionth of the unit, so sums of increments (0.1 + 0.2) key as the
// absolute value they stand for.
constexpr double kQuantum = ncKeyQuantum(1);

// llround, without the library's call for the values a program holds: below 2^52 the part
// after the point is exact, and a half rounds away from zero as llround rounds it.
qint64 quantized(double v)
{
    const double x = v / kQuantum;
    // Past 2^52 a double is a whole number already; near 2^63 (a dwell or an undrawn length
    // of many repeats) llround cannot hold it, and the value's own bits tell it apart.
    if (!(std::abs(x) < 0x1p52))
        return std::abs(x) < 0x1p62 ? std::llround(x) : std::bit_cast<qint64>(x);
    // The cast cuts toward zero, so rest carries the sign of x: 2.5 gives 2 and 0.5, hence 3, and
    // -2.5 gives -2 and -0.5, hence -3.
    qint64 whole = qint64(x);
    const double rest = x - double(whole);
    if (rest >= 0.5)
        ++whole;
    else if (rest <= -0.5)
        --whole;
    return whole;
}

// The order of the added values matters, since each step rotates and multiplies what came before.
// value() mixes the high bits back into the low ones and leaves h unchanged.
class Hash
{
public:
    void add(quint64 v) { h = (std::rotl(h, 5) ^ v) * 0x9E3779B97F4A7C15ULL; }
    void add(double v) { add(quint64(quantized(v))); }
    quint64 value() const
    {
        quint64 z = h + 0x9E3779B97F4A7C15ULL;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

private:
    quint64 h = 0x243F6A8885A308D3ULL;
};

// The motion's name: "G0" to "G3", a cycle's G code, or "machine".
QByteArray motionName(const NcBlockEffect &e, const NcMove *moves, qsizetype count)
{
    if (e.motion == 73 || (e.motion >= 81 && e.motion <= 89))
        return "G" + QByteArray::number(e.motion);
    if (count > 0) {
        // Indexed by the move's kind, so the names must stay in the order of that enum. The last
        // move of the block speaks for it.
        static const char *names[] = {"G0", "G1", "G2", "G3", "machine"};
        return names[moves[count - 1].kind];
    }
    return "G" + QByteArray::number(e.motion);
}

bool drawn(const NcMove &m)
{
    return !m.isNoOp();
}

// Takes each coordinate to the exact hash, scaled by keyScale and rounded to the quantum. Under
// tolerances it also goes to values, scaled by scale and passed on unrounded, with the tolerance
// that applies to its axis.
struct Positions
{
    Hash &exact;
    bool tolerant;
    double scale;
    double keyScale;
    const NcOptions &options;
    NcValuePiece &values;
    int toleranceBytes;
    // The tolerances of X, Y and Z, looked up when first needed.
    qint32 axisTolerance[3] = {-2, -2, -2};

    void add(double v, int axis)
    {
        exact.add(v * keyScale);
        if (!tolerant)
            return;
        qint32 &tolerance = axisTolerance[axis];
        if (tolerance == -2)
            tolerance = options.toleranceIndex(QByteArrayView("XYZ").sliced(axis, 1));
        values.append(v * scale, tolerance, toleranceBytes);
    }
};

QByteArray coolantName(quint8 c)
{
    return c == 0 ? "off" : c == 1 ? "mist" : c == 2 ? "flood" : "mist and flood";
}

// Positions and amounts as a report gives them: to a millionth, so that 8.9e-16 reads 0.
QByteArray number(double v)
{
    const double rounded = std::round(v / kQuantum) * kQuantum;
    // Rounding a tiny negative value such as -1e-9 gives -0, which the comparison with 0 turns
    // into a plain 0 in the text.
    return NcReport::number(rounded == 0 ? 0 : rounded);
}

} // namespace

QByteArray ncToolKey(const QByteArray &name)
{
    // T words in a program with M6 name a pocket: T03 is T3. A lathe's T0101 keeps its form.
    if (name.size() == 5)
        return name;
    QByteArray digits = name.mid(1);
    while (digits.size() > 1 && digits.startsWith('0'))
        digits.remove(0, 1);
    return "T" + digits;
}

NcBlockKey ncBlockKey(const NcEffectKeys &how, const NcBlockEffect &e, const NcBlockEffect &prev,
                      const NcMove *moves, qsizetype count, QByteArrayView blockText,
                      const QList<NcTool> &tools, NcValuePiece &values)
{
    NcBlockKey key;
    Hash exact;
    Hash candidate;
    // For whole numbers: a double would be cut to an integer here, a dwell of 0.5 to 0, so amounts
    // are added to each hash as doubles below.
    auto both = [&](quint64 v) {
        exact.add(v);
        candidate.add(v);
    };
    if (e.status != NcBlockEffect::Interpreted) {
        // Text that is not run or not read: the same when the written comparison finds it so.
        if (!how.canonical)
            how.canonical = std::make_shared<NcCanonical>(*how.options);
        NcCanonical &canonical = *how.canonical;
        if (canonical.dropsBlocks() && canonical.ignoresWhole(blockText))
            return key;
        canonical.build(blockText);
        both(e.status);
        both(ncHash(canonical.exact()));
        key.kept = true;
        key.exact = exact.value();
        key.candidate = candidate.value();
        return key;
    }
    if (e.partly) {
        both(3);
        both(ncHash(ncUnknownCodes(ncReadWords(blockText))));
    }
    Positions positions {exact,        how.tolerant, how.scale,         how.keyScale,
                         *how.options, values,       how.toleranceBytes};
    qsizetype drawnMoves = 0;
    for (qsizetype k = 0; k < count; ++k) {
        const NcMove &m = moves[k];
        if (!drawn(m))
            continue;
        ++drawnMoves;
        // Kind, plane and turns enter both hashes. Blocks that agree in the candidate thus have
        // moves of the same kinds in the same order, with three values for each and three more for
        // an arc, and their values line up one for one.
        both(2 + m.kind);
        positions.add(m.end.x, 0);
        positions.add(m.end.y, 1);
        positions.add(m.end.z, 2);
        if (m.isArc()) {
            both(m.plane);
            both(quint64(m.turns));
            positions.add(m.centre.x, 0);
            positions.add(m.centre.y, 1);
            positions.add(m.centre.z, 2);
        }
        // What a count beyond the budget left undrawn still tells two programs apart.
        if (m.undrawn > 0) {
            exact.add(m.undrawn * how.keyScale);
            candidate.add(m.undrawn * how.keyScale);
        }
        if (m.isCut()) {
            // Feeds are in both hashes, so a tolerance does not loosen them: two cuts must agree
            // here to the quantum even where their positions may differ.
            exact.add(m.feed * how.keyScale);
            candidate.add(m.feed * how.keyScale);
        }
    }
    // In the packed number the work offset sits from bit 32 up, the compensation from bit 16 and
    // its offset in the low 16 bits. The quint16 cast keeps a negative offset from spreading into
    // the others: -1 becomes 65535.
    if (drawnMoves > 0) {
        // Offsets and compensation are noted, not applied, yet they put each move elsewhere
        // on the machine: a move under G55 is not the same move under G54.
        both(quint64(e.workOffset) << 32 | quint64(e.compensation) << 16
             | quint16(e.compensationOffset));
        both(quint64(quint16(e.lengthOffset)));
        both(10);
        for (double v : {e.a, e.b, e.c}) {
            exact.add(v);
            candidate.add(v);
        }
    }
    // Tells whether the block does something of its own. A block of modal codes alone, such as
    // G90, leaves it false and is not kept.
    bool event = drawnMoves > 0;
    if (e.toolChange) {
        both(11);
        both(e.tool >= 0 ? ncHash(ncToolKey(tools[e.tool].name)) : 0);
        event = true;
    }
    // Only a change from prev counts: S1000 written again while 1000 is in force adds nothing to
    // the key and does not make the block an event.
    if (e.spindle != prev.spindle) {
        both(12);
        exact.add(e.spindle);
        candidate.add(e.spindle);
        event = true;
    }
    if (e.coolant != prev.coolant) {
        both(13 + e.coolant);
        event = true;
    }
    if (e.dwell > 0) {
        both(17);
        exact.add(e.dwell);
        candidate.add(e.dwell);
        event = true;
    }
    event = event || e.partly;
    if (e.stop || e.programEnd) {
        // The tags run on without overlap: coolant off to mist and flood takes 13 to 16, dwell 17,
        // and here a stop gives 19, a program end 20, both 21.
        both(18 + e.stop + 2 * e.programEnd);
        event = true;
    }
    key.kept = event;
    key.exact = exact.value();
    key.candidate = how.tolerant ? candidate.value() : key.exact;
    return key;
}

// Gives at least one name, so a pair found different is not reported without a reason. amounts
// receives the size of each numeric difference, without its sign.
QList<QByteArray> ncNameDifferences(const NcOptions &options, const NcEffectView &a,
                                    const NcEffectView &b, QList<NcQuantityAmount> &amounts)
{
    QList<QByteArray> out;
    const NcBlockEffect &e1 = *a.effect;
    const NcBlockEffect &e2 = *b.effect;
    if (e1.status != NcBlockEffect::Interpreted || e2.status != NcBlockEffect::Interpreted) {
        // Indexed by status, so the order must follow that enum.
        static const char *states[] = {"interpreted", "not interpreted", "after the program's end"};
        out << (e1.status == e2.status ? (e1.status == NcBlockEffect::NotRun
                                                  ? QByteArray("text after the program's end")
                                                  : QByteArray("text not interpreted"))
                                       : QByteArray(states[e1.status]) + " → " + states[e2.status]);
        return out;
    }
    if (e1.partly || e2.partly) {
        const QByteArray u1 = ncUnknownCodes(ncReadWords(a.text));
        const QByteArray u2 = ncUnknownCodes(ncReadWords(b.text));
        if (u1 != u2)
            out << "not interpreted " + (u1.isEmpty() ? QByteArray("none") : u1) + " → "
                            + (u2.isEmpty() ? QByteArray("none") : u2);
    }
    const double quantum = ncKeyQuantum(a.keyScale);
    auto differs = [&](double v1, double v2, const char *address) {
        const qint32 t = options.toleranceIndex(address);
        // The quantum is the least allowed, so rounding noise between equal positions is not named
        // even where the address has no tolerance or one of 0.
        const double allowed = std::max(t >= 0 ? options.tolerances[t].tolerance : 0.0, quantum);
        return !ncWithinTolerance(v1, v2, allowed);
    };
    auto amount = [&](const char *label, const char *address, double v1, double v2, bool position) {
        if (position ? !differs(v1, v2, address) : std::abs(v1 - v2) <= kQuantum)
            return;
        out << QByteArray(label) + ' ' + number(v1) + " → " + number(v2);
        amounts.append({address, std::abs(v2 - v1)});
    };
    const QByteArray m1 = motionName(e1, a.moves, a.count);
    const QByteArray m2 = motionName(e2, b.moves, b.count);
    if (m1 != m2)
        out << "motion " + m1 + " → " + m2;
    const NcPoint end1 {e1.end.x * a.scale, e1.end.y * a.scale, e1.end.z * a.scale};
    const NcPoint end2 {e2.end.x * b.scale, e2.end.y * b.scale, e2.end.z * b.scale};
    amount("end X", "X", end1.x, end2.x, true);
    amount("end Y", "Y", end1.y, end2.y, true);
    amount("end Z", "Z", end1.z, end2.z, true);
    amount("A", "A", e1.a, e2.a, true);
    amount("B", "B", e1.b, e2.b, true);
    amount("C", "C", e1.c, e2.c, true);
    const NcMove *arc1 = nullptr;
    const NcMove *arc2 = nullptr;
    const NcMove *cut1 = nullptr;
    const NcMove *cut2 = nullptr;
    for (qsizetype k = 0; k < a.count; ++k) {
        arc1 = a.moves[k].isArc() ? &a.moves[k] : arc1;
        cut1 = a.moves[k].isCut() ? &a.moves[k] : cut1;
    }
    for (qsizetype k = 0; k < b.count; ++k) {
        arc2 = b.moves[k].isArc() ? &b.moves[k] : arc2;
        cut2 = b.moves[k].isCut() ? &b.moves[k] : cut2;
    }
    if (arc1 && arc2) {
        amount("arc centre X", "X", arc1->centre.x * a.scale, arc2->centre.x * b.scale, true);
        amount("arc centre Y", "Y", arc1->centre.y * a.scale, arc2->centre.y * b.scale, true);
        amount("arc centre Z", "Z", arc1->centre.z * a.scale, arc2->centre.z * b.scale, true);
        // turns holds the turns beyond the first, so 0 is printed as 1, the count that P gives.
        if (arc1->turns != arc2->turns)
            out << "turns " + QByteArray::number(arc1->turns + 1) + " → "
                            + QByteArray::number(arc2->turns + 1);
    }
    if (cut1 && cut2)
        amount("feed", "F", cut1->feed * a.scale, cut2->feed * b.scale, false);
    // From here the state in force is compared, not the change from the block before as in the
    // key, so a speed set earlier can be named too.
    amount("spindle", "S", e1.spindle, e2.spindle, false);
    auto toolName = [](const NcEffectView &v) {
        return v.effect->tool >= 0 ? ncToolKey((*v.tools)[v.effect->tool].name)
                                   : QByteArray("none");
    };
    if (toolName(a) != toolName(b))
        out << "tool " + toolName(a) + " → " + toolName(b);
    if (e1.coolant != e2.coolant)
        out << "coolant " + coolantName(e1.coolant) + " → " + coolantName(e2.coolant);
    amount("dwell", "P", e1.dwell, e2.dwell, false);
    if (e1.workOffset != e2.workOffset)
        out << "work offset " + ncWorkOffsetName(e1.workOffset) + " → "
                        + ncWorkOffsetName(e2.workOffset);
    if (e1.compensation != e2.compensation || e1.compensationOffset != e2.compensationOffset)
        out << "cutter compensation " + ncCompensationName(e1) + " → " + ncCompensationName(e2);
    if (e1.lengthOffset != e2.lengthOffset)
        out << "tool length offset " + ncLengthOffsetName(e1) + " → " + ncLengthOffsetName(e2);
    if (a.count != b.count)
        out << "moves " + QByteArray::number(a.count) + " → " + QByteArray::number(b.count);
    if (e1.programEnd != e2.programEnd || e1.stop != e2.stop)
        out << "program stop or end";
    // Reached when only inner moves differ: G81 to Z-5 and to Z-6 with the same R end at the same
    // place after as many moves.
    if (out.isEmpty())
        out << "path within the block";
    return out;
}
