// Statement files of every channel, written from the record layouts, go through the whole
// road: listed, imported, identified, posted as payments and archived; importing them again
// changes nothing.
#include "bank_fixture.h"

#include "payments/bank_channels.h"
#include "payments/bank_lines.h"

#include <QRegularExpression>

#include <QDirIterator>

using namespace ktv;
using namespace ktv::test;
using payments::BankWorkList;

namespace {

// Prefixes a payer id with 16 zeros to fill the cheque's payer field. For example, "10123453"
// becomes sixteen zeros followed by 10123453.
QString chequeField(const QString &payerId) {
    return QString(16, '0') + payerId;
}

// One file of every channel (the OTP statement also once in the Bank folder).
void writeEveryChannel(BankFixture &f) {
    const QDate d(2024, 3, 15);
    // Builds one statement item line. debit marks an outgoing item, and the payer name defaults to
    // an ordinary payer.
    auto stm = [](const QString &id, qint64 ft, const QString &text, bool debit = false,
                  const QString &payer = QStringLiteral("Minta Fizető")) {
        StmItem i;
        i.txId = id;
        i.forints = ft;
        i.remittance = text;
        i.debit = debit;
        i.payerName = payer;
        return stmItemLine(i);
    };
    // The Kerla file holds one case per outcome: the IDS form and the ID form of an id (both
    // identified), a text with no id (unknown), a debit (status payment, amount -800) and a credit
    // from the payer KAMATJOVAIRAS (status etc).
    ASSERT_TRUE(f.write("Bank/a_kerla.stm",
                        {stmHeaderLine("Kerlai kirendeltseg kivonat", d),
                         stm("KER000000000001", 5000, "befizetes IDS9004711 havi"),
                         stm("KER000000000002", 1200, "Dij ID000098"),
                         stm("KER000000000003", 900, "nincs azonosito"),
                         stm("KER000000000004", 800, "atutalas", true),
                         stm("KER000000000005", 15, "jovairas", false, "KAMATJOVAIRAS")}));
    // An OTP statement placed in the Bank folder is still listed under the OTP channel.
    ASSERT_TRUE(f.write("Bank/c_otp.stm", {stmHeaderLine("OTP 11731180 kivonat", d),
                                           stm("OTPB00000000001", 4100, "IDS5000098")}));
    // This item has filler 50 and the id written with a space ("IDS 9004711"). The working list
    // still matches it to subscriber 4711.
    StmItem fill;
    fill.txId = "OTP000000000001";
    fill.forints = 3000;
    fill.filler = 50;
    fill.remittance = "IDS 9004711";
    ASSERT_TRUE(f.write("OTP/EXPORT/b.STM", {stmHeaderLine("OTP Bank 11731180", QDate(2024, 3, 16)),
                                             stmItemLine(fill)}));
    // The payer id 10123453 in the cheque's padded field resolves to subscriber 12345.
    ChequeItem c;
    c.payerField = chequeField("10123453");
    c.forints = 2500;
    c.uniqueId = "POST000000000001";
    ASSERT_TRUE(
        f.write("OTP/EXPORT/d.CHQ", {chequeHeaderLine(QDate(2024, 3, 20)), chequeItemLine(c)}));
    // The three direct-debit answers: 00 is accepted and posted, 50 is rejected with a coverage
    // error, and NO comes with no answer date. The trailer gives the count, 3.
    UgiroItem ok{1, 6000, QDate(2024, 3, 10), "00", QDate(2024, 3, 12), 4711};
    UgiroItem broke{2, 4000, QDate(2024, 3, 10), "50", QDate(2024, 3, 12), 98};
    UgiroItem none{3, 3500, QDate(2024, 3, 10), "NO", QDate(), 4711};
    ASSERT_TRUE(
        f.write("Ugiro/e.142", {ugiroHeaderLine(QDate(2024, 3, 12)), ugiroItemLine(ok),
                                ugiroItemLine(broke), ugiroItemLine(none), ugiroTrailerLine(3)}));
    // An accepted direct debit in the OTP folder, which is listed as UGIRO OTP.
    UgiroItem otp{7, 7000, QDate(2024, 3, 10), "00", QDate(2024, 3, 13), 12345};
    ASSERT_TRUE(f.write("OTP/EXPORT/f.FIN", {ugiroHeaderLine(QDate(2024, 3, 13)),
                                             ugiroItemLine(otp), ugiroTrailerLine(1)}));
}

struct Payment {
    qint64 sub;
    QString date, ft, megj, tipus, biz;
};

} // namespace

