// Products with their filter, sort and per-user settings; bundle compositions; number ranges;
// service locations.
#include "masterdata/bundles.h"
#include "masterdata/phone_ranges.h"
#include "masterdata/products.h"
#include "masterdata/service_locations.h"
#include "masterdata_fixture.h"

#include <QSettings>

using namespace ktv;
using namespace ktv::masterdata;
using ktv::test::MasterDataTest;

// Seeds five products across groups 1, 2, 8 and 0, with product 3 withdrawn (status 0); rates use
// product 1 twice and product 2 once.
class ProductsTest : public MasterDataTest {
protected:
    void SetUp() override
    {
        // The base SetUp must run first, because it loads the schema and the code lists that the
        // inserts and the editors rely on.
        MasterDataTest::SetUp();
        exec(QStringLiteral(
            "INSERT INTO products (id, csoport, nev, itj, afa, me, ft, status, channels_package_id) "
            "VALUES (1, 1, 'Alapcsomag', '61.10', 27, 'hó', 3500, 1, 5),"
            "(2, 2, 'Internet mini', '61.10', 27, 'hó', 4000, 1, NULL),"
            "(3, 1, 'Bővített csomag', '61.10', 27, 'hó', 6000, 0, NULL),"
            "(4, 8, 'Duo akció', '61.10', 27, 'hó', 9000, 1, NULL),"
            "(5, 0, 'Régi tétel', '61.10', 27, 'db', 100, 1, NULL);"
            "INSERT INTO rates (provlocation_id, sub_id, product_id) VALUES (1,1,1),(2,2,1),(3,3,2)"));
    }
    // Runs the list statement for a filter and collects the Nev column in row order; a statement
    // error is reported but the test goes on.
    QStringList names(const ListFilter &f)
    {
        Result r = SQL(ctx(), productListStatement(f));
        EXPECT_FALSE(r.error()) << r.errorText().toStdString();
        QStringList out;
        for (int i = 1; i <= r.rowCount(); ++i)
            out << r.str(i, QStringLiteral("Nev"));
        return out;
    }
};

// The status flag drops "Bővített csomag"; group 0's "Régi tétel" comes first, then groups 1, 2
// and 8.
TEST_F(ProductsTest, FilterStatusSearchAndSort)
{
    // Default order: group then name; the status box hides withdrawn products.
    EXPECT_EQ(names({{QString()}, {true}, 1, 2}),
              (QStringList{QStringLiteral("Régi tétel"), QStringLiteral("Alapcsomag"),
                           QStringLiteral("Internet mini"), QStringLiteral("Duo akció")}));
    // Group filter 2 keeps only the two csoport 1 products; with the status flag off, the
    // withdrawn one shows too.
    EXPECT_EQ(names({{QString()}, {false}, 2, 3}),
              (QStringList{QStringLiteral("Alapcsomag"), QStringLiteral("Bővített csomag")}));
    // Search "CSOMAG" matches "Alapcsomag" and "Bővített csomag" whatever their case.
    EXPECT_EQ(names({{QStringLiteral("CSOMAG")}, {false}, 1, 7}),
              (QStringList{QStringLiteral("Alapcsomag"), QStringLiteral("Bővített csomag")}));
    EXPECT_EQ(names({{QString()}, {true}, 1, 9}).last(), QStringLiteral("Alapcsomag"));

    Result r = SQL(ctx(), productListStatement({{QString()}, {true}, 1, 1}));
    ASSERT_EQ(r.rowCount(), 4);
    // db counts the rates that use product 1, which is 2 here.
    EXPECT_EQ(r.str(1, QStringLiteral("db")), QStringLiteral("2")); // tariff items using it
    EXPECT_EQ(r.str(1, QStringLiteral("ChPkId")), QStringLiteral("5"));
    // The picker returns the 13 cells as shown; group 0 shows the first group's name.
    const MasterEditorSpec s = productsEditor();
    PickResult p = pickRow(ctx(), s, r.row(1));
    ASSERT_EQ(p.values.size(), 13);
    EXPECT_EQ(p.values.mid(0, 3), (QStringList{QStringLiteral("1"), QStringLiteral("Kábeltelevízió"),
                                               QStringLiteral("Alapcsomag")}));
    // The fourth row here is the csoport 0 product, and its group cell still shows the first
    // group's name.
    EXPECT_EQ(pickRow(ctx(), s, r.row(4)).values.value(1), QStringLiteral("Kábeltelevízió"));

    // The caption names the active sort column, given by its number.
    EXPECT_EQ(productCaption(3), QStringLiteral("Termékek - Növekvő rendezés: Név szerint"));
    EXPECT_EQ(productCaption(13),
              QStringLiteral("Termékek - Növekvő rendezés: Channels csomag id szerint"));
    // Every sort column number from 1 to kProductColumns must build a statement the server
    // accepts.
    for (int c = 1; c <= kProductColumns; ++c)
        EXPECT_FALSE(SQL(ctx(), productListStatement({{QString()}, {false}, 1, c})).error()) << c;
}

