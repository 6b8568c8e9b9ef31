#pragma once

#include "ncmodal.h"

#include <QHash>

// Reads a program's blocks in order, keeping the modal state and the tools between them. The
// whole model (ncMotion) is made with it, and so are the figures of programs too large to
// hold as a model: a caller may keep only what it needs of each block, and a saved state lets
// it read a stretch again.
class NcMotionReader : public NcToolTable
{
public:
    explicit NcMotionReader(QByteArrayView text);
    // A reader for a stretch of a text read before, given the first reader's isLathe() rather
    // than looking through the whole text for an M6 again.
    static NcMotionReader again(bool lathe)
    {
        NcMotionReader reader;
        reader.lathe = lathe;
        return reader;
    }

    // The effect of the next block (block is its index), its moves appended to moves and its
    // warnings to warnings. The effect's firstMove counts from moves' size before the call.
    NcBlockEffect read(qint32 block, QByteArrayView blockText, QList<NcMove> &moves,
                       QList<NcMotionWarning> &warnings);

    const NcModalState &state() const { return modal; }
    void restore(const NcModalState &state) { modal = state; }

    qint32 toolIndex(QByteArrayView written, qint32 block) override;
    // Starts from tools read before, for reading a stretch of the program again.
    void knowTools(const QList<NcTool> &known);

    QList<NcTool> tools;
    NcUnits units() const { return modal.programUnits; }
    bool unitsWritten() const { return written; }
    qint32 endBlock = -1; // the block of the M2 or M30 that ends the program
    bool usesRotary = false;
    bool unitsConverted = false;
    // No M6 is written in the text: its T words change the tool themselves.
    bool isLathe() const { return lathe; }

private:
    NcMotionReader() = default;
    NcModalState modal;
    bool lathe = false;
    bool written = false;
    QHash<qint64, qint32> toolByNumber;
    QList<QString> stepWarnings;
};

// What a reader must know of a program before its first block: whether it writes an M6 (M06,
// m6) anywhere outside comments (otherwise its T words change the tool themselves, as on a
// lathe), and the first G20 or G21 it writes, whose unit its figures are given in.
struct NcProgramFacts
{
    bool writesToolChange = false;
    bool unitsWritten = false;
    NcUnits firstUnits = NcUnits::Millimetre;
};
NcProgramFacts ncProgramFacts(QByteArrayView text);

// Reads the blocks of text with reader, handing each one's effect and moves to
// builder.add(line, effect, moves, count) and each warning to builder.warn(line, text): how the
// summary and the toolpath take a program that is never held as a whole model.
template<typename Builder>
void ncReadBlocksInto(QByteArrayView text, const QList<NcBlock> &blocks, NcMotionReader &reader,
                      Builder &builder)
{
    QList<NcMove> moves;
    QList<NcMotionWarning> warnings;
    for (qint32 b = 0; b < blocks.size(); ++b) {
        moves.clear();
        warnings.clear();
        const NcBlock &block = blocks[b];
        const NcBlockEffect effect
                = reader.read(b, text.sliced(block.start, block.length), moves, warnings);
        builder.add(block.line, effect, moves.constData(), moves.size());
        for (const NcMotionWarning &w : std::as_const(warnings))
            builder.warn(block.line, w.text);
    }
}
