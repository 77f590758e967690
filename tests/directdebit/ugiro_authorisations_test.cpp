// The direct-debit authorisation files and the record detail window's explanation of the
// imported lines.
#include "core/sql.h"
#include "directdebit/stm_details.h"
#include "directdebit/ugiro_authorisations.h"
#include "directdebit/ugiro_banks.h"
#include "support/bank_statement_writer.h"
#include "support/test_schema.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace ktv;
using namespace ktv::test;

namespace {

// Each test builds its own fixture on a fresh environment: the schema is loaded, the user is set,
// and three subscribers are added. Subscriber 4711 pays by cheque and has no account. Subscribers
// 98 and 12345 already pay through bank 10.
struct AuthFixture {
    TestEnv env{QStringLiteral("fki")};
    Context &ctx = *env.ctx;
    AuthFixture() {
        loadSchema(env);
        env.setUser(QStringLiteral("kovacs"));
        env.db.exec("INSERT INTO subs (id, name, bankszla, fizmod, bank_id) VALUES "
                    "(4711, 'Kovács Anna', '', 'Csekk', 0),"
                    "(98, 'Nagy Béla', '11773016-22222222', 'BANK', 10),"
                    "(12345, 'Szabó Éva', '11773016-33333333', 'BANK', 10)");
    }
    // Returns the first column of the first row as text. Rows and columns are addressed from 1
    // here.
    QString scalar(const QString &sql) { return SQL(ctx, sql).row(1).value(1).toString(); }
    // Packs payment mode, account, bank, limit and the two dates into one "|"-joined string, with
    // "-" for a null date, so a single comparison checks every column an authorisation can touch.
    QString sub(qint64 id) {
        return scalar(QString("SELECT CONCAT_WS('|', fizmod, IFNULL(bankszla, ''), bank_id, "
                              "ugiro_limit, IFNULL(ugiro_start_date, '-'), "
                              "IFNULL(ugiro_end_date, '-')) FROM subs WHERE id = %1")
                          .arg(id));
    }
};

} // namespace

