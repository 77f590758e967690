// ktv-batch writes the same files as the windows and says in one line what it did.
#include "support/batch_run.h"
#include "ugiro_fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace ktv;

namespace {

using test::BatchRun;

// Runs ktv-batch against the fixture's database and work directory and returns its exit code and
// both output streams.
BatchRun batch(test::UgiroFixture &f, const QStringList &args)
{
    return test::runKtvBatch(f.env.db.name(), f.env.dir.path(), args);
}

} // namespace

TEST(BankFilesBatch, UgiroAndNavExport)
{
    test::UgiroFixture f;
    // One invoice of 2 at 1270 with 27 per cent VAT gives 2540 gross and 2540 / 1.27 = 2000 net,
    // the totals the export reports.
    f.env.db.exec(QStringLiteral(
        "INSERT INTO rendszer (Csoport, Azonositonev, Ertek) VALUES "
        "(1,'CegNev','Mecsekháti Kábeltelevízió Kft.'),(1,'CegAdoSzam','12345678-2-02');"
        "UPDATE streets SET kozterulet_neve='Fő', kozterulet_tipusa='utca';"
        "INSERT INTO invoices (sub_id, jel, storno, biz, datum, sztelj, cikk, db, ft, afa, me, "
        "nev, irsz, varos, hazszam) VALUES "
        "(12,'S',' ','5','2017.03.01','2017.03.01','Kábel TV',2,1270,27,'hó','Nagy Béla',"
        "'7621','Pécs','3')"));
    // The due date lies three days ahead, because a due date of today is refused, as checked
    // below.
    const QString due = QDate::currentDate().addDays(3).toString(QStringLiteral("yyyy.MM.dd"));

    BatchRun r = batch(f, {"ugiro", "--bank-id", "6", "--due-date", due});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The file name is KU plus the current year and month, with the .OTP extension, under
    // OTP/IMPORT.
    const QString otp = f.ctx.path("OTP/IMPORT/KU") +
                        QDate::currentDate().toString(QStringLiteral("yyyyMM")) + ".OTP";
    EXPECT_EQ(r.out, QStringLiteral("ugiro: 4 items, 5876 Ft written to %1\n").arg(otp));
    QFile file(otp);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The company name set in rendszer must appear in the file as the single-byte sequence written
    // here.
    EXPECT_TRUE(file.readAll().contains("Mecsekh\xe1ti K\xe1\x62\x65ltelev\xedzi\xf3 Kft."));

    // Refusals: a bank that takes no file, an unknown bank, a due date of today.
    EXPECT_EQ(batch(f, {"ugiro", "--bank-id", "7", "--due-date", due}).code, 1);
    EXPECT_EQ(batch(f, {"ugiro", "--bank-id", "99", "--due-date", due}).code, 1);
    r = batch(f, {"ugiro", "--bank-id", "6", "--due-date",
                  QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd"))});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("nagyobb kell legyen a napi dátumnál")));
    EXPECT_EQ(batch(f, {"ugiro", "--due-date", due}).code, 2);

    const QString out = f.env.dir.filePath("nav");
    r = batch(f, {"nav-export", "--from", "2017.03.01", "--to", "2017.03.31", "--out", out});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("nav-export: 1 invoices, net 2000.00, gross 2540.00 written "
                                    "to %1\n")
                         .arg(QDir(out).filePath("Szamla.xml")));
    EXPECT_TRUE(r.err.contains(QStringLiteral("nav-export: 100%")));
    // Invoice numbers 9 to 10 select no invoice but still succeed; a reversed range is refused.
    r = batch(f, {"nav-export", "--first", "9", "--last", "10", "--out", out});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("nav-export: 0 invoices")));
    EXPECT_EQ(batch(f, {"nav-export", "--first", "10", "--last", "9"}).code, 1);
    EXPECT_EQ(batch(f, {"nav-export", "--from", "2017.04.01", "--first", "1"}).code, 2);
}
