// The common editor pattern over the simple code lists: list, checks, save, delete, pick.
#include "masterdata/editor_spec.h"
#include "masterdata/service_locations.h"
#include "masterdata_fixture.h"

using namespace ktv;
using namespace ktv::masterdata;
using ktv::test::MasterDataTest;

namespace {
// Fills only the text map of a FormValues; ids and picked stay empty, so the save paths under test
// see no picked references.
FormValues form(std::initializer_list<std::pair<const char *, QString>> v)
{
    FormValues f;
    for (const auto &[k, val] : v)
        f.text.insert(QLatin1String(k), val);
    return f;
}
} // namespace

// Saves a town in "UJ" mode with an empty id, then checks that a name-start search is
// case-insensitive across accented capitals and that an edit updates the row in place.
TEST_F(MasterDataTest, TownSavedAndFoundByNameStart)
{
    const MasterEditorSpec s = townsEditor();
    FormValues v = form({{"T2", QStringLiteral("Őriszentpéter")},
                         {"T3", QStringLiteral("9941")},
                         {"T4", QStringLiteral("94")},
                         {"T5", QStringLiteral("Posta")}});
    // The returned id must equal the highest id in cities, so saveRecord reports the key the
    // insert produced, as a string.
    SaveResult r = saveRecord(ctx(), s, QStringLiteral("UJ"), {}, v);
    ASSERT_TRUE(r.saved);
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(r.id, scalar(QStringLiteral("SELECT MAX(id) FROM cities")));
    // A second town that must not match "őri", so the single row below proves that the filter
    // narrows the list.
    saveRecord(ctx(), s, QStringLiteral("UJ"), {},
               form({{"T2", QStringLiteral("Pécs")}, {"T5", QStringLiteral("Kihordo")}}));

    // The lower-case "őri" matches "Őriszentpéter", so matching ignores case on accented letters
    // too.
    Result rows = listRows(ctx(), s, ListFilter{{QStringLiteral("őri")}, {}, 1, 0});
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.str(1, QStringLiteral("irsz")), QStringLiteral("9941"));
    EXPECT_EQ(rows.str(1, QStringLiteral("phone_area")), QStringLiteral("94"));
    EXPECT_EQ(rows.str(1, QStringLiteral("delivery")), QStringLiteral("Posta"));
    // The picker returns exactly id, name and postal code, in that order.
    EXPECT_EQ(pickRow(ctx(), s, rows.row(1)).values,
              (QStringList{r.id, QStringLiteral("Őriszentpéter"), QStringLiteral("9941")}));

    // Editing loads the stored values into the form and updates the same row.
    FormValues loaded = loadForm(ctx(), s, r.id);
    // loadForm maps the stored irsz back onto form key T3, the same key that was used to save it.
    EXPECT_EQ(loaded.get(QStringLiteral("T3")), QStringLiteral("9941"));
    loaded.text[QStringLiteral("T3")] = QStringLiteral("9942");
    // A "MOD" save with the existing id must return that id; the final count of 2 shows it did not
    // add a row.
    SaveResult e = saveRecord(ctx(), s, QStringLiteral("MOD"), r.id, loaded);
    EXPECT_EQ(e.id, r.id);
    EXPECT_EQ(scalar(QStringLiteral("SELECT irsz FROM cities WHERE id=") + r.id),
              QStringLiteral("9942"));
    EXPECT_EQ(count(QStringLiteral("cities")), 2);
}

