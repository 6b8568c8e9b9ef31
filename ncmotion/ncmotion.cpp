/*
 * Turns program text into moves and one resolved effect per block. A scan of the whole text first
 * settles what a single block can't tell: the program's unit, and whether an M6 makes T words mill
 * pockets or lathe tools. Blocks must then be read in order, because each starts from the modal
 * state the one before it left. Moves go into a list the caller owns, and effects refer to them by
 * index. Tools are numbered by first use, in a table the reader keeps.
 */
#include "ncmotion.h"

#include "ncbounds.h"
#include "ncreader.h"

#include <cmath>

namespace {

// The feed a move is cut at, in units per minute, whatever the feed mode.
double feedPerMinute(const NcModalState &s, const NcMove &m)
{
    // Rapids and machine moves carry no feed.
    if (!m.isCut())
        return 0;
    switch (s.feedMode) {
    case 93:
        // F2 over 50 mm of travel gives 100 mm per minute.
        return s.feed * m.travel(); // inverse time: the move takes 1/F minutes
    case 95:
        // F0.2 at 1500 revolutions gives 300 per minute.
        return s.feed * s.speed; // per revolution
    default:
        return s.feed;
    }
}

} // namespace

NcProgramFacts ncProgramFacts(QByteArrayView text)
{
    NcProgramFacts facts;
    const char *p = text.data();
    const qsizetype n = text.size();
    bool units = false;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = p[i];
        if (c == '(') {
            while (i < n && p[i] != ')' && p[i] != '\n' && p[i] != '\r')
                ++i;
            // The loop's own step passes the closing bracket; an unclosed comment ends with its
            // line.
            continue;
        }
        if (c == ';') {
            while (i < n && p[i] != '\n' && p[i] != '\r')
                ++i;
            continue;
        }
        // Setting this bit lowers an ASCII letter, so M and m read alike.
        const char letter = char(c | 0x20);
        if ((letter != 'm' && letter != 'g') || (i > 0 && NcChar::isLetter(p[i - 1])))
            continue;
        qsizetype j = i + 1;
        // Blanks and leading zeros are skipped, so "M 06" leaves "6" and "G020" leaves "20"; M00
        // leaves an empty code that matches nothing.
        while (j < n && NcChar::isBlank(p[j]))
            ++j;
        while (j < n && p[j] == '0')
            ++j;
        qsizetype k = j;
        while (k < n && NcChar::isDigit(p[k]))
            ++k;
        if (k < n && p[k] == '.')
            continue; // M6.5, G20.1: another code
        const QByteArrayView code(p + j, k - j);
        if (letter == 'm' && code == "6") {
            facts.writesToolChange = true;
        } else if (letter == 'g' && !units && (code == "20" || code == "21")) {
            units = true;
            facts.unitsWritten = true;
            facts.firstUnits = code == "20" ? NcUnits::Inch : NcUnits::Millimetre;
        }
    }
    return facts;
}

NcMotionReader::NcMotionReader(QByteArrayView text)
{
    const NcProgramFacts facts = ncProgramFacts(text);
    lathe = !facts.writesToolChange;
    written = facts.unitsWritten;
    modal.programUnits = facts.firstUnits;
    modal.countBudget = ncCountBudgetFor(text.size());
}

namespace {

// T3 and T03 are one tool.
qint64 toolNumber(const QByteArray &name)
{
    // Keyed in thousandths, so that T1.5 (1500) stays apart from T1 (1000).
    return std::llround(name.mid(1).toDouble() * 1000);
}

} // namespace

// Finds a tool by number or appends it. A tool met again keeps its first name and block. Entries
// are only appended here, so indices already given stay valid. Zero stripping leaves at least one
// digit: T00 becomes T0.
qint32 NcMotionReader::toolIndex(QByteArrayView written, qint32 block)
{
    QByteArray name;
    for (char c : written) {
        if (!NcChar::isBlank(c))
            name += c;
    }
    if (!name.isEmpty())
        name[0] = 'T';
    // With M6 a T word names a pocket, so T0012 is T12; a lathe's T0101 keeps its form.
    while (!lathe && name.size() > 2 && name[1] == '0')
        name.remove(1, 1);
    const qint64 key = toolNumber(name);
    const auto found = toolByNumber.constFind(key);
    if (found != toolByNumber.constEnd())
        return *found;
    tools.append({name, block});
    toolByNumber.insert(key, qint32(tools.size() - 1));
    return qint32(tools.size() - 1);
}

// Replaces the table before blocks are read again from a saved state, so that each tool gets the
// index it had in the first reading.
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
    // The modal member still holds the state from before this block, so a refused block is undone
    // by cutting its moves off and going back to that state; the reason replaces its other
    // warnings.
    if (const QString why = ncOutOfBounds(words, step, moves, first); !why.isEmpty()) {
        moves.resize(first);
        stepWarnings = {why};
        step = {modal, ncEffectOf(modal)};
        step.effect.status = NcBlockEffect::NotInterpreted;
    }
    if (step.state.blockUnits != step.state.programUnits
        && (step.state.unitsKnown || moves.size() > first))
        unitsConverted = true;
    if (step.effect.status == NcBlockEffect::Interpreted
        && (words.has('A') || words.has('B') || words.has('C')))
        usesRotary = true;
    // The first program end counts; later ones don't move it.
    if (step.effect.programEnd && endBlock < 0)
        endBlock = block;
    // Filled in from the state after the block, so an F or S written beside the move already
    // applies. Inverse time also needs the finished move's travel.
    for (qsizetype k = first; k < moves.size(); ++k) {
        moves[k].tool = step.state.tool;
        moves[k].feed = feedPerMinute(step.state, moves[k]);
    }
    for (const QString &w : std::as_const(stepWarnings))
        warnings.append({block, w});
    modal = step.state;
    // Counted in the caller's list: a caller that clears it between blocks gets 0 here.
    step.effect.firstMove = qint32(first);
    step.effect.moveCount = qint32(moves.size() - first);
    return step.effect;
}

QByteArray ncWorkOffsetName(qint16 code)
{
    // 540 gives G54, and 591 gives G59.1.
    return "G" + QByteArray::number(code / 10)
            + (code % 10 ? "." + QByteArray::number(code % 10) : QByteArray());
}

QByteArray ncCompensationName(const NcBlockEffect &e)
{
    // The D is left off for G40 and for a zero offset.
    return "G" + QByteArray::number(e.compensation)
            + (e.compensation != 40 && e.compensationOffset
                       ? " D" + QByteArray::number(e.compensationOffset)
                       : QByteArray());
}

QByteArray ncLengthOffsetName(const NcBlockEffect &e)
{
    return e.lengthOffset == 0   ? QByteArray("G49")
            : e.lengthOffset < 0 ? QByteArray("G43")
                                 : "G43 H" + QByteArray::number(e.lengthOffset);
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
    // Sized ahead, so effects and blocks share one index.
    m.effects.resize(m.blocks.size());
    NcMotionReader reader(text);
    for (qint32 b = 0; b < m.blocks.size(); ++b) {
        m.effects[b] = reader.read(b, m.blockText(b), m.moves, m.warnings);
        // Blocks after the program end have status NotRun and are not listed for it.
        if (m.effects[b].status == NcBlockEffect::NotInterpreted || m.effects[b].partly)
            m.notInterpreted.append(b);
    }
    m.tools = reader.tools;
    m.units = reader.units();
    m.usesRotary = reader.usesRotary;
    m.unitsConverted = reader.unitsConverted;
    m.unitsWritten = reader.unitsWritten();
    m.endBlock = reader.endBlock;
    return m;
}
