/*
 * Checks the conversion between Windows-1252 bytes and UTF-8, and the UTF-8 scan that tells valid,
 * broken and merely unfinished text apart. The UTF-8 rules are tested with tables of short byte
 * strings, the code page mostly by sending all 256 byte values through in order. The results are
 * held against the way back, the system's own codec and a stored file. No test leaves state for
 * another, so they can run alone or in any order.
 */
#include "systemwindows1252.h"
#include "textencoding.h"

#include <QtTest>

// Qt Test pairs a slot with its table by name: the one ending in _data runs first, and the test
// then runs once for each row. Renaming one without the other breaks the pair.
class TestTextEncoding : public QObject
{
    Q_OBJECT

private slots:
    void utf8Validity_data();
    void utf8Validity();
    void utf8ScanOfBytesWithMoreToCome_data();
    void utf8ScanOfBytesWithMoreToCome();
    void everyWindows1252ByteRoundTrips();
    void windows1252AgreesWithTheSystemCodec();
    void windows1252GivesTheSameTextOnEverySystem();
    void charactersWindows1252LacksAreRefused_data();
    void charactersWindows1252LacksAreRefused();
    void firstCharacterWindows1252Lacks_data();
    void firstCharacterWindows1252Lacks();
};

void TestTextEncoding::utf8Validity_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");

    QTest::newRow("ASCII") << QByteArray("G01 X1.5 EOB\r\n") << true;
    QTest::newRow("two, three and four bytes")
            << QByteArray("\xC3\x98 \xE2\x82\xAC \xF0\x9F\x94\xA7") << true;
    QTest::newRow("long ASCII run then a lone byte") << QByteArray(40, 'A') + "\xD8" << false;
    // C0 AF would decode to 2F, the slash, which has to be written as one byte; E0 80 AF in the
    // next row spells the same character in three.
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << false;
    QTest::newRow("overlong three-byte") << QByteArray("\xE0\x80\xAF") << false;
    // These bytes would decode to U+D800, half of a UTF-16 pair and not a character.
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << false;
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false;
    QTest::newRow("truncated at the end") << QByteArray("ab\xE2\x82") << false;
    QTest::newRow("continuation without lead") << QByteArray("\x80") << false;
}

void TestTextEncoding::utf8Validity()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QCOMPARE(TextCodec::isValidUtf8(bytes), valid);
}

// A file read in pieces: a piece may end inside a character, which is then neither valid nor
// invalid yet.
void TestTextEncoding::utf8ScanOfBytesWithMoreToCome_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("validLength");
    QTest::addColumn<bool>("invalid");
    QTest::addColumn<bool>("nonAscii");

    QTest::newRow("all ASCII") << QByteArray("N10 EOB") << 7 << false << false;
    QTest::newRow("whole characters") << QByteArray("(\xC3\x98)") << 4 << false << true;
    // validLength stops before the unfinished character, and nonAscii speaks only for that valid
    // part: here it is just X, so the lead byte C3 does not count.
    QTest::newRow("cut after a lead byte") << QByteArray("X\xC3") << 1 << false << false;
    QTest::newRow("cut inside four bytes") << QByteArray("X\xF0\x9F\x94") << 1 << false << false;
    QTest::newRow("a byte that never starts a character")
            << QByteArray("X\xFF") << 1 << true << false;
    // Z can't continue the second C3, so more bytes would not help. The first two bytes are a
    // whole character, hence length 2 and nonAscii true.
    QTest::newRow("a lead byte without its continuation")
            << QByteArray("\xC3\x98\xC3Z") << 2 << true << true;
}

void TestTextEncoding::utf8ScanOfBytesWithMoreToCome()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, validLength);
    QFETCH(bool, invalid);
    QFETCH(bool, nonAscii);

    const TextCodec::Utf8Scan scan = TextCodec::scanUtf8(bytes, false);
    QCOMPARE(scan.validLength, validLength);
    QCOMPARE(scan.invalid, invalid);
    QCOMPARE(scan.nonAscii, nonAscii);
    // With nothing more to come, whatever is not valid is invalid.
    const TextCodec::Utf8Scan complete = TextCodec::scanUtf8(bytes, true);
    // The last argument changes the verdict, not the length: X C3 keeps length 1, but 1 < 2 now
    // makes it invalid.
    QCOMPARE(complete.validLength, validLength);
    QCOMPARE(complete.invalid, validLength < bytes.size());
}

void TestTextEncoding::everyWindows1252ByteRoundTrips()
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QByteArray utf8 = TextCodec::windows1252ToUtf8(all);
    QVERIFY(TextCodec::isValidUtf8(utf8));
    // Each byte must give exactly one UTF-16 unit, including the five values to which Windows-1252
    // assigns no character.
    QCOMPARE(QString::fromUtf8(utf8).size(), 256);
    QByteArray back;
    QVERIFY(TextCodec::utf8ToWindows1252(utf8, back));
    QCOMPARE(back, all);
}