TEST_F(ProductsTest, SettingsRestoreFilterSearchAndSortOfTheUser)
{
    // First opening: nothing stored yet; the search value is created empty.
    ProductListSettings first = loadProductSettings(ctx());
    EXPECT_EQ(first.group, 1);
    EXPECT_EQ(first.search, QString());
    EXPECT_EQ(first.sortColumn, 2);
    EXPECT_TRUE(ctx().userSettings()->contains(QStringLiteral("Cikk_cSearch")));

    saveProductSettings(ctx(), {3, QStringLiteral("mini"), 7});
    // Reading user.ini directly shows that the values reached the file under the three Cikk_ keys.
    QSettings raw(env.dir.filePath(QStringLiteral("user.ini")), QSettings::IniFormat);
    EXPECT_EQ(raw.value(QStringLiteral("Cikk_List_SelectGroupFilter")).toInt(), 3);
    EXPECT_EQ(raw.value(QStringLiteral("Cikk_cSearch")).toString(), QStringLiteral("mini"));
    EXPECT_EQ(raw.value(QStringLiteral("Cikk_SQL_ORDER_BY")).toInt(), 7);
    // Loading again returns exactly what was saved.
    ProductListSettings again = loadProductSettings(ctx());
    EXPECT_EQ(again.group, 3);
    EXPECT_EQ(again.search, QStringLiteral("mini"));
    EXPECT_EQ(again.sortColumn, 7);
}

TEST_F(ProductsTest, GroupCodesOfThePicker)
{
    // Known codes map to fixed positions in the picker; an empty or unknown code gives 0.
    const QList<std::pair<QString, int>> cases = {
        {QStringLiteral("KTV"), 2}, {QStringLiteral("INT"), 3},  {QStringLiteral("TEL"), 5},
        {QStringLiteral("AKC"), 9}, {QStringLiteral("DIGI"), 10}, {QStringLiteral("ALL"), 1},
        {QString(), 0},             {QStringLiteral("XYZ"), 0}};
    for (const auto &[code, pos] : cases)
        EXPECT_EQ(productGroupPosition(code), pos) << code.toStdString();
    const QStringList items = productGroupFilterItems(ctx());
    EXPECT_EQ(items.value(0), QStringLiteral("Mind"));
    // Position minus one indexes the item list; "Mind" is item 0, so AKC's position 9 reaches
    // "Akciós csomagok", the eighth code-list name.
    EXPECT_EQ(items.value(productGroupPosition(QStringLiteral("AKC")) - 1),
              QStringLiteral("Akciós csomagok"));
}

