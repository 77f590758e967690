// The collection file as the bank's software reads it: written through UGIROKI and read back
// by positions.
#include "directdebit/ugiro_collection.h"
#include "directdebit/ugiro_records.h"
#include "ugiro_fixture.h"
#include "ugiro_reader.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace ktv;
using namespace ktv::directdebit;
using ktv::test::UgiroLine;

namespace {

// The last day of a month, so header dates that run one day ahead cross into May.
const QDate kToday(2017, 4, 30);
const QDate kDue(2017, 5, 10);

// Parses the written file with the independent reader. It records a failure on any line end other
// than CR LF, but still returns the lines.
QList<UgiroLine> readBack(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    bool ok = false;
    const auto lines = test::readUgiroFile(f.readAll(), &ok);
    EXPECT_TRUE(ok) << "every line must end with CR LF";
    return lines;
}

// Finds bank id in the ugiroBanks list and reports its kind, which ugiroBankKind derives from the
// bank's index in that list. When the id is missing it records a failure and returns a default
// bank.
UgiroBank bankOf(Context &ctx, qint64 id, UgiroKind *kind)
{
    const auto banks = ugiroBanks(ctx);
    EXPECT_TRUE(banks.has_value());
    for (int i = 0; i < banks->size(); ++i)
        if ((*banks)[i].id == id) {
            *kind = ugiroBankKind(ctx, *banks, i);
            return (*banks)[i];
        }
    ADD_FAILURE() << "no bank " << id;
    return {};
}

// Info/Napisorsz holds the serial the next file will carry.
QString iniSerial(Context &ctx) { return ctx.ini()->value("Info/Napisorsz").toString(); }

} // namespace

TEST(UgiroFile, OtpFileCollectsTheArrearsOfTheBanksSubscribers)
{
    test::UgiroFixture f;
    UgiroKind kind;
    const UgiroBank otp = bankOf(f.ctx, 6, &kind);
    ASSERT_EQ(kind, UgiroKind::Otp);
    // An empty folder argument writes into OTP/IMPORT, with a name made of "KU", year and month,
    // and ".OTP".
    const UgiroFileResult r = UGIROKI(f.ctx, otp, kind, kDue, QString(), kToday);
    ASSERT_TRUE(r.written) << f.env.dialogs.messages().join('|').toStdString();
    EXPECT_EQ(QFileInfo(r.file).fileName(), QStringLiteral("KU201704.OTP"));
    EXPECT_EQ(QFileInfo(r.file).absolutePath(), QDir(f.env.dir.path()).filePath("OTP/IMPORT"));

    const QList<UgiroLine> lines = readBack(r.file);
    // One header, four items and one trailer.
    ASSERT_EQ(lines.size(), 6);
    const UgiroLine &h = lines[0];
    EXPECT_EQ(h.length(), kUgiroHeaderLength);
    EXPECT_EQ(h.at(10, 13), QStringLiteral("A11731180").leftJustified(13));
    EXPECT_EQ(h.at(23, 8), QStringLiteral("20170430"));
    // The setting starts absent. This file carries 0001 and the setting becomes "02".
    EXPECT_EQ(h.at(31, 4), QStringLiteral("0001")); // first file: the serial starts at 1
    // Header position 59 holds the day after the file date: 20170430 gives 20170501.
    EXPECT_EQ(h.at(35, 24), QStringLiteral("117311802001234500000000"));
    EXPECT_EQ(h.at(59, 8), QStringLiteral("20170501"));
    EXPECT_EQ(h.at(70, 35).trimmed(), QStringLiteral("Mecsekháti Kábeltelevízió Kft."));

    // Name order; nobody at zero or above, of another bank, suspended, paying by cheque or
    // without an account; -0.4 rounds to nothing, -0.5 to one forint, -1234.6 to 1235.
    struct Expect {
        const char *id, *name;
        qint64 amount;
    };
    // The 36-character name of 13 is cut to its first 35 characters.
    const Expect items[] = {{"ID000013", "Abcdefghij Klmnopqrs Tuvwxyzab Cdef", 100},
                            {"ID000018", "Fél Forint", 1},
                            {"ID004711", "Kovács Anna", 1235},
                            {"ID000012", "Nagy Béla", 2000}};
    for (int i = 0; i < 4; ++i) {
        const UgiroLine &l = lines[i + 1];
        SCOPED_TRACE(items[i].id);
        EXPECT_EQ(l.length(), kUgiroItemLength);
        EXPECT_EQ(l.at(1, 2), QStringLiteral("02"));
        // Item serials count from 1 in file order.
        EXPECT_EQ(l.at(3, 6).toInt(), i + 1);
        EXPECT_EQ(l.at(9, 8), QStringLiteral("20170510"));
        EXPECT_EQ(l.at(17, 10).toLongLong(), items[i].amount);
        EXPECT_EQ(l.at(17, 10).size(), 10);
        EXPECT_EQ(l.at(51, 24), QLatin1String(items[i].id) + QString(16, QLatin1Char(' ')));
        EXPECT_EQ(l.at(75, 35).trimmed(), QString::fromUtf8(items[i].name));
        // The name is written twice, at 75 and at 145.
        EXPECT_EQ(l.at(145, 35), l.at(75, 35));
    }
    EXPECT_EQ(lines[3].at(27, 24), QStringLiteral("117730161111111100000000"));
    // The address is street and house number, without the town.
    EXPECT_EQ(lines[4].at(110, 35).trimmed(), QStringLiteral("Fő utca 3/A"));

    const UgiroLine &t = lines[5];
    EXPECT_EQ(t.length(), kUgiroTrailerLength);
    // "03" is followed by the six-digit item count. The 16-digit sum is 100 + 1 + 1235 + 2000 =
    // 3336.
    EXPECT_EQ(t.at(1, 8), QStringLiteral("03000004"));
    EXPECT_EQ(t.at(9, 16), QStringLiteral("0000000000003336"));
    EXPECT_EQ(r.count, 4);
    EXPECT_EQ(r.total, 3336);
    // The summary groups thousands with a space and shows the path with native separators.
    EXPECT_EQ(f.env.dialogs.messages().value(0),
              QStringLiteral("4 számla:") + QString(6, QLatin1Char(' ')) +
                  QStringLiteral("3 336 Ft\n") + QDir::toNativeSeparators(r.file));
    EXPECT_EQ(iniSerial(f.ctx), QStringLiteral("02"));
}