TEST(BankImport, EveryChannelIsListedImportedMatchedPostedAndArchived) {
    BankFixture f;
    writeEveryChannel(f);

    // Each listed file has a name, a channel and a date. The channel and date are checked here per
    // file, and for d.CHQ the date is the one written in its header.
    const QList<payments::BankFile> files = payments::FILLFILELISTGRID(f.ctx);
    QStringList listed;
    for (const payments::BankFile &b : files)
        listed << b.name + "|" + b.channel + "|" + b.date;
    EXPECT_EQ(listed,
              QStringList({"a_kerla.stm|KERLAI TKSZ|2024.03.15.", "c_otp.stm|OTP|2024.03.15.",
                           "d.CHQ|SÁRGA CSEKK|2024.03.20.", "e.142|UGIRO KERLA|2024.03.12.",
                           "b.STM|OTP|2024.03.16.", "f.FIN|UGIRO OTP|2024.03.13."}));

    // 12 rows are inserted: 5 Kerla, 1 OTP from the Bank folder, 1 OTP from the export folder, 1
    // cheque, 3 UGIRO KERLA and 1 UGIRO OTP.
    const payments::ImportRun run = payments::importBankFiles(f.ctx, files);
    EXPECT_EQ(run.files, 6);
    EXPECT_EQ(run.failed, 0);
    EXPECT_EQ(run.inserted, 12);
    // Every file left its folder for the archive of its channel.
    for (const char *gone : {"Bank/a_kerla.stm", "Bank/c_otp.stm", "OTP/EXPORT/b.STM",
                             "OTP/EXPORT/d.CHQ", "Ugiro/e.142", "OTP/EXPORT/f.FIN"})
        EXPECT_FALSE(QFile::exists(f.path(gone))) << gone;
    // The archived name is an 8-digit date, a 6-digit time, the channel's folder name and the
    // original file name. The check reads that name back from a stored row.
    const QString kerlaArchive = f.scalar("SELECT filename FROM bank_deposits WHERE bank_id = 2 "
                                          "LIMIT 1");
    EXPECT_TRUE(
        QRegularExpression("^\\d{8}_\\d{6}_kerla_a_kerla\\.stm$").match(kerlaArchive).hasMatch())
        << kerlaArchive.toStdString();
    EXPECT_TRUE(QFile::exists(f.path("Bank/kesz/kerla/" + kerlaArchive)));
    // A cheque row keeps its unique id as stm_record_id under bank_id 14.
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM bank_deposits WHERE stm_record_id = "
                      "'POST000000000001' AND bank_id = 14"),
              1);
    // Direct-debit rows (bank_id 11 and 13) have no stm_record_id: 3 from e.142 and 1 from f.FIN,
    // 4 in all.
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM bank_deposits WHERE bank_id IN (11, 13) AND "
                      "stm_record_id IS NULL"),
              4);
    // Every row's hash equals the MD5 of its raw line.
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM bank_deposits WHERE hash = MD5(csvrecord)"), 12);

    // The working list is loaded with the picked date 2024.04.02.
    BankWorkList list = f.load();
    ASSERT_EQ(list.rows.size(), 12);
    struct Expect {
        const char *part;
        const char *subId, *amount, *date, *status;
    };
    const Expect expected[] = {
        {"IDS9004711 havi", "4711", "5000", "2024.03.15.", "identified"},
        {"Dij ID000098", "98", "1200", "2024.03.15.", "identified"},
        {"nincs azonosito", "????", "900", "2024.03.15.", "unknown"},
        {"atutalas", "----", "-800", "2024.03.15.", "payment"},
        {"KAMATJOVAIRAS", "----", "15", "2024.03.15.", "etc"},
        {"IDS5000098", "98", "4100", "2024.03.15.", "identified"},
        {"IDS 9004711", "4711", "3000", "2024.03.15.", "identified"},
        {"POST000000000001", "12345", "2500", "2024.03.18", "identified"},
        {"02000001", "4711", "6000", "2024.03.12.", "ugiro"},
        {"02000002", "98", "0", "2024.03.12.", "ugerror-50"},
        {"02000003", "4711", "0", "2024.04.02.", "ugerror-NO"},
        {"02000007", "12345", "7000", "2024.03.13.", "ugiro"},
    };
    for (const Expect &e : expected) {
        const payments::DepositRow *r = BankFixture::row(list, e.part);
        ASSERT_NE(r, nullptr) << e.part;
        EXPECT_EQ(r->subId, e.subId) << e.part;
        EXPECT_EQ(r->amount, e.amount) << e.part;
        EXPECT_EQ(r->date, e.date) << e.part;
        EXPECT_EQ(r->status, e.status) << e.part;
    }
    // The identified row's subscriber text is built from the name and the full address. Empty
    // address parts still leave their separators, as in "(. kerület)".
    EXPECT_EQ(BankFixture::row(list, "IDS9004711 havi")->subText,
              "Kovács Anna: Pécs, Fő utca 12. /B, 2. 3/ (. kerület) ");
    EXPECT_EQ(BankFixture::row(list, "nincs azonosito")->subText, payments::kUnknownMark);
    // A direct-debit row shows a shorter text: name, city, street and house number.
    EXPECT_EQ(BankFixture::row(list, "02000001")->subText, "Kovács Anna Pécs Fő utca 12");
    EXPECT_EQ(BankFixture::row(list, "02000002")->subText,
              "Nagy Béla Pécs Fő utca 14 [HIBA: 50 Fedezethiány]");

    // 7 rows are posted: 5 identified statement and cheque items and 2 accepted direct debits. The
    // unknown row is neither posted nor stored here.
    const payments::SaveResult saved = payments::postWorkList(f.ctx, list);
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();
    EXPECT_EQ(saved.posted, 7);
    EXPECT_EQ(saved.alreadyPaid, 0);
    EXPECT_EQ(saved.stored, 4); // payment, etc and the two rejections

    // Payment numbers come from the BizSzam counter, which starts at 500, so the 7 payments get
    // 501 to 507. Rows are compared in id order.
    Result pays = SQL(f.ctx, "SELECT sub_id, datum, ft, megj, tipus, biz, db, storno FROM invoices "
                             "WHERE jel = 'B' ORDER BY id");
    QStringList got;
    for (int i = 1; i <= pays.rowCount(); ++i) {
        const Row p = pays.row(i);
        got << QStringList{p.str("sub_id"), p.str("datum"), p.str("ft"), p.str("megj"),
                           p.str("tipus"),  p.str("biz"),   p.str("db"), p.value("storno").text()}
                   .join("|");
    }
    EXPECT_EQ(got, QStringList({"4711|2024.03.15|5000|KERLAI TKSZ|KERLAI|501|1| ",
                                "98|2024.03.15|1200|KERLAI TKSZ|KERLAI|502|1| ",
                                "98|2024.03.15|4100|OTP|OTP|503|1| ",
                                "12345|2024.03.18|2500|SÁRGA CSEKK|SCSEKK|504|1| ",
                                "4711|2024.03.12|6000|UGIRO KERLA|UGIRO|505|1| ",
                                "4711|2024.03.15|3000|OTP|OTP|506|1| ",
                                "12345|2024.03.13|7000|UGIRO OTP|UGROTP|507|1| "}));
    // The counter ends at the last number used.
    EXPECT_EQ(f.scalar("SELECT Ertek FROM rendszer WHERE Azonositonev = 'BizSzam'"), "507");
    // The subscribers' debt states follow their new balances.
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM subs WHERE ft_status <> F_ft_status(F_egyenleg(id))"),
              0);
    // Subscriber 4711 received 5000, 6000 and 3000 with no invoices, so its state is overpaid.
    EXPECT_EQ(f.scalar("SELECT ft_status FROM subs WHERE id = 4711"), "tulfizet");

    // The deposit rows name their payments; identified rows were posted by "auto".
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM bank_deposits d JOIN invoices i ON i.id = "
                      "d.invoice_id AND i.biz = d.biz AND i.sub_id = d.sub_id WHERE d.status IN "
                      "('identified', 'ugiro') AND d.invoice_insert_date = CURDATE()"),
              7);
    EXPECT_EQ(
        f.scalar("SELECT creator FROM bank_deposits WHERE csvrecord LIKE '%IDS9004711 havi%'"),
        "auto");
    // Direct-debit rows carry the session user set by the fixture, not auto.
    EXPECT_EQ(f.scalar("SELECT creator FROM bank_deposits WHERE csvrecord LIKE '02000001%'"),
              "kovacs");
    // The debit keeps its negative amount and gets no invoice.
    EXPECT_EQ(f.scalar("SELECT CONCAT(status, '|', amount, '|', IFNULL(invoice_id, 0)) FROM "
                       "bank_deposits WHERE csvrecord LIKE '%atutalas%'"),
              "payment|-800.00|0");
    EXPECT_EQ(f.scalar("SELECT status FROM bank_deposits WHERE csvrecord LIKE '%KAMATJOVAIRAS%'"),
              "etc");
    // The unknown row is still stored as new after saving.
    EXPECT_EQ(f.scalar("SELECT status FROM bank_deposits WHERE csvrecord LIKE '%nincs azonosito%'"),
              "new");
    // The NO rejection takes the picked date as its deposit date and stores amount 0. Its comment
    // is the subscriber text followed by the bracketed error.
    EXPECT_EQ(f.scalar("SELECT CONCAT(status, '|', deposit_date, '|', amount, '|', sub_id, '|', "
                       "comment) FROM bank_deposits WHERE csvrecord LIKE '02000003%'"),
              "ugerror-NO|2024-04-02|0.00|4711|Kovács Anna Pécs Fő utca 12 [HIBA: NO Banktól nem "
              "érkezett válasz (Dátum: helyi feldolgozás dátum)]");
    // Each rejection writes one system event. The 50 event is dated with the file's answer date
    // 2024.03.12, and the NO event with the picked date.
    Result events = SQL(f.ctx, "SELECT sub_id, msg, `user`, modul, DATE(`date`) AS d FROM "
                               "system_events ORDER BY id");
    ASSERT_EQ(events.rowCount(), 2);
    EXPECT_EQ(events.row(1).str("sub_id"), "98");
    EXPECT_EQ(events.row(1).str("msg"), "UGIRO HIBA: 50 Fedezethiány");
    EXPECT_EQ(events.row(1).str("d"), "2024.03.12");
    EXPECT_EQ(events.row(2).str("msg"),
              "UGIRO HIBA: NO Banktól nem érkezett válasz (Dátum: helyi feldolgozás dátum)");
    EXPECT_EQ(events.row(2).str("d"), "2024.04.02");
    EXPECT_EQ(events.row(2).str("user"), "kovacs");

    // Only the unidentified item waits; saving again changes nothing.
    list = f.load();
    // After posting, only the unknown row is left in the working list.
    ASSERT_EQ(list.rows.size(), 1);
    EXPECT_EQ(list.rows.at(0).status, "unknown");
    // Saving the list again posts nothing, stores nothing and counts nothing as already paid.
    const payments::SaveResult again = payments::postWorkList(f.ctx, list);
    EXPECT_EQ(again.posted + again.stored + again.alreadyPaid, 0);
}

