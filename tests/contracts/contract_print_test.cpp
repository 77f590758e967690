// Contract printing: the template filler on XML parts, and whole .odt/.docx contracts of
// subscribers with TV only, with TV, internet and phone, and with a promotion.
#include "contracts/contract_fixture.h"
#include "contracts/contract_print.h"
#include "support/batch_run.h"

#include <QCryptographicHash>
#include <QDir>

using namespace ktv;
using namespace ktv::contracts;
using namespace ktv::test;

namespace {

// One fillXmlPart case: the XML fragment, its kind, the values by placeholder, the expected XML
// and the number of replacements.
struct PartCase {
    const char *what;
    TemplateKind kind;
    QByteArray in;
    Replacements values;
    QByteArray out;
    int filled;
};

// fillXmlPart edits the part in place and returns how many placeholders it replaced. A placeholder
// split across runs or spans inside one paragraph is still found: the value goes where it began,
// and the pieces after it lose the consumed text. Values are XML-escaped, and a newline becomes
// text:line-break in odt and w:br between w:t nodes in docx. Rewritten docx text nodes get
// xml:space="preserve". Every replacement counts, an empty value too, so [A][B][A] gives 3.
TEST(TemplateFill, replacesPlaceholdersInXmlParts) {
    const QList<PartCase> cases{
        {"docx split across runs, escaped",
         TemplateKind::Docx,
         "<w:p><w:r><w:t>A [FN</w:t></w:r><w:r><w:t>EV] B</w:t></w:r></w:p>",
         {{"[FNEV]", "X & <Y> \"Z\""}},
         "<w:p><w:r><w:t xml:space=\"preserve\">A X &amp; &lt;Y&gt; &quot;Z&quot;</w:t></w:r>"
         "<w:r><w:t xml:space=\"preserve\"> B</w:t></w:r></w:p>",
         1},
        {"odt split by a span, line breaks",
         TemplateKind::Odt,
         "<text:p>[SZ<text:span text:style-name=\"T1\">CIM]</text:span>.</text:p>",
         {{"[SZCIM]", "a\nb\n"}},
         "<text:p>a<text:line-break/>b<text:line-break/><text:span text:style-name=\"T1\">"
         "</text:span>.</text:p>",
         1},
        {"docx line break",
         TemplateKind::Docx,
         "<w:p><w:r><w:t>[SZCIM]</w:t></w:r></w:p>",
         {{"[SZCIM]", "a\nb"}},
         "<w:p><w:r><w:t xml:space=\"preserve\">a</w:t><w:br/><w:t xml:space=\"preserve\">b"
         "</w:t></w:r></w:p>",
         1},
        {"a value holding placeholders is not searched again",
         TemplateKind::Odt,
         "<text:p>[FNEV]/[FID]</text:p>",
         {{"[FNEV]", "[FID][FNEV]"}, {"[FID]", "000007"}},
         "<text:p>[FID][FNEV]/000007</text:p>",
         2},
        {"no placeholder across paragraphs",
         TemplateKind::Docx,
         "<w:p><w:r><w:t>[FN</w:t></w:r></w:p><w:p><w:r><w:t>EV]</w:t></w:r></w:p>",
         {{"[FNEV]", "x"}},
         "<w:p><w:r><w:t>[FN</w:t></w:r></w:p><w:p><w:r><w:t>EV]</w:t></w:r></w:p>",
         0},
        {"docx field codes and tabs are not text",
         TemplateKind::Docx,
         "<w:p><w:r><w:instrText>[FID]</w:instrText><w:tab/><w:t>[FID] [X]</w:t></w:r></w:p>",
         {{"[FID]", "7"}},
         "<w:p><w:r><w:instrText>[FID]</w:instrText><w:tab/><w:t xml:space=\"preserve\">7 [X]"
         "</w:t></w:r></w:p>",
         1},
        {"several in one run, unknown kept",
         TemplateKind::Odt,
         "<text:h>[A][B][A] [C] [</text:h>",
         {{"[A]", "1"}, {"[B]", ""}},
         "<text:h>11 [C] [</text:h>",
         3},
    };
    for (const PartCase &c : cases) {
        // A copy is needed because the part is modified in place.
        QByteArray xml = c.in;
        EXPECT_EQ(fillXmlPart(xml, c.kind, c.values), c.filled) << c.what;
        EXPECT_EQ(xml.toStdString(), c.out.toStdString()) << c.what;
    }
}

// Lists, for each format, the zip entries that hold the body, header and footer (odt keeps both
// header and footer in styles.xml), and the function that writes the test template.
struct Format {
    const char *ext, *body, *header, *footer;
    void (*write)(const QString &);
};
const Format kFormats[] = {
    {"odt", "content.xml", "styles.xml", "styles.xml", writeOdtTemplate},
    {"docx", "word/document.xml", "word/header1.xml", "word/footer1.xml", writeDocxTemplate},
};

// Fills each format for subscribers 1, 2 and 4 and compares paragraphs keyed by placeholder name.
// A service the subscriber lacks is filled with runs of X: 24 for the name, 5 for the price and 8
// for the number. Subscribers 1 and 2 print at once. Subscriber 4 has a promotion and goes through
// the dialog, where the packages read as the promotion name followed by its services in
// parentheses, each ending in ";".
TEST(ContractPrint, fillsOdtAndDocxContracts) {
    ContractFixture fx;
    const QString x24(24, u'X'), x5(5, u'X'), x8(8, u'X');
    struct SubCase {
        QString sub;
        ContractStart::Step step;
        QMap<QString, QString> expect;
    };
    // For 1 the expiry is the end of the month two years on; for 4 it is the end of the month one
    // year after the promotion ends, built here from promoEnd.
    const QDate promoEnd = fx.today.addDays(100);
    const QList<SubCase> subs{
        {"1",
         ContractStart::FillNow,
         {{"FID", "000001"},
          {"FNEV", "Kovács & <Anna> \"Kft\""},
          {"ANEV", "Minta Mária"},
          {"SZULI", "1970.05.06."},
          {"SZULHELY_SZULIDO", "Pécs, 1970.05.06."},
          {"SZIG", "123456AB"},
          {"CEGSZ", "02-09-1234"},
          {"FBANK", "11731180-20012345"},
          {"FVAROS", "Pécs"},
          {"FIRSZAM", "7621"},
          {"MEGLEVO_CSOMAG", "[MEGLEVO_CSOMAG]"},
          {"SZERZ_LEJAR", fx.dotted(fx.monthEnd(fx.today.addYears(2)))},
          {"SZDAT", fx.today.toString(QStringLiteral("yyyy.MM.dd"))},
          {"HATARIDO", fx.dotted(fx.today.addDays(31))},
          {"HOVEGE", fx.dotted(fx.monthEnd(fx.today.addDays(8)))},
          {"KTV_CSOMAG_NEVE", "Családi & <HD>"},
          {"KTV_AR", "4000"},
          {"NET_CSOMAG_NEVE", "Net 100"},
          {"NET_AR", "5000"},
          {"TEL_CSOMAG_NEVE", "Telefon Solo"},
          {"TEL_AR", "1500"},
          {"TELSZAM", "301234567"}}},
        {"2",
         ContractStart::FillNow,
         {{"FID", "000002"},
          {"FNEV", "Nagy Béla"},
          {"SZULI", ""},
          {"SZULHELY_SZULIDO", ""},
          {"KTV_CSOMAG_NEVE", "Családi & <HD>"},
          {"KTV_AR", "4000"},
          {"NET_CSOMAG_NEVE", x24},
          {"NET_AR", x5},
          {"TEL_CSOMAG_NEVE", x24},
          {"TEL_AR", x5},
          {"TELSZAM", x8}}},
        {"4",
         ContractStart::Dialog,
         {{"FID", "000004"},
          {"MEGLEVO_CSOMAG", "Duó akció (Családi & <HD>;Net 100;)"},
          {"SZERZ_LEJAR", fx.dotted(fx.monthEnd(QDate(promoEnd.year() + 1, promoEnd.month(), 1)))},
          {"KTV_AR", "4000"},
          {"NET_CSOMAG_NEVE", "Net 100"},
          {"TEL_CSOMAG_NEVE", x24},
          {"TELSZAM", x8}}},
    };
    for (const Format &fmt : kFormats) {
        const QString tpl = QDir(fx.docs).filePath(QStringLiteral("Szerződés.") + fmt.ext);
        fmt.write(tpl);
        const QByteArray before = fileHash(tpl);
        for (const SubCase &c : subs) {
            SCOPED_TRACE(QStringLiteral("%1 subscriber %2").arg(fmt.ext, c.sub).toStdString());
            fx.env.dialogs.clear();
            fx.ctx.st.AKTPARTID = c.sub;
            const ContractStart start = SZERZODESTNYOMTAT(fx.ctx);
            ASSERT_EQ(start.step, c.step);
            // Only the dialog path passes the packages text; with an empty one, MEGLEVO_CSOMAG
            // stays as its placeholder, as subscriber 1 expects.
            const ContractOutcome res = SZERZNYOMTOPEN(
                fx.ctx, tpl, c.step == ContractStart::Dialog ? start.packages : QString(),
                start.expiry);
            ASSERT_TRUE(res.ok) << fx.env.dialogs.messages().join(" / ").toStdString();
            // None of the messages may mention SQL.
            EXPECT_EQ(fx.env.dialogs.messages().filter("SQL").join(" / ").toStdString(), "");
            const QString id6 = c.expect.value("FID");
            // The output name is the six-digit id followed by the template's file name, placed
            // under Szerzodesek.
            EXPECT_EQ(res.outPath, fx.out(id6 + QStringLiteral("Szerződés.") + fmt.ext));
            EXPECT_TRUE(fx.env.dialogs.sawText("Automatikusan kitöltött dokumentum!"));
            const QMap<QString, QString> got = paragraphs(readZipEntry(res.outPath, fmt.body));
            for (auto it = c.expect.cbegin(); it != c.expect.cend(); ++it)
                EXPECT_EQ(got.value(it.key()).toStdString(), it.value().toStdString())
                    << it.key().toStdString();
            // Apart from MEGLEVO_CSOMAG, no paragraph may keep a bracket, so every other
            // placeholder was filled.
            for (const QString &n : contractPlaceholders())
                if (n != QLatin1String("MEGLEVO_CSOMAG"))
                    EXPECT_FALSE(got.value(n).contains(u'[')) << n.toStdString();
            // HEAD in the header repeats FNEV and FOOT in the footer holds the id, so the header
            // and footer parts are filled as well.
            EXPECT_EQ(paragraphs(readZipEntry(res.outPath, fmt.header)).value("HEAD"),
                      got.value("FNEV"));
            EXPECT_EQ(paragraphs(readZipEntry(res.outPath, fmt.footer)).value("FOOT"), id6);
            if (c.sub == QLatin1String("1")) {
                // Subscriber 1 gets two address lines, each ending in a newline. The phone list
                // takes the subscriber's numbers, the status '0' one included, then the phonebook
                // entries, each followed by "; ".
                EXPECT_EQ(got.value("SZCIM"), "Pécs, Fő utca 12\nPécs, Fő utca 12/B\n");
                EXPECT_TRUE(fx.env.dialogs.sawText("Több telefonszám van az ügyfélhez rendelve"));
                EXPECT_EQ(got.value("FTEL"),
                          "30/999-999; 30/123-456; 30/123-456; +4312345678; 30/111-22-33; ");
            }
        }
        // An OpenDocument copy keeps its uncompressed "mimetype" entry first.
        if (QByteArray(fmt.ext) == "odt") {
            // The name of a stored zip entry starts 30 bytes into the file. The 8 bytes of
            // "mimetype" plus the first 30 bytes of the media type make the 38 bytes compared.
            QFile f(fx.out(QStringLiteral("000001Szerződés.odt")));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.read(38 + 30).mid(30),
                      QByteArray("mimetypeapplication/vnd.oasis.opendocument.text").left(38));
        }
        // A second contract of the same template gets its own name; the first stays.
        const QString first = fx.out(QStringLiteral("000001Szerződés.") + fmt.ext);
        // A second fill of the same template for 1 must get _2 in its name and take the explicit
        // expiry, and it must leave both the first output and the template unchanged byte for
        // byte.
        const QByteArray firstHash = fileHash(first);
        fx.ctx.st.AKTPARTID = QStringLiteral("1");
        const ContractOutcome again =
            SZERZNYOMTOPEN(fx.ctx, tpl, QStringLiteral("Új"), QDate(2031, 1, 31));
        ASSERT_TRUE(again.ok);
        EXPECT_EQ(again.outPath, fx.out(QStringLiteral("000001Szerződés_2.") + fmt.ext));
        EXPECT_EQ(paragraphs(readZipEntry(again.outPath, fmt.body)).value("SZERZ_LEJAR"),
                  "2031.01.31.");
        EXPECT_EQ(fileHash(first), firstHash);
        EXPECT_EQ(fileHash(tpl), before) << "the template was written";
    }
}