TEST(UgiroFile, SecondRunReplacesTheFileAndTheSerialWraps)
{
    test::UgiroFixture f;
    UgiroKind kind;
    const UgiroBank otp = bankOf(f.ctx, 6, &kind);
    // The 99th file of the cycle carries 00.
    f.ctx.ini()->setValue("Info/Napisorsz", "99");
    const UgiroFileResult first = UGIROKI(f.ctx, otp, kind, kDue, QString(), kToday);
    ASSERT_TRUE(first.written);
    EXPECT_EQ(readBack(first.file).value(0).at(31, 4), QStringLiteral("0000"));
    EXPECT_EQ(iniSerial(f.ctx), QStringLiteral("01"));

    // Kovács Anna pays; the second file of the day replaces the first, whole.
    f.env.db.exec(QStringLiteral("INSERT INTO invoices (sub_id, jel, storno, db, ft, biz, datum) "
                                 "VALUES (4711,'B',' ',1,1234.6,'10','2017.04.30')"));
    const UgiroFileResult second = UGIROKI(f.ctx, otp, kind, kDue, QString(), kToday);
    ASSERT_TRUE(second.written);
    EXPECT_EQ(second.file, first.file);
    const auto lines = readBack(second.file);
    EXPECT_EQ(lines.value(0).at(31, 4), QStringLiteral("0001"));
    EXPECT_EQ(lines.size(), 5);
    EXPECT_EQ(lines.last().at(1, 8), QStringLiteral("03000003"));
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(QDir(QFileInfo(second.file).absolutePath()).entryList(QDir::Files),
              QStringList{QStringLiteral("KU201704.OTP")});
}

TEST(UgiroFile, DueDateMustBeLaterThanToday)
{
    test::UgiroFixture f;
    UgiroKind kind;
    const UgiroBank otp = bankOf(f.ctx, 6, &kind);
    // Today and yesterday are both refused, with only the due date message.
    for (const QDate &due : {kToday, kToday.addDays(-1)}) {
        f.env.dialogs.clear();
        const UgiroFileResult r = UGIROKI(f.ctx, otp, kind, due, QString(), kToday);
        EXPECT_FALSE(r.written);
        EXPECT_EQ(f.env.dialogs.messages(), QStringList{ugiroDueDateText()});
    }
    // Nothing written, and the serial is not used up.
    EXPECT_FALSE(QFileInfo::exists(f.ctx.path("OTP/IMPORT/KU201704.OTP")));
    // A refused run leaves Info/Napisorsz absent, so the serial is not consumed.
    EXPECT_FALSE(f.ctx.ini()->contains("Info/Napisorsz"));
    // The next day is accepted (the five-working-day note is not enforced).
    EXPECT_TRUE(UGIROKI(f.ctx, otp, kind, kToday.addDays(1), QString(), kToday).written);
}