TEST(BankImport, ImportingAFileAgainStoresNothingAlsoWhereALineRepeatsInIt) {
    BankFixture f;
    StmItem a;
    a.txId = "OTP000000000009";
    a.forints = 1000;
    a.remittance = "IDS9004711";
    StmItem b = a;
    b.txId = "OTP000000000010";
    b.forints = 2000;
    // Line a appears twice in one OTP file, with b between the two copies.
    const QStringList lines{stmHeaderLine("OTP 11731180", QDate(2024, 3, 1)), stmItemLine(a),
                            stmItemLine(b), stmItemLine(a)};
    ASSERT_TRUE(f.write("OTP/EXPORT/x.STM", lines));
    // All 3 item lines are inserted, including the second copy of a.
    payments::ImportRun first = f.importAll();
    EXPECT_EQ(first.inserted, 3);
    // The repeat within an OTP file is stored, marked as already paid.
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM bank_deposits WHERE status = 'already_payed'"), 1);
    // Records the log length, so that only lines written by the second import are checked below.
    const QStringList before = f.errorLog();

    ASSERT_TRUE(f.write("OTP/EXPORT/x.STM", lines));
    // The same file, read again: 3 lines, none of them new.
    payments::ImportRun second = f.importAll();
    EXPECT_EQ(second.files, 1);
    EXPECT_EQ(second.lines, 3);
    EXPECT_EQ(second.inserted, 0);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM bank_deposits"), 3);
    // Every line of the second import is logged as imported before, and the file is archived
    // again under a name of its own.
    const QStringList log = f.errorLog().mid(before.size());
    // Each repeated line gets one log entry naming the new archive file, the channel, the row id
    // and the 32-hex hash.
    ASSERT_EQ(log.size(), 3);
    for (const QString &l : log)
        EXPECT_TRUE(QRegularExpression("^\\d{4}\\.\\d\\d\\.\\d\\d \\d\\d:\\d\\d:\\d\\d: "
                                       "duplikáció: \\d{8}_\\d{6}_otp_x\\.STM - OTP - #ID: \\d+ "
                                       "- HASH: [0-9a-f]{32} CSV: 12")
                        .match(l)
                        .hasMatch())
            << l.toStdString();
    EXPECT_FALSE(QFile::exists(f.path("OTP/EXPORT/x.STM")));
    // Each import leaves its own copy in the OTP archive, 2 in all.
    EXPECT_EQ(QDir(f.path("Bank/kesz/otp")).entryList(QDir::Files).size(), 2);
}

