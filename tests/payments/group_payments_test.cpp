// Group payment entry: the seven statement readers on files written from the bank layouts, the
// posting (booked once, equal real payments both booked, a failed write kept back without a gap
// in the receipt numbers, two workstations at once), the rename after posting, the customer
// search, the printed list and ktv-batch group-payments.
#include "bank_fixture.h"
#include "core/text_conv.h"
#include "ledger/amounts.h"
#include "payments/group_payments.h"
#include "support/batch_run.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStringEncoder>

using namespace ktv;
using namespace ktv::test;
using payments::GroupFormat;

namespace {

// Encodes each line as windows-1250 and ends it with eol. tail is appended raw after the last
// line, which places bytes after a 0x1A.
QByteArray bytes(const QStringList &lines, const QByteArray &eol = "\r\n",
                 const QByteArray &tail = {}) {
    QStringEncoder enc("windows-1250");
    QByteArray out;
    for (const QString &l : lines)
        out += QByteArray(enc.encode(l)) + eol;
    return out + tail;
}

// "date|id|amount|text after ISMERETLEN|suffix" of each parsed row.
QStringList parsed(GroupFormat f, const QByteArray &b) {
    QStringList out;
    // The date 2024-04-30 passed here is the fallback, which shows in rows whose format or answer
    // has no date.
    for (const payments::ParsedGroupRow &r : payments::parseGroupFile(f, b, QDate(2024, 4, 30)))
        out << QStringList{r.date, r.subId, r.amount, r.unknownText, r.suffix}.join('|');
    return out;
}

// Credit item with a fixed payer and value date 2024-03-15. debit turns it into a debit.
StmItem stm(qint64 forints, const QString &remittance, bool debit = false) {
    StmItem s;
    s.txId = "T1";
    s.forints = forints;
    s.remittance = remittance;
    s.payerName = "Őri Árpád";
    s.debit = debit;
    s.valueDate = QDate(2024, 3, 15);
    return s;
}

// Direct-debit item answered on 2024-03-12.
UgiroItem ugiro(qint64 sub, qint64 ft, const QString &answer) {
    UgiroItem u;
    u.subId = sub;
    u.forints = ft;
    u.answer = answer;
    u.answered = QDate(2024, 3, 12);
    return u;
}

// Header line of the CSV layouts. No expected row comes from it.
const QString kHead = "Dátum;Összeg;Számla;Befizető;Közlemény";

struct ParseCase {
    const char *name;
    GroupFormat format;
    QByteArray file;
    QStringList rows;
};

} // namespace

