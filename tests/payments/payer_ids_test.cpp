/*
 * Tests the payer-id encodings against worked values and round trips. An id becomes an eight-digit
 * Luhn number, a 24-digit postal cheque field or an IDS bank deposit code, and the decoders and
 * statement-line recognisers turn these back into the id. The CSV helpers that read a bank export
 * are tested too; a ScriptedDialogs object collects the messages IMPORTCSVRECORD shows, so the
 * file test needs no user. A seeded random test then feeds arbitrary text to the recognisers to
 * check that their answers keep their shape.
 */
#include "core/scripted_dialogs.h"
#include "documents/payer_ids.h"
#include "support/qt_print.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ktv::payments;

TEST(PayerIds, WorkedValues)
{
    // The Luhn number is "1", the id padded to six digits, then a check digit. For 4711, take the
    // digits of 1004711 from the right and double every other one, starting with the last: they
    // sum to 2+1+5+4+0+0+2 = 14, so the check digit is 6.
    EXPECT_EQ(SUBID2LUHN("4711"), QStringLiteral("10047116"));
    EXPECT_EQ(SUBID2LUHN("12345"), QStringLiteral("10123453"));
    EXPECT_EQ(SUBID2LUHN("204615"), QStringLiteral("12046157"));
    // "1204615" gives the same number as "204615" because only the last six digits count.
    EXPECT_EQ(SUBID2LUHN("1204615"), QStringLiteral("12046157")); // only the last six digits
    // The postal cheque form is the Luhn number with sixteen zeros in front, 24 digits in all.
    EXPECT_EQ(LUHN2POSTAICSEKK(SUBID2LUHN("4711")), QString(16, '0') + "10047116");
    EXPECT_EQ(ENCODEBANKDEPOSITID("4711"), QStringLiteral("IDS9004711"));
    // Spaces around the id are trimmed before encoding, and the digit after IDS changes with the
    // id (9 for 4711, 5 for 98).
    EXPECT_EQ(ENCODEBANKDEPOSITID(" 98 "), QStringLiteral("IDS5000098"));
    EXPECT_EQ(DECODEBANKDEPOSITID("IDS9004711"), QStringLiteral("4711"));
    // Once the last digit changes, it no longer agrees with the digit after IDS, so decoding
    // answers "error" rather than a wrong id.
    EXPECT_EQ(DECODEBANKDEPOSITID("IDS9004712"), QStringLiteral("error"));
    // An all-zero code decodes to an empty string, not to "error".
    EXPECT_EQ(DECODEBANKDEPOSITID("IDS0000000"), QString());
    EXPECT_EQ(DECODEBANKDEPOSITID("ids9004711"), QStringLiteral("error"));
    EXPECT_EQ(DECODEBANKDEPOSITID("IDS90047a1"), QStringLiteral("error"));
    EXPECT_EQ(LUHN(""), QStringLiteral("0"));
    EXPECT_TRUE(CHECKLUHN("10047116"));
    EXPECT_FALSE(CHECKLUHN("10047117"));
    EXPECT_FALSE(CHECKLUHN(""));
    // GETNUMFROMLUHN replaces the last digit with the right check digit, whatever that digit was.
    EXPECT_EQ(GETNUMFROMLUHN("10047110"), QStringLiteral("10047116"));
    EXPECT_EQ(GETIDFROMLUHN("10047116"), QStringLiteral("4711"));
    EXPECT_EQ(GETIDFROMPOSTCHEQUE(QString(16, '0') + "10047116"), QStringLiteral("4711"));
    // The number in this text has a wrong check digit, so no id is found.
    EXPECT_EQ(GETIDFROMPOSTCHEQUE("befizető 10047117"), QStringLiteral("NotFound"));
    // Ids of 100000 and above do not begin with "10" and are not found.
    EXPECT_EQ(GETIDFROMPOSTCHEQUE(SUBID2LUHN("204615")), QStringLiteral("NotFound"));
    // Every id survives its own round trip.
    for (int id : {1, 98, 4711, 99999, 100000, 204615, 999999}) {
        // The set covers a one-digit id, the largest five-digit id and both ends of the six-digit
        // range, where the Luhn number stops starting with "10".
        const QString s = QString::number(id);
        EXPECT_EQ(DECODEBANKDEPOSITID(ENCODEBANKDEPOSITID(s)), s);
        EXPECT_TRUE(CHECKLUHN(SUBID2LUHN(s)));
        EXPECT_EQ(GETIDFROMLUHN(SUBID2LUHN(s)), s);
        EXPECT_TRUE(CHECKLUHN(LUHN2POSTAICSEKK(SUBID2LUHN(s))));
    }
}