TEST(BankImport, RepeatsAndRefusedLinesByChannel) {
    BankFixture f;
    StmItem k;
    k.txId = "KER000000000077";
    k.forints = 700;
    k.remittance = "ID004711";
    StmItem sameId = k;
    // Same transaction id with a different amount, so the line text differs but the id repeats.
    sameId.forints = 701; // another line with a transaction id imported before
    ASSERT_TRUE(
        f.write("Bank/k.stm", {stmHeaderLine("Kerlai kirendeltseg", QDate(2024, 3, 1)),
                               stmItemLine(k), stmItemLine(k), stmItemLine(sameId), "12 short"}));
    ChequeItem c;
    c.payerField = chequeField("10047116");
    c.forints = 1500;
    c.uniqueId = "POST000000000077";
    ASSERT_TRUE(f.write("OTP/EXPORT/c.CHQ", {chequeHeaderLine(QDate(2024, 3, 20)),
                                             chequeItemLine(c), chequeItemLine(c)}));
    UgiroItem u{5, 900, QDate(2024, 3, 10), "00", QDate(2024, 3, 12), 4711};
    ASSERT_TRUE(f.write("Ugiro/u.142", {ugiroHeaderLine(QDate(2024, 3, 12)), ugiroItemLine(u),
                                        ugiroItemLine(u), ugiroTrailerLine(2)}));
    f.importAll();
    // Only the first Kerla line is kept. The exact repeat and the same-id line are both refused,
    // and the log shows 2 entries for that id.
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM bank_deposits WHERE bank_id = 2"), 1);
    // The cheque repeats its unique id, so one copy is refused.
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM bank_deposits WHERE bank_id = 14"), 1);
    // The repeated direct-debit line has no record id to refuse it by, so it is stored with status
    // already_payed.
    EXPECT_EQ(f.scalar("SELECT GROUP_CONCAT(status ORDER BY id) FROM bank_deposits WHERE "
                       "bank_id = 11"),
              "new,already_payed");
    const QStringList log = f.errorLog();
    EXPECT_EQ(log.filter("dupla stm_record_id: KER000000000077 - Filename: ").size(), 2);
    EXPECT_EQ(log.filter("dupla stm_record_id: POST000000000077 - Filename: ").size(), 1);
    // The short line is logged once as empty.
    EXPECT_EQ(log.filter(" empty: ").size(), 1);

    // The repeated direct-debit item stays "already_payed"; the first one is posted.
    BankWorkList list = f.load();
    QStringList statuses;
    for (const payments::DepositRow &r : list.rows)
        statuses << r.status;
    EXPECT_TRUE(statuses.contains("already_payed"));
    EXPECT_TRUE(statuses.contains("ugiro"));
}