// Kerla takes the first ID in either case and zero-fills the digits among the six characters after
// it: "ID12A45" gives 1245, then 001245. Zero amounts and empty dates are dropped, "1 500,50"
// gives 1500.5, three date layouts end up dotted, and no ID gives "HIBÁS!". Mecsekv drops the
// negative row and takes the last ID.
TEST(GroupPaymentFiles, EachFormatReadsItsLayout) {
    // Borota drops debits and takes the last upper-case ID with six digits, so "id012345" is
    // passed over and "ID12A456" gives "HIBÁS". The fourth item after the 0x1A is not read. In the
    // OtpUgiro case the "870" line gives no row, rejections post 0 with the table text, an
    // unlisted code gives the recording error, and a non-numeric id is faulty but keeps its
    // amount.
    const QList<ParseCase> cases{
        {"kerla: first ID, digits of the six characters after it, skipped rows",
         GroupFormat::Kerla,
         bytes({kHead, bankCsvLine("2024.03.15", "12000", "Kiss Péter", "befizetes ID12A45"),
                bankCsvLine("2024.03.16", "0", "Nulla", "ID004711"),
                bankCsvLine("", "500", "Üres dátum", "ID004711"),
                bankCsvLine("20240317", "1 500,50", "Tóth Ödön", "id004711 majd ID000098"),
                bankCsvLine("2024-03-18", "800", "Név nélkül", "havi dij")}),
         {"2024.03.15|001245|12000|Kiss Péter befizetes ID12A45|",
          "2024.03.17|004711|1500.5|Tóth Ödön id004711 majd ID000098|",
          "2024.03.18|HIBÁS!|800|Név nélkül havi dij|"}},
        {"mecsekv: amount in field 6, last ID of field 9",
         GroupFormat::Mecsekv,
         bytes({kHead, bankCsvLine("2024.03.15", "3000", "Béla", "ID004711 es ID000098", true),
                bankCsvLine("2024.03.15", "-5", "Béla", "ID004711", true)}),
         {"2024.03.15|000098|3000|Béla ID004711 es ID000098|"}},
        {"borota: credits only, last case-sensitive ID with six digits",
         GroupFormat::Borota,
         bytes({stmHeaderLine("Borota", QDate(2024, 3, 15)), borotaItemLine(stm(2500, "ID004711")),
                borotaItemLine(stm(700, "ID004711", true)),
                borotaItemLine(stm(900, "ID000098 id012345")),
                borotaItemLine(stm(1100, "ID12A456"))},
               "\r", "\x1A" + bytes({borotaItemLine(stm(5, "ID004711"))})),
         {"2024.03.15|004711|2500|Őri Árpád ID004711|",
          "2024.03.15|000098|900|Őri Árpád ID000098 id012345|",
          "2024.03.15|HIBÁS|1100|Őri Árpád ID12A456|"}},
        {"otp: 880 lines, 2xx rejections from the table, unlisted code",
         GroupFormat::OtpUgiro,
         bytes({"870 fej", otpResultLine("004711", 4300, "000"),
                otpResultLine("000098", 4300, "208"), otpResultLine("012345", 100, "277"),
                otpResultLine("ABC123", 100, "000")},
               "\r"),
         {"2024.04.30|004711|4300|004711|", "2024.04.30|000098|0|000098|08 Limit túllépés",
          "2024.04.30|012345|0|012345|HIBÁS OTP RÖGZíTÉS", "2024.04.30|HIBÁS|100|ABC123|"}},
        {"tksz ugiro: 02 items, answer codes, date of the answer",
         GroupFormat::TkszUgiro,
         bytes({ugiroHeaderLine(QDate(2024, 3, 12)), ugiroItemLine(ugiro(4711, 6100, "00")),
                ugiroItemLine(ugiro(98, 6100, "50")), ugiroItemLine(ugiro(98, 6100, "NO")),
                ugiroItemLine(ugiro(98, 6100, "77")), ugiroTrailerLine(4)}),
         {"2024.03.12|004711|6100|ID004711|", "2024.03.12|000098|0|ID000098|50 Fedezethiány",
          "2024.04.30|000098|0|ID000098|NO Banktól nem érkezett válasz (Dátum: helyi "
          "feldolgozás dátum)",
          "2024.03.12|000098|0|ID000098|HIBÁS RÖGZíTÉS"}},
        {"ticket: id zero-filled, date characters 2-11",
         GroupFormat::Ticket,
         bytes({"id;datum;osszeg", "4711;\"2024.03.20 10:15\";2000", "x12;\"2024.03.21\";10",
                "98; \"2024.03.22\" ;300"},
               "\n"),
         {"2024.03.20|004711|2000|4711|", "2024.03.21|HIBÁS|10|x12|", "2024.03.22|000098|300|98|"}},
    };
    // TkszUgiro dates rows from the answer, but "NO" takes the fallback date with a note. Ticket
    // zero-fills the id, cuts the time off the quoted date and allows spaces around it.
    for (const ParseCase &c : cases)
        EXPECT_EQ(parsed(c.format, c.file), c.rows) << c.name;
}

TEST(GroupPaymentFiles, LineEndsAndTheEndOfFileByte) {
    const QStringList lines{kHead, bankCsvLine("2024.03.15", "100", "A", "ID004711"),
                            bankCsvLine("2024.03.16", "200", "B", "ID000098")};
    // CRLF, LF and CR each separate the two data rows.
    for (const QByteArray &eol : {QByteArray("\r\n"), QByteArray("\n"), QByteArray("\r")})
        EXPECT_EQ(parsed(GroupFormat::Kerla, bytes(lines, eol)).size(), 2) << eol.toHex().data();
    // No line end after the last line; a 0x1A ends the text.
    EXPECT_EQ(parsed(GroupFormat::Kerla, bytes(lines, "\n").chopped(1)).size(), 2);
    // The 0x1A comes right after the first data row, so the second row, though present in the
    // bytes, is not read.
    EXPECT_EQ(parsed(GroupFormat::Kerla, bytes(lines.mid(0, 2), "\n", "\x1A") + bytes(lines.mid(2)))
                  .size(),
              1);
}

