#include "core/demo_data.h"

#include "core/sql_literal.h"
#include "core/text_conv.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <cmath>
#include <vector>

namespace ktv {

quint64 DemoRandom::next()
{
    quint64 z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

namespace {

// ------------------------------------------------------------------ fixed catalogues

struct CityDef {
    const char *name, *irsz, *area, *delivery;
};
// Towns of the service area with their postcodes, area codes and usual delivery mode.
const CityDef kCities[] = {
    {"Pécs", "7621", "72", "Kihordo"},          {"Mohács", "7700", "69", "Posta"},
    {"Komló", "7300", "72", "Kihordo"},         {"Szigetvár", "7900", "73", "Posta"},
    {"Siklós", "7800", "72", "Posta"},          {"Bóly", "7754", "69", "Dijbeszedo"},
    {"Pécsvárad", "7720", "72", "Dijbeszedo"},  {"Sellye", "7960", "73", "SargaCsekk"},
    {"Harkány", "7815", "72", "Posta"},         {"Villány", "7773", "72", "Dijbeszedo"},
    {"Kozármisleny", "7761", "72", "Kihordo"},  {"Orfű", "7677", "72", "Dijbeszedo"},
    {"Szentlőrinc", "7940", "73", "Posta"},     {"Hosszúhetény", "7694", "72", "Dijbeszedo"},
    {"Görcsöny", "7833", "72", "SargaCsekk"},   {"Beremend", "7827", "72", "Dijbeszedo"},
    {"Magyarbóly", "7775", "69", "SargaCsekk"}, {"Véménd", "7726", "69", "Dijbeszedo"},
    {"Szederkény", "7751", "69", "Dijbeszedo"}, {"Lánycsók", "7759", "69", "Posta"},
    {"Nagykozár", "7741", "72", "Kihordo"},     {"Bogád", "7742", "72", "Dijbeszedo"},
    {"Kékesd", "7661", "69", "Egyeb"},          {"Dunaszekcső", "7712", "69", "Posta"},
};

const char *kSpaceTypes[] = {"utca", "út", "tér", "köz", "sor", "sétány", "körút", "dűlő",
                             "lakótelep", "park", "tere", "liget"};

struct StreetDef {
    const char *name, *type;
};
const StreetDef kStreets[] = {
    {"Petőfi Sándor", "utca"}, {"Kossuth Lajos", "utca"}, {"Rákóczi", "út"},
    {"Dózsa György", "utca"},  {"Ady Endre", "utca"},     {"Arany János", "utca"},
    {"Széchenyi", "tér"},      {"Jókai Mór", "utca"},     {"Bartók Béla", "utca"},
    {"Hunyadi János", "út"},   {"Béke", "utca"},          {"Fő", "utca"},
    {"Vasút", "utca"},         {"Szabadság", "utca"},     {"Táncsics Mihály", "utca"},
    {"Deák Ferenc", "utca"},   {"Bem József", "utca"},    {"Kölcsey Ferenc", "utca"},
    {"Vörösmarty Mihály", "utca"}, {"Liszt Ferenc", "tér"}, {"Zrínyi Miklós", "utca"},
    {"Hősök", "tere"},         {"Rózsa", "köz"},          {"Iskola", "utca"},
    {"Templom", "tér"},        {"Malom", "sor"},          {"Temető", "utca"},
    {"Alkotmány", "utca"},     {"Munkácsy Mihály", "utca"}, {"Mátyás király", "utca"},
    {"Damjanich", "utca"},     {"Tompa Mihály", "utca"},  {"Esze Tamás", "utca"},
    {"Erkel Ferenc", "utca"},  {"Bajcsy-Zsilinszky", "út"}, {"Dobó István", "utca"},
    {"Szőlőhegy", "dűlő"},     {"Mecsek", "lakótelep"},   {"Árpád", "körút"},
    {"Tettye", "sétány"},      {"Ifjúság", "útja"},       {"Nyárfa", "sor"},
};

struct BankDef {
    const char *name, *account, *ugiro;
};
const BankDef kBanks[] = {
    {"Kerlai Takarékszövetkezet", "508000080001234500000000", "A12345678"},
    {"Mohácsi Takarékszövetkezet", "508100070004561200000000", "A23456781"},
    {"Mecsek Takarékszövetkezet", "508300050007788900000000", "A34567812"},
    {"Borotai Takarékszövetkezet", "517000040001122300000000", "A45678123"},
    {"Erste Bank", "116000060000000012345678", "A56781234"},
    {"OTP Bank", "117311802001234500000000", "A11731180"},
    {"K&H Bank", "104000210000000098765432", "A67812345"},
    {"CIB Bank", "107000240000000045678912", "A78123456"},
    {"Raiffeisen Bank", "120100220000000011223344", "A81234567"},
};

struct ProductDef {
    int id, group;
    const char *name, *itj;
    int afa;
    const char *me;
    double ft;
    int status;
    const char *ext;
};
// Groups follow CikkCsop.dat: 1 cable TV, 2 internet, 3 one-off fees, 4 telephone,
// 5 devices, 7 other, 8 promotional bundles, 9 digital packages. Product 11 is the telephone
// traffic line of the invoices.
const ProductDef kProducts[] = {
    {1, 1, "Mini alapcsomag", "61.10.53", 27, "hó", 1990, 1, ""},
    {2, 1, "Családi csomag", "61.10.53", 27, "hó", 3990, 1, ""},
    {3, 1, "Bővített csomag", "61.10.53", 27, "hó", 5490, 1, ""},
    {4, 1, "Második csatlakozás", "61.10.53", 27, "hó", 690, 1, ""},
    {5, 2, "Internet Mini 10M", "64.20.18", 27, "hó", 3490, 1, ""},
    {6, 2, "Internet Midi 30M", "64.20.18", 27, "hó", 4990, 1, ""},
    {7, 2, "Internet Maxi 60M", "64.20.18", 27, "hó", 6490, 1, ""},
    {8, 2, "Internet Extra 120M", "64.20.18", 27, "hó", 8990, 1, ""},
    {9, 2, "Fix IP cím", "64.20.18", 27, "hó", 1500, 1, ""},
    {10, 4, "Telefon Solo", "61.10.11", 27, "hó", 1290, 1, "SOLO"},
    {11, 4, "Telefon forgalom", "61.10.11", 27, "Perc", 0, 1, ""},
    {12, 4, "Telefon Duo", "61.10.11", 27, "hó", 2490, 1, "DUO"},
    {13, 4, "Csevely csomag", "61.10.11", 27, "hó", 3490, 1, "CSEVELY"},
    {14, 3, "Bekapcsolási díj", "43.21.10", 27, "db", 5000, 1, ""},
    {15, 5, "Kábelmodem bérleti díj", "77.39.19", 27, "hó", 500, 1, ""},
    // Digital packages carry the middleware's numeric product id.
    {16, 9, "HD alapcsomag", "61.10.53", 27, "hó", 990, 1, "1001"},
    {17, 9, "Plusz HD csomag 1", "61.10.53", 27, "hó", 1490, 1, "1002"},
    {18, 9, "Plusz HD csomag 2", "61.10.53", 27, "hó", 1990, 1, "1003"},
    {19, 9, "Filmcsomag", "61.10.53", 27, "hó", 2490, 1, "1004"},
    {20, 9, "Sportcsomag", "61.10.53", 27, "hó", 1990, 1, "1005"},
    {21, 8, "Duó akció (TV + internet)", "61.10.53", 27, "hó", 0, 1, ""},
    {22, 8, "Trió akció (TV + internet + telefon)", "61.10.53", 27, "hó", 0, 1, ""},
    {23, 8, "Net + telefon akció", "64.20.18", 27, "hó", 0, 1, ""},
    {24, 7, "Késedelmi díj", "", 0, "db", 500, 1, ""},
    {25, 1, "Analóg alapcsomag (kivezetve)", "61.10.53", 27, "hó", 1490, 0, ""},
};

struct BundleDef {
    int bundle, component;
    double one, duo, trio;
};
const BundleDef kBundles[] = {
    {21, 2, -300, -800, -800},    {21, 6, -300, -700, -700},
    {22, 2, -300, -700, -1000},   {22, 6, -300, -700, -1000},  {22, 12, -200, -400, -600},
    {23, 6, -250, -500, -500},    {23, 12, -250, -500, -500},
};

const char *kFamily[] = {"Nagy", "Kovács", "Tóth", "Szabó", "Horváth", "Varga", "Kiss",
                         "Molnár", "Németh", "Farkas", "Balogh", "Papp", "Takács", "Juhász",
                         "Lakatos", "Mészáros", "Oláh", "Simon", "Rácz", "Fekete", "Szalai",
                         "Török", "Fehér", "Balázs", "Gál", "Kis", "Szűcs", "Kocsis", "Orsós",
                         "Pintér", "Fodor", "Szalai", "Sipos", "Magyar", "Lukács", "Gulyás",
                         "Biró", "Király", "Katona", "László", "Jakab", "Bogdán", "Sándor",
                         "Boros", "Fazekas", "Kelemen", "Antal", "Somogyi", "Orosz", "Vincze"};
const char *kMale[] = {"László", "István", "József", "János", "Zoltán", "Sándor", "Gábor",
                       "Ferenc", "Attila", "Péter", "Tamás", "Zsolt", "Tibor", "András",
                       "Csaba", "Imre", "Lajos", "György", "Balázs", "Róbert"};
const char *kFemale[] = {"Mária", "Erzsébet", "Katalin", "Ilona", "Éva", "Anna", "Zsuzsanna",
                         "Margit", "Judit", "Ágnes", "Andrea", "Erika", "Krisztina", "Irén",
                         "Eszter", "Mónika", "Edit", "Gabriella", "Szilvia", "Anikó"};
const char *kCompanyWords[] = {"Mecsek", "Dráva", "Duna", "Baranya", "Tettye", "Zengő",
                               "Pannon", "Villányi", "Szent Mór", "Harkányi"};
const char *kCompanyKinds[] = {"Kft.", "Bt.", "Zrt.", "Kft.", "Bt."};
const char *kCompanyTrades[] = {"Építőipari", "Kereskedelmi", "Szolgáltató", "Vendéglátó",
                                "Autójavító", "Mezőgazdasági", "Informatikai", "Fuvarozó"};

const char *kTipus[] = {"Magánszemély", "Egyéni vállalkozó", "Cég", "Intézmény"};
const char *kFizmod[] = {"Csekk", "BANK", "Készpénz", "Átutalás"};
const char *kKorlevel[] = {"Postai levél", "E-mail", "Nem kér levelet"};

// ------------------------------------------------------------------ helpers

QString S(const QString &t) { return sqlStr(t); }
QString S(const char *t) { return sqlStr(QString::fromUtf8(t)); }
QString I(qint64 n) { return sqlInt(n); }
QString N(double n) { return sqlNum(n); }
QString D(const QDate &d) { return d.isValid() ? sqlStr(dottedDate(d)) : QStringLiteral("NULL"); }
QString DT(const QDate &d, const char *time)
{
    return d.isValid() ? sqlStr(dottedDate(d) + QLatin1Char(' ') + QLatin1String(time))
                       : QStringLiteral("NULL");
}
double round2(double v) { return std::round(v * 100.0) / 100.0; }

// Collects rows of one table into multi-row INSERTs of about half a megabyte.
void rollbackBulkLoad(Connection &c)
{
    c.query(QStringLiteral("ROLLBACK"));
    c.query(QStringLiteral("SET @ktv_bulk_load = 0"));
}

class Inserter {
public:
    Inserter(Connection &c, const QString &table, const QString &columns, QString *error)
        : conn_(c), head_(QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(table, columns)),
          error_(error)
    {
    }
    void add(const QStringList &values)
    {
        if (!ok_)
            return;
        buf_ += buf_.isEmpty() ? head_ : QStringLiteral(",");
        buf_ += QLatin1Char('(') + values.join(QLatin1Char(',')) + QLatin1Char(')');
        ++rows_;
        if (buf_.size() > 500000)
            flush();
    }
    bool flush()
    {
        if (ok_ && !buf_.isEmpty()) {
            Result r = conn_.query(buf_);
            if (r.error()) {
                ok_ = false;
                if (error_ && error_->isEmpty())
                    *error_ = r.errorText();
            }
            buf_.clear();
        }
        return ok_;
    }
    int rows() const { return rows_; }

private:
    Connection &conn_;
    QString head_, buf_;
    QString *error_;
    int rows_ = 0;
    bool ok_ = true;
};

struct Sub {
    int id;
    QString name, name2;
    int city, street;
    QString hazszam, hsz, epulet, lepcsohaz, szint, ajto;
    QChar status;
    QString tipus, tipus2, fizmod, kezb, adoszam, fizStatus;
    double nyitoft;
    int bankId;
    QDate szerzdat, endDate;
};
struct Loc {
    int id, sub, city, street;
    QString hsz;
};
struct Rate {
    int id, loc, product, db;
    double eft;
    QDate kezdete, lej;
};
struct Line {
    int loc, product;
    QString name;
    double db, ft;
    int afa;
    QString itj, me, forras, comment;
};

} // namespace

bool generateDemoData(Context &ctx, const DemoOptions &opt, DemoSummary *summary, QString *error)
{
    QString err;
    auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    if (!ctx.OSERVER || !ctx.OSERVER->isOpen())
        return fail(QStringLiteral("no database connection"));
    if (opt.subscribers < 1 || opt.months < 0)
        return fail(QStringLiteral("invalid subscriber or month count"));
    Connection &c = *ctx.OSERVER;
    Result cnt = c.query(QStringLiteral("SELECT COUNT(*) AS n FROM subs"));
    if (cnt.error())
        return fail(cnt.errorText());
    if (cnt.row(1).integer(QStringLiteral("n")) > 0)
        return fail(QStringLiteral("the database already holds subscribers"));

    DemoRandom rnd(opt.seed);
    const QDate today = opt.today.isValid() ? opt.today : QDate::currentDate();
    const QDate open = QDate(2099, 12, 31); // end date of a rate that runs on
    auto pick = [&](auto &arr) -> decltype(arr[0]) {
        return arr[rnd.below(int(std::size(arr)))];
    };

    Result tx = c.query(QStringLiteral("SET @ktv_bulk_load = 1"));
    if (!tx.error())
        tx = c.query(QStringLiteral("START TRANSACTION"));
    if (tx.error())
        return fail(tx.errorText());
    DemoSummary sum;

    // --- reference data
    Inserter kt(c, QStringLiteral("koztertip"), QStringLiteral("ktid, ktnev"), &err);
    int ktid = 0;
    for (const char *t : kSpaceTypes)
        kt.add({I(++ktid), S(t)});
    kt.flush();

    Inserter ci(c, QStringLiteral("cities"),
                QStringLiteral("id, name, irsz, phone_area, delivery, headstation_id, eco_id"), &err);
    const int nCities = int(std::size(kCities));
    for (int i = 0; i < nCities; ++i)
        ci.add({I(i + 1), S(kCities[i].name), S(kCities[i].irsz), S(kCities[i].area),
                S(kCities[i].delivery), I(i < 5 ? 1 : 2), I(1000 + i)});
    ci.flush();

    Inserter st(c, QStringLiteral("streets"),
                QStringLiteral("id, name, kozterulet_neve, kozterulet_tipusa"), &err);
    const int nStreets = int(std::size(kStreets));
    for (int i = 0; i < nStreets; ++i)
        st.add({I(i + 1),
                S(QString::fromUtf8(kStreets[i].name) + QLatin1Char(' ') +
                  QString::fromUtf8(kStreets[i].type)),
                S(kStreets[i].name), S(kStreets[i].type)});
    st.flush();

    Inserter bk(c, QStringLiteral("banks"), QStringLiteral("Id, Name, Bankszla, BankUgiro"), &err);
    const int nBanks = int(std::size(kBanks));
    for (int i = 0; i < nBanks; ++i)
        bk.add({I(i + 1), S(kBanks[i].name), S(kBanks[i].account), S(kBanks[i].ugiro)});
    bk.flush();

    Inserter pr(c, QStringLiteral("products"),
                QStringLiteral("id, csoport, nev, itj, afa, me, ft, status, ext_package, "
                               "akcios_utod_id, nice_name, comment, channels_package_id"),
                &err);
    QHash<int, const ProductDef *> products;
    for (const ProductDef &p : kProducts) {
        products.insert(p.id, &p);
        const bool bundle = p.group == 8;
        pr.add({I(p.id), I(p.group), S(p.name), S(p.itj), I(p.afa), S(p.me), N(p.ft), I(p.status),
                S(p.ext), bundle ? S("2") : QStringLiteral("NULL"), S(p.name),
                bundle ? S("Hűségidőhöz kötött akció") : QStringLiteral("NULL"),
                p.group == 1 || p.group == 9 ? I(p.id) : QStringLiteral("NULL")});
    }
    pr.flush();
    Inserter ak(c, QStringLiteral("akcios"),
                QStringLiteral("focikk, cikk, akcios_kedv, duo_kedv, trio_kedv"), &err);
    for (const BundleDef &b : kBundles)
        ak.add({I(b.bundle), I(b.component), N(b.one), N(b.duo), N(b.trio)});
    ak.flush();
    Inserter pd(c, QStringLiteral("product_descs"), QStringLiteral("product_id, name"), &err);
    Inserter pdet(c, QStringLiteral("products_detail"), QStringLiteral("cikk_id, al_cikk_id"), &err);
    for (const ProductDef &p : kProducts) {
        if (p.group == 1 || p.group == 2 || p.group == 8)
            pd.add({I(p.id), S(p.name)});
        if (p.group == 1)
            pdet.add({I(p.id), I(p.id == 4 ? 2 : p.id)});
    }
    pd.flush();
    pdet.flush();

    Inserter dt(c, QStringLiteral("digit_types"),
                QStringLiteral("id, name, type, rca, hdmi, scart, usb, disk, docsis, lan"), &err);
    dt.add({I(1), S("Kaon KSF-270"), S("Set-top box"), S("1"), S("1"), S("1"), S("1"), S("0"),
            S("0"), S("0")});
    dt.add({I(2), S("Arris VIP1113"), S("Set-top box"), S("0"), S("1"), S("0"), S("1"), S("0"),
            S("0"), S("1")});
    dt.add({I(3), S("SMiT CAM modul"), S("CAM modul"), S("0"), S("0"), S("0"), S("0"), S("0"),
            S("0"), S("0")});
    dt.add({I(4), S("Technicolor TC7200"), S("Kábelmodem"), S("0"), S("0"), S("0"), S("0"),
            S("0"), S("1"), S("1")});
    // Type 5 is the smart card: the only device the middleware handles.
    dt.add({I(5), S("Conax kártya"), S("Smart kártya"), S("0"), S("0"), S("0"), S("0"), S("0"),
            S("0"), S("0")});
    dt.flush();
    // Each reference table above must have gone in whole: later rows point at them.
    {
        bool refOk = true;
        for (Inserter *ins : {&kt, &ci, &st, &bk, &pr, &ak, &pd, &pdet, &dt})
            refOk = ins->flush() && refOk;
        if (!refOk) {
            rollbackBulkLoad(c);
            return fail(err.isEmpty() ? QStringLiteral("demo data failed") : err);
        }
    }

    // --- subscribers
    std::vector<Sub> subs;
    subs.reserve(size_t(opt.subscribers));
    for (int i = 0; i < opt.subscribers; ++i) {
        Sub s;
        s.id = i + 1;
        s.city = rnd.below(nCities) + 1;
        if (rnd.chance(35)) // the county seat is the biggest town
            s.city = 1;
        s.street = rnd.below(nStreets) + 1;
        s.hazszam = QString::number(rnd.between(1, 160));
        s.hsz = s.hazszam;
        if (rnd.chance(15)) {
            s.epulet = QString(QChar(u'A' + rnd.below(4)));
            s.lepcsohaz = QString::number(rnd.between(1, 4));
            s.szint = QString::number(rnd.between(0, 10));
            s.ajto = QString::number(rnd.between(1, 12));
            s.hsz = s.hazszam + QStringLiteral(". ") + s.lepcsohaz + QStringLiteral(". lh. ") +
                    s.szint + QStringLiteral(". em. ") + s.ajto + QStringLiteral(".");
        }
        const int tipusRoll = rnd.below(100);
        const int tipus = tipusRoll < 88 ? 0 : tipusRoll < 94 ? 1 : tipusRoll < 98 ? 2 : 3;
        s.tipus = QString::fromUtf8(kTipus[tipus]);
        s.tipus2 = tipus == 0 ? QStringLiteral("lakossági") : QStringLiteral("nem lakossági");
        if (tipus >= 2) {
            s.name = QString::fromUtf8(pick(kCompanyWords)) + QLatin1Char(' ') +
                     QString::fromUtf8(pick(kCompanyTrades)) + QLatin1Char(' ') +
                     QString::fromUtf8(pick(kCompanyKinds));
            if (tipus == 3)
                s.name = QString::fromUtf8(kCities[s.city - 1].name) + QStringLiteral(" Általános Iskola");
            s.adoszam = QStringLiteral("%1-%2-02").arg(rnd.between(10000000, 29999999)).arg(rnd.between(1, 2));
        } else {
            const bool male = rnd.chance(50);
            s.name = QString::fromUtf8(pick(kFamily)) + QLatin1Char(' ') +
                     QString::fromUtf8(male ? pick(kMale) : pick(kFemale));
            if (tipus == 1) {
                s.name2 = QStringLiteral("e.v.");
                s.adoszam = QStringLiteral("%1-1-02").arg(rnd.between(60000000, 79999999));
            }
        }
        const int st = rnd.below(100);
        s.status = st < 85 ? u'A' : st < 89 ? u'S' : st < 95 ? u'M' : st < 97 ? u'L' : u'U';
        s.szerzdat = today.addDays(-rnd.between(60, 365 * 9));
        if (s.status == u'U')
            s.szerzdat = today.addDays(-rnd.between(0, 20));
        if (s.status == u'M')
            s.endDate = today.addDays(-rnd.between(10, 700));
        const int fm = rnd.below(100);
        s.fizmod = QString::fromUtf8(kFizmod[fm < 45 ? 0 : fm < 70 ? 1 : fm < 90 ? 2 : 3]);
        s.bankId = s.fizmod == QLatin1String("BANK") ? (rnd.chance(60) ? 1 : 6) : 0;
        const CityDef &cd = kCities[s.city - 1];
        s.kezb = QString::fromUtf8(cd.delivery);
        if (rnd.chance(12))
            s.kezb = QStringLiteral("Email");
        else if (s.fizmod == QLatin1String("Csekk") && rnd.chance(20))
            s.kezb = QStringLiteral("SargaCsekk");
        const int fs = rnd.below(100);
        s.fizStatus = QString::number(fs < 60 ? 1 : fs < 80 ? 2 : fs < 90 ? 3 : fs < 96 ? 4 : 5);
        s.nyitoft = rnd.chance(70) ? 0.0 : double(rnd.between(-60, 30) * 100);
        subs.push_back(s);
    }
    {
        Inserter in(c, QStringLiteral("subs"),
                    QStringLiteral("id, name, name2, city_id, kerulet, street_id, hazszam, epulet, "
                                   "lepcsohaz, szint, ajto, hrsz, hsz, tipus, tipus2, fizmod, "
                                   "anyanev, szulhely, szulido, szigszam, adoszam, cegszam, tel, "
                                   "email, bankszla, bank_id, ugiro_limit, ugiro_start_date, "
                                   "ugiro_end_date, nyitoft, szerzdat, duma, szla_kezbesites, "
                                   "circular_letter, fiz_status, aktiv"),
                    &err);
        for (const Sub &s : subs) {
            const bool person = s.tipus2 == QLatin1String("lakossági") || !s.name2.isEmpty();
            const bool bank = s.bankId > 0;
            QString account;
            if (bank)
                account = QStringLiteral("%1%2%3")
                              .arg(s.bankId == 6 ? QStringLiteral("11773016") : QStringLiteral("50800008"))
                              .arg(rnd.between(10000000, 99999999))
                              .arg(QStringLiteral("00000000"));
            const QString mail = rnd.chance(40)
                                     ? QStringLiteral("ugyfel%1@example.hu").arg(s.id)
                                     : QString();
            in.add({I(s.id), S(s.name), S(s.name2), I(s.city), S(s.city == 1 ? "" : ""),
                    I(s.street), S(s.hazszam), S(s.epulet), S(s.lepcsohaz), S(s.szint), S(s.ajto),
                    S(rnd.chance(5) ? QString::number(rnd.between(100, 4999)) : QString()),
                    S(s.hsz), S(s.tipus), S(s.tipus2), S(s.fizmod),
                    person ? S(QString::fromUtf8(pick(kFamily)) + QLatin1Char(' ') +
                               QString::fromUtf8(pick(kFemale)))
                           : S(""),
                    person ? S(kCities[rnd.below(nCities)].name) : S(""),
                    person ? D(QDate(rnd.between(1935, 2000), rnd.between(1, 12), rnd.between(1, 28)))
                           : QStringLiteral("NULL"),
                    person ? S(QStringLiteral("%1%2%3").arg(rnd.between(100000, 999999))
                                   .arg(QChar(u'A' + rnd.below(26))).arg(QChar(u'A' + rnd.below(26))))
                           : S(""),
                    S(s.adoszam),
                    s.tipus == QLatin1String("Cég") ? S(QStringLiteral("02-09-%1").arg(rnd.between(100000, 999999)))
                                                    : S(""),
                    S(QStringLiteral("06 %1 %2").arg(QString::fromUtf8(kCities[s.city - 1].area))
                          .arg(rnd.between(100000, 999999))),
                    S(mail), S(account), I(s.bankId), N(bank ? 20000 : 0),
                    bank ? D(s.szerzdat) : QStringLiteral("NULL"), QStringLiteral("NULL"),
                    N(s.nyitoft), D(s.szerzdat),
                    rnd.chance(10) ? S("Csak délután érhető el.") : QStringLiteral("NULL"),
                    S(s.kezb), S(mail.isEmpty() ? kKorlevel[0] : kKorlevel[rnd.below(3)]),
                    S(s.fizStatus), S(QString(s.status))});
        }
        if (!in.flush())
            goto failed;
        sum.subscribers = in.rows();
    }

    {
        // --- service locations, tariff items, devices, phone lines
        std::vector<Loc> locs;
        std::vector<Rate> rates;
        QHash<int, QList<int>> locsOfSub;          // sub id -> loc indexes
        QHash<int, QList<QString>> phonesOfLoc;    // loc id -> numbers
        for (const Sub &s : subs) {
            const int n = rnd.chance(8) ? 2 : 1;
            for (int k = 0; k < n; ++k) {
                Loc l;
                l.id = int(locs.size()) + 1;
                l.sub = s.id;
                l.city = k == 0 ? s.city : rnd.below(nCities) + 1;
                l.street = k == 0 ? s.street : rnd.below(nStreets) + 1;
                l.hsz = k == 0 ? s.hazszam : QString::number(rnd.between(1, 120));
                locsOfSub[s.id].append(int(locs.size()));
                locs.push_back(l);
            }
        }
        Inserter pl(c, QStringLiteral("provlocations"),
                    QStringLiteral("id, sub_id, provname, city_id, street_id, hsz, oszlop"), &err);
        for (const Loc &l : locs)
            pl.add({I(l.id), I(l.sub),
                    S(QString::fromUtf8(kCities[l.city - 1].name) + QStringLiteral(", ") +
                      QString::fromUtf8(kStreets[l.street - 1].name) + QLatin1Char(' ') +
                      QString::fromUtf8(kStreets[l.street - 1].type) + QLatin1Char(' ') + l.hsz),
                    I(l.city), I(l.street), S(l.hsz),
                    S(QStringLiteral("%1/%2").arg(rnd.between(1, 40)).arg(rnd.between(1, 99)))});
        if (!pl.flush())
            goto failed;
        sum.locations = int(locs.size());

        Inserter rt(c, QStringLiteral("rates"),
                    QStringLiteral("id, provlocation_id, sub_id, product_id, db, eft, kezdete, lej, "
                                   "huseg, huseg_lej, comment, state, modified"),
                    &err);
        Inserter ph(c, QStringLiteral("phones"),
                    QStringLiteral("id, telszam, szamhordoz, status, sub_id, provlocation_id, "
                                   "beszerelve, kiszerelve, jelszo, atiranyit, elszamolva, ftlimit, "
                                   "ftlimit_fix, limitosszeg, limitstatus, telkonyv, "
                                   "netfone_package, vas1, vas2, vas3"),
                    &err);
        Inserter dg(c, QStringLiteral("digits"),
                    QStringLiteral("id, digit_type_id, serial, l_mac, d_mac, ch_date, buy_date, "
                                   "provlocation_id, sub_id, pin"),
                    &err);
        Inserter dn(c, QStringLiteral("digit_nodes"),
                    QStringLiteral("sub_id, provlocation_id, nodehash"), &err);
        Inserter ds(c, QStringLiteral("digit_states"),
                    QStringLiteral("provlocation_id, digit_id, product_id, aktiv_date, state"), &err);
        int phoneId = 0, digitId = 0;
        QHash<QString, int> usedNumbers;
        auto newNumber = [&](const QString &area) {
            for (;;) {
                QString n = area + QString::number(rnd.between(200000, 999999));
                if (!usedNumbers.contains(n)) {
                    usedNumbers.insert(n, 1);
                    return n;
                }
            }
        };
        auto mac = [&]() {
            QStringList p;
            p << QStringLiteral("00") << QStringLiteral("1A") << QStringLiteral("2B");
            for (int k = 0; k < 3; ++k)
                p << QStringLiteral("%1").arg(rnd.below(256), 2, 16, QLatin1Char('0')).toUpper();
            return p.join(QLatin1Char(':'));
        };
        auto addRate = [&](const Loc &l, int product, const QDate &from, const QDate &to,
                           bool loyalty) {
            Rate r;
            r.id = int(rates.size()) + 1;
            r.loc = l.id;
            r.product = product;
            r.db = 1;
            const ProductDef *p = products.value(product);
            r.eft = (p && p->ft > 0 && rnd.chance(5)) ? std::round(p->ft * (70 + rnd.below(25)) / 100.0) : 0.0;
            r.kezdete = from;
            r.lej = to;
            rates.push_back(r);
            const int huseg = loyalty ? (rnd.chance(50) ? 12 : 24) : 0;
            rt.add({I(r.id), I(l.id), I(l.sub), I(product), I(r.db), N(r.eft), D(from), D(to),
                    I(huseg), huseg ? D(from.addMonths(huseg)) : QStringLiteral("NULL"),
                    r.eft > 0 ? S("Egyedi ár megállapodás szerint") : QStringLiteral("NULL"),
                    QStringLiteral("NULL"), DT(from, "08:00:00")});
        };
        for (const Sub &s : subs) {
            for (int li : locsOfSub.value(s.id)) {
                const Loc &l = locs[size_t(li)];
                QDate start = s.szerzdat.addDays(rnd.between(0, 20));
                if (s.status == u'U')
                    start = today.addDays(rnd.between(5, 30)); // not yet switched on
                QDate end = s.status == u'M' ? s.endDate : open;
                if (end <= start)
                    end = start.addDays(30);
                // An earlier package replaced by the current one.
                if (s.status != u'U' && rnd.chance(25) && start.daysTo(today) > 400) {
                    const QDate change = start.addDays(rnd.between(100, int(start.daysTo(today)) - 60));
                    addRate(l, rnd.chance(50) ? 25 : 1, start, change, false);
                    start = change;
                    if (end <= start)
                        end = start.addDays(30);
                }
                const bool tv = rnd.chance(82);
                const bool net = rnd.chance(tv ? 45 : 80);
                const bool tel = rnd.chance(net ? 25 : 8);
                const bool digital = tv && rnd.chance(30);
                int tvProduct = 0, netProduct = 0, telProduct = 0;
                if (tv) {
                    const int r = rnd.below(100);
                    tvProduct = r < 25 ? 1 : r < 80 ? 2 : 3;
                    addRate(l, tvProduct, start, end, false);
                    if (rnd.chance(5))
                        addRate(l, 4, start, end, false);
                }
                if (net || (!tv && !tel)) {
                    const int r = rnd.below(100);
                    netProduct = r < 30 ? 5 : r < 70 ? 6 : r < 92 ? 7 : 8;
                    addRate(l, netProduct, start, end, false);
                    if (rnd.chance(30))
                        addRate(l, 15, start, end, false);
                    if (s.tipus2 != QLatin1String("lakossági") && rnd.chance(30))
                        addRate(l, 9, start, end, false);
                }
                if (tel) {
                    const int r = rnd.below(100);
                    telProduct = r < 50 ? 10 : r < 85 ? 12 : 13;
                    addRate(l, telProduct, start, end, false);
                    const QString number = newNumber(QString::fromUtf8(kCities[l.city - 1].area));
                    phonesOfLoc[l.id].append(number);
                    const bool live = s.status != u'M' && s.status != u'U';
                    ph.add({I(++phoneId), S(number), S(rnd.chance(10) ? "I" : "N"),
                            S(live ? "1" : ""), I(s.id), I(l.id), D(start),
                            s.status == u'M' ? D(end) : QStringLiteral("NULL"),
                            S(QStringLiteral("%1").arg(rnd.next() % 0xFFFFFFFFull, 8, 36, QLatin1Char('0')).left(8)),
                            S(""), D(QDate(today.year(), today.month(), 1).addDays(-1)),
                            N(5000), N(10000), N(0), S(""), S(rnd.chance(30) ? "I" : "N"),
                            S(products.value(telProduct)->ext), S("1"), S(rnd.chance(30) ? "1" : ""),
                            S("")});
                }
                // Bundles for the locations that hold their components.
                const bool comboTv = tvProduct == 2 && netProduct == 6;
                if (comboTv && telProduct == 12 && rnd.chance(60))
                    addRate(l, 22, start, end, true);
                else if (comboTv && rnd.chance(50))
                    addRate(l, 21, start, end, true);
                else if (!tv && netProduct == 6 && telProduct == 12 && rnd.chance(60))
                    addRate(l, 23, start, end, true);
                if (digital) {
                    addRate(l, 16, start, end, false);
                    const int extra = rnd.chance(40) ? 17 + rnd.below(4) : 0;
                    if (extra)
                        addRate(l, extra, start, end, false);
                    const int box = ++digitId;
                    const int card = ++digitId;
                    const QDate bought = start.addDays(-rnd.between(10, 200));
                    dg.add({I(box), I(rnd.chance(60) ? 1 : 2), S(QStringLiteral("STB%1").arg(box, 9, 10, QLatin1Char('0'))),
                            S(mac()), S(mac()), DT(start, "10:00:00"), DT(bought, "09:00:00"),
                            I(l.id), I(s.id), S("")});
                    dg.add({I(card), I(5), S(QStringLiteral("CX%1").arg(card, 10, 10, QLatin1Char('0'))),
                            S(""), S(""), DT(start, "10:05:00"), DT(bought, "09:00:00"), I(l.id),
                            I(s.id), S(QString::number(rnd.between(1000, 9999)))});
                    dn.add({I(s.id), I(l.id), S(QStringLiteral("%1").arg(rnd.next(), 16, 16, QLatin1Char('0')))});
                    const bool authorised = s.status == u'A';
                    // One authorization state per package on the location's card.
                    for (int package : {16, extra})
                        if (package)
                            ds.add({I(l.id), I(card), I(package), DT(start, "10:10:00"),
                                    S(authorised ? "1" : "0")});
                }
            }
        }
        // Devices in stock and free numbers of the pool.
        for (int k = 0; k < std::max(10, opt.subscribers / 50); ++k) {
            const int id = ++digitId;
            int type = 1 + rnd.below(4);
            if (type == 3)
                type = 5; // cards rather than CAM modules in stock
            dg.add({I(id), I(type), S(QStringLiteral("%1%2").arg(type == 5 ? "CX" : type == 4 ? "CM" : "STB").arg(id, 9, 10, QLatin1Char('0'))),
                    S(type == 5 ? QString() : mac()), S(type == 5 ? QString() : mac()),
                    S("0000-00-00 00:00:00"), DT(today.addDays(-rnd.between(10, 300)), "09:00:00"),
                    I(0), I(0), S(type == 5 ? QString::number(rnd.between(1000, 9999)) : QString())});
            const QString number = newNumber(QString::fromUtf8(kCities[rnd.below(nCities)].area));
            ph.add({I(++phoneId), S(number), S("N"), S(""), I(0), I(0), QStringLiteral("NULL"),
                    QStringLiteral("NULL"), S(""), S(""), QStringLiteral("NULL"), N(0), N(0), N(0),
                    S(""), S("N"), S(""), S(""), S(""), S("")});
        }
        if (!rt.flush() || !ph.flush() || !dg.flush() || !dn.flush() || !ds.flush())
            goto failed;
        sum.rates = rt.rows();
        sum.phones = ph.rows();
        sum.devices = dg.rows();

        // --- monthly invoices, telephone charges and payments
        QHash<int, QList<int>> ratesOfLoc;
        for (size_t k = 0; k < rates.size(); ++k)
            ratesOfLoc[rates[k].loc].append(int(k));
        QHash<int, QList<const BundleDef *>> bundleParts;
        for (const BundleDef &b : kBundles)
            bundleParts[b.bundle].append(&b);

        Inserter inv(c, QStringLiteral("invoices"),
                     QStringLiteral("id, sub_id, provlocation_id, product_id, cikk, biz, datum, db, "
                                    "ft, afa, megj, sztelj, szhido, fizmod, jel, tipus, storno, itj, "
                                    "me, forras, nev, nev1, irsz, varos, kerulet, utca, hsz, "
                                    "kozterulet_neve, kozterulet_tipusa, hazszam, epulet, lepcsohaz, "
                                    "szint, ajto, hrsz, adoszam, create_user, comment, nyomtatva, "
                                    "kerekites"),
                     &err);
        Inserter hd(c, QStringLiteral("invoiceheaders"),
                    QStringLiteral("id, sub_id, bizszam, megjegyzes, telj, kelt, fizhat, nev, nev1, "
                                   "irsz, varos, kozterulet_neve, kozterulet_tipusa, hazszam, epulet, "
                                   "lepcsohaz, szint, ajto, hrsz, adoszam, fizmod, storno, jel, tipus, "
                                   "nyomtatva, db, netto, brutto, finished, create_user, created, "
                                   "madetype, cities_for_invoices_id, szla_kezbesites, keszites_mod"),
                    &err);
        Inserter nf(c, QStringLiteral("nf_invoices"),
                    QStringLiteral("sub_id, provlocation_id, a_number, description, quantity, "
                                   "unit_price, netto, vat_key, szj_num, date_from, date_to, "
                                   "invoice_group_1, tariff_package, szlazva, invoice_biz"),
                    &err);
        Inserter cfi(c, QStringLiteral("cities_for_invoices"),
                     QStringLiteral("id, city_id, year, month, status, count_subs, count_invoices, "
                                    "count_invoice_errors, count_status_A, count_status_M, "
                                    "count_status_S, count_status_L, count_inv_dijbeszedo, "
                                    "count_inv_kihordo, count_inv_posta, count_inv_email, "
                                    "count_inv_egyeb, count_inv_reszletes, count_inv_plusz1, "
                                    "count_inv_plusz2, count_inv_sargacsekk, to_print, created"),
                     &err);
        const QStringList modes = {QStringLiteral("Dijbeszedo"), QStringLiteral("Kihordo"),
                                   QStringLiteral("Posta"),      QStringLiteral("Email"),
                                   QStringLiteral("Egyeb"),      QStringLiteral("Reszletes"),
                                   QStringLiteral("Plusz1"),     QStringLiteral("Plusz2"),
                                   QStringLiteral("SargaCsekk")};
        qint64 invoiceNo = 10000, receiptNo = 50000;
        int lineId = 0, headerId = 0, batchId = 0;
        const QDate thisMonth(today.year(), today.month(), 1);

        auto addressCols = [&](const Sub &s) {
            const StreetDef &sd = kStreets[s.street - 1];
            const QString street = QString::fromUtf8(sd.name) + QLatin1Char(' ') + QString::fromUtf8(sd.type);
            return QStringList{S(s.name), S(s.name2), S(kCities[s.city - 1].irsz),
                               S(kCities[s.city - 1].name), S(""), S(street), S(s.hsz),
                               S(sd.name), S(sd.type), S(s.hazszam), S(s.epulet), S(s.lepcsohaz),
                               S(s.szint), S(s.ajto), S(""), S(s.adoszam)};
        };
        auto current = [](const Rate &r, const QDate &d) { return r.kezdete <= d && r.lej > d; };

        for (int back = opt.months; back >= 1; --back) {
            const QDate month = thisMonth.addMonths(-back);
            const QDate kelt = month.addDays(4);
            const QDate fizhat = kelt.addDays(10);
            const QDate periodEnd = month.addMonths(1).addDays(-1);
            const QString megj = QStringLiteral("%1. %2 havi díj")
                                     .arg(month.year())
                                     .arg(QLocale(QLocale::Hungarian).monthName(month.month()));
            // Batch rows per town, filled after the invoices.
            struct Batch { int id = 0; int subs = 0, invoices = 0; int st[4] = {0, 0, 0, 0}; int mode[9] = {}; };
            QHash<int, Batch> batches;
            for (int ci2 = 1; ci2 <= nCities; ++ci2)
                batches[ci2].id = ++batchId;

            for (const Sub &s : subs) {
                Batch &b = batches[s.city];
                const int sx = s.status == u'A' ? 0 : s.status == u'M' ? 1 : s.status == u'S' ? 2 : s.status == u'L' ? 3 : -1;
                if (sx >= 0)
                    b.st[sx]++;
                std::vector<Line> lines;
                for (int li : locsOfSub.value(s.id)) {
                    const Loc &l = locs[size_t(li)];
                    const QList<int> rl = ratesOfLoc.value(l.id);
                    for (int ri : rl) {
                        const Rate &r = rates[size_t(ri)];
                        const ProductDef *p = products.value(r.product);
                        if (!current(r, kelt) || p->group == 8)
                            continue;
                        const double price = r.eft != 0 ? r.eft : p->ft;
                        if (price == 0)
                            continue;
                        lines.push_back({l.id, r.product, QString::fromUtf8(p->name), double(r.db), price,
                                         p->afa, QString::fromUtf8(p->itj), QString::fromUtf8(p->me),
                                         QStringLiteral("N"), QString()});
                    }
                    // Bundle discounts: one line per held component.
                    for (int ri : rl) {
                        const Rate &br = rates[size_t(ri)];
                        if (!current(br, kelt) || products.value(br.product)->group != 8)
                            continue;
                        const QList<const BundleDef *> parts = bundleParts.value(br.product);
                        QList<int> held;
                        for (const BundleDef *bd : parts)
                            for (int rj : rl)
                                if (rates[size_t(rj)].product == bd->component && current(rates[size_t(rj)], kelt) &&
                                    !held.contains(bd->component))
                                    held << bd->component;
                        const int n = int(held.size());
                        for (const BundleDef *bd : parts) {
                            if (!held.contains(bd->component) || n == 0)
                                continue;
                            const double amount = n == 1 ? bd->one : n == 2 ? bd->duo : bd->trio;
                            const ProductDef *cp = products.value(bd->component);
                            lines.push_back({l.id, bd->component,
                                             QString::fromUtf8(products.value(br.product)->name) + QStringLiteral(" {") +
                                                 QString::fromUtf8(cp->name) + QLatin1Char('}'),
                                             1, amount, cp->afa, QString::fromUtf8(cp->itj),
                                             QString::fromUtf8(cp->me), QStringLiteral("N"), QString()});
                        }
                    }
                    // Telephone traffic of the previous month, billed now.
                    for (const QString &number : phonesOfLoc.value(l.id)) {
                        bool anyRate = false;
                        for (int ri : rl)
                            if (products.value(rates[size_t(ri)].product)->group == 4 && current(rates[size_t(ri)], kelt))
                                anyRate = true;
                        if (!anyRate)
                            continue;
                        const QDate from = month.addMonths(-1), to = month.addDays(-1);
                        const QString period = QStringLiteral("(%1-%2)").arg(dottedDate(from), dottedDate(to));
                        const int calls = rnd.between(1, 3);
                        for (int k = 0; k < calls; ++k) {
                            const bool mobile = k == 1;
                            const int seconds = rnd.between(60, 6000);
                            const double unit = mobile ? 0 : 0;
                            const double netto = round2(seconds / 60.0 * (mobile ? 19.9 : 4.5));
                            const QString desc = mobile ? QStringLiteral("Mobil hívások") : QStringLiteral("Belföldi hívások");
                            nf.add({I(s.id), I(l.id), S(number), S(desc), N(seconds), N(unit), N(netto),
                                    S("A27"), S("SZJ 61.10.11"), D(from), D(to), S("FORG"),
                                    S(products.value(10)->ext), S("I"), I(invoiceNo + 1)});
                            // Whole minutes at the gross per-minute price.
                            const double minutes = std::floor(seconds / 60.0);
                            if (minutes <= 0)
                                continue;
                            lines.push_back({l.id, 11, number + QLatin1Char(' ') + desc, minutes,
                                             round2((mobile ? 19.9 : 4.5) * 1.27), 27,
                                             QStringLiteral("61.10.11"), QStringLiteral("Perc"),
                                             QStringLiteral("T"), period});
                        }
                    }
                }
                if (lines.empty())
                    continue;
                b.subs++;
                ++invoiceNo;
                ++headerId;
                const QStringList addr = addressCols(s);
                double dbSum = 0, netto = 0, brutto = 0;
                for (const Line &ln : lines) {
                    dbSum += ln.db;
                    brutto += ln.db * ln.ft;
                    netto += ln.db * ln.ft / (1.0 + ln.afa / 100.0);
                    QStringList v = {I(++lineId), I(s.id), I(ln.loc), I(ln.product), S(ln.name),
                                     S(QString::number(invoiceNo)), D(kelt), N(ln.db), N(ln.ft),
                                     I(ln.afa), S(megj), D(periodEnd), D(fizhat), S(s.fizmod), S("S"),
                                     S("SZAMLA"), S(" "), S(ln.itj), S(ln.me), S(ln.forras)};
                    v += addr;
                    v += {S("admin"), ln.comment.isEmpty() ? QStringLiteral("NULL") : S(ln.comment),
                          I(1), N(0)};
                    inv.add(v);
                }
                const int mode = std::max(0, int(modes.indexOf(s.kezb)));
                b.invoices++;
                b.mode[mode]++;
                hd.add({I(headerId), I(s.id), I(invoiceNo), S(megj), D(periodEnd), D(kelt), D(fizhat),
                        addr[0], addr[1], addr[2], addr[3], addr[7], addr[8], addr[9], addr[10],
                        addr[11], addr[12], addr[13], addr[14], addr[15], S(s.fizmod), S(" "), S("S"),
                        S("SZAMLA"), I(1), N(dbSum), N(round2(netto)), N(round2(brutto)), I(1),
                        S("admin"), DT(kelt, "06:00:00"), S("normal"), I(b.id), S(s.kezb),
                        S("csoportos")});
                sum.invoices++;
                sum.invoiceLines += int(lines.size());

                // Payment according to the subscriber's payment discipline.
                const int grade = s.fizStatus.toInt();
                const int payChance = grade == 1 ? 100 : grade == 2 ? 90 : grade == 3 ? 70 : grade == 4 ? 40 : 10;
                const QDate paid = kelt.addDays(rnd.between(2, 25));
                if (rnd.chance(payChance) && paid <= today) {
                    const double amount = std::round(brutto);
                    QString tipus, comment;
                    double kerekites = 0;
                    if (s.fizmod == QLatin1String("BANK")) {
                        comment = s.bankId == 6 ? QStringLiteral("UGIRO OTP") : QStringLiteral("UGIRO KERLA");
                        tipus = s.bankId == 6 ? QStringLiteral("UGROTP") : comment.left(6);
                    } else if (s.fizmod == QLatin1String("Készpénz")) {
                        tipus = QStringLiteral("PTAR");
                        comment = QStringLiteral("PÉNZTÁRI BEFIZETÉS");
                        kerekites = std::round(amount / 5.0) * 5.0 - amount;
                    } else if (s.fizmod == QLatin1String("Átutalás")) {
                        tipus = QStringLiteral("OTP");
                        comment = QStringLiteral("OTP");
                    } else if (s.kezb == QLatin1String("SargaCsekk")) {
                        tipus = QStringLiteral("SCSEKK");
                        comment = QStringLiteral("SÁRGA CSEKK");
                    } else {
                        comment = QString::fromUtf8(pick(kBanks).name).contains(QStringLiteral("Mohács"))
                                      ? QStringLiteral("MOHÁCS TKSZ") : QStringLiteral("KERLAI TKSZ");
                        tipus = comment.left(6);
                    }
                    ++receiptNo;
                    QStringList v = {I(++lineId), I(s.id), QStringLiteral("NULL"), QStringLiteral("NULL"),
                                     S(""), S(QString::number(receiptNo)), D(paid), N(1), N(amount),
                                     QStringLiteral("NULL"), S(comment), QStringLiteral("NULL"),
                                     QStringLiteral("NULL"), S(""), S("B"), S(tipus), S(" "), S(""), S(""),
                                     S("")};
                    for (int k = 0; k < 16; ++k)
                        v << S("");
                    v += {S("admin"), QStringLiteral("NULL"), I(0), N(kerekites)};
                    inv.add(v);
                    sum.payments++;
                }
            }
            for (int cityId = 1; cityId <= nCities; ++cityId) {
                const Batch &b = batches[cityId];
                QStringList v = {I(b.id), I(cityId), I(month.year()), I(month.month()), I(1), I(b.subs),
                                 I(b.invoices), I(0), I(b.st[0]), I(b.st[1]), I(b.st[2]), I(b.st[3])};
                for (int k = 0; k < 9; ++k)
                    v << I(b.mode[k]);
                v << I(0) << DT(kelt, "05:00:00");
                cfi.add(v);
            }
        }
        // This month's telephone traffic is waiting for the next run.
        for (const Loc &l : locs)
            for (const QString &number : phonesOfLoc.value(l.id)) {
                const Sub &s = subs[size_t(l.sub - 1)];
                if (s.status == u'M' || s.status == u'U')
                    continue;
                const QDate from = thisMonth.addMonths(-1), to = thisMonth.addDays(-1);
                const int seconds = rnd.between(30, 4000);
                nf.add({I(s.id), I(l.id), S(number), S("Belföldi hívások"), N(seconds), N(0),
                        N(round2(seconds / 60.0 * 4.5)), S("A27"), S("SZJ 61.10.11"), D(from), D(to),
                        S("FORG"), S(products.value(10)->ext), QStringLiteral("NULL"), QStringLiteral("NULL")});
                if (rnd.chance(10))
                    nf.add({I(s.id), I(l.id), S(number), S("Kapcsolási díj"), N(1), N(1200), N(1200),
                            S("A27"), S("61.10.11"), D(from), D(to), S("KD"),
                            S(products.value(10)->ext), QStringLiteral("NULL"), QStringLiteral("NULL")});
            }
        if (!inv.flush() || !hd.flush() || !nf.flush() || !cfi.flush())
            goto failed;
        sum.lastInvoiceNumber = invoiceNo;
        sum.lastReceiptNumber = receiptNo;

        // --- fault tickets
        Inserter ev(c, QStringLiteral("events"),
                    QStringLiteral("sub_id, provlocation_id, product_id, datum, ora, panasz, panaszkat, "
                                   "hibaleir, c1, c2, c3, felv, othon, kiszal, kiszalora, szerelo, "
                                   "elhar, elharora, elharleir, c7, ertdat, ertora, jogos"),
                    &err);
        const char *faults[] = {"Nincs kép", "Szemcsés kép", "Nincs internet", "Lassú internet",
                                "Nincs vonal", "Recseg a telefon"};
        for (const Loc &l : locs) {
            if (!rnd.chance(4))
                continue;
            const QDate d = today.addDays(-rnd.between(0, 90));
            const bool done = rnd.chance(65) && d < today;
            const char *fault = pick(faults);
            ev.add({I(l.sub), I(l.id), I(0), D(d), S(QStringLiteral("%1:%2").arg(rnd.between(8, 17), 2, 10, QLatin1Char('0')).arg(rnd.below(60), 2, 10, QLatin1Char('0'))),
                    S(fault), S(rnd.chance(20) ? "Minőségi" : "Műszaki"), S(fault), S(fault),
                    S(""), S(""), S("ügyfélszolgálat"), S("délután"),
                    done ? D(d.addDays(1)) : QStringLiteral("NULL"), done ? S("10:00") : S(""),
                    done ? S("Bodnár Gábor") : S(""), done ? D(d.addDays(1)) : QStringLiteral("NULL"),
                    done ? S("11:30") : S(""), done ? S("Csatlakozó cserélve, jelszint rendben.") : S(""),
                    done ? S("Telefonon") : S(""), done ? D(d.addDays(1)) : QStringLiteral("NULL"),
                    done ? S("12:00") : S(""), done ? S(rnd.chance(70) ? "I" : "N") : S("")});
        }
        if (!ev.flush())
            goto failed;
    }

    {
        // --- company data and counters
        Inserter rs(c, QStringLiteral("rendszer"),
                    QStringLiteral("Csoport, Azonositonev, Ertek, Leiras"), &err);
        rs.add({I(1), S("CegNev"), S("Mecsekháti Kábeltelevízió Kft."), S("Cég neve")});
        rs.add({I(1), S("CegCim"), S("7621 Pécs, Rákóczi út 17."), S("Cég címe")});
        rs.add({I(1), S("CegAdoSzam"), S("12345678-2-02"), S("Adószám")});
        rs.add({I(1), S("CegBankSzla"), S("11731180-20012345-00000000"), S("Bankszámla")});
        rs.add({I(1), S("CegEmail"), S("ugyfelszolgalat@mecsekhati-kabel.example"), S("E-mail")});
        rs.add({I(1), S("CegTel"), S("+36 72 555 010"), S("Ügyfélszolgálat")});
        rs.add({I(1), S("SzamlaSzam"), S(QString::number(sum.lastInvoiceNumber)), S("Utolsó számlaszám")});
        rs.add({I(1), S("BizSzam"), S(QString::number(sum.lastReceiptNumber)), S("Utolsó bizonylatszám")});
        rs.add({I(2), S("KSA_req_id"), S("0"), S("Számadatbázis kérés")});
        if (!rs.flush())
            goto failed;
    }

    {
        Result done = c.query(QStringLiteral("SET @ktv_bulk_load = 0"));
        if (!done.error())
            done = c.query(QStringLiteral("CALL P_ft_status_frissites()"));
        if (!done.error())
            done = c.query(QStringLiteral("COMMIT"));
        if (done.error()) {
            err = done.errorText();
            goto failed;
        }
    }
    if (summary)
        *summary = sum;
    return true;

failed:
    rollbackBulkLoad(c);
    return fail(err.isEmpty() ? QStringLiteral("demo data failed") : err);
}

} // namespace ktv