TEST(BankImport, LineRulesOfTheFiles) {
    // LF ends a line, CR is dropped, 0x1A ends the file and a last line without LF is no line;
    // blocks smaller than a line must not change any of it.
    BankFixture f;
    StmItem a;
    a.txId = "OTP000000000031";
    a.forints = 310;
    StmItem b = a;
    b.txId = "OTP000000000032";
    StmItem c = a;
    c.txId = "OTP000000000033";
    // The raw file holds a header line, a ending in CRLF, a blank CRLF line, b ending in LF, then
    // 0x1A followed by c.
    QByteArray raw = "OTP 11731180 header\n" + stmItemLine(a).toLatin1() + "\r\n\r\n" +
                     stmItemLine(b).toLatin1() + "\n\x1A" + stmItemLine(c).toLatin1() + "\n";
    QDir().mkpath(f.path("OTP/EXPORT"));
    QFile out(f.path("OTP/EXPORT") + "/r.STM");
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(raw);
    out.close();
    payments::BankFile file{"r.STM", f.path("OTP/EXPORT"), "OTP", {}};
    payments::ImportOptions opt;
    // One line per block makes the import cross a block boundary after every line.
    opt.blockLines = 1;
    payments::BankLineReader probe(f.path("OTP/EXPORT") + "/r.STM", 7);
    ASSERT_TRUE(probe.open());
    QString line;
    QStringList lines;
    while (probe.next(line))
        lines << line;
    // The reader returns 4 lines: the header, a, the blank line and b. Line c, which comes after
    // 0x1A, is not returned.
    EXPECT_EQ(lines.size(), 4);
    EXPECT_FALSE(lines.join("").contains('\r'));
    // Only a and b are inserted; the header and the blank line give no row.
    EXPECT_EQ(payments::IMPORTCSVTOTABLE(f.ctx, file, opt).inserted, 2);

    // The item is written as a tail with no final LF, so it is no line and nothing is inserted.
    ASSERT_TRUE(f.write("OTP/EXPORT/t.STM", {"OTP 11731180"}, stmItemLine(c).toLatin1()));
    file.name = "t.STM";
    EXPECT_EQ(payments::IMPORTCSVTOTABLE(f.ctx, file).inserted, 0);
}