namespace {

// Bank fixture with an eighth kind, "TICKET", among the payment kinds.
struct GroupFixture : BankFixture {
    GroupFixture() : BankFixture(QStringLiteral("grp")) {
        ctx.st.CSOPFIZ =
            QStringList{"PÉNZTÁR",     "KERLAI TKSZ", "MOHÁCS TKSZ", "MECSEKVIDÉKE TKSZ",
                        "BOROTA TKSZ", "OTP BANK",    "POSTA",       "TICKET"};
    }
    // Writes the file under the work directory and loads it into a list preset to 2024-04-30. The
    // load must succeed.
    payments::GroupList load(GroupFormat f, const QString &rel, const QStringList &lines,
                             const QByteArray &eol = "\r\n") {
        EXPECT_TRUE(writeTextFile(path(rel), lines, eol));
        payments::GroupList list;
        list.date = QDate(2024, 4, 30);
        const payments::GroupLoad l = payments::loadGroupFile(ctx, f, path(rel), list);
        EXPECT_TRUE(l.ok) << l.error.toStdString();
        return list;
    }
    // Receipts as "biz|sub|date|ft|type|remark", ordered by biz. ft goes through two-decimal
    // scaling and back, and whole sums print without decimals.
    QStringList payments() {
        QStringList out;
        Result r = SQL(ctx, "SELECT biz, sub_id, datum, ft, tipus, megj FROM invoices WHERE jel = "
                            "'B' ORDER BY biz");
        for (int i = 1; i <= r.rowCount(); ++i)
            out << QStringList{r.row(i).str("biz"),
                               r.row(i).str("sub_id"),
                               dottedDate(r.row(i).date("datum")),
                               billing::scaledText(billing::toScaled(r.row(i).num("ft"), 2), 2),
                               r.row(i).str("tipus"),
                               r.row(i).str("megj")}
                       .join('|');
        return out;
    }
};

QStringList texts(const payments::GroupList &l) {
    QStringList out;
    for (const payments::GroupRow &r : l.rows)
        out << r.subId + '|' + r.text + '|' + r.amount;
    return out;
}

} // namespace

