#include "ncmotion.h"

#include "ncbounds.h"
#include "ncreader.h"

#include <cmath>

namespace {

// The feed a move is cut at, in units per minute, whatever the feed mode.
double feedPerMinute(const NcModalState &s, const NcMove &m)
{
    if (!m.isCut())
        return 0;
    switch (s.feedMode) {
    case 93:
        return s.feed * m.totalLength(); // inverse time: the move takes 1/F minutes
    case 95:
        return s.feed * s.speed; // per revolution
    default:
        return s.feed;
    }
}

} // namespace

bool ncWritesToolChange(QByteArrayView text)
{
    const char *p = text.data();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i + 1 < n; ++i) {
        if ((p[i] | 0x20) != 'm' || (i > 0 && NcChar::isLetter(p[i - 1])))
            continue;
        qsizetype j = i + 1;
        while (j < n && p[j] == '0')
            ++j;
        if (j < n && p[j] == '6' && (j + 1 == n || !NcChar::isDigit(p[j + 1])))
            return true;
    }
    return false;
}

NcMotionReader::NcMotionReader(QByteArrayView text) : lathe(!ncWritesToolChange(text))
{
    modal.countBudget = ncCountBudgetFor(text.size());
}

namespace {

// T3 and T03 are one tool.
qint64 toolNumber(const QByteArray &name)
{
    return std::llround(name.mid(1).toDouble() * 1000);
}

} // namespace

qint32 NcMotionReader::toolIndex(QByteArrayView written, qint32 block)
{
    QByteArray name;
    for (char c : written) {
        if (!NcChar::isBlank(c))
            name += c;
    }
    if (!name.isEmpty())
        name[0] = 'T';
    const qint64 key = toolNumber(name);
    const auto found = toolByNumber.constFind(key);
    if (found != toolByNumber.constEnd())
        return *found;
    tools.append({name, block});
    toolByNumber.insert(key, qint32(tools.size() - 1));
    return qint32(tools.size() - 1);
}

void NcMotionReader::knowTools(const QList<NcTool> &known)
{
    tools = known;
    toolByNumber.clear();
    for (qsizetype k = 0; k < known.size(); ++k)
        toolByNumber.insert(toolNumber(known[k].name), qint32(k));
}

NcBlockEffect NcMotionReader::read(qint32 block, QByteArrayView blockText, QList<NcMove> &moves,
                                   QList<NcMotionWarning> &warnings)
{
    const NcWords words = ncReadWords(blockText);
    const qsizetype first = moves.size();
    stepWarnings.clear();
    NcStep step = ncStep(modal, words, block, lathe, *this, moves, stepWarnings);
    if (const QString why = ncOutOfBounds(words, step, moves, first); !why.isEmpty()) {
        moves.resize(first);
        stepWarnings = {why};
        step = {modal, ncEffectOf(modal)};
        step.effect.status = NcBlockEffect::NotInterpreted;
    }
    if (step.state.unitsKnown && step.state.blockUnits != step.state.programUnits)
        unitsConverted = true;
    if (step.effect.status == NcBlockEffect::Interpreted
        && (words.has('A') || words.has('B') || words.has('C')))
        usesRotary = true;
    for (qsizetype k = first; k < moves.size(); ++k) {
        moves[k].tool = step.state.tool;
        moves[k].feed = feedPerMinute(step.state, moves[k]);
    }
    for (const QString &w : std::as_const(stepWarnings))
        warnings.append({block, w});
    modal = step.state;
    step.effect.firstMove = qint32(first);
    step.effect.moveCount = qint32(moves.size() - first);
    return step.effect;
}

QString ncUnitsName(NcUnits units)
{
    return units == NcUnits::Inch ? QStringLiteral("inch") : QStringLiteral("mm");
}

NcMotion ncMotion(QByteArrayView text)
{
    NcMotion m;
    m.text = text;
    m.blocks = ncBlocks(text);
    m.effects.resize(m.blocks.size());
    NcMotionReader reader(text);
    for (qint32 b = 0; b < m.blocks.size(); ++b) {
        m.effects[b] = reader.read(b, m.blockText(b), m.moves, m.warnings);
        if (m.effects[b].status == NcBlockEffect::NotInterpreted)
            m.notInterpreted.append(b);
    }
    m.tools = reader.tools;
    m.units = reader.units();
    m.usesRotary = reader.usesRotary;
    m.unitsConverted = reader.unitsConverted;
    return m;
}
