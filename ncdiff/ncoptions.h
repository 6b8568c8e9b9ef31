#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// How two NC programs are compared: what counts as the same.
struct NcOptions
{
    struct Tolerance
    {
        QByteArray address; // in upper case: "X", "F", or a run of letters
        double tolerance = 0;
        bool operator==(const Tolerance &) const = default;
    };

    bool ignoreCase = true;
    bool ignoreSpaces = false;
    bool ignoreBlockNumbers = false;
    bool ignoreComments = false;
    bool numbersByValue = false;
    bool ignoreWordOrder = false;
    // Compare what the blocks make the machine do (the motion model), not how they are written;
    // the window's choice, which ncCompare itself leaves to its caller.
    bool compareMotion = false;
    QList<Tolerance> tolerances; // sorted by address, one entry an address

    bool operator==(const NcOptions &) const = default;

    // Adds "X,Y,Z=0.001" (addresses and one tolerance), or a bare "0.001", which stands for the
    // axis and arc addresses X Y Z A B C U V W I J K R. A later value for an address replaces an
    // earlier one. False, with *error saying why, for a malformed text; nothing is added then.
    bool addTolerance(const QString &spec, QString *error);
    // Where an address (letter case folded as ASCII) stands in tolerances, or -1 for none.
    qint32 toleranceIndex(QByteArrayView address) const;
    // The tolerances as addTolerance reads them, grouped by value: "X,Y,Z=0.001 F=1".
    QString tolerancesText() const;
    // What is in force, for a report's summary: "ignore case, numbers by value, tolerance
    // X,Y,Z=0.001 F=1"; "case counts" leads when letter case is not ignored.
    QString describe() const;

    static const QByteArrayList axisAddresses;

    // Each choice that is on or off, named as each place that offers or records it names it:
    // the one list of them for the report's words, the JSON, the settings, the dialog and the
    // command line.
    struct Flag
    {
        bool NcOptions::*member;
        const char *name; // the settings' key under "compare/", and the dialog's check box
        const char *json; // in the JSON report's options; null: not there
        const char *words; // as describe() says it when on; null: said otherwise
        const char *caption; // the dialog's check box
        const char *commandLine; // velkor-diff's option; null: the command has its own way
        bool commandLineTurnsOff; // the command's option turns it off ("--case-sensitive")
        const char *commandLineLetter; // its one-letter form ("-w"), or null
        const char *commandLineHelp; // what velkor-diff --help says of it
    };
    static const QList<Flag> &flags();
};