TEST(GroupPayments, LoadIdentifiesPostsOnceAndRenamesAfterPosting) {
    GroupFixture f;
    payments::GroupList list =
        f.load(GroupFormat::Kerla, "Import/kerla.csv",
               {kHead, bankCsvLine("2024.03.15", "12000", "Kiss", "ID004711"),
                bankCsvLine("2024.03.15", "3000", "Nagy", "ID000098 marcius"),
                bankCsvLine("2024.03.16", "12000", "Kiss", "ID004711"),
                bankCsvLine("2024.03.17", "900", "Őrház Bt.", "ID999999 ismeretlen"),
                bankCsvLine("2024.03.18", "900", "Éva", "szamla")});
    // Known ids get the subscriber's text. An unknown id keeps its digits with "ISMERETLEN", the
    // payer and the remittance, and a row with no ID is "HIBÁS!".
    EXPECT_EQ(texts(list), (QStringList{"004711|Kovács Anna Pécs Fő utca 12|12000",
                                        "000098|Nagy Béla Pécs Fő utca 14|3000",
                                        "004711|Kovács Anna Pécs Fő utca 12|12000",
                                        "999999|ISMERETLEN Őrház Bt. ID999999 ismeretlen|900",
                                        "HIBÁS!|ISMERETLEN Éva szamla|900"}));
    // The preset 2024-04-30 is replaced by the last row's date, 2024-03-18.
    EXPECT_EQ(list.date, QDate(2024, 3, 18)); // the last CSV row's date
    EXPECT_EQ(list.type, "KERLAI TKSZ");
    // 12000 + 3000 + 12000 + 900 + 900 = 28 800, faulty rows included.
    EXPECT_EQ(payments::groupSumLabel(list), "Összesen: 28 800");

    // Declined: nothing is written and nothing renamed.
    f.env.dialogs.queueAnswer(false);
    // Declining the first question returns an empty result and leaves the file as it was.
    EXPECT_FALSE(payments::FELVISZ(f.ctx, list));
    EXPECT_TRUE(QFileInfo::exists(f.path("Import/kerla.csv")));

    f.env.dialogs.queueAnswer(true); // post
    f.env.dialogs.queueAnswer(true); // rename
    const auto r = payments::FELVISZ(f.ctx, list);
    ASSERT_TRUE(r);
    // Three rows post and the two faulty ones stay in the list. The file's extension becomes
    // "Kesz".
    EXPECT_EQ(f.env.dialogs.messages().last(),
              "Összes tétel: 5\nMár könyvelt: 0\nBekönyvelve : 3\nHibás       : 2");
    EXPECT_EQ(list.rows.size(), 2); // the faulty rows stay
    EXPECT_TRUE(QFileInfo::exists(f.path("Import/kerla.Kesz")));
    // Receipts 501–503 in list order: the type is cut to six characters and the remark is the full
    // kind.
    EXPECT_EQ(f.payments(), (QStringList{"501|4711|2024.03.15|12000|KERLAI|KERLAI TKSZ",
                                         "502|98|2024.03.15|3000|KERLAI|KERLAI TKSZ",
                                         "503|4711|2024.03.16|12000|KERLAI|KERLAI TKSZ"}));
    EXPECT_EQ(f.scalar("SELECT Ertek FROM rendszer WHERE Azonositonev = 'BizSzam'"), "503");
    // The event for subscriber 98 carries the payment's date, not the day of posting.
    EXPECT_EQ(f.scalar("SELECT CONCAT(DATE(`date`), '|', modul, '|', msg, '|', `user`) FROM "
                       "system_events WHERE sub_id = '98'"),
              "2024-03-15|csopbefiz|Befizetés: 502, összeg: 3000, megj: KERLAI TKSZ|kovacs");
    // The two 12,000 payments give 4711 a balance of 24,000.
    EXPECT_EQ(f.scalar("SELECT F_Egyenleg(4711)"), "24000");

    // The same statement loaded and posted again books nothing.
    list = f.load(GroupFormat::Kerla, "Import/kerla2.csv",
                  {kHead, bankCsvLine("2024.03.15", "12000", "Kiss", "ID004711"),
                   bankCsvLine("2024.03.16", "12000", "Kiss", "ID004711"),
                   bankCsvLine("2024.03.15", "3000", "Nagy", "ID000098")});
    // postGroupList asks nothing. All three rows match receipts already booked, so nothing is
    // written.
    const payments::GroupPostResult again = payments::postGroupList(f.ctx, list);
    EXPECT_EQ(again.already, 3);
    EXPECT_EQ(again.posted, 0);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM invoices WHERE jel = 'B'"), 3);
}

TEST(GroupPayments, EqualPaymentsAreCountedNotMerelyFound) {
    GroupFixture f;
    const QString row = bankCsvLine("2024.03.15", "5000", "Kiss", "ID004711");
    // Three equal payments in one file, one of them already at the desk with the same type.
    f.env.db.exec("INSERT INTO invoices (sub_id, biz, datum, db, ft, megj, jel, tipus, storno) "
                  "VALUES (4711, '77', '2024-03-15', 1, 5000, 'KERLAI TKSZ', 'B', 'KERLAI', ' '),"
                  "(4711, '78', '2024-03-15', 1, 5000, 'PÉNZTÁR', 'B', 'PÉNZTÁ', ' ')");
    // Three equal rows, with one receipt already of the same type. The cash-desk receipt differs
    // in type and does not match.
    payments::GroupList list = f.load(GroupFormat::Kerla, "Import/k.csv", {kHead, row, row, row});
    const payments::GroupPostResult r = payments::postGroupList(f.ctx, list);
    // Each booked receipt answers for one row only: 1 already and 2 posted. A fourth equal row
    // then finds 3 and posts 1.
    EXPECT_EQ(r.already, 1);
    EXPECT_EQ(r.posted, 2);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM invoices WHERE tipus = 'KERLAI'"), 3);
    list = f.load(GroupFormat::Kerla, "Import/k.csv", {kHead, row, row, row, row});
    const payments::GroupPostResult r2 = payments::postGroupList(f.ctx, list);
    EXPECT_EQ(r2.already, 3);
    EXPECT_EQ(r2.posted, 1);
}