TEST_F(ProductsTest, SaveWritesColumnsAndNullChannelPackage)
{
    const MasterEditorSpec s = productsEditor();
    // A new product form offers status "1" in T11, and that is the status stored.
    FormValues v = newForm(ctx(), s);
    EXPECT_EQ(v.get(QStringLiteral("T11")), QStringLiteral("1"));
    v.text[QStringLiteral("T2")] = QStringLiteral("9");
    v.text[QStringLiteral("T3")] = QStringLiteral("HBO");
    v.text[QStringLiteral("T4")] = QStringLiteral("60.20");
    v.text[QStringLiteral("T5")] = QStringLiteral("27");
    v.text[QStringLiteral("T6")] = QStringLiteral("hó");
    v.text[QStringLiteral("T7")] = QStringLiteral("1990.5");
    v.text[QStringLiteral("T12")] = QStringLiteral("PKG-HBO");
    // A channel package of "0" is stored as NULL, checked by the count below.
    v.text[QStringLiteral("T16")] = QStringLiteral("0");
    SaveResult r = saveRecord(ctx(), s, QStringLiteral("UJ"), {}, v);
    ASSERT_TRUE(r.saved);
    ASSERT_FALSE(r.failed);
    Result row = SQL(ctx(), QStringLiteral("SELECT * FROM products WHERE id=") + r.id);
    EXPECT_EQ(row.str(1, QStringLiteral("csoport")), QStringLiteral("9"));
    // The price text "1990.5" is stored as a number with its fraction.
    EXPECT_EQ(row.row(1).num(QStringLiteral("ft")), 1990.5);
    EXPECT_EQ(row.str(1, QStringLiteral("status")), QStringLiteral("1"));
    EXPECT_EQ(row.str(1, QStringLiteral("ext_package")), QStringLiteral("PKG-HBO"));
    EXPECT_EQ(count(QStringLiteral("products"), QStringLiteral("id=") + r.id +
                                                    QStringLiteral(" AND channels_package_id IS NULL")),
              1);

    // Editing keeps the position of the group and stores a real channel package id.
    FormValues e = loadForm(ctx(), s, QStringLiteral("1"));
    // Editing shows the stored group number 1 in T2 and the channel package 5 in T16.
    EXPECT_EQ(e.get(QStringLiteral("T2")), QStringLiteral("1"));
    EXPECT_EQ(e.get(QStringLiteral("T16")), QStringLiteral("5"));
    // A real package id of 12 is stored as it is.
    e.text[QStringLiteral("T16")] = QStringLiteral("12");
    e.text[QStringLiteral("T5")] = QString(); // an emptied number field stores 0
    ASSERT_FALSE(saveRecord(ctx(), s, QStringLiteral("MOD"), QStringLiteral("1"), e).failed);
    EXPECT_EQ(scalar(QStringLiteral("SELECT channels_package_id FROM products WHERE id=1")),
              QStringLiteral("12"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT afa FROM products WHERE id=1")), QStringLiteral("0"));
}

TEST_F(ProductsTest, BundleSavedReadAndEmptiedCompletely)
{
    // Of the five products, the bundle (group 8) and the withdrawn product are left out, which
    // leaves 3.
    EXPECT_EQ(bundleCandidates(ctx(), QString()).size(), 3); // no bundles, no withdrawn ones
    // "Bővített csomag" matches too but is withdrawn, so only "Alapcsomag" remains.
    QList<BundleLine> c = bundleCandidates(ctx(), QStringLiteral("CSOMAG"));
    ASSERT_EQ(c.size(), 1);
    EXPECT_EQ(c[0].name, QStringLiteral("Alapcsomag"));

    // Lines carry a product id and then amounts; the 0 given as the price comes back as 3500
    // below, so readBundle takes ft from the product rather than from the saved line.
    QList<BundleLine> lines = {{QStringLiteral("1"), {}, 0, 500, 800, 1000},
                               {QStringLiteral("2"), {}, 0, 0, 0, 0}};
    ASSERT_TRUE(saveBundle(ctx(), QStringLiteral("4"), lines));
    QList<BundleLine> back = readBundle(ctx(), QStringLiteral("4"));
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(back[0].name, QStringLiteral("Alapcsomag"));
    EXPECT_EQ(back[0].ft, 3500);
    EXPECT_EQ(back[0].duo, 800);
    EXPECT_EQ(back[0].trio, 1000);

    // Saving replaces the composition; an empty one leaves no rows of the product.
    exec(QStringLiteral("INSERT INTO akcios (focikk, cikk) VALUES (99, 1)"));
    ASSERT_TRUE(saveBundle(ctx(), QStringLiteral("4"), {}));
    EXPECT_EQ(count(QStringLiteral("akcios"), QStringLiteral("focikk=4")), 0);
    EXPECT_EQ(count(QStringLiteral("akcios")), 1); // other bundles untouched
}

// Sixty lines go beyond one page: page 1 places rows at y 40 to 255 in steps of 5, which is 44
// rows, and rows 45 to 60 start again at y 40 on page 2.
TEST_F(ProductsTest, BundlePrintoutPagesAndPositions)
{
    QList<BundleLine> lines;
    for (int i = 1; i <= 60; ++i)
        lines.append({QString::number(i), QStringLiteral("Tétel %1").arg(i), 100.0 * i, 0, 0, 0});
    print::PageJob job = bundlePrintJob(QStringLiteral("Duo akció"), lines, QStringLiteral("logo.bmp"));
    // 40..255 holds 44 rows; the rest go to page 2.
    ASSERT_EQ(job.pageCount(), 2);
    const print::Page &p1 = job.page(0);
    ASSERT_NE(p1.findText(QStringLiteral("RECEPT")), nullptr);
    EXPECT_TRUE(p1.findText(QStringLiteral("RECEPT"))->font.bold);
    EXPECT_EQ(p1.findText(QStringLiteral("RECEPT"))->font.size, 16);
    EXPECT_EQ(p1.findText(QStringLiteral("1. Oldal"))->x, 200);
    EXPECT_EQ(p1.findText(QStringLiteral("Alapcsomagok"))->y, 35);
    const print::TextItem *first = p1.findText(QStringLiteral("Tétel 1"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->y, 40);
    EXPECT_EQ(first->x, 80);
    EXPECT_EQ(first->font.family, QStringLiteral("Courier New"));
    EXPECT_EQ(p1.findText(QStringLiteral("Tétel 44"))->y, 255);
    EXPECT_EQ(p1.findText(QStringLiteral("4400"))->x, 140);
    EXPECT_EQ(job.page(1).findText(QStringLiteral("Tétel 45"))->y, 40);
    EXPECT_NE(job.page(1).findText(QStringLiteral("2. Oldal")), nullptr);
    EXPECT_EQ(p1.lines().value(0).y1, 30);

    // An empty composition still prints one page with its header.
    print::PageJob empty = bundlePrintJob(QStringLiteral("X"), {}, QStringLiteral("logo.bmp"));
    EXPECT_EQ(empty.pageCount(), 1);
}

TEST_F(MasterDataTest, RangeOfTenWithThreeExistingInsertsSeven)
{
    // The range 72200001 to 72200010 already holds three numbers (3, 5, 10), so 7 are added;
    // 72200011 lies outside the range.
    exec(QStringLiteral("INSERT INTO phones (telszam, szamhordoz, sub_id) VALUES "
                        "('72200003','I',4),('72200005','N',0),('72200010','N',0),('72200011','N',0)"));
    EXPECT_EQ(addPhoneRange(ctx(), QStringLiteral("72200001"), QStringLiteral("72200010")), 7);
    EXPECT_EQ(env.dialogs.messages(), QStringList{QStringLiteral("Feladat végrehajtva!")});
    EXPECT_EQ(count(QStringLiteral("phones"), QStringLiteral("telszam BETWEEN '72200001' AND "
                                                              "'72200010'")),
              10);
    // New numbers get szamhordoz N and sub_id 0; with the three existing N/0 rows (5, 10, 11),
    // that makes 10.
    EXPECT_EQ(count(QStringLiteral("phones"), QStringLiteral("szamhordoz='N' AND sub_id=0")), 10);
    // The existing number 72200003 is neither duplicated nor rewritten.
    EXPECT_EQ(count(QStringLiteral("phones"), QStringLiteral("telszam='72200003'")), 1);

    env.dialogs.clear();
    // A missing start value or a blank end value returns -1; a value of spaces counts as blank.
    // Each shows its own message with the title "HIBA".
    EXPECT_EQ(addPhoneRange(ctx(), QString(), QStringLiteral("1")), -1);
    EXPECT_EQ(addPhoneRange(ctx(), QStringLiteral("1"), QStringLiteral(" ")), -1);
    EXPECT_EQ(env.dialogs.messages(), (QStringList{QStringLiteral("Töltse ki a kezdőértéket !"),
                                                   QStringLiteral("Töltse ki a záróértéket !")}));
    EXPECT_EQ(env.dialogs.shown().value(0).title, QStringLiteral("HIBA"));
}

// A range is written whole or not at all, and one too large for the limit is refused.
TEST_F(MasterDataTest, RangeIsOneTransactionWithinTheLimit)
{
    // The second batch of a 1500-number range fails on its number 72201200.
    exec(QStringLiteral("CREATE TRIGGER phones_refuse BEFORE INSERT ON phones FOR EACH ROW "
                        "IF NEW.telszam = '72201200' THEN SIGNAL SQLSTATE '45000' SET "
                        "MESSAGE_TEXT = 'refused'; END IF"));
    // The trigger fails one insert well inside the range; a count of 0 afterwards means the
    // numbers already inserted were rolled back too.
    EXPECT_EQ(addPhoneRange(ctx(), QStringLiteral("72200001"), QStringLiteral("72201500")), -1);
    EXPECT_EQ(count(QStringLiteral("phones")), 0);
    ASSERT_EQ(env.dialogs.messages().size(), 1);
    EXPECT_TRUE(env.dialogs.messages().first().startsWith(
        QStringLiteral("A számok felvétele nem sikerült, egy szám sem került be: ")));
    // The message joins a fixed prefix with the server's error text.
    EXPECT_TRUE(env.dialogs.messages().first().contains(QStringLiteral("refused")));
    exec(QStringLiteral("DROP TRIGGER phones_refuse"));

    auto ini = ctx().ini();
    // Telefon/TartomanyMax in the ini sets the limit; sync writes it out before addPhoneRange
    // reads it.
    ini->setValue(QStringLiteral("Telefon/TartomanyMax"), 10);
    ini->sync();
    env.dialogs.clear();
    // Eleven numbers are over the limit of 10 and are refused before anything is inserted.
    EXPECT_EQ(addPhoneRange(ctx(), QStringLiteral("72200001"), QStringLiteral("72200011")), -1);
    EXPECT_EQ(env.dialogs.messages(),
              QStringList{QStringLiteral("A tartomány túl nagy: egyszerre legfeljebb 10 szám "
                                         "vehető fel!")});
    EXPECT_EQ(count(QStringLiteral("phones")), 0);
    // Exactly 10 numbers are allowed, so the limit itself is inclusive.
    EXPECT_EQ(addPhoneRange(ctx(), QStringLiteral("72200001"), QStringLiteral("72200010")), 10);
    EXPECT_EQ(phoneRangeLimit(ctx()), 10);
}

TEST_F(MasterDataTest, LocationChecksSaveAndMoveToCurrentSubscriber)
{
    exec(QStringLiteral("INSERT INTO cities (id, name, irsz) VALUES (1, 'Pécs', '7621');"
                        "INSERT INTO streets (id, name) VALUES (2, 'Fő utca')"));
    // Nobody selected at the desk and nothing prefilled.
    EXPECT_FALSE(mayEditLocation(ctx(), {}));
    EXPECT_EQ(env.dialogs.shown().value(0).text, QStringLiteral("Válaszd ki az ügyfelet!"));
    EXPECT_EQ(env.dialogs.shown().value(0).title, QStringLiteral("!"));
    EXPECT_TRUE(mayEditLocation(ctx(), locationPrefill({QStringLiteral("Nyaraló")})));

    struct Case {
        LocationForm form;
        QString message, title;
    };
    // One case per required choice: no town, street "0" (counted as not chosen) and a house number
    // of spaces; each shows one message, and the street check uses a different title.
    const QList<Case> cases = {
        {{QStringLiteral("x"), {}, {}, QStringLiteral("2"), {}, QStringLiteral("1"), {}},
         QStringLiteral("Válassz települést!"), QStringLiteral("!")},
        {{QStringLiteral("x"), QStringLiteral("1"), {}, QStringLiteral("0"), {}, QStringLiteral("1"), {}},
         QStringLiteral("Válassz utcát!"), QStringLiteral("Hiba")},
        {{QStringLiteral("x"), QStringLiteral("1"), {}, QStringLiteral("2"), {}, QStringLiteral(" "), {}},
         QStringLiteral("Töltsd ki a házszámot!"), QStringLiteral("!")}};
    for (const Case &c : cases) {
        env.dialogs.clear();
        EXPECT_FALSE(HELYMENT(ctx(), QStringLiteral("UJ"), c.form));
        ASSERT_EQ(env.dialogs.shown().size(), 1);
        EXPECT_EQ(env.dialogs.shown()[0].text, c.message);
        EXPECT_EQ(env.dialogs.shown()[0].title, c.title);
    }
    EXPECT_EQ(count(QStringLiteral("provlocations")), 0);

    // AKTPARTID is the subscriber that a new location is saved under.
    ctx().st.AKTPARTID = QStringLiteral("15");
    LocationForm f = locationPrefill({QStringLiteral("Otthon"), QStringLiteral("1"), QString(),
                                      QStringLiteral("2"), QString(), QStringLiteral(" 12/A "),
                                      QStringLiteral("O-7")});
    ASSERT_TRUE(HELYMENT(ctx(), QStringLiteral("UJ"), f));
    const QString id = scalar(QStringLiteral("SELECT MAX(id) FROM provlocations"));
    LocationForm back = loadLocation(ctx(), id);
    // The loaded town text is the postal code, a space and the town name; the house number " 12/A
    // " comes back trimmed.
    EXPECT_EQ(back.townText, QStringLiteral("7621 Pécs"));
    EXPECT_EQ(back.streetText, QStringLiteral("Fő utca"));
    EXPECT_EQ(back.hsz, QStringLiteral("12/A"));
    EXPECT_EQ(back.oszlop, QStringLiteral("O-7"));

    // Saving an edit moves the location to the subscriber now selected.
    ctx().st.AKTPARTID = QStringLiteral("16");
    back.hsz = QStringLiteral("14");
    ASSERT_TRUE(HELYMENT(ctx(), id, back));
    EXPECT_EQ(count(QStringLiteral("provlocations")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT CONCAT(sub_id,'/',hsz) FROM provlocations")),
              QStringLiteral("16/14"));
}

TEST_F(MasterDataTest, LocationDeleteOnlyWithoutServices)
{
    // Location 5 has a rate, location 6 has a phone and location 7 has neither, so only 7 may be
    // deleted.
    exec(QStringLiteral("INSERT INTO provlocations (id, sub_id) VALUES (5, 1), (6, 1), (7, 1);"
                        "INSERT INTO rates (provlocation_id, sub_id, product_id) VALUES (5, 1, 1);"
                        "INSERT INTO phones (telszam, provlocation_id, sub_id) VALUES ('1', 6, 1)"));
    // Builds the list line "H ", then the id padded to 10 characters, then the address; HELYTOROL
    // reads the location id from such a line.
    auto line = [](int id) {
        return QStringLiteral("H ") + QString::number(id).leftJustified(10) + QStringLiteral("Pécs, Fő utca 1");
    };
    // A line starting with "C" is not a location line, so the delete asks the user to choose a
    // location.
    EXPECT_FALSE(HELYTOROL(ctx(), QStringLiteral("C 12        Alapcsomag")));
    EXPECT_FALSE(HELYTOROL(ctx(), line(5)));
    EXPECT_FALSE(HELYTOROL(ctx(), line(6)));
    EXPECT_EQ(env.dialogs.messages(),
              (QStringList{QStringLiteral("Válassszon helyet!"),
                           QStringLiteral("Nem törölheti, mert van hozzárendelve szolgáltatás!"),
                           QStringLiteral("Nem törölheti, mert van hozzárendelve szolgáltatás!")}));
    EXPECT_FALSE(HELYTOROL(ctx(), line(7))); // answered no
    // The question quotes the whole selected line in square brackets.
    EXPECT_EQ(env.dialogs.questions(),
              QStringList{QStringLiteral("Biztosan törli a [") + line(7) + QStringLiteral("] helyet ?")});
    env.dialogs.queueAnswer(true);
    EXPECT_TRUE(HELYTOROL(ctx(), line(7)));
    // Of the three locations, only 7 was deleted, which leaves 2.
    EXPECT_EQ(count(QStringLiteral("provlocations")), 2);
}