// Bank 1 is the Tksz bank. An explicit folder with a trailing slash is used as given.
TEST(UgiroFile, SavingsCooperativeFileAndNobodyInArrears)
{
    test::UgiroFixture f;
    UgiroKind kind;
    const UgiroBank kerla = bankOf(f.ctx, 1, &kind);
    ASSERT_EQ(kind, UgiroKind::Tksz);
    const QString out = f.env.dir.filePath("sajat/mappa/");
    const UgiroFileResult r = UGIROKI(f.ctx, kerla, kind, kDue, out, kToday);
    ASSERT_TRUE(r.written);
    // The Tksz name depends on the bank account and the date; compare KU000123.031 for 3 April in
    // the records test.
    EXPECT_EQ(r.file, f.env.dir.filePath("sajat/mappa/KU000123.301"));
    auto lines = readBack(r.file);
    ASSERT_EQ(lines.size(), 3);
    // Only 19 belongs to bank 1, with 700 owed.
    EXPECT_EQ(lines[1].at(51, 8), QStringLiteral("ID000019"));
    EXPECT_EQ(lines[1].at(17, 10), QStringLiteral("0000000700"));

    // A bank nobody owes to: header and a trailer with count 0 and sum 0. The default folder
    // is the working folder's Ugiro, whatever the case of its name.
    QDir(f.env.dir.path()).mkdir(QStringLiteral("Ugiro"));
    // Making bank 7 the Tksz bank gives a kind but no debtors, since no subscriber has bank_id 7.
    f.ctx.ini()->setValue("Ugiro/TkszBankId", 7);
    const UgiroBank empty = bankOf(f.ctx, 7, &kind);
    ASSERT_EQ(kind, UgiroKind::Tksz);
    const UgiroFileResult none = UGIROKI(f.ctx, empty, kind, kDue, QString(), kToday);
    ASSERT_TRUE(none.written);
    EXPECT_EQ(QFileInfo(none.file).absolutePath(), f.ctx.path("Ugiro"));
    lines = readBack(none.file);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].at(1, 2), QStringLiteral("01"));
    // An empty trailer is "03" plus 22 zeros: a six-digit count and a 16-digit sum.
    EXPECT_EQ(lines[1].bytes, QByteArray("03") + QByteArray(22, '0'));
}

TEST(UgiroFile, BankKindsFollowTheListWithoutSettings)
{
    test::UgiroFixture f;
    auto ini = f.ctx.ini();
    // With the Ugiro group removed, kinds fall back to list positions. Index 0 is Tksz, index 5 is
    // Otp, and the rest are None.
    ini->remove("Ugiro");
    ini->sync();
    QList<UgiroBank> banks;
    for (int i = 0; i < 7; ++i)
        banks.append({i + 1, QStringLiteral("B%1").arg(i), {}, {}});
    EXPECT_EQ(ugiroBankKind(f.ctx, banks, 0), UgiroKind::Tksz);
    EXPECT_EQ(ugiroBankKind(f.ctx, banks, 5), UgiroKind::Otp);
    EXPECT_EQ(ugiroBankKind(f.ctx, banks, 1), UgiroKind::None);
    EXPECT_EQ(ugiroBankKind(f.ctx, banks, 6), UgiroKind::None);
    EXPECT_EQ(ugiroBankIndex(f.ctx, banks, UgiroKind::Otp), 5);
}

TEST(UgiroFile, SubscribersWithIdsLongerThanSixDigitsAreLeftOutAndNamed)
{
    // "ID" + six digits: 1004711 would come back from the bank as 004711 (Kovács Anna).
    test::UgiroFixture f;
    // Subscriber 1004711 has seven digits and is left out; 999999 fits. The count goes from 4 to 5
    // and the total from 3336 to 3536, adding only the 200.
    f.env.db.exec("INSERT INTO subs (id, name, city_id, street_id, hsz, bank_id, aktiv, fizmod, "
                  "bankszla, nyitoft) VALUES (1004711,'Hosszú Azonosító',1,5,'1',6,'A','BANK',"
                  "'117730169999999900000000',-300),(999999,'Hat Kilences',1,5,'1',6,'A','BANK',"
                  "'117730169999999800000000',-200)");
    UgiroKind kind;
    const UgiroBank otp = bankOf(f.ctx, 6, &kind);
    const UgiroFileResult r = UGIROKI(f.ctx, otp, kind, kDue, QString(), kToday);
    ASSERT_TRUE(r.written);
    EXPECT_EQ(r.count, 5);
    EXPECT_EQ(r.total, 3536);
    QStringList ids;
    for (const UgiroLine &l : readBack(r.file))
        if (l.at(1, 2) == "02")
            ids << l.at(51, 24).trimmed();
    EXPECT_TRUE(ids.contains("ID999999"));
    EXPECT_FALSE(ids.contains("ID1004711"));
    // The first message lists the omitted subscribers as id and name.
    EXPECT_EQ(f.env.dialogs.messages().value(0),
              ugiroIdTooLongText({"1004711 Hosszú Azonosító"}));
}