// Search text is passed as data: an apostrophe must not break the statement, and "%" must not act
// as a wildcard.
TEST_F(MasterDataTest, SearchTextIsALiteralNotStatementText)
{
    const MasterEditorSpec s = townsEditor();
    saveRecord(ctx(), s, QStringLiteral("UJ"), {},
               form({{"T2", QStringLiteral("O'Hara")}, {"T5", QStringLiteral("Posta")}}));
    saveRecord(ctx(), s, QStringLiteral("UJ"), {},
               form({{"T2", QStringLiteral("Ozora")}, {"T5", QStringLiteral("Posta")}}));
    // "O'" matches only "O'Hara"; "Ozora" starts with O but not with O followed by an apostrophe.
    EXPECT_EQ(listRows(ctx(), s, ListFilter{{QStringLiteral("O'")}, {}, 1, 0}).rowCount(), 1);
    EXPECT_EQ(listRows(ctx(), s, ListFilter{{QStringLiteral("%")}, {}, 1, 0}).rowCount(), 0);
    // A null search applies no name filter, so both towns are listed.
    EXPECT_EQ(listRows(ctx(), s, ListFilter{{QString()}, {}, 1, 0}).rowCount(), 2);
}

// Each editor's first check, with the message it shows and the statement it prevents.
TEST_F(MasterDataTest, ChecksShowTheirMessageAndSaveNothing)
{
    // This stored number sets up the duplicate case for the phone editor below.
    exec(QStringLiteral("INSERT INTO phones (telszam, szamhordoz) VALUES ('72123456','N')"));
    struct Case {
        MasterEditorSpec spec;
        FormValues values;
        QString message;
    };
    // Each case fills only part of the form, so the editor's first failing check must fire; the
    // expected message list is matched exactly, so a case that raises two messages fails.
    const QList<Case> cases = {
        {townsEditor(), form({{"T2", QStringLiteral("Pécs")}}),
         QStringLiteral("Kérlek válassz jellemző kézbesítési módot!")},
        {streetsEditor(), form({{"p_Utcanev", QStringLiteral("  ")}}),
         QStringLiteral("A nevet ki kell tölteni!")},
        {phonesEditor(), form({{"T2", QString()}}), QStringLiteral("Adjál meg telefonszámot!")},
        {phonesEditor(), form({{"T2", QStringLiteral("72123456")}}),
         QStringLiteral("A szám már létezik!")},
        {deviceTypesEditor(), form({{"T3", QStringLiteral("Set-top box")}}),
         QStringLiteral("Adjál meg Boxefonszámot!")},
        {productsEditor(), form({{"T3", QStringLiteral("Alapcsomag")}}),
         QStringLiteral("Adjon meg ITJ/Szj számot!")},
        {devicesEditor(), form({{"T4", QStringLiteral("SN1")}}), QStringLiteral("Adjál meg típust!")},
        {publicSpaceTypesEditor(), form({{"T2", QString()}}), QStringLiteral("A név nem lehet üres!")},
    };
    for (const Case &c : cases) {
        // Dialogs are cleared for each case so that messages() holds only the current case's
        // output.
        env.dialogs.clear();
        const int before = count(c.spec.table);
        SaveResult r = saveRecord(ctx(), c.spec, QStringLiteral("UJ"), {}, c.values);
        // Streaming op into the assertion shows which editor failed.
        EXPECT_FALSE(r.saved) << c.spec.op.toStdString();
        EXPECT_EQ(env.dialogs.messages(), QStringList{c.message}) << c.spec.op.toStdString();
        // An unchanged row count shows the check ran before any insert.
        EXPECT_EQ(count(c.spec.table), before);
    }
    // Editing an existing number to itself is not a duplicate.
    const QString id = scalar(QStringLiteral("SELECT id FROM phones"));
    // Saving in "MOD" mode with the row's own id and the same number must pass the duplicate
    // check, and the T3 value must reach szamhordoz.
    EXPECT_TRUE(saveRecord(ctx(), phonesEditor(), QStringLiteral("MOD"), id,
                           form({{"T2", QStringLiteral("72123456")}, {"T3", QStringLiteral("I")}}))
                    .saved);
    EXPECT_EQ(scalar(QStringLiteral("SELECT szamhordoz FROM phones")), QStringLiteral("I"));
}