TEST(PayerIds, StatementLineRecognisers)
{
    // Each case gives the expected answer of GETIDSFROMCSVRECORD (IDS codes) and of
    // GETIDFROMCSVRECORD (ID plus digits) for one statement line.
    struct Case {
        const char *line, *ids, *id;
    } cases[] = {
        {"befizetes IDS9004711 havi", "4711", ""},
        {"IDS 9004711", "4711", ""},
        {"IDS-900-4711", "error", ""}, // only six digits within the eight characters after IDS
        {"ids9004711", "error", ""},
        {"IDS90047115", "error", ""},
        {"Dij ID004711", "error", "4711"},
        {"id004711 jan", "error", "4711"},
        {"ID: 004711", "error", ""},
        {"ID0047112", "error", ""},
        {"XID123456", "error", "123456"},
        {"ID1234567", "error", "123456"},
        {"IDA IDB ID004711", "error", "4711"},
        {"IDX ID004711 IDY", "error", ""},
        {"ID000000", "error", ""},
        {"", "error", ""},
        {"IDS", "error", ""},
    };
    // The table shows that an ID code is matched in either case and after any character, and that
    // a trailing "IDY" without digits hides the earlier ID004711 while leading "IDA IDB" do not.
    for (const Case &c : cases) {
        const QString line = QString::fromUtf8(c.line);
        EXPECT_EQ(GETIDSFROMCSVRECORD(line), QString::fromUtf8(c.ids)) << c.line;
        EXPECT_EQ(GETIDFROMCSVRECORD(line), QString::fromUtf8(c.id)) << c.line;
    }
    EXPECT_EQ(idFromStatementLine("Dij ID004711"), QStringLiteral("4711"));
    // When a line holds both forms, the IDS code wins over the ID code.
    EXPECT_EQ(idFromStatementLine("IDS9004711 ID001234"), QStringLiteral("4711"));
}

TEST(PayerIds, CsvFieldsAndLastLine)
{
    // Fields are split on ";" by default, empty fields are kept and each field is trimmed, so " a;
    // " gives "a" and "".
    EXPECT_EQ(EXTRACTCSVRECORD("a;;b"), (QStringList{"a", "", "b"}));
    EXPECT_EQ(EXTRACTCSVRECORD(""), (QStringList{""}));
    EXPECT_EQ(EXTRACTCSVRECORD(" a; "), (QStringList{"a", ""}));
    // With "," as the separator, the quoted field keeps its quote marks.
    EXPECT_EQ(EXTRACTCSVRECORD("\"x;y\",z", ","), (QStringList{"\"x;y\"", "z"}));

    // Only the last CRLF-terminated line is returned, so the trailing "fel" is dropped. Single
    // quotes in it become "#" while double quotes stay.
    EXPECT_EQ(lastCsvLine("fej\"'\r\nsor \"1\"\r\nutolso 'x'\r\nfel"), QStringLiteral("utolso #x#"));
    // The literal is split after \x1a because "\x1ac" would be read as a single hex escape. Text
    // from 0x1A on is ignored, and "rest" has no line end, so the answer is the first line.
    EXPECT_EQ(lastCsvLine("a\"b\nrest\x1a" "c\n"), QStringLiteral("a\"b")); // 0x1A ends the file
    EXPECT_EQ(lastCsvLine("nincs sorvég"), QString());

    QTemporaryDir dir;
    ktv::ScriptedDialogs d;
    // A missing file gives an empty result and one open-error message naming the full path.
    EXPECT_EQ(IMPORTCSVRECORD(d, dir.filePath("nincs.csv")), QString());
    EXPECT_EQ(d.messages().value(0), "(1) FILE NYITÁSI HIBA! File: " + dir.filePath("nincs.csv"));
    QFile f(dir.filePath("urlap.csv"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Only the last line is read, so the header is skipped and the Windows-1250 bytes must come
    // back decoded.
    f.write("fej\r\n\xe1rv\xedzt\xfbr\xf5;1\r\n"); // Windows-1250
    f.close();
    EXPECT_EQ(IMPORTCSVRECORD(d, f.fileName()), QStringLiteral("árvíztűrő;1"));
    // The wait message names only the file, not its folder.
    EXPECT_TRUE(d.sawText("TÜRELEM! Adatok legyujtése: urlap.csv"));
}

TEST(PayerIds, RecognisersNeverFailOnArbitraryInput)
{
    // Random statement text: the recognisers answer only ids of six digits at most, "" or
    // "error", and an answer is always consistent with its own encoding.
    QRandomGenerator rng(12345);
    const QString alphabet = QStringLiteral("IDSids0123456789 -:;/áőűx");
    // The fixed seed makes every run feed the same 20000 lines, so a failure can be replayed.
    for (int i = 0; i < 20000; ++i) {
        QString line;
        const int len = int(rng.bounded(30));
        // Every third line draws any code point from 1 to 0x2FFF instead of the alphabet, which is
        // weighted toward the letters and digits the recognisers look for.
        for (int k = 0; k < len; ++k)
            line += (i % 3 == 0) ? QChar(ushort(rng.bounded(1, 0x3000)))
                                 : alphabet[int(rng.bounded(alphabet.size()))];
        const QString ids = GETIDSFROMCSVRECORD(line);
        if (ids != QLatin1String("error") && !ids.isEmpty()) {
            ASSERT_LE(ids.size(), 6);
            // ENCODEBANKDEPOSITID(ids).mid(0, 4) is "IDS" plus the digit that follows it for that
            // id.
            ASSERT_TRUE(line.contains(ENCODEBANKDEPOSITID(ids).mid(0, 4)));
        }
        const QString id = GETIDFROMCSVRECORD(line);
        ASSERT_LE(id.size(), 6);
        for (QChar c : id)
            ASSERT_TRUE(c.isDigit());
        // These two calls are made only to show they return on any input; their answers are not
        // checked.
        GETIDFROMPOSTCHEQUE(line);
        EXTRACTCSVRECORD(line);
    }
}