TEST(GroupPayments, AFailedWriteKeepsItsRowsAndLeavesNoGap) {
    GroupFixture f;
    // The trigger refuses any receipt line of 666.
    f.env.db.exec("CREATE TRIGGER test_refuse BEFORE INSERT ON invoices FOR EACH ROW "
                  "IF NEW.ft = 666 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; "
                  "END IF");
    payments::GroupList list = f.load(GroupFormat::Kerla, "Import/k.csv",
                                      {kHead, bankCsvLine("2024.03.15", "100", "A", "ID004711"),
                                       bankCsvLine("2024.03.15", "666", "B", "ID000098"),
                                       bankCsvLine("2024.03.15", "300", "C", "ID012345")});
    f.env.dialogs.queueAnswer(true);
    const auto r = payments::FELVISZ(f.ctx, list);
    ASSERT_TRUE(r);
    // The 666 row fails and stays in the list, and the error carries the trigger's text. The other
    // two post.
    EXPECT_EQ(r->posted, 2);
    EXPECT_EQ(r->failed, 1);
    EXPECT_TRUE(r->error.contains("refused")) << r->error.toStdString();
    EXPECT_EQ(texts(list), QStringList{"000098|Nagy Béla Pécs Fő utca 14|666"});
    EXPECT_TRUE(f.env.dialogs.messages().last().contains("Sikertelen  : 1"));
    // Not renamed: a row is still to be posted.
    EXPECT_TRUE(QFileInfo::exists(f.path("Import/k.csv")));
    // The failed row uses up no number: the posted receipts are 501 and 502, and the file keeps
    // its name.
    EXPECT_EQ(f.payments(), (QStringList{"501|4711|2024.03.15|100|KERLAI|KERLAI TKSZ",
                                         "502|12345|2024.03.15|300|KERLAI|KERLAI TKSZ"}));
}

TEST(GroupPayments, RowsThatAreNeverPosted) {
    GroupFixture f;
    payments::GroupList list;
    list.type = "TICKET";
    // A "HIBÁS" id, 004712 with no subscriber, a zero amount, an "ISMERETLEN" text, the date
    // 2024.13.45 and an unpadded "4711".
    list.rows = {{"2024.03.15", "HIBÁS", "Kovács Anna", "100"},
                 {"2024.03.15", "004712", "Kovács Anna", "100"}, // no such subscriber
                 {"2024.03.15", "004711", "Kovács Anna", "0"},
                 {"2024.03.15", "004711", "ISMERETLEN x", "100"},
                 {"2024.13.45", "004711", "Kovács Anna", "100"},
                 {"2024.03.15", "4711", "Kovács Anna", "100"}};
    const payments::GroupPostResult r = payments::postGroupList(f.ctx, list);
    // One row posts for 4711 as "TICKET". The five others count as faulty and stay in the list.
    EXPECT_EQ(r.posted, 1);
    EXPECT_EQ(r.faulty, 5);
    EXPECT_EQ(list.rows.size(), 5);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM invoices WHERE sub_id = 4711 AND tipus = 'TICKET'"), 1);
}