TEST_F(MasterDataTest, StreetGetsFullNameAndSearchMovesToItsFirstLetter)
{
    // The street editor's type list reads koztertip, so these rows must exist before the form is
    // built.
    exec(QStringLiteral("INSERT INTO koztertip (ktnev) VALUES ('utca'),('tér')"));
    const MasterEditorSpec s = streetsEditor();
    FormValues v = newForm(ctx(), s);
    v.text[QStringLiteral("p_Utcanev")] = QStringLiteral("Fő");
    v.text[QStringLiteral("c_Ktip")] = QStringLiteral("utca");
    SaveResult r = saveRecord(ctx(), s, QStringLiteral("UJ"), {}, v);
    ASSERT_TRUE(r.saved);
    // After a save, r.search holds the first letter of the name, so the list moves to that letter:
    // "Fő" gives "F".
    EXPECT_EQ(r.search.value_or(QString()), QStringLiteral("F"));
    Result rows = listRows(ctx(), s, ListFilter{{*r.search}, {}, 1, 0});
    ASSERT_EQ(rows.rowCount(), 1);
    // The stored full name is the street name, a space and the type, while the two parts are also
    // kept in their own columns.
    EXPECT_EQ(rows.str(1, QStringLiteral("name")), QStringLiteral("Fő utca"));
    EXPECT_EQ(rows.str(1, QStringLiteral("kozterulet_neve")), QStringLiteral("Fő"));
    EXPECT_EQ(rows.str(1, QStringLiteral("kozterulet_tipusa")), QStringLiteral("utca"));
    EXPECT_EQ(pickRow(ctx(), s, rows.row(1)).values.mid(0, 2),
              (QStringList{r.id, QStringLiteral("Fő")}));
    // The type list keeps the order in which the rows were inserted ("utca" before "tér"), which
    // is not alphabetical order.
    EXPECT_EQ(s.fields[1].items(ctx()), (QStringList{QStringLiteral("utca"), QStringLiteral("tér")}));
}