// Two .FKI files wait in OTP/EXPORT. One run must read both in order, update subscribers, log
// events, archive the files and report errors.
TEST(UgiroAuthorisations, NewChangedAndCancelledAuthorisations) {
    AuthFixture f;
    // A new authorisation for the cheque payer 4711, with limit "0000050000". The operation is
    // left at its default, which the first event reports as "U".
    AuthItem u;
    u.subId = 4711;
    u.account = "11773016-44444444";
    u.limit = "0000050000";
    u.end = "20251231";
    // A copy of u for subscriber 98 with a signing date of all zeros and limit "0001000000". Its
    // event reads "Limit= 999999", "TITKOS LIMIT!" and "Felhat.dátum: -".
    AuthItem secret = u;
    secret.subId = 98;
    secret.account = "11773016-22222222";
    secret.limit = "0001000000";
    secret.signedOn = "00000000";
    // A "T" whose account differs from the one stored for 12345. The record stays unchanged but
    // still gets an event, the third row.
    AuthItem otherAccount;
    otherAccount.operation = "T";
    otherAccount.subId = 12345;
    otherAccount.account = "11773016-99999999";
    // A "T" for 98 on its stored account, in the later file b. It turns 98 to CSEKK with limit
    // 0.00 and no end date, after the "U" in file a had set it.
    AuthItem cancel;
    cancel.operation = "T";
    cancel.subId = 98;
    cancel.account = "11773016-22222222";
    // Subscriber 777 is not in subs, so this item counts as an error and is written to
    // UGIRO_ERROR.log.
    AuthItem missing = u;
    missing.subId = 777;
    // Fixed run time; the archive names start with its yyyyMMddhhmmss, 20240305101112.
    const QDateTime at(QDate(2024, 3, 5), QTime(10, 11, 12));
    // The "02 nem olvasando" line is not counted anywhere. The short "03 kevés" line carries no
    // subscriber id and is the second error.
    ASSERT_TRUE(writeBankFile(f.ctx.path("OTP/EXPORT/a.FKI"),
                              {"01 FELHATALMAZASOK", authItemLine(u), authItemLine(secret),
                               authItemLine(missing), "02 nem olvasando", "03 kevés"}));
    ASSERT_TRUE(writeBankFile(f.ctx.path("OTP/EXPORT/b.FKI"),
                              {"01", authItemLine(otherAccount), authItemLine(cancel)}));

    // The deposit window caller keeps each archived file's own name and announces waiting
    // authorisations first.
    const directdebit::AuthorisationRun run =
        directdebit::UGIROUGYFELNEW(f.ctx, directdebit::AuthorisationFrom::DepositWindow, at);
    // Five item lines reach the reader. Four name a known subscriber and so are processed; 777 and
    // the short line make the two errors.
    EXPECT_EQ(run.files, 2);
    EXPECT_EQ(run.applied, 2);
    EXPECT_EQ(run.errors, 2); // subscriber 777 and the short "03" line (no subscriber id)
    EXPECT_EQ(run.processed, 4);
    // The bank id written to authorised subscribers comes from ugiroAuthorisationBankId, here 10.
    const QString bank = QString::number(directdebit::ugiroAuthorisationBankId());
    EXPECT_EQ(bank, "10");
    // The limit text "0000050000" is stored as the number 50000.00.
    EXPECT_EQ(f.sub(4711), "BANK|11773016-44444444|10|50000.00|2024-03-01|2025-12-31");
    // The later "T" of the same account cancels; a "T" of another account changes nothing.
    EXPECT_EQ(f.sub(98), "CSEKK|11773016-22222222|10|0.00|2024-03-01|-");
    EXPECT_EQ(f.sub(12345), "BANK|11773016-33333333|10|0.00|-|-");

    // One event per processed item, in file order, under module "ugirougyfel". Subscriber 777 has
    // none.
    Result ev = SQL(f.ctx, "SELECT sub_id, modul, msg FROM system_events ORDER BY id");
    ASSERT_EQ(ev.rowCount(), 4);
    EXPECT_EQ(ev.row(1).str("modul"), "ugirougyfel");
    EXPECT_EQ(ev.row(1).str("msg"),
              "UGIRO-FKI: Bankszámla átírva erre: 11773016-44444444; Művelet: U; Limit= "
              "0000050000 Ft.; ; Kezd.: 2024-03-01; Vég: 2025-12-31; Felhat.dátum: 2024-02-15;");
    EXPECT_EQ(ev.row(2).str("msg"),
              "UGIRO-FKI: Bankszámla átírva erre: 11773016-22222222; Művelet: U; Limit= 999999 "
              "Ft.; TITKOS LIMIT!; Kezd.: 2024-03-01; Vég: 2025-12-31; Felhat.dátum: -;");
    EXPECT_EQ(ev.row(3).str("sub_id"), "12345");
    EXPECT_EQ(ev.row(3).str("msg"), "UGIRO-FKI: Művelet: T; Limit= 0 Ft.; NINCS LIMIT!; Kezd.: "
                                    "2024-03-01; Vég: ; Felhat.dátum:2024-02-15;");

    // Both files are moved, so none is left to read on the next run.
    const QString archive = f.ctx.path("Bank/kesz/ugiro_otp_felh");
    EXPECT_TRUE(QFile::exists(archive + "/20240305101112_a.FKI"));
    EXPECT_TRUE(QFile::exists(archive + "/20240305101112_b.FKI"));
    // The log names the missing id zero-padded to six digits and the file's archived path.
    QFile err(f.ctx.path("UGIRO_ERROR.log"));
    ASSERT_TRUE(err.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(err.readAll())
                    .contains("Missing sub_id: #000777 - (Renewed) File: " + archive +
                              "/20240305101112_a.FKI"));
    // Because of the errors, the final message opens with "HIBA! HIBA! HIBA!" and ends with the
    // record and file counts.
    EXPECT_TRUE(f.env.dialogs.messages().contains("Vannak banki felhatalmazások!"));
    EXPECT_TRUE(f.env.dialogs.messages().last().startsWith("HIBA! HIBA! HIBA!\n"));
    EXPECT_TRUE(f.env.dialogs.messages().last().endsWith("\n2 rekord. Fileok száma: 2"));

    // Run again from the register window: nothing waits any more.
    f.env.dialogs.clear();
    // The folder is now empty: the run returns with none set and shows only the "nothing to
    // upload" message.
    EXPECT_TRUE(
        directdebit::UGIROUGYFELNEW(f.ctx, directdebit::AuthorisationFrom::RegisterWindow).none);
    EXPECT_EQ(f.env.dialogs.messages(), QStringList{"Nincs feltöltendő adat"});
}

