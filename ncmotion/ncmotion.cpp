#include "ncmotion.h"

#include <cmath>
#include <numbers>

// A first reading: G0 to G3 in the XY plane, G90/G91, F and T. The full modal model replaces it.

namespace {

double numberOf(QByteArrayView block, const NcToken &t)
{
    return block.sliced(t.numberStart, t.start + t.length - t.numberStart).toDouble();
}

} // namespace

NcMotion ncMotion(QByteArrayView text)
{
    NcMotion m;
    m.text = text;
    m.blocks = ncBlocks(text);
    m.effects.resize(m.blocks.size());
    NcBlockEffect state;
    bool incremental = false;
    for (qint32 b = 0; b < m.blocks.size(); ++b) {
        const QByteArrayView block = text.sliced(m.blocks[b].start, m.blocks[b].length);
        NcPoint target = state.end;
        NcPoint centreOffset;
        bool moved = false;
        forEachNcToken(block, [&](const NcToken &t) {
            if (t.kind != NcToken::Word || t.addressLength != 1)
                return;
            const char a = char(block[t.start] & ~0x20);
            const double v = numberOf(block, t);
            switch (a) {
            case 'G':
                if (v == 0 || v == 1 || v == 2 || v == 3)
                    state.motion = quint8(v);
                else if (v == 90)
                    incremental = false;
                else if (v == 91)
                    incremental = true;
                else if (v == 20)
                    m.units = NcUnits::Inch;
                break;
            case 'X': target.x = incremental ? target.x + v : v; moved = true; break;
            case 'Y': target.y = incremental ? target.y + v : v; moved = true; break;
            case 'Z': target.z = incremental ? target.z + v : v; moved = true; break;
            case 'I': centreOffset.x = v; break;
            case 'J': centreOffset.y = v; break;
            case 'F': state.feed = v; break;
            case 'T':
                m.tools.append({block.sliced(t.start, t.length).toByteArray(), b});
                state.tool = qint32(m.tools.size() - 1);
                break;
            default: break;
            }
        });
        state.firstMove = qint32(m.moves.size());
        state.moveCount = 0;
        if (moved && state.motion <= 3) {
            NcMove move;
            move.kind = NcMove::Kind(state.motion);
            move.block = b;
            move.start = state.end;
            move.end = target;
            move.feed = state.feed;
            move.tool = state.tool;
            move.centre = {state.end.x + centreOffset.x, state.end.y + centreOffset.y, state.end.z};
            move.length = std::hypot(target.x - state.end.x, target.y - state.end.y,
                                     target.z - state.end.z);
            m.moves.append(move);
            state.moveCount = 1;
        }
        state.end = target;
        m.effects[b] = state;
    }
    return m;
}

void ncMovePolyline(const NcMove &move, double maxError, QList<NcPoint> &out)
{
    if (!move.isArc()) {
        out.append(move.end);
        return;
    }
    const double r = std::hypot(move.start.x - move.centre.x, move.start.y - move.centre.y);
    const double a0 = std::atan2(move.start.y - move.centre.y, move.start.x - move.centre.x);
    double a1 = std::atan2(move.end.y - move.centre.y, move.end.x - move.centre.x);
    const bool ccw = move.kind == NcMove::ArcCcw;
    double sweep = ccw ? a1 - a0 : a0 - a1;
    while (sweep <= 0)
        sweep += 2 * std::numbers::pi;
    const double step = r > maxError ? 2 * std::acos(1 - maxError / r) : sweep;
    const int n = std::max(1, int(std::ceil(sweep / std::max(step, 1e-3))));
    for (int i = 1; i < n; ++i) {
        const double a = a0 + (ccw ? 1 : -1) * sweep * i / n;
        out.append({move.centre.x + r * std::cos(a), move.centre.y + r * std::sin(a),
                    move.start.z + (move.end.z - move.start.z) * i / n});
    }
    out.append(move.end);
}