TEST(GroupPayments, CustomerSearchAndEntry) {
    GroupFixture f;
    QStringList values;
    // 120 subscribers, "Kovács 000" to "Kovács 119", with house numbers 0–119.
    for (int i = 0; i < 120; ++i)
        values << QString("(%1,'Kovács %2',1,5,'%3','A')")
                      .arg(20000 + i)
                      .arg(i, 3, 10, QChar('0'))
                      .arg(i);
    f.env.db.exec("INSERT INTO subs (id, name, city_id, street_id, hazszam, aktiv) VALUES " +
                  values.join(','));
    // The second field matches inside the name. Hits stop at 100, and "000" comes first.
    auto hits = payments::searchGroupCustomers(f.ctx, {"", "ovács", "", "", ""});
    ASSERT_TRUE(hits);
    EXPECT_EQ(hits->size(), 100);
    EXPECT_EQ(hits->first().name, "Kovács 000");
    // House "1" matching from the start takes 1, 10–19 and 100–119, which is 31, plus the
    // fixture's three, making 34.
    hits = payments::searchGroupCustomers(f.ctx, {"", "", "pé", "fő", "1"});
    ASSERT_TRUE(hits);
    EXPECT_EQ(hits->size(), 34); // 1, 10..19, 100..119 and the three of the fixture
    hits = payments::searchGroupCustomers(f.ctx, {"", "", "écs", "", ""}); // begins with
    EXPECT_TRUE(hits && hits->isEmpty());
    // "%" is taken as a plain character, so no name matches.
    hits = payments::searchGroupCustomers(f.ctx, {"98", "%", "", "", ""});
    ASSERT_TRUE(hits);
    ASSERT_TRUE(hits->isEmpty()); // "%" is a character, not a wildcard
    // Id 98 alone gives one hit, returned zero-filled as "000098".
    hits = payments::searchGroupCustomers(f.ctx, {"98", "", "", "", ""});
    ASSERT_EQ(hits->size(), 1);
    EXPECT_EQ((QStringList{hits->first().id, hits->first().name, hits->first().town,
                           hits->first().street, hits->first().house}),
              (QStringList{"000098", "Nagy Béla", "Pécs", "Fő utca", "14"}));
    payments::GroupList list;
    list.date = QDate(2024, 3, 9);
    // A hand-entered row takes the list date, and "1 250" loses its space.
    list.rows << payments::enteredRow(list, hits->first(), "1 250");
    EXPECT_EQ(texts(list), QStringList{"000098|Nagy Béla Pécs Fő utca 14|1250"});
    EXPECT_EQ(list.rows.first().date, "2024.03.09");
}

TEST(GroupPayments, PrintedListBreaksPagesAndTotals) {
    payments::GroupList list;
    list.type = "BOROTA TKSZ";
    list.sourceName = "b0315.STM";
    for (int i = 0; i < 60; ++i)
        list.rows << payments::GroupRow{"2024.03.15", "004711", "Kovács Anna", "1000"};
    const print::PageJob job = payments::groupListJob("KTV", list, QDate(2024, 4, 2));
    ASSERT_EQ(job.pageCount(), 2);
    const QStringList p1 = job.page(0).textStrings();
    EXPECT_TRUE(p1.contains("Csoportos befizetések: BOROTA TKSZ"));
    EXPECT_TRUE(p1.contains("b0315.STM"));
    EXPECT_TRUE(p1.contains("Dátum     Ügyfélszám  Ügyfél"));
    // Page one holds 50 rows. Page two holds the last 10 and the total, 60 × 1000 = 60 000.
    EXPECT_EQ(p1.count("Kovács Anna"), 50); // 30 mm .. 275 mm, the first row past 270 mm
    const QStringList p2 = job.page(1).textStrings();
    EXPECT_EQ(p2.count("Kovács Anna"), 10);
    EXPECT_TRUE(p2.contains("ÖSSZESEN: "));
    EXPECT_TRUE(p2.contains("60 000"));
}

namespace {

// Copies the bank list from the source tree into the work directory's Rendszer folder, so the
// batch run finds it there.
QString copyBankList(GroupFixture &f) {
    QDir().mkpath(f.path("Rendszer"));
    QFile::copy(KTV_SOURCE_DIR "/data/Rendszer/Bank.dat", f.path("Rendszer/Bank.dat"));
    return f.path("Rendszer/Bank.dat");
}

} // namespace

