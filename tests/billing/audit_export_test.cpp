// The audit file as the tax authority's software reads it.
#include "billing/audit_export.h"
#include "core/sql.h"
#include "nav_schema_check.h"
#include "support/test_schema.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace ktv;
using namespace ktv::billing;
using ktv::test::TestEnv;

namespace {

// Fixed so that export_datuma in the file is always 2017-05-03.
const QDate kToday(2017, 5, 3);

// Each test builds its own environment: the issuer's name, address and tax number, two streets,
// and three subscribers. Subscriber 2 is a company, and subscriber 3 has no street.
struct Audit {
    TestEnv env{QStringLiteral("audit")};
    Context &ctx = *env.ctx;
    Audit()
    {
        test::loadSchema(env);
        env.setUser(QStringLiteral("konyvelo"));
        ctx.st.CEGTOMB = {QStringLiteral("Mecsekháti Kábeltelevízió Kft."),
                          QStringLiteral("7621 Pécs, Rákóczi út 17."),
                          QStringLiteral("12345678-2-02")};
        // The markup characters in the street and company names test that the writer escapes text.
        env.db.exec(QStringLiteral(
            "INSERT INTO streets (id, name, kozterulet_neve, kozterulet_tipusa) VALUES "
            "(5,'Fő utca','Fő','utca'),(6,'Tompa M. & Társa köz','Tompa M. & Társa','köz');"
            "INSERT INTO subs (id, name, street_id) VALUES (1,'Kiss Éva',5),(2,'Nagy <Bt>',6),"
            "(3,'Utcátlan Ubul',NULL)"));
    }
    // One invoice line: number, subscriber, date, product, quantity, price, rate, unit, storno.
    void line(const char *biz, int sub, const char *datum, const char *cikk, const char *db,
              const char *ft, int afa, const char *me, const char *storno = " ",
              const char *tipus = "SZAMLA")
    {
        // Subscriber 2 gets the company buyer's tax number, district and building parts. Every
        // other subscriber, including 3, gets the private address with those parts empty. The
        // street still comes from the subscriber's street_id.
        const bool company = sub == 2;
        env.db.exec(QStringLiteral(
                        "INSERT INTO invoices (sub_id, jel, storno, tipus, biz, datum, sztelj, "
                        "cikk, db, ft, afa, me, nev, irsz, varos, kerulet, hazszam, epulet, "
                        "lepcsohaz, szint, ajto, adoszam) VALUES (%1,'S','%2','%3','%4','%5',"
                        "'%5','%6',%7,%8,%9,'%10',%11)")
                        .arg(sub)
                        .arg(QLatin1String(storno), QLatin1String(tipus), QLatin1String(biz),
                             QLatin1String(datum), QString::fromUtf8(cikk), QLatin1String(db),
                             QLatin1String(ft))
                        .arg(afa)
                        .arg(QString::fromUtf8(me),
                             company ? QStringLiteral("'Nagy <Bt>','7632','Pécs','09','007','A',"
                                                      "'2','3','4','12345678-1-02'")
                                     : QStringLiteral("'Kiss Éva','7621','Pécs','','012','','','',"
                                                      "'',''")));
    }
    // April holds invoices 200, 999, 1000 (two lines, at 27 % and 5 %), a cancelled 1001 and a
    // credit note 1002. The month also has 19999, dated in May.
    void month()
    {
        line("1000", 1, "2017.04.05", "Internet 10M", "2", "1270", 27, "hó");
        line("1000", 1, "2017.04.05", "Újság", "1", "500", 5, "db");
        line("999", 2, "2017.04.02", "Kábel TV", "3", "100", 27, "db");
        line("1001", 1, "2017.04.06", "Rontott", "1", "5000", 27, "db", "F");
        line("1002", 1, "2017.04.07", "Internet 10M", "-2", "1270", 27, "hó", " ", "JOVAIR");
        line("200", 1, "2017.04.10", "Telefon", "1", "1000", 27, "db");
        line("19999", 1, "2017.05.01", "Májusi", "1", "1000", 27, "db");
        // A receipt whose number equals an invoice's adds no item.
        env.db.exec(QStringLiteral("INSERT INTO invoices (sub_id, jel, storno, biz, datum, db, "
                                   "ft) VALUES (1,'B',' ','1000','2017.04.08',1,2540)"));
    }
    // Date mode over all of April; byNumber keeps its default.
    NavFilter april() const
    {
        NavFilter f;
        f.from = QDate(2017, 4, 1);
        f.to = QDate(2017, 4, 30);
        return f;
    }
    // An empty array when no export file exists, which is how the failure tests detect that
    // nothing was written.
    QByteArray file() const
    {
        QFile f(QDir(env.dir.path()).filePath("Szamla.xml"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// name=value lines of the leaf elements and name lines of the others, in document order.
QStringList flatten(const QByteArray &xml)
{
    // Flattens the document into lines: a leaf ends as "name=text", while an element with children
    // keeps only its bare name.
    QStringList out;
    QXmlStreamReader r(xml);
    QString text;
    bool leaf = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            out << r.name().toString();
            text.clear();
            leaf = true;
        } else if (r.isCharacters()) {
            text += r.text();
        } else if (r.isEndElement()) {
            // leaf is still set only if no child element started since this one opened. The
            // whitespace between elements is discarded by the next start.
            if (leaf)
                out.last() += QLatin1Char('=') + text;
            leaf = false;
            text.clear();
        }
    }
    // EXPECT inside the helper makes a parse error fail the calling test.
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return out;
}

QStringList invoiceOf(const QStringList &flat, const QString &number)
{
    // Backs up two entries to the invoice's "szamla" and "fejlec" lines; not found (-1) also
    // yields an empty list.
    const qsizetype at = flat.indexOf(QStringLiteral("szlasorszam=") + number);
    if (at < 2)
        return {};
    // indexOf matches whole entries, so "szamlak" and "szamlakibocsato" do not end the slice. The
    // last invoice runs to the end.
    qsizetype end = flat.indexOf(QStringLiteral("szamla"), at);
    return flat.mid(at - 2, (end < 0 ? flat.size() : end) - (at - 2));
}

} // namespace

TEST(AuditExport, MonthByIssueDate)
{
    Audit a;
    a.month();
    const NavExportResult r = NAVSTART(a.ctx, a.april(), QString(), kToday);
    ASSERT_TRUE(r.written) << a.env.dialogs.messages().join('|').toStdString();
    EXPECT_EQ(a.env.dialogs.messages(),
              QStringList{QStringLiteral("A fájl exportálva lett!\n") +
                          QDir::toNativeSeparators(QFileInfo(r.file).absoluteFilePath())});
    EXPECT_TRUE(r.file.endsWith(QStringLiteral("Szamla.xml")));
    const QByteArray xml = a.file();
    // An empty list means the file passes the schema check.
    EXPECT_EQ(test::navSchemaProblems(xml), QStringList());

    // Line layout: the declaration, the root with its blank, one element a line, CR LF, no
    // indentation.
    const QList<QByteArray> lines = xml.split('\n');
    // The root line carries a space before its CR.
    EXPECT_EQ(lines[0], QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r"));
    EXPECT_EQ(lines[1], QByteArray("<szamlak "
                                   "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                   "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                                   "xmlns=\"http://schemas.nav.gov.hu/2013/szamla\"> \r"));
    EXPECT_EQ(lines[2], QByteArray("<export_datuma>2017-05-03</export_datuma>\r"));
    EXPECT_TRUE(lines.last().isEmpty());
    for (int i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_TRUE(lines[i].endsWith('\r')) << i;
        EXPECT_TRUE(lines[i].startsWith('<')) << lines[i].toStdString();
        // At most two '<' on a line means one element per line, opened and closed together.
        EXPECT_LE(lines[i].count('<'), 2) << lines[i].toStdString();
    }
    EXPECT_EQ(lines[lines.size() - 2], QByteArray("</szamlak>\r"));

    // Numbers in numeric order: 200, 999, 1000, 1002; the cancelled 1001 and May's 19999 out.
    const QStringList flat = flatten(xml);
    // The header dates are those of the first and last invoice in number order: 200 dated 04.10
    // and 1002 dated 04.07. So kezdo_ido can be later than zaro_ido.
    EXPECT_EQ(flat.mid(0, 7), (QStringList{"szamlak", "export_datuma=2017-05-03",
                                           "export_szla_db=4", "kezdo_ido=2017-04-10",
                                           "zaro_ido=2017-04-07", "kezdo_szla_szam=200",
                                           "zaro_szla_szam=1002"}));
    // Numeric order puts 200 before 999 before 1000, where text order would put 1000 first.
    EXPECT_EQ(flat.filter(QRegularExpression("^szlasorszam=")),
              (QStringList{"szlasorszam=200", "szlasorszam=999", "szlasorszam=1000",
                           "szlasorszam=1002"}));

    // The 2 x 1270 at 27 % line, a 5 % line, the summary per rate; a buyer without tax number,
    // district, building, staircase, floor or door gets none of those elements; the receipt
    // numbered 1000 adds nothing.
    EXPECT_EQ(invoiceOf(flat, "1000"),
              (QStringList{"szamla", "fejlec", "szlasorszam=1000", "szlatipus=1",
                           "szladatum=2017-04-05", "teljdatum=2017-04-05", "szamlakibocsato",
                           "adoszam=12345678-2-02", "nev=Mecsekháti Kábeltelevízió Kft.", "cim",
                           "iranyitoszam=7621", "telepules=Pécs", "kozterulet_neve=Rákóczi",
                           "kozterulet_jellege=út", "hazszam=17", "vevo", "nev=Kiss Éva", "cim",
                           "iranyitoszam=7621", "telepules=Pécs", "kozterulet_neve=Fő",
                           "kozterulet_jellege=utca", "hazszam=12", "termek_szolgaltatas_tetelek",
                           "termeknev=Internet 10M", "menny=2.00", "mertekegys=hó",
                           "nettoar=2000.00", "nettoegysar=1000.00", "adokulcs=27",
                           "adoertek=540.00", "bruttoar=2540.00", "termek_szolgaltatas_tetelek",
                           "termeknev=Újság", "menny=1.00", "mertekegys=db", "nettoar=476.19",
                           "nettoegysar=476.19", "adokulcs=5", "adoertek=23.81",
                           "bruttoar=500.00", "zaradekok", "penzforgelsz=false", "osszesites",
                           "afarovat", "nettoar=2000.00", "adokulcs=27", "adoertek=540.00",
                           "bruttoar=2540.00", "afarovat", "nettoar=476.19", "adokulcs=5",
                           "adoertek=23.81", "bruttoar=500.00", "vegosszeg",
                           "nettoarossz=2476.19", "afaertekossz=563.81",
                           "bruttoarossz=3040.00"}));

    // The company buyer: tax number and every address part; text escaped, not pasted.
    const QStringList company = invoiceOf(flat, "999");
    // Each of these parts appears only for the company buyer.
    for (const char *e : {"adoszam=12345678-1-02", "nev=Nagy <Bt>", "kerulet=09",
                          "kozterulet_neve=Tompa M. & Társa", "kozterulet_jellege=köz",
                          "hazszam=7", "epulet=A", "lepcsohaz=2", "szint=3", "ajto=4"})
        EXPECT_TRUE(company.contains(QString::fromUtf8(e))) << e;
    EXPECT_TRUE(xml.contains("<nev>Nagy &lt;Bt&gt;</nev>"));
    EXPECT_TRUE(xml.contains("Tompa M. &amp; Társa"));

    // The credit note keeps its negative quantity and amounts.
    const QStringList credit = invoiceOf(flat, "1002");
    // The net unit price stays positive while quantity and amounts turn negative.
    for (const char *e : {"menny=-2.00", "nettoar=-2000.00", "nettoegysar=1000.00",
                          "adoertek=-540.00", "bruttoar=-2540.00", "bruttoarossz=-2540.00"})
        EXPECT_TRUE(credit.contains(QString::fromUtf8(e))) << e;

    // The file adds up to the invoices' totals.
    Result sum = SQL(a.ctx, QStringLiteral("SELECT SUM(db*ft) AS s FROM invoices WHERE jel='S' "
                                           "AND storno<>'F' AND datum BETWEEN '2017.04.01' AND "
                                           "'2017.04.30'"));
    // datum is stored as 'YYYY.MM.DD' text, so BETWEEN selects April. jel='S' leaves out the
    // receipt. The sum is 3040 + 300 + 1000 - 2540 = 1800 Ft = 180000 fillér.
    EXPECT_EQ(r.gross, toHundredths(sum.row(1).num("s")));
    EXPECT_EQ(r.gross, 304000 + 30000 + 100000 - 254000);
    EXPECT_EQ(r.count, 4);
}

TEST(AuditExport, NumberRangeComparesNumbers)
{
    Audit a;
    a.month();
    struct Case {
        const char *from, *to;
        QStringList numbers;
    };
    // In number mode the date range is ignored: 19999 from May is included, and "0200" matches
    // 200. An empty range is accepted.
    const Case cases[] = {
        {"100", "200", {"200"}},                  // not 1000, 1002 or 19999
        {"999", "1001", {"999", "1000"}},         // 1001 is cancelled
        {"9", "10", {}},                          // accepted: 9 is less than 10
        {"0200", "19999", {"200", "999", "1000", "1002", "19999"}},
    };
    for (const Case &c : cases) {
        NavFilter f = a.april();
        f.byNumber = true;
        f.fromNo = QLatin1String(c.from);
        f.toNo = QLatin1String(c.to);
        // Clearing the dialogs lets each case's messages be checked on their own.
        a.env.dialogs.clear();
        const NavExportResult r = NAVSTART(a.ctx, f, QString(), kToday);
        ASSERT_TRUE(r.written) << c.from << "-" << c.to;
        const QStringList flat = flatten(a.file());
        QStringList got;
        for (const QString &e : flat.filter(QRegularExpression("^szlasorszam=")))
            got << e.mid(12);
        EXPECT_EQ(got, c.numbers) << c.from << "-" << c.to;
        // An empty export yields exactly one schema problem; any non-empty one yields none.
        EXPECT_EQ(test::navSchemaProblems(a.file()).size(), c.numbers.isEmpty() ? 1 : 0);
    }
}

TEST(AuditExport, EmptySelectionWritesTheHeaderOnly)
{
    Audit a;
    a.month();
    NavFilter f;
    f.from = QDate(2016, 1, 1);
    f.to = QDate(2016, 1, 31);
    // No invoices: the header still carries the filter's dates, and both numbers are 0.
    const NavExportResult r = NAVSTART(a.ctx, f, QString(), kToday);
    ASSERT_TRUE(r.written);
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(flatten(a.file()),
              (QStringList{"szamlak", "export_datuma=2017-05-03", "export_szla_db=0",
                           "kezdo_ido=2016-01-01", "zaro_ido=2016-01-31", "kezdo_szla_szam=0",
                           "zaro_szla_szam=0"}));
}

TEST(AuditExport, FilterMessagesStopWithoutAFile)
{
    Audit a;
    a.month();
    struct Case {
        bool byNumber;
        QDate from, to;
        const char *fromNo, *toNo;
        const char *message;
    };
    // Dates are checked only in date mode and numbers only in number mode. A whitespace-only
    // number counts as missing, and any non-digit is refused.
    const Case cases[] = {
        {false, QDate(2017, 4, 2), QDate(2017, 4, 1), "", "",
         "A kezdőtátum nem lehet nagyobb a záró dátumnál!"},
        {true, {}, {}, "10", "9", "A kezdősorszám nem lehet nagyobb a záró sorszámnál!"},
        {true, {}, {}, "", "9", "A kezdő és záró sorszám mezőket kötelező kitölteni!"},
        {true, {}, {}, "12", "  ", "A kezdő és záró sorszám mezőket kötelező kitölteni!"},
        {true, {}, {}, "12", "1x", "A számla sorszáma csak számjegyekből állhat!"},
    };
    for (const Case &c : cases) {
        a.env.dialogs.clear();
        // Aggregate order is byNumber, from, to, fromNo, toNo.
        NavFilter f{c.byNumber, c.from, c.to, QLatin1String(c.fromNo), QLatin1String(c.toNo)};
        EXPECT_FALSE(NAVSTART(a.ctx, f, QString(), kToday).written);
        EXPECT_EQ(a.env.dialogs.messages(), QStringList{QString::fromUtf8(c.message)});
    }
    // Checked after every case: no file was written by any of them.
    EXPECT_TRUE(a.file().isEmpty());
}

TEST(AuditExport, MissingRequiredDataIsReportedBeforeWriting)
{
    Audit a;
    a.month();
    // An earlier export stays as it was.
    QFile old(QDir(a.env.dir.path()).filePath("Szamla.xml"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("korabbi");
    old.close();
    // The empty unit triggers the missing-unit problem.
    a.line("300", 1, "2017.04.11", "Beszerelés", "1", "5000", 27, "");
    // Subscriber 3 has no street, so the buyer's street is reported as missing.
    a.line("301", 3, "2017.04.12", "Beszerelés", "1", "5000", 27, "db");
    a.env.db.exec(QStringLiteral("UPDATE invoices SET adoszam='123' WHERE biz='200'"));
    const NavExportResult r = NAVSTART(a.ctx, a.april(), QString(), kToday);
    // Every problem is collected in invoice-number order and shown in a single dialog. The earlier
    // file is untouched, and no other Szamla* file is left behind.
    EXPECT_FALSE(r.written);
    EXPECT_EQ(r.problems, (QStringList{"200 sz. számla: hibás vevő adószám (8-20 karakter): 123",
                                       "300 sz. számla: hiányzó mértékegység: Beszerelés",
                                       "301 sz. számla: hiányzó vevő közterület (utca)"}));
    const QStringList shown = a.env.dialogs.messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("hiányzó mértékegység: Beszerelés")));
    EXPECT_EQ(a.file(), QByteArray("korabbi"));
    EXPECT_EQ(QDir(a.env.dir.path()).entryList({"Szamla*"}, QDir::Files),
              QStringList{QStringLiteral("Szamla.xml")});

    // The issuer's data are checked too.
    a.env.db.exec(QStringLiteral("DELETE FROM invoices WHERE biz IN ('200','300','301')"));
    // A four-character tax number and a cleared ACEG[0] give the two issuer problems, once the
    // faulty invoices are gone.
    a.ctx.st.CEGTOMB[2] = QStringLiteral("1234");
    a.ctx.st.ACEG[0].clear();
    EXPECT_EQ(NAVSTART(a.ctx, a.april(), QString(), kToday).problems,
              (QStringList{"Számlakibocsátó: hiányzó vagy hibás adószám (8-20 karakter)",
                           "Számlakibocsátó: hiányzó vagy hibás irányítószám (4-10 karakter)"}));
}

TEST(AuditExport, ItemsOfOneInvoiceAndTextRules)
{
    Audit a;
    a.month();
    // Only jel 'S' lines count. Quantity is in thousandths and the gross unit in fillér.
    const QList<NavItem> items = SZLANAVFORG(a.ctx, QStringLiteral("1000"));
    ASSERT_EQ(items.size(), 2); // the receipt numbered 1000 is no item
    EXPECT_EQ(items[0].quantity, 2000);
    EXPECT_EQ(items[0].grossUnit, 127000);
    EXPECT_TRUE(SZLANAVFORG(a.ctx, QStringLiteral("1001")).isEmpty()); // cancelled
    EXPECT_EQ(XMLDATUM(QDate(2017, 4, 5)), QStringLiteral("2017-04-05"));
    // navText collapses inner whitespace to single spaces, trims, and cuts at 100 characters.
    // navHouseNumber trims and drops leading zeros, so "0" becomes empty.
    EXPECT_EQ(navText(QStringLiteral("  a\tb\nc  ")), QStringLiteral("a b c"));
    EXPECT_EQ(navText(QString(150, QLatin1Char('x'))).size(), 100);
    EXPECT_EQ(navHouseNumber(QStringLiteral("012")), QStringLiteral("12"));
    EXPECT_EQ(navHouseNumber(QStringLiteral("0")), QString());
    EXPECT_EQ(navHouseNumber(QStringLiteral(" 12/B ")), QStringLiteral("12/B"));
}