// seq_1_to_1005 is a MariaDB sequence table; it inserts 1005 banks so that the list cap can be
// seen.
TEST_F(MasterDataTest, BanksListAtMostAThousandRows)
{
    exec(QStringLiteral("INSERT INTO banks (Name) SELECT CONCAT('Bank ', seq) FROM seq_1_to_1005"));
    // An unfiltered list stops at 1000 rows even though 1005 exist.
    EXPECT_EQ(listRows(ctx(), banksEditor(), ListFilter{{QString()}, {}, 1, 0}).rowCount(), 1000);
    SaveResult r = saveRecord(ctx(), banksEditor(), QStringLiteral("UJ"), {},
                              form({{"p_BankNev", QStringLiteral("Takarék")},
                                    {"p_BankSzla", QStringLiteral("11111111-22222222")},
                                    {"p_BankUgiro", QStringLiteral("A123")}}));
    EXPECT_EQ(r.search.value_or(QString()), QStringLiteral("T"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT BankUgiro FROM banks WHERE Name='Takarék'")),
              QStringLiteral("A123"));
}

// Rows still referred to are deleted all the same: only locations are protected.
TEST_F(MasterDataTest, DeletingReferredRowsSucceeds)
{
    // Every row deleted below is still referred to: subs points at city 7, street 8 and bank 9,
    // rates at product 10, and digits row 12 at type 11 and location 3.
    exec(QStringLiteral(
        "INSERT INTO cities (id, name) VALUES (7, 'Pécs');"
        "INSERT INTO streets (id, name, kozterulet_neve) VALUES (8, 'Fő utca', 'Fő');"
        "INSERT INTO banks (Id, Name) VALUES (9, 'OTP');"
        "INSERT INTO products (id, nev, itj) VALUES (10, 'Alap', '61.10');"
        "INSERT INTO digit_types (id, name) VALUES (11, 'STB-1');"
        "INSERT INTO digits (id, digit_type_id, serial, provlocation_id) VALUES (12, 11, 'S1', 3);"
        "INSERT INTO subs (id, name, city_id, street_id, bank_id) VALUES (1, 'Kiss', 7, 8, 9);"
        "INSERT INTO provlocations (id, sub_id, city_id, street_id) VALUES (3, 1, 7, 8);"
        "INSERT INTO rates (provlocation_id, sub_id, product_id) VALUES (3, 1, 10);"));
    const QList<std::pair<MasterEditorSpec, QString>> cases = {
        {townsEditor(), QStringLiteral("7")},        {streetsEditor(), QStringLiteral("8")},
        {banksEditor(), QStringLiteral("9")},        {productsEditor(), QStringLiteral("10")},
        {deviceTypesEditor(), QStringLiteral("11")}, {devicesEditor(), QStringLiteral("12")}};
    for (const auto &[spec, id] : cases) {
        env.dialogs.clear();
        // Each delete asks a question first; a yes is queued so that the delete goes ahead.
        env.dialogs.queueAnswer(true);
        EXPECT_TRUE(deleteRecord(ctx(), spec, id, QStringLiteral("x"))) << spec.op.toStdString();
        EXPECT_EQ(env.dialogs.questions().value(0), QStringLiteral("Törlöd: ") + id +
                                                        QStringLiteral("  x???"));
        // Each table held only the one seeded row, so a count of 0 means that row is gone despite
        // its references.
        EXPECT_EQ(count(spec.table), 0) << spec.op.toStdString();
    }
    // "No" keeps the row.
    exec(QStringLiteral("INSERT INTO cities (id, name) VALUES (20, 'Baja')"));
    // A queued "no" makes deleteRecord return false. The count of 1 is Baja alone, because city 7
    // was already deleted above.
    env.dialogs.queueAnswer(false);
    EXPECT_FALSE(deleteRecord(ctx(), townsEditor(), QStringLiteral("20"), QStringLiteral("Baja")));
    EXPECT_EQ(count(QStringLiteral("cities")), 1);
}

// The three numbers cover a taken one (sub 5), one with sub_id 0 and one with NULL; only the taken
// one may not be picked.
TEST_F(MasterDataTest, PhonePickerOffersOnlyFreeNumbers)
{
    exec(QStringLiteral(
        "INSERT INTO subs (id, name) VALUES (5, 'Nagy Anna');"
        "INSERT INTO phones (telszam, szamhordoz, sub_id) VALUES ('72100001','N',5),"
        "('72100002','I',0),('72100003','N',NULL)"));
    const MasterEditorSpec s = phonesEditor();
    // This editor takes two search texts: the number start ("721") and the subscriber name (empty
    // here).
    Result all = listRows(ctx(), s, ListFilter{{QStringLiteral("721"), QString()}, {}, 1, 0});
    ASSERT_EQ(all.rowCount(), 3);
    // The ugyfel column carries the subscriber's name, taken from subs.
    EXPECT_EQ(all.str(1, QStringLiteral("ugyfel")), QStringLiteral("Nagy Anna"));
    // Picking a taken number returns a refusal text instead of values.
    EXPECT_EQ(pickRow(ctx(), s, all.row(1)).refusal,
              QStringLiteral("Válassz mást, ez a szám nem szabad!"));
    // A free number is picked as that number alone.
    EXPECT_EQ(pickRow(ctx(), s, all.row(2)).values, QStringList{QStringLiteral("72100002")});
    // A NULL sub_id also counts as free: the pick comes back with no refusal.
    EXPECT_TRUE(pickRow(ctx(), s, all.row(3)).refusal.isEmpty());
    // The second field searches the subscriber's name.
    Result named = listRows(ctx(), s, ListFilter{{QString(), QStringLiteral("nagy")}, {}, 1, 0});
    ASSERT_EQ(named.rowCount(), 1);
    EXPECT_EQ(named.str(1, QStringLiteral("telszam")), QStringLiteral("72100001"));
}

TEST_F(MasterDataTest, DeviceTypeKeepsItsStoredKind)
{
    // A kind that is no longer in the code list must survive an edit of another field.
    exec(QStringLiteral("INSERT INTO digit_types (id, name, `type`, hdmi) VALUES "
                        "(4, 'Régi box', 'Analóg dekóder', '1')"));
    const MasterEditorSpec s = deviceTypesEditor();
    // The stored check-box values load as "1" or "0"; rca was not set in the insert and still
    // loads as "0".
    FormValues v = loadForm(ctx(), s, QStringLiteral("4"));
    EXPECT_EQ(v.get(QStringLiteral("T3")), QStringLiteral("Analóg dekóder"));
    EXPECT_EQ(v.get(QStringLiteral("C_hdmi")), QStringLiteral("1"));
    EXPECT_EQ(v.get(QStringLiteral("C_rca")), QStringLiteral("0"));
    // Only the name and the usb box change; the type (T3) is saved as it was loaded.
    v.text[QStringLiteral("T2")] = QStringLiteral("Régi box 2");
    v.text[QStringLiteral("C_usb")] = QStringLiteral("1");
    ASSERT_TRUE(saveRecord(ctx(), s, QStringLiteral("MOD"), QStringLiteral("4"), v).saved);
    Result r = SQL(ctx(), QStringLiteral("SELECT * FROM digit_types WHERE id=4"));
    // The kind that is not in DIGITTYPE is written back unchanged, and hdmi keeps its 1.
    EXPECT_EQ(r.str(1, QStringLiteral("type")), QStringLiteral("Analóg dekóder"));
    EXPECT_EQ(r.str(1, QStringLiteral("name")), QStringLiteral("Régi box 2"));
    EXPECT_EQ(r.str(1, QStringLiteral("usb")), QStringLiteral("1"));
    EXPECT_EQ(r.str(1, QStringLiteral("hdmi")), QStringLiteral("1"));
    EXPECT_EQ(r.str(1, QStringLiteral("lan")), QStringLiteral("0"));
}

TEST_F(MasterDataTest, DevicesListStockAndKeepTypeUnlessPicked)
{
    // provlocation_id 0 marks a device in stock: K-100 and B-100 are in stock, and B-200 is placed
    // at location 3.
    exec(QStringLiteral(
        "INSERT INTO cities (id, name) VALUES (1, 'Pécs');"
        "INSERT INTO streets (id, name) VALUES (2, 'Fő utca');"
        "INSERT INTO provlocations (id, sub_id, city_id, street_id, hsz) VALUES (3, 1, 1, 2, '5');"
        "INSERT INTO digit_types (id, name) VALUES (1, 'STB'), (2, 'Kártya');"
        "INSERT INTO digits (id, digit_type_id, serial, provlocation_id) VALUES "
        "(1, 2, 'K-100', 0), (2, 1, 'B-200', 3), (3, 1, 'B-100', 0)"));
    const MasterEditorSpec s = devicesEditor();
    // The {true} flag limits the list to the stock rows, so B-200 is left out.
    Result stock = listRows(ctx(), s, ListFilter{{QString()}, {true}, 1, 0});
    ASSERT_EQ(stock.rowCount(), 2);
    EXPECT_EQ(stock.str(1, QStringLiteral("serial")), QStringLiteral("B-100")); // type, serial
    // A device in stock has an empty hely.
    EXPECT_EQ(stock.str(1, QStringLiteral("hely")), QString());
    // With the flag off, "b-" matches both B serials whatever their case, including the placed
    // one.
    Result all = listRows(ctx(), s, ListFilter{{QStringLiteral("b-")}, {false}, 1, 0});
    ASSERT_EQ(all.rowCount(), 2);
    // hely joins the city name, the street name and the house number from the location.
    EXPECT_EQ(all.str(2, QStringLiteral("hely")), QStringLiteral("Pécs Fő utca 5"));
    EXPECT_EQ(pickRow(ctx(), s, all.row(2)).values, QStringList{QStringLiteral("B-200")});

    // A new device: type picked, today's purchase date offered, placement empty.
    FormValues v = newForm(ctx(), s);
    // A new form offers today's date as the purchase date, formatted yyyy.MM.dd.
    EXPECT_EQ(v.get(QStringLiteral("T8")), QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd")));
    v.text[QStringLiteral("T4")] = QStringLiteral("K-101");
    // A type is chosen by putting its id into ids and marking the key in picked; the save then
    // stores digit_type_id 2.
    v.ids[QStringLiteral("T3")] = QStringLiteral("2");
    v.picked.insert(QStringLiteral("T3"));
    SaveResult r = saveRecord(ctx(), s, QStringLiteral("UJ"), {}, v);
    ASSERT_TRUE(r.saved);
    EXPECT_FALSE(r.failed);
    Result row = SQL(ctx(), QStringLiteral("SELECT digit_type_id, DATE(buy_date) AS b, "
                                           "ch_date FROM digits WHERE serial='K-101'"));
    EXPECT_EQ(row.str(1, QStringLiteral("digit_type_id")), QStringLiteral("2"));
    EXPECT_EQ(row.row(1).date(QStringLiteral("b")), QDate::currentDate());

    // Editing without choosing a type in the form keeps the stored one.
    FormValues e = loadForm(ctx(), s, QStringLiteral("2"));
    EXPECT_EQ(e.ids.value(QStringLiteral("T3")), QStringLiteral("1"));
    // T2 shows the location text that the list shows in hely.
    EXPECT_EQ(e.get(QStringLiteral("T2")), QStringLiteral("Pécs Fő utca 5"));
    e.text[QStringLiteral("T5")] = QStringLiteral("AA:BB");
    ASSERT_TRUE(saveRecord(ctx(), s, QStringLiteral("MOD"), QStringLiteral("2"), e).saved);
    EXPECT_EQ(scalar(QStringLiteral("SELECT digit_type_id FROM digits WHERE id=2")), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT l_mac FROM digits WHERE id=2")), QStringLiteral("AA:BB"));

    // Dialogs are cleared so that the serial message is the only one checked.
    env.dialogs.clear();
    FormValues noSerial = newForm(ctx(), s);
    // The type is set but the serial is not, so the serial check must fail and put the focus on
    // T4.
    noSerial.ids[QStringLiteral("T3")] = QStringLiteral("1");
    SaveResult f = saveRecord(ctx(), s, QStringLiteral("UJ"), {}, noSerial);
    EXPECT_FALSE(f.saved);
    EXPECT_EQ(f.focus, QStringLiteral("T4"));
    EXPECT_EQ(env.dialogs.messages(), QStringList{QStringLiteral("Adjál meg szériaszámot!")});
}

// Public space types are searched by contained text: "T" matches "utca" and "út" but not "köz".
TEST_F(MasterDataTest, PublicSpaceTypesSearchContainsAndDeleteByKtid)
{
    exec(QStringLiteral("INSERT INTO koztertip (ktid, ktnev) VALUES (1,'utca'),(2,'út'),(3,'köz')"));
    const MasterEditorSpec s = publicSpaceTypesEditor();
    EXPECT_EQ(listRows(ctx(), s, ListFilter{{QStringLiteral("T")}, {}, 1, 0}).rowCount(), 2);
    SaveResult r = saveRecord(ctx(), s, QStringLiteral("UJ"), {}, form({{"T2", QStringLiteral("tér")}}));
    // The new row gets ktid 4, one past the three seeded ids.
    EXPECT_EQ(r.id, QStringLiteral("4"));
    saveRecord(ctx(), s, QStringLiteral("MOD"), QStringLiteral("2"), form({{"T2", QStringLiteral("útja")}}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT ktnev FROM koztertip WHERE ktid=2")), QStringLiteral("útja"));
    Result rows = listRows(ctx(), s, ListFilter{{QString()}, {}, 1, 0});
    // The fourth row now is "köz" (ktid 3); the pick returns its ktid and name.
    EXPECT_EQ(pickRow(ctx(), s, rows.row(3)).values, (QStringList{QStringLiteral("3"), QStringLiteral("köz")}));
    env.dialogs.queueAnswer(true);
    // deletePublicSpaceType asks its own question, which shows the name without the id.
    EXPECT_TRUE(deletePublicSpaceType(ctx(), QStringLiteral("3"), QStringLiteral("köz")));
    EXPECT_EQ(env.dialogs.questions(), QStringList{QStringLiteral("Törlöd: köz")});
    // Four rows existed after the insert, so 3 means one was deleted.
    EXPECT_EQ(count(QStringLiteral("koztertip")), 3);
}

// A check that could not be made is no "not found": the location whose services could not be
// looked at stays, and a number whose uniqueness could not be checked is not saved.
TEST_F(MasterDataTest, FailedChecksStopTheChange)
{
    // With rates renamed away, the service check on location 5 cannot run.
    exec(QStringLiteral("INSERT INTO provlocations (id, sub_id) VALUES (5, 1);"
                        "RENAME TABLE rates TO rates_away"));
    env.dialogs.queueAnswer(true);
    // The delete must be refused instead of treating the failed query as "no services": the row
    // stays, one error is shown, and no confirmation question is asked.
    EXPECT_FALSE(HELYTOROL(ctx(), QStringLiteral("H 5         Pécs, Fő utca 1")));
    EXPECT_EQ(count(QStringLiteral("provlocations")), 1);
    EXPECT_EQ(env.dialogs.messages(),
              QStringList{QStringLiteral("Nem sikerült ellenőrizni a hely szolgáltatásait, a hely "
                                         "nem lett törölve!")});
    EXPECT_TRUE(env.dialogs.questions().isEmpty());
    // The table is renamed back before the next step.
    exec(QStringLiteral("RENAME TABLE rates_away TO rates"));

    // With phones renamed away, the duplicate check fails, and the number must not be saved.
    exec(QStringLiteral("RENAME TABLE phones TO phones_away"));
    env.dialogs.clear();
    SaveResult r = saveRecord(ctx(), phonesEditor(), QStringLiteral("UJ"), {},
                              form({{"T2", QStringLiteral("72123456")}}));
    EXPECT_FALSE(r.saved);
    EXPECT_EQ(env.dialogs.messages(),
              QStringList{QStringLiteral("Nem sikerült ellenőrizni, létezik-e már a szám!")});
    exec(QStringLiteral("RENAME TABLE phones_away TO phones"));
}

// An insert that gives no id of its own saved nothing the list could show: it is a failure.
TEST_F(MasterDataTest, NewRowWithoutItsIdIsAFailedSave)
{
    // The column no longer generates ids, so the insert yields no new id and the save must report
    // failure with an empty id.
    exec(QStringLiteral("ALTER TABLE koztertip MODIFY ktid INT NOT NULL DEFAULT 0"));
    SaveResult r = saveRecord(ctx(), publicSpaceTypesEditor(), QStringLiteral("UJ"), {},
                              form({{"T2", QStringLiteral("sor")}}));
    // Both flags are checked: the save is marked failed, not just unsaved as after a failed form
    // check.
    EXPECT_FALSE(r.saved);
    EXPECT_TRUE(r.failed);
    EXPECT_TRUE(r.id.isEmpty());
    EXPECT_EQ(env.dialogs.messages(),
              QStringList{QStringLiteral("A mentés nem sikerült: nincs azonosító")});
}