// Subscriber 3 has two promotions in force, so it is warned and the lower rate id, 630, is chosen.
// The parentheses are empty because 3 has no service besides its promotions.
TEST(ContractPrint, startsAndRefusesAsTheClerkExpects) {
    ContractFixture fx;
    // Two valid promotions: warned, the first (by rate id) is used.
    fx.ctx.st.AKTPARTID = QStringLiteral("3");
    ContractStart s = SZERZODESTNYOMTAT(fx.ctx);
    EXPECT_EQ(s.step, ContractStart::Dialog);
    EXPECT_EQ(s.promotion.rateId, 630);
    EXPECT_EQ(s.packages, "Trió akció ()");
    EXPECT_TRUE(fx.env.dialogs.sawText("Több érvényben lévő AKCIÓ-s csomag"));

    // No subscriber selected.
    fx.env.dialogs.clear();
    // Without a subscriber both entry points refuse with the same message, which is why there are
    // two copies of it.
    fx.ctx.st.AKTPARTID.clear();
    EXPECT_EQ(SZERZODESTNYOMTAT(fx.ctx).step, ContractStart::NoSubscriber);
    EXPECT_FALSE(SZERZNYOMTOPEN(fx.ctx, fx.docs + "/x.odt", {}, {}).ok);
    EXPECT_EQ(fx.env.dialogs.messages(),
              QStringList({"Válaszd ki az ügyfelet!", "Válaszd ki az ügyfelet!"}));

    // A template outside "Dokumentumok" is copied too, never filled in place.
    fx.ctx.st.AKTPARTID = QStringLiteral("2");
    // A template outside Dokumentumok is still copied under Szerzodesek with the id prefix and is
    // never changed itself. With a null expiry, SZERZ_LEJAR keeps its placeholder.
    const QString outside = fx.env.dir.filePath(QStringLiteral("Sablon.docx"));
    writeDocxTemplate(outside);
    const QByteArray before = fileHash(outside);
    const ContractOutcome res = SZERZNYOMTOPEN(fx.ctx, outside, {}, {});
    ASSERT_TRUE(res.ok);
    EXPECT_EQ(res.outPath, fx.out(QStringLiteral("000002Sablon.docx")));
    EXPECT_EQ(fileHash(outside), before);
    EXPECT_EQ(paragraphs(readZipEntry(res.outPath, "word/document.xml")).value("SZERZ_LEJAR"),
              "[SZERZ_LEJAR]");

    // A legacy binary Word file and a file that is no document are refused, nothing written.
    struct Refused {
        const char *name;
        QByteArray bytes;
        const char *text;
    };
    // The first file is a binary Word signature padded with zeros to 512 bytes, and the second is
    // plain text. Each must be refused with its own message, and no copy may be written.
    const QList<Refused> refused{{"Regi.doc",
                                  QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(504, '\0'),
                                  "régi, bináris Word (.doc)"},
                                 {"Jegyzet.txt", "[FNEV]\n", "nem .odt vagy .docx"}};
    for (const Refused &r : refused) {
        const QString path = QDir(fx.docs).filePath(r.name);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(r.bytes);
        f.close();
        fx.env.dialogs.clear();
        EXPECT_FALSE(SZERZNYOMTOPEN(fx.ctx, path, {}, {}).ok) << r.name;
        EXPECT_TRUE(fx.env.dialogs.sawText(r.text)) << r.name;
        EXPECT_FALSE(QFileInfo::exists(fx.out(QStringLiteral("000002") + r.name))) << r.name;
    }
    fx.env.dialogs.clear();
    // An empty path means that nothing was chosen.
    EXPECT_FALSE(SZERZNYOMTOPEN(fx.ctx, QString(), {}, {}).ok);
    EXPECT_EQ(fx.env.dialogs.messages(), QStringList{"Nem történt választás"});

    // The help lists its lines under the heading.
    fx.env.dialogs.clear();
    // SZERZSUGO shows the whole help as one message.
    SZERZSUGO(fx.ctx);
    ASSERT_EQ(fx.env.dialogs.messages().size(), 1);
    EXPECT_TRUE(fx.env.dialogs.messages().first().startsWith(
        "\nA Word Dokumentumban használható változók értékei:\n[FID]   = Fogyasztó azonosító "
        "(Id)"));
}