TEST(GroupPaymentsBatch, LoadPostRenameAndTwoStationsAtOnce) {
    GroupFixture f;
    copyBankList(f);
    // An OTP result file: a payment, a rejection and an unknown subscriber.
    ASSERT_TRUE(
        writeTextFile(f.path("Import/otp0315.txt"),
                      {otpResultLine("004711", 4300, "000"), otpResultLine("000098", 4300, "208"),
                       otpResultLine("777777", 100, "000")},
                      "\r"));
    // One run loads the otp-ugiro file with a fixed date and kind, then posts and renames.
    BatchRun r = runKtvBatch(f.env.db.name(), f.env.dir.path(),
                             {"group-payments", "load", "otp-ugiro", f.path("Import/otp0315.txt"),
                              "--date", "2024.03.20", "--type", "12", "--post", "--rename"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // The summary goes to stdout and the faulty rows to stderr. The one receipt, 501, carries the
    // --date value.
    EXPECT_EQ(r.out, "group-payments: 3 rows, 0 already booked, 1 posted, 2 faulty\n");
    EXPECT_TRUE(r.err.contains("2024.03.20 000098 Nagy Béla Pécs Fő utca 14 08 Limit túllépés 0"))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("777777 ISMERETLEN 777777 100"));
    EXPECT_TRUE(QFileInfo::exists(f.path("Import/otp0315.Kesz")));
    EXPECT_EQ(f.payments(), QStringList{"501|4711|2024.03.20|4300|OTP|OTP"});

    // Two workstations post the same 300-line statement at the same time: booked once.
    QStringList lines{kHead};
    // 300 rows over three dates, seven amounts and two ids. The pattern repeats every 42 rows, so
    // equal rows must be counted, not just found.
    for (int i = 0; i < 300; ++i)
        lines << bankCsvLine("2024.03.1" + QString::number(i % 3), QString::number(100 + i % 7),
                             "Kiss", i % 2 ? "ID004711" : "ID012345");
    ASSERT_TRUE(writeTextFile(f.path("Import/a.csv"), lines, "\n"));
    ASSERT_TRUE(writeTextFile(f.path("Import/b.csv"), lines, "\n"));
    const ConnectionSettings s = serverSettings();
    QList<QProcess *> runs;
    // Two ktv-batch processes post identical files at once. The password goes through
    // KTV_DB_PASSWORD.
    for (const char *file : {"Import/a.csv", "Import/b.csv"}) {
        auto *p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KTV_DB_PASSWORD", s.password);
        p->setProcessEnvironment(env);
        p->start(KTV_BIN_DIR "/ktv-batch",
                 {"--host", s.host, "--port", QString::number(s.port), "--user", s.user,
                  "--database", f.env.db.name(), "--workdir", f.env.dir.path(), "group-payments",
                  "load", "kerla", f.path(file), "--post"});
        runs << p;
    }
    int posted = 0, already = 0;
    for (QProcess *p : runs) {
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        const QString out = QString::fromUtf8(p->readAllStandardOutput());
        const QRegularExpressionMatch m =
            QRegularExpression("300 rows, (\\d+) already booked, (\\d+) posted, 0 faulty")
                .match(out);
        ASSERT_TRUE(m.hasMatch()) << out.toStdString();
        already += m.captured(1).toInt();
        posted += m.captured(2).toInt();
        delete p;
    }
    // Summed over both runs, 300 posted and 300 already booked: each row is booked by one process
    // and found by the other.
    EXPECT_EQ(posted, 300);
    EXPECT_EQ(already, 300);
    // With 501 from the first run, the numbers span 501–801 with 301 distinct values, so there is
    // no gap.
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM invoices WHERE tipus = 'KERLAI'"), 300);
    // Receipt numbers 502..801 without a gap.
    EXPECT_EQ(f.scalar("SELECT CONCAT(MIN(biz + 0), '-', MAX(biz + 0), '-', COUNT(DISTINCT biz)) "
                       "FROM invoices WHERE jel = 'B'"),
              "501-801-301");

    // The list prints headless.
    r = runKtvBatch(
        f.env.db.name(), f.env.dir.path(),
        {"print", "group-payments", "kerla", f.path("Import/a.csv"), "--pdf", f.path("lista.pdf")});
    // Printing headless writes a PDF of more than 1000 bytes.
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_GT(QFileInfo(f.path("lista.pdf")).size(), 1000);
    // Bad arguments.
    r = runKtvBatch(f.env.db.name(), f.env.dir.path(),
                    {"group-payments", "load", "csv", f.path("Import/a.csv")});
    // "csv" names no format, and the exit code is 2.
    EXPECT_EQ(r.code, 2);
}