TEST(BankImport, AChequeFileWithAShortFirstLineIsFlaggedAndNotImported) {
    BankFixture f;
    ChequeItem c;
    c.payerField = chequeField("10047116");
    c.forints = 100;
    c.uniqueId = "POST000000000126";
    // The header is written 126 characters long, one short of the 127 the listing checks for.
    ASSERT_TRUE(f.write("OTP/EXPORT/s.CHQ",
                        {chequeHeaderLine(QDate(2024, 3, 20), 126), chequeItemLine(c)}));
    const QList<payments::BankFile> files = payments::FILLFILELISTGRID(f.ctx);
    ASSERT_EQ(files.size(), 1);
    // The listing flags the file in its name instead of leaving it out.
    EXPECT_EQ(files.at(0).name, "s.CHQ #HIBA (Első sor nem 127 chr hosszú)");
    const payments::ImportRun run = payments::importBankFiles(f.ctx, files);
    // Importing the flagged file fails and shows the file-open error. Nothing is stored, and the
    // file stays where it was.
    EXPECT_EQ(run.failed, 1);
    EXPECT_TRUE(f.env.dialogs.messages().contains("FILE NYITÁSI HIBA!"));
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM bank_deposits"), 0);
    EXPECT_TRUE(QFile::exists(f.path("OTP/EXPORT/s.CHQ")));
}

TEST(BankImport, AnImportBrokenOffMidFileLeavesNothingAndTheNextTakesItWhole) {
    BankFixture f;
    QStringList lines{stmHeaderLine("Kerlai kirendeltseg", QDate(2024, 3, 1))};
    for (int i = 1; i <= 30; ++i) {
        StmItem s;
        s.txId = QString("KER%1").arg(i, 12, 10, QChar('0'));
        s.forints = 100 + i;
        s.remittance = "IDS9004711";
        lines << stmItemLine(s);
    }
    ASSERT_TRUE(f.write("Bank/crash.stm", lines));
    const QList<payments::BankFile> files = payments::FILLFILELISTGRID(f.ctx);
    payments::ImportOptions opt;
    // Blocks of 10 lines, sent in insert statements of 4 rows each.
    opt.blockLines = 10;
    opt.insertRows = 4;
    // After the first block the program dies: its connection goes and it never comes back.
    const QString thread = f.scalar("SELECT CONNECTION_ID()");
    opt.afterBlock = [&](int done) {
        EXPECT_EQ(f.count("SELECT COUNT(*) FROM bank_deposits"), 10); // sent, not committed
        f.env.db.exec("KILL CONNECTION " + thread);
        // After the first block, 10 lines are done and the callback returns false.
        return done < 10;
    };
    const payments::FileImport broken = payments::IMPORTCSVTOTABLE(f.ctx, files.at(0), opt);
    // The import reports failure, does not archive the file and leaves it in place.
    EXPECT_EQ(broken.status, payments::ImportStatus::Failed);
    EXPECT_FALSE(broken.archived);
    EXPECT_TRUE(QFile::exists(f.path("Bank/crash.stm")));

    // A new session finds the file waiting and nothing of it stored.
    ASSERT_TRUE(SQL_CONNECT(f.ctx));
    SQL_DATABASE_CONNECT(f.ctx);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM bank_deposits"), 0);
    const payments::ImportRun again = f.importAll();
    // The second import stores all 30 lines and archives the file.
    EXPECT_EQ(again.inserted, 30);
    EXPECT_FALSE(QFile::exists(f.path("Bank/crash.stm")));
}