void TestTextEncoding::windows1252AgreesWithTheSystemCodec()
{
    // A null answer for a plain letter ends the test here, before the loop would blame a single
    // byte.
    QVERIFY(!systemWindows1252("A").isNull());
    for (int b = 0; b < 256; ++b) {
        const QByteArray byte(1, char(b));
        const QString ours = QString::fromUtf8(TextCodec::windows1252ToUtf8(byte));
        const QString system = systemWindows1252(byte);
        if (ours != system)
            QFAIL(qPrintable(QStringLiteral("byte 0x%1: ours U+%2, system U+%3")
                                     .arg(b, 2, 16, QLatin1Char('0'))
                                     .arg(ours.at(0).unicode(), 4, 16, QLatin1Char('0'))
                                     .arg(system.isEmpty() ? 0 : system.at(0).unicode(), 4, 16,
                                          QLatin1Char('0'))));
    }
}

// Every byte's character, as UTF-8, in a file written once: the Linux and the Windows build
// must both read a Windows-1252 file to these very bytes, and write them back to the file's.
void TestTextEncoding::windows1252GivesTheSameTextOnEverySystem()
{
    QFile expected(qEnvironmentVariable("VELKOR_FIXTURES") + "/windows-1252-as-utf8.txt");
    // Opened without QIODevice::Text, since the 256 characters include CR and LF, which must
    // arrive untranslated.
    QVERIFY2(expected.open(QIODevice::ReadOnly), qPrintable(expected.fileName()));
    const QByteArray utf8 = expected.readAll();
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    QCOMPARE(TextCodec::windows1252ToUtf8(all), utf8);
    QByteArray back;
    QVERIFY(TextCodec::utf8ToWindows1252(utf8, back));
    QCOMPARE(back, all);
}

void TestTextEncoding::charactersWindows1252LacksAreRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("Greek omega") << QStringLiteral("(R \u03A9)");
    // One character beyond U+FFFF: a surrogate pair in the QString, four bytes after toUtf8().
    QTest::newRow("outside the BMP") << QStringLiteral("(\U0001F527)");
}

void TestTextEncoding::charactersWindows1252LacksAreRefused()
{
    QFETCH(QString, text);
    QByteArray out;
    QVERIFY(!TextCodec::utf8ToWindows1252(text.toUtf8(), out));
}

void TestTextEncoding::firstCharacterWindows1252Lacks_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<qsizetype>("offset");
    QTest::addColumn<quint32>("character");
    QTest::newRow("every character fits")
            << QByteArray("G01 (\xC3\x98 \xE2\x82\xAC \xC5\xA0)") << qsizetype(-1) << 0u;
    // Offsets count bytes, not characters: 1 for the bracket and 3 for the euro sign put the omega
    // at 4.
    QTest::newRow("the first of two, after others that fit")
            << QByteArray("(\xE2\x82\xAC\xCE\xA9\xCE\xB1)") << qsizetype(4) << 0x03A9u;
    QTest::newRow("outside the BMP")
            << QByteArray("AB\xF0\x9F\x94\xA7") << qsizetype(2) << 0x1F527u;
    // Byte 80 stands for the euro sign in Windows-1252, so U+0080 has no byte of its own.
    QTest::newRow("a C1 control Windows-1252 gives another character")
            << QByteArray("A\xC2\x80") << qsizetype(1) << 0x0080u;
    QTest::newRow("a byte that is not UTF-8") << QByteArray("AB\xFF") << qsizetype(2) << 0xFFFDu;
    // The offset is that of the sequence's lead byte, 3, and malformed input is reported as
    // U+FFFD.
    QTest::newRow("a sequence cut off at the end")
            << QByteArray("ABC\xE2\x82") << qsizetype(3) << 0xFFFDu;
}

void TestTextEncoding::firstCharacterWindows1252Lacks()
{
    QFETCH(QByteArray, utf8);
    QFETCH(qsizetype, offset);
    QFETCH(quint32, character);
    const TextCodec::Unencodable found = TextCodec::firstNotInWindows1252(utf8);
    QCOMPARE(found.offset, offset);
    if (offset >= 0)
        QCOMPARE(quint32(found.character), character);
    QByteArray out;
    // Both functions must agree: the conversion succeeds exactly when no offending character is
    // found.
    QCOMPARE(TextCodec::utf8ToWindows1252(utf8, out), offset < 0);
}

QTEST_GUILESS_MAIN(TestTextEncoding)
#include "tst_textencoding.moc"