// For each format, the batch command fills a named output from the given expiry and packages. The
// packages text with & and < comes back as given.
TEST(ContractPrint, batchCommandFillsAContract) {
    ContractFixture fx;
    for (const Format &fmt : kFormats) {
        const QString tpl = QDir(fx.docs).filePath(QStringLiteral("Hűség.") + fmt.ext);
        fmt.write(tpl);
        const QByteArray before = fileHash(tpl);
        const QString out = fx.env.dir.filePath(QStringLiteral("ki.") + fmt.ext);
        const QStringList args{"contract",   "fill",       "--subscriber", "1",
                               "--template", tpl,          "--out",        out,
                               "--expiry",   "2030-01-31", "--packages",   "Trió & <régi>"};
        BatchRun r = runKtvBatch(fx.env.db.name(), fx.env.dir.path(), args);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        // 28 in the body, one in the header and one in the footer.
        EXPECT_EQ(r.out.trimmed(), "contract fill: 30 placeholders filled");
        const QMap<QString, QString> got = paragraphs(readZipEntry(out, fmt.body));
        EXPECT_EQ(got.value("MEGLEVO_CSOMAG"), "Trió & <régi>");
        EXPECT_EQ(got.value("SZERZ_LEJAR"), "2030.01.31.");
        EXPECT_EQ(fileHash(tpl), before);
        // The output exists now: a second run refuses to overwrite it.
        const QByteArray outHash = fileHash(out);
        r = runKtvBatch(fx.env.db.name(), fx.env.dir.path(), args);
        // The existing output makes the second run exit with 1 and leave the file as it was.
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(fileHash(out), outHash);
    }
}

} // namespace