// From the register window, the archived copy is named with the time prefix, the base name and
// "_felh.kesz". There is no announcement, and UGIRO.log is not written.
TEST(UgiroAuthorisations, RegisterWindowArchivesUnderItsOwnName) {
    AuthFixture f;
    AuthItem u;
    u.subId = 4711;
    u.account = "11773016-44444444";
    ASSERT_TRUE(writeBankFile(f.ctx.path("OTP/EXPORT/c.FKI"), {"01", authItemLine(u)}));
    const directdebit::AuthorisationRun run =
        directdebit::UGIROUGYFELNEW(f.ctx, directdebit::AuthorisationFrom::RegisterWindow,
                                    QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
    EXPECT_EQ(run.processed, 1);
    EXPECT_TRUE(
        QFile::exists(f.ctx.path("Bank/kesz/ugiro_otp_felh") + "/20240102030405_c_felh.kesz"));
    EXPECT_FALSE(f.env.dialogs.messages().contains("Vannak banki felhatalmazások!"));
    EXPECT_EQ(f.env.dialogs.messages().last(),
              "UGIRO felhatalmazások feldolgozása KÉSZ! Feldolgozott tételek száma: 1 rekord. "
              "Fileok száma: 1");
    EXPECT_FALSE(QFile::exists(f.ctx.path("UGIRO.log")));
}

// GRIDFILL_STMDETAILS takes a record kind code and the raw line: 2 reads an STM record, 11 a UGIRO
// record, 14 a postal cheque. Code 7 yields an empty kind and no fields.
TEST(StmDetails, FieldsByKindOfRecord) {
    StmItem s;
    s.txId = "KER000000000001";
    s.debit = true;
    s.forints = 12345;
    s.filler = 67;
    s.remittance = "IDS9004711";
    directdebit::StmDetails d = directdebit::GRIDFILL_STMDETAILS(2, stmItemLine(s));
    EXPECT_EQ(d.kind, "STM rekord");
    // Returns the field of that name, or a default StmField whose empty name marks it as absent.
    auto find = [](const directdebit::StmDetails &x, const QString &name) {
        for (const directdebit::StmField &f : x.fields)
            if (f.name == name) return f;
        return directdebit::StmField{};
    };
    // A debit amount is explained with a minus sign, so 12345 reads "-12345 Ft".
    EXPECT_EQ(find(d, "A megbízás összege").explanation, "-12345 Ft");
    EXPECT_EQ(find(d, "Közlemény 1").value.trimmed(), "IDS9004711");
    EXPECT_EQ(find(d, "A jóváírás végső összege").explanation,
              "12345 Ft - 2 tizedes, tizedesvessző nélkül");
    EXPECT_TRUE(find(d, "Közlemény 2").name.isEmpty()); // blank fields are left out
    EXPECT_TRUE(find(d, "Jogcímkód").name.isEmpty());

    UgiroItem rejected{1, 2500, QDate(2024, 3, 1), "50", QDate(2024, 3, 4), 4711};
    d = directdebit::GRIDFILL_STMDETAILS(11, ugiroItemLine(rejected));
    EXPECT_EQ(d.kind, "UGIRO rekord");
    // A field the UGIRO layout defines but this record leaves blank is omitted.
    EXPECT_TRUE(find(d, "Ügyfélszámla terhelési dátuma").name.isEmpty());
    EXPECT_EQ(find(d, "Összeg").explanation,
              "2500 Ft - Megegyezik az eredeti tétel T213 mezőjének értékével");
    // The subscriber id appears as "ID" plus six zero-padded digits.
    EXPECT_EQ(find(d, "Ügyfélazonosító").value.trimmed(), "ID004711");

    ChequeItem c;
    c.payerField = QString(16, '0') + "10047116";
    c.forints = 900;
    c.uniqueId = "POST000000000001";
    d = directdebit::GRIDFILL_STMDETAILS(14, chequeItemLine(c));
    EXPECT_EQ(d.kind, "Postai sárgacsekk rekord");
    EXPECT_EQ(find(d, "Befizető azonosító").explanation, "Jobbra ütköztetve: ID004711");
    EXPECT_EQ(find(d, "Befizetett összeg").explanation, "900 Ft");
    // The cheque record yields 15 named fields.
    EXPECT_EQ(d.fields.size(), 15);

    // A cheque line read as kind 7 gives nothing: the kind code, not the line's content, picks the
    // layout.
    d = directdebit::GRIDFILL_STMDETAILS(7, chequeItemLine(c));
    EXPECT_TRUE(d.kind.isEmpty());
    EXPECT_TRUE(d.fields.isEmpty());
}
