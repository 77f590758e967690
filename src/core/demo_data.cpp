/*
 * Fills a database that has no subscribers with a generated, seed-driven data set: reference
 * tables, subscribers, service locations, tariff items with phone lines and digital devices,
 * monthly invoices with payments and traffic charges, fault tickets and company settings.
 * generateDemoData checks the connection and the empty subs table, runs DemoBuilder, then
 * addReportDemoData. DemoBuilder keeps in-memory copies of what it writes (subs_, locs_, rates_
 * and the index hashes), so the invoicing steps can reproduce what earlier steps stored. Every row
 * goes through Inserter batches of multi-row INSERTs inside one transaction opened with
 * @ktv_bulk_load set. The first failing statement stops the run, and its text is reported.
 */
#include "core/demo_data.h"
#include "core/demo_report_data.h"

#include "core/sql_literal.h"
#include "core/text_conv.h"
#include "desk/subscriber_record.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace ktv {

// Each call moves state_ forward by one fixed step and scrambles the new state with xor-shifts and
// multiplications. The n-th output therefore depends only on the seed and n, and any extra or
// missing draw shifts every later value.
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
    // area builds phone numbers and the subscriber's tel field; delivery is the default invoice
    // delivery mode. A town's id is its index plus one.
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

// Inserted in this order as koztertip ids 1 to 12.
const char *kSpaceTypes[] = {"utca", "út", "tér", "köz", "sor", "sétány", "körút", "dűlő",
                             "lakótelep", "park", "tere", "liget"};

struct StreetDef {
    // name and type joined by a space make streets.name, such as "Rákóczi út"; the street id is
    // the index plus one.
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
    // Stored in banks as written; the bank id is the index plus one, and makeSubscriber assigns
    // only ids 1 and 6.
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

// ft is the gross unit price: invoices add db × ft to the gross total and divide by 1 + afa/100
// for the net. status 0 marks a withdrawn product. ext goes to ext_package and, for phone
// products, to the line's package.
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
    {11, 4, "Telefon forgalom", "64.20.11", 27, "Perc", 0, 1, ""},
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
    // one, duo and trio are the discount of a component when one, two or three components of the
    // bundle are held; in bundle 22 with packages 2 and 6 held, each gets -700.
    int bundle, component;
    double one, duo, trio;
};
const BundleDef kBundles[] = {
    {21, 2, -300, -800, -800},    {21, 6, -300, -700, -700},
    {22, 2, -300, -700, -1000},   {22, 6, -300, -700, -1000},  {22, 12, -200, -400, -600},
    {23, 6, -250, -500, -500},    {23, 12, -250, -500, -500},
};

// Drawn with pick; subscriberRow draws a family and a female name again for the anyanev column.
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

// makeSubscriber picks the index by a weighted roll; index 2 is matched by text in subscriberRow
// to add a cegszam.
const char *kTipus[] = {"Magánszemély", "Egyéni vállalkozó", "Cég", "Intézmény"};
// "BANK", "Készpénz" and "Átutalás" are matched by text in makeSubscriber and addPayment; any
// other value takes the cheque branches of addPayment.
const char *kFizmod[] = {"Csekk", "BANK", "Készpénz", "Átutalás"};
// Without an e-mail address the first entry is always chosen.
const char *kKorlevel[] = {"Postai levél", "E-mail", "Nem kér levelet"};

// ------------------------------------------------------------------ helpers

QString S(const QString &t) { return sqlStr(t); }
// The catalogue texts are UTF-8 literals, so C strings are decoded before quoting.
QString S(const char *t) { return sqlStr(QString::fromUtf8(t)); }
QString I(qint64 n) { return sqlInt(n); }
QString N(double n) { return sqlNum(n); }
// An invalid date becomes SQL NULL rather than a quoted empty string.
QString D(const QDate &d) { return d.isValid() ? sqlStr(dottedDate(d)) : QStringLiteral("NULL"); }
// Appends the fixed time to the dotted date; an invalid date also gives NULL.
QString DT(const QDate &d, const char *time)
{
    return d.isValid() ? sqlStr(dottedDate(d) + QLatin1Char(' ') + QLatin1String(time))
                       : QStringLiteral("NULL");
}
// Rounds to cents: 6.666 gives 6.67.
double round2(double v) { return std::round(v * 100.0) / 100.0; }

// Gives up the run: nothing of it stays, and the session's triggers work per row again.
void rollbackBulkLoad(Connection &c)
{
    // Both results are ignored, since an error is already being reported.
    c.query(QStringLiteral("ROLLBACK"));
    c.query(QStringLiteral("SET @ktv_bulk_load = 0"));
}

// Collects rows of one table into multi-row INSERTs of about half a megabyte.
class Inserter {
public:
    // The INSERT head is built once; error points at the run's error text and receives only the
    // first failure.
    Inserter(Connection &c, const QString &table, const QString &columns, QString *error)
        : conn_(c), head_(QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(table, columns)),
          error_(error)
    {
    }
    void add(const QStringList &values)
    {
        // After a failed flush, further rows are dropped without notice, so the first error stays
        // the one reported.
        if (!ok_)
            return;
        // The first row of a batch carries the head, each later row a separating comma.
        buf_ += buf_.isEmpty() ? head_ : QStringLiteral(",");
        buf_ += QLatin1Char('(') + values.join(QLatin1Char(',')) + QLatin1Char(')');
        ++rows_;
        // The limit is counted in QString characters, not bytes.
        if (buf_.size() > 500000)
            flush();
    }
    bool flush()
    {
        // The buffer is cleared even when the statement fails. ok_ then stays false, so every
        // later flush also returns false.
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
    // Counts each row passed to add before any error, whether it has been sent yet or not.
    int rows() const { return rows_; }

private:
    Connection &conn_;
    QString head_, buf_;
    QString *error_;
    int rows_ = 0;
    bool ok_ = true;
};

// Kept in memory for the later steps: status is one of A, S, M, L or U, endDate is set only for M,
// and hsz holds the composed house number.
struct Sub {
    int id;
    QString name, name2;
    int city, street;
    QString hazszam, hsz, epulet, lepcsohaz, szint, ajto, hrsz;
    QChar status;
    QString tipus, tipus2, fizmod, kezb, adoszam, fizStatus;
    double nyitoft;
    int bankId;
    QDate szerzdat, endDate;
};
// A location's id is its position in locs_ plus one.
struct Loc {
    int id, sub, city, street;
    QString hsz;
};
// eft 0 means the product's list price; lej is exclusive, as current() shows.
struct Rate {
    int id, loc, product, db;
    double eft;
    QDate kezdete, lej;
};
// forras is N for tariff and discount lines and T for traffic; comment carries the traffic period
// and is written as NULL when empty.
struct Line {
    int loc, product;
    QString name;
    double db, ft;
    int afa;
    QString itj, me, forras, comment;
};

// The tables written while the services of the locations are made.
struct ServiceRows {
    Inserter rates, phones, digits, nodes, states;
};

// The tables written by the monthly invoicing.
struct InvoiceRows {
    Inserter lines, headers, charges, batches;
};

// The dates and the comment shared by every invoice of one billing month.
struct BillingMonth {
    // kelt is the 5th of the month, fizhat ten days later and periodEnd the month's last day; megj
    // is the year, a dot and the Hungarian month name.
    QDate month, kelt, fizhat, periodEnd;
    QString megj;
};

// Batch row of one billing month and town, counted while its invoices are made.
struct Batch {
    int id = 0;
    int subs = 0, invoices = 0;
    // st counts statuses A, M, S and L in that order. mode counts invoices per delivery mode in
    // the order of addInvoice's list, which is also the order of the batch columns.
    int st[4] = {0, 0, 0, 0};
    int mode[9] = {};
};

const int kCityCount = int(std::size(kCities));
const int kStreetCount = int(std::size(kStreets));

bool flushAll(std::initializer_list<Inserter *> inserters)
{
    bool ok = true;
    for (Inserter *ins : inserters)
        ok = ins->flush() && ok;
    return ok;
}

// One run of the generator. The steps run in a fixed order and draw from one random stream,
// so a seed always gives the same rows; each step keeps what the later steps point at.
class DemoBuilder {
public:
    // today_ comes from the options when valid, so a fixed seed and a fixed date reproduce the
    // same rows.
    DemoBuilder(Connection &c, const DemoOptions &opt)
        : c_(c), opt_(opt), rnd_(opt.seed),
          today_(opt.today.isValid() ? opt.today : QDate::currentDate())
    {
    }
    // Writes everything in one transaction; false with the first error (rolled back).
    bool run(QString *error);
    const DemoSummary &summary() const { return sum_; }

private:
    bool begin();
    bool insertReferenceData();
    bool insertSubscribers();
    bool insertLocations();
    bool insertServices();
    bool insertInvoices();
    bool insertFaultTickets();
    bool insertCompanyRows();
    bool finish();

    Sub makeSubscriber(int id);
    QStringList subscriberRow(const Sub &s);

    void addLocationServices(ServiceRows &rows, const Sub &s, const Loc &l);
    void addRate(ServiceRows &rows, const Loc &l, int product, const QDate &from, const QDate &to,
                 bool loyalty);
    void addPhoneLine(ServiceRows &rows, const Sub &s, const Loc &l, int product,
                      const QDate &start, const QDate &end);
    void addDigitalDevices(ServiceRows &rows, const Sub &s, const Loc &l, const QDate &start,
                           int extraPackage);
    void addStock(ServiceRows &rows);
    QString newNumber(const QString &area);
    QString mac();

    void addInvoiceMonth(InvoiceRows &rows, const QDate &month);
    std::vector<Line> invoiceLines(InvoiceRows &rows, const Sub &s, const BillingMonth &bm);
    void addRateLines(std::vector<Line> &lines, const Loc &l, const QDate &kelt);
    void addBundleLines(std::vector<Line> &lines, const Loc &l, const QDate &kelt);
    void addTrafficLines(InvoiceRows &rows, std::vector<Line> &lines, const Sub &s, const Loc &l,
                         const BillingMonth &bm);
    double addInvoice(InvoiceRows &rows, const Sub &s, const std::vector<Line> &lines,
                      const BillingMonth &bm, Batch &b);
    void addPayment(InvoiceRows &rows, const Sub &s, const QDate &kelt, double brutto);
    void addPendingTraffic(InvoiceRows &rows);
    QStringList addressCols(const Sub &s) const;
    // A rate is active on d when kezdete ≤ d < lej, so a rate ending on a change date no longer
    // counts on that day.
    bool current(const Rate &r, const QDate &d) const { return r.kezdete <= d && r.lej > d; }

    template <typename T, size_t N> const T &pick(const T (&arr)[N])
    {
        // A uniform pick that consumes one draw.
        return arr[rnd_.below(int(N))];
    }

    Connection &c_;
    const DemoOptions &opt_;
    DemoRandom rnd_;
    const QDate today_;
    const QDate open_ = QDate(2099, 12, 31); // end date of a rate that runs on
    QString err_;
    DemoSummary sum_;

    // Points into the static kProducts array.
    QHash<int, const ProductDef *> products_;
    std::vector<Sub> subs_;
    std::vector<Loc> locs_;
    std::vector<Rate> rates_;
    QHash<int, QList<int>> locsOfSub_;       // sub id -> loc indexes
    QHash<int, QList<QString>> phonesOfLoc_; // loc id -> numbers
    QHash<int, QList<int>> ratesOfLoc_;      // loc id -> rate indexes
    // Maps a bundle id to its kBundles rows; filled in insertInvoices.
    QHash<int, QList<const BundleDef *>> bundleParts_;
    // Used as a set; the value is always 1.
    QHash<QString, int> usedNumbers_;
    int phoneId_ = 0, digitId_ = 0;
    // The first invoice gets 10001 and the first receipt 50001; the last values go to the summary
    // and to rendszer.
    qint64 invoiceNo_ = 10000, receiptNo_ = 50000;
    // lineId_ numbers both invoice lines and payment rows, which share the invoices table.
    int lineId_ = 0, headerId_ = 0, batchId_ = 0;
};

bool DemoBuilder::run(QString *error)
{
    // && stops at the first failing step. The order matters because each step reads vectors and
    // counters filled by the earlier ones.
    const bool ok = begin() && insertReferenceData() && insertSubscribers() && insertLocations() &&
                    insertServices() && insertInvoices() && insertFaultTickets() &&
                    insertCompanyRows() && finish();
    if (!ok) {
        // Any failure undoes the whole transaction. err_ holds the first statement error, or a
        // generic text when a step failed without one.
        rollbackBulkLoad(c_);
        *error = err_.isEmpty() ? QStringLiteral("demo data failed") : err_;
    }
    return ok;
}

// The per-row upkeep of the ledger and name-piece triggers is skipped during the load and done
// once at the end (finish).
bool DemoBuilder::begin()
{
    // The flag is set before the transaction starts; if either statement fails, nothing else runs.
    Result r = c_.query(QStringLiteral("SET @ktv_bulk_load = 1"));
    if (!r.error())
        r = c_.query(QStringLiteral("START TRANSACTION"));
    if (r.error())
        err_ = r.errorText();
    return !r.error();
}

bool DemoBuilder::finish()
{
    // Clears the flag first. The two procedures then rebuild what the triggers skipped, still
    // inside the transaction, so COMMIT publishes them together with the rows.
    Result r = c_.query(QStringLiteral("SET @ktv_bulk_load = 0"));
    if (!r.error())
        r = c_.query(QStringLiteral("CALL P_ft_status_frissites()"));
    if (!r.error())
        r = c_.query(QStringLiteral("CALL P_subs_name_grams_frissites()"));
    if (!r.error())
        r = c_.query(QStringLiteral("COMMIT"));
    if (r.error())
        err_ = r.errorText();
    return !r.error();
}

// ------------------------------------------------------------------ reference data

bool DemoBuilder::insertReferenceData()
{
    // Every Inserter shares err_, so the first failure among them is the one run reports.
    Inserter kt(c_, QStringLiteral("koztertip"), QStringLiteral("ktid, ktnev"), &err_);
    int ktid = 0;
    for (const char *t : kSpaceTypes)
        kt.add({I(++ktid), S(t)});

    Inserter ci(c_, QStringLiteral("cities"),
                QStringLiteral("id, name, irsz, phone_area, delivery, headstation_id, eco_id"),
                &err_);
    // The first five towns get head station 1 and the rest 2; eco_id is 1000 plus the index.
    for (int i = 0; i < kCityCount; ++i)
        ci.add({I(i + 1), S(kCities[i].name), S(kCities[i].irsz), S(kCities[i].area),
                S(kCities[i].delivery), I(i < 5 ? 1 : 2), I(1000 + i)});

    Inserter st(c_, QStringLiteral("streets"),
                QStringLiteral("id, name, kozterulet_neve, kozterulet_tipusa"), &err_);
    for (int i = 0; i < kStreetCount; ++i)
        st.add({I(i + 1),
                S(QString::fromUtf8(kStreets[i].name) + QLatin1Char(' ') +
                  QString::fromUtf8(kStreets[i].type)),
                S(kStreets[i].name), S(kStreets[i].type)});

    Inserter bk(c_, QStringLiteral("banks"), QStringLiteral("Id, Name, Bankszla, BankUgiro"),
                &err_);
    for (int i = 0; i < int(std::size(kBanks)); ++i)
        bk.add({I(i + 1), S(kBanks[i].name), S(kBanks[i].account), S(kBanks[i].ugiro)});

    Inserter pr(c_, QStringLiteral("products"),
                QStringLiteral("id, csoport, nev, itj, afa, me, ft, status, ext_package, "
                               "akcios_utod_id, nice_name, comment, channels_package_id"),
                &err_);
    for (const ProductDef &p : kProducts) {
        // Registered before the rows are sent; later steps look products up here.
        products_.insert(p.id, &p);
        const bool bundle = p.group == 8;
        // Bundles (group 8) get akcios_utod_id 2 and a loyalty comment. Groups 1 and 9 get their
        // own id as channels_package_id.
        pr.add({I(p.id), I(p.group), S(p.name), S(p.itj), I(p.afa), S(p.me), N(p.ft), I(p.status),
                S(p.ext), bundle ? S("2") : QStringLiteral("NULL"), S(p.name),
                bundle ? S("Hűségidőhöz kötött akció") : QStringLiteral("NULL"),
                p.group == 1 || p.group == 9 ? I(p.id) : QStringLiteral("NULL")});
    }
    Inserter ak(c_, QStringLiteral("akcios"),
                QStringLiteral("focikk, cikk, akcios_kedv, duo_kedv, trio_kedv"), &err_);
    for (const BundleDef &b : kBundles)
        ak.add({I(b.bundle), I(b.component), N(b.one), N(b.duo), N(b.trio)});
    Inserter pd(c_, QStringLiteral("product_descs"), QStringLiteral("product_id, name"), &err_);
    Inserter pdet(c_, QStringLiteral("products_detail"), QStringLiteral("cikk_id, al_cikk_id"),
                  &err_);
    for (const ProductDef &p : kProducts) {
        if (p.group == 1 || p.group == 2 || p.group == 8)
            pd.add({I(p.id), S(p.name)});
        // In products_detail every group 1 package points at itself, except product 4, which
        // points at product 2.
        if (p.group == 1)
            pdet.add({I(p.id), I(p.id == 4 ? 2 : p.id)});
    }

    Inserter dt(c_, QStringLiteral("digit_types"),
                QStringLiteral("id, name, type, rca, hdmi, scart, usb, disk, docsis, lan"), &err_);
    // These ids are used later: 1 and 2 are boxes, 4 the modem and 5 the card; stock turns a drawn
    // type 3 into 5.
    dt.add({I(1), S("Kaon KSF-270"), S("Set-top box"), S("1"), S("1"), S("1"), S("1"), S("0"),
            S("0"), S("0")});
    dt.add({I(2), S("Arris VIP1113"), S("Set-top box"), S("0"), S("1"), S("0"), S("1"), S("0"),
            S("0"), S("1")});
    dt.add({I(3), S("SMiT CAM modul"), S("CAM modul"), S("0"), S("0"), S("0"), S("0"), S("0"),
            S("0"), S("0")});
    dt.add({I(4), S("Technicolor TC7200"), S("Kábelmodem"), S("0"), S("0"), S("0"), S("0"), S("0"),
            S("1"), S("1")});
    // Type 5 is the smart card: the only device the middleware handles.
    dt.add({I(5), S("Conax kártya"), S("Smart kártya"), S("0"), S("0"), S("0"), S("0"), S("0"),
            S("0"), S("0")});
    // Each reference table must go in whole: later rows point at them.
    return flushAll({&kt, &ci, &st, &bk, &pr, &ak, &pd, &pdet, &dt});
}

// ------------------------------------------------------------------ subscribers

Sub DemoBuilder::makeSubscriber(int id)
{
    Sub s;
    s.id = id;
    // The town is drawn even when the 35% override replaces it, so the number of draws per
    // subscriber does not depend on the outcome.
    s.city = rnd_.below(kCityCount) + 1;
    if (rnd_.chance(35)) // the county seat is the biggest town
        s.city = 1;
    s.street = rnd_.below(kStreetCount) + 1;
    s.hazszam = QString::number(rnd_.between(1, 160));
    if (rnd_.chance(15)) {
        // 15% get a building, staircase, floor and door; the building letter is A to D.
        s.epulet = QString(QChar(u'A' + rnd_.below(4)));
        s.lepcsohaz = QString::number(rnd_.between(1, 4));
        s.szint = QString::number(rnd_.between(0, 10));
        s.ajto = QString::number(rnd_.between(1, 12));
    }
    if (rnd_.chance(5))
        s.hrsz = QString::number(rnd_.between(100, 4999));
    // Stored as the subscriber editor would store it.
    s.hsz = desk::composedHouseNumber(s.hazszam, s.epulet, s.lepcsohaz, s.szint, s.ajto, s.hrsz);
    const int tipusRoll = rnd_.below(100);
    // A roll of 0–87 gives a private person, 88–93 a sole trader, 94–97 a company and 98–99 an
    // institution; a roll of 95 picks index 2.
    const int tipus = tipusRoll < 88 ? 0 : tipusRoll < 94 ? 1 : tipusRoll < 98 ? 2 : 3;
    s.tipus = QString::fromUtf8(kTipus[tipus]);
    s.tipus2 = tipus == 0 ? QStringLiteral("lakossági") : QStringLiteral("nem lakossági");
    if (tipus >= 2) {
        // For institutions the company picks and the tax number are still drawn; the name is then
        // replaced by the town's school.
        s.name = QString::fromUtf8(pick(kCompanyWords)) + QLatin1Char(' ') +
                 QString::fromUtf8(pick(kCompanyTrades)) + QLatin1Char(' ') +
                 QString::fromUtf8(pick(kCompanyKinds));
        if (tipus == 3)
            s.name =
                QString::fromUtf8(kCities[s.city - 1].name) + QStringLiteral(" Általános Iskola");
        s.adoszam = QStringLiteral("%1-%2-02")
                        .arg(rnd_.between(10000000, 29999999))
                        .arg(rnd_.between(1, 2));
    } else {
        const bool male = rnd_.chance(50);
        s.name = QString::fromUtf8(pick(kFamily)) + QLatin1Char(' ') +
                 QString::fromUtf8(male ? pick(kMale) : pick(kFemale));
        if (tipus == 1) {
            s.name2 = QStringLiteral("e.v.");
            s.adoszam = QStringLiteral("%1-1-02").arg(rnd_.between(60000000, 79999999));
        }
    }
    const int st = rnd_.below(100);
    // A roll of 0–84 gives A, 85–88 S, 89–94 M, 95–96 L and 97–99 U.
    s.status = st < 85 ? u'A' : st < 89 ? u'S' : st < 95 ? u'M' : st < 97 ? u'L' : u'U';
    // Contracts start 60 days to about nine years back; U subscribers signed 0–20 days ago.
    s.szerzdat = today_.addDays(-rnd_.between(60, 365 * 9));
    if (s.status == u'U')
        s.szerzdat = today_.addDays(-rnd_.between(0, 20));
    if (s.status == u'M')
        s.endDate = today_.addDays(-rnd_.between(10, 700));
    const int fm = rnd_.below(100);
    // A roll of 0–44 gives cheque, 45–69 bank, 70–89 cash and 90–99 transfer.
    s.fizmod = QString::fromUtf8(kFizmod[fm < 45 ? 0 : fm < 70 ? 1 : fm < 90 ? 2 : 3]);
    // Only bank payers use the extra 60% draw, which gives bank 1, otherwise bank 6; everyone else
    // gets 0.
    s.bankId = s.fizmod == QLatin1String("BANK") ? (rnd_.chance(60) ? 1 : 6) : 0;
    s.kezb = QString::fromUtf8(kCities[s.city - 1].delivery);
    // 12% receive invoices by e-mail whatever the town's mode; otherwise one in five cheque payers
    // gets the yellow cheque.
    if (rnd_.chance(12))
        s.kezb = QStringLiteral("Email");
    else if (s.fizmod == QLatin1String("Csekk") && rnd_.chance(20))
        s.kezb = QStringLiteral("SargaCsekk");
    const int fs = rnd_.below(100);
    // Grade 1 (60%) to grade 5 (4%); addPayment turns the grade into a chance of paying.
    s.fizStatus = QString::number(fs < 60 ? 1 : fs < 80 ? 2 : fs < 90 ? 3 : fs < 96 ? 4 : 5);
    // The opening balance is zero for 70%, otherwise a multiple of 100 from -6000 to 3000.
    s.nyitoft = rnd_.chance(70) ? 0.0 : double(rnd_.between(-60, 30) * 100);
    return s;
}

// The row of `subs`; the personal details that nothing else refers to are drawn here.
QStringList DemoBuilder::subscriberRow(const Sub &s)
{
    // Persons are private customers and sole traders (the only ones with name2); only they get
    // anyanev, szulhely, szulido and szigszam values.
    const bool person = s.tipus2 == QLatin1String("lakossági") || !s.name2.isEmpty();
    const bool bank = s.bankId > 0;
    QString account;
    // The prefix depends on the bank id, followed by eight random digits and eight zeros.
    if (bank)
        account = QStringLiteral("%1%2%3")
                      .arg(s.bankId == 6 ? QStringLiteral("11773016") : QStringLiteral("50800008"))
                      .arg(rnd_.between(10000000, 99999999))
                      .arg(QStringLiteral("00000000"));
    // 40% get an address built from their id, so each address is unique.
    const QString mail =
        rnd_.chance(40) ? QStringLiteral("ugyfel%1@example.hu").arg(s.id) : QString();
    // The braced list's elements are evaluated left to right, so its draws happen in column order;
    // the order must match the column list in insertSubscribers.
    return {I(s.id),
            S(s.name),
            S(s.name2),
            I(s.city),
            S(""),
            I(s.street),
            S(s.hazszam),
            S(s.epulet),
            S(s.lepcsohaz),
            S(s.szint),
            S(s.ajto),
            S(s.hrsz),
            S(s.hsz),
            S(s.tipus),
            S(s.tipus2),
            S(s.fizmod),
            person ? S(QString::fromUtf8(pick(kFamily)) + QLatin1Char(' ') +
                       QString::fromUtf8(pick(kFemale)))
                   : S(""),
            person ? S(kCities[rnd_.below(kCityCount)].name) : S(""),
            person ? D(QDate(rnd_.between(1935, 2000), rnd_.between(1, 12), rnd_.between(1, 28)))
                   : QStringLiteral("NULL"),
            person ? S(QStringLiteral("%1%2%3")
                           .arg(rnd_.between(100000, 999999))
                           .arg(QChar(u'A' + rnd_.below(26)))
                           .arg(QChar(u'A' + rnd_.below(26))))
                   : S(""),
            S(s.adoszam),
            s.tipus == QLatin1String("Cég")
                ? S(QStringLiteral("02-09-%1").arg(rnd_.between(100000, 999999)))
                : S(""),
            S(QStringLiteral("06 %1 %2")
                  .arg(QString::fromUtf8(kCities[s.city - 1].area))
                  .arg(rnd_.between(100000, 999999))),
            S(mail),
            S(account),
            I(s.bankId),
            N(bank ? 20000 : 0),
            bank ? D(s.szerzdat) : QStringLiteral("NULL"),
            QStringLiteral("NULL"),
            N(s.nyitoft),
            D(s.szerzdat),
            rnd_.chance(10) ? S("Csak délután érhető el.") : QStringLiteral("NULL"),
            S(s.kezb),
            S(mail.isEmpty() ? kKorlevel[0] : kKorlevel[rnd_.below(3)]),
            S(s.fizStatus),
            S(QString(s.status))};
}

bool DemoBuilder::insertSubscribers()
{
    // Ids run 1..n in subs_ order, so subs_[id - 1] is subscriber id; addPendingTraffic relies on
    // this.
    subs_.reserve(size_t(opt_.subscribers));
    for (int i = 0; i < opt_.subscribers; ++i)
        subs_.push_back(makeSubscriber(i + 1));
    Inserter in(c_, QStringLiteral("subs"),
                QStringLiteral("id, name, name2, city_id, kerulet, street_id, hazszam, epulet, "
                               "lepcsohaz, szint, ajto, hrsz, hsz, tipus, tipus2, fizmod, "
                               "anyanev, szulhely, szulido, szigszam, adoszam, cegszam, tel, "
                               "email, bankszla, bank_id, ugiro_limit, ugiro_start_date, "
                               "ugiro_end_date, nyitoft, szerzdat, duma, szla_kezbesites, "
                               "circular_letter, fiz_status, aktiv"),
                &err_);
    for (const Sub &s : subs_)
        in.add(subscriberRow(s));
    if (!in.flush())
        return false;
    sum_.subscribers = in.rows();
    return true;
}

// ------------------------------------------------------------------ service locations

// One location at the subscriber's address, a second one elsewhere for a few.
bool DemoBuilder::insertLocations()
{
    for (const Sub &s : subs_) {
        // 8% get a second location at a random address; the first copies the subscriber's town,
        // street and plain house number.
        const int n = rnd_.chance(8) ? 2 : 1;
        for (int k = 0; k < n; ++k) {
            Loc l;
            l.id = int(locs_.size()) + 1;
            l.sub = s.id;
            l.city = k == 0 ? s.city : rnd_.below(kCityCount) + 1;
            l.street = k == 0 ? s.street : rnd_.below(kStreetCount) + 1;
            l.hsz = k == 0 ? s.hazszam : QString::number(rnd_.between(1, 120));
            // Stores the index into locs_, not the id.
            locsOfSub_[s.id].append(int(locs_.size()));
            locs_.push_back(l);
        }
    }
    Inserter pl(c_, QStringLiteral("provlocations"),
                QStringLiteral("id, sub_id, provname, city_id, street_id, hsz, oszlop"), &err_);
    // provname is the town, the street with its type and the house number; oszlop is a random n/m
    // pair drawn per row.
    for (const Loc &l : locs_)
        pl.add({I(l.id), I(l.sub),
                S(QString::fromUtf8(kCities[l.city - 1].name) + QStringLiteral(", ") +
                  QString::fromUtf8(kStreets[l.street - 1].name) + QLatin1Char(' ') +
                  QString::fromUtf8(kStreets[l.street - 1].type) + QLatin1Char(' ') + l.hsz),
                I(l.city), I(l.street), S(l.hsz),
                S(QStringLiteral("%1/%2").arg(rnd_.between(1, 40)).arg(rnd_.between(1, 99)))});
    if (!pl.flush())
        return false;
    sum_.locations = int(locs_.size());
    return true;
}

// ------------------------------------------------------------------ tariff items and devices

bool DemoBuilder::insertServices()
{
    ServiceRows rows{
        Inserter(c_, QStringLiteral("rates"),
                 QStringLiteral("id, provlocation_id, sub_id, product_id, db, eft, kezdete, lej, "
                                "huseg, huseg_lej, comment, state, modified"),
                 &err_),
        Inserter(c_, QStringLiteral("phones"),
                 QStringLiteral("id, telszam, szamhordoz, status, sub_id, provlocation_id, "
                                "beszerelve, kiszerelve, jelszo, atiranyit, elszamolva, ftlimit, "
                                "ftlimit_fix, limitosszeg, limitstatus, telkonyv, "
                                "netfone_package, vas1, vas2, vas3"),
                 &err_),
        Inserter(c_, QStringLiteral("digits"),
                 QStringLiteral("id, digit_type_id, serial, l_mac, d_mac, ch_date, buy_date, "
                                "provlocation_id, sub_id, pin"),
                 &err_),
        Inserter(c_, QStringLiteral("digit_nodes"),
                 QStringLiteral("sub_id, provlocation_id, nodehash"), &err_),
        Inserter(c_, QStringLiteral("digit_states"),
                 QStringLiteral("provlocation_id, digit_id, product_id, aktiv_date, state"), &err_),
    };
    // Subscribers and their locations are walked in id order, which fixes the rate, phone and
    // device ids.
    for (const Sub &s : subs_)
        for (int li : locsOfSub_.value(s.id))
            addLocationServices(rows, s, locs_[size_t(li)]);
    // Stock comes last, so its ids follow the assigned devices and numbers.
    addStock(rows);
    if (!flushAll({&rows.rates, &rows.phones, &rows.digits, &rows.nodes, &rows.states}))
        return false;
    sum_.rates = rows.rates.rows();
    sum_.phones = rows.phones.rows();
    // Boxes, cards and stock items all count as devices.
    sum_.devices = rows.digits.rows();
    return true;
}

// Television, internet and telephone packages of one location, an earlier package replaced
// by the current one for some, the bundle the held packages qualify for, and digital devices.
void DemoBuilder::addLocationServices(ServiceRows &rows, const Sub &s, const Loc &l)
{
    // Services start up to 20 days after the contract; U subscribers start 5–30 days in the
    // future.
    QDate start = s.szerzdat.addDays(rnd_.between(0, 20));
    if (s.status == u'U')
        start = today_.addDays(rnd_.between(5, 30)); // not yet switched on
    QDate end = s.status == u'M' ? s.endDate : open_;
    // An end not after the start, such as an M subscriber's early end date, moves to 30 days after
    // the start.
    if (end <= start)
        end = start.addDays(30);
    // Only non-U locations older than 400 days can get an earlier package. Product 25 or 1 runs
    // from the start to a change date between 100 days after the start and 60 days before today; a
    // start 1000 days back gives a change on day 100–940.
    if (s.status != u'U' && rnd_.chance(25) && start.daysTo(today_) > 400) {
        const QDate change = start.addDays(rnd_.between(100, int(start.daysTo(today_)) - 60));
        addRate(rows, l, rnd_.chance(50) ? 25 : 1, start, change, false);
        start = change;
        if (end <= start)
            end = start.addDays(30);
    }
    // TV 82%; internet 45% with TV and 80% without; phone 25% with internet and 8% without;
    // digital only with TV, at 30%.
    const bool tv = rnd_.chance(82);
    const bool net = rnd_.chance(tv ? 45 : 80);
    const bool tel = rnd_.chance(net ? 25 : 8);
    const bool digital = tv && rnd_.chance(30);
    int tvProduct = 0, netProduct = 0, telProduct = 0;
    if (tv) {
        const int r = rnd_.below(100);
        tvProduct = r < 25 ? 1 : r < 80 ? 2 : 3;
        addRate(rows, l, tvProduct, start, end, false);
        if (rnd_.chance(5))
            addRate(rows, l, 4, start, end, false);
    }
    // Internet is forced when neither TV nor phone was drawn, so every location has at least one
    // service.
    if (net || (!tv && !tel)) {
        const int r = rnd_.below(100);
        netProduct = r < 30 ? 5 : r < 70 ? 6 : r < 92 ? 7 : 8;
        addRate(rows, l, netProduct, start, end, false);
        if (rnd_.chance(30))
            addRate(rows, l, 15, start, end, false);
        // Non-residential customers may add a fixed IP.
        if (s.tipus2 != QLatin1String("lakossági") && rnd_.chance(30))
            addRate(rows, l, 9, start, end, false);
    }
    if (tel) {
        const int r = rnd_.below(100);
        telProduct = r < 50 ? 10 : r < 85 ? 12 : 13;
        addPhoneLine(rows, s, l, telProduct, start, end);
    }
    // Bundles need exact packages: 22 needs TV 2, internet 6 and phone 12; 21 needs TV 2 and
    // internet 6; 23 needs no TV, internet 6 and phone 12. A location gets at most one bundle.
    const bool comboTv = tvProduct == 2 && netProduct == 6;
    if (comboTv && telProduct == 12 && rnd_.chance(60))
        addRate(rows, l, 22, start, end, true);
    else if (comboTv && rnd_.chance(50))
        addRate(rows, l, 21, start, end, true);
    else if (!tv && netProduct == 6 && telProduct == 12 && rnd_.chance(60))
        addRate(rows, l, 23, start, end, true);
    if (digital) {
        addRate(rows, l, 16, start, end, false);
        // 40% get an extra package 17–20; 0 means none.
        const int extra = rnd_.chance(40) ? 17 + rnd_.below(4) : 0;
        if (extra)
            addRate(rows, l, extra, start, end, false);
        addDigitalDevices(rows, s, l, start, extra);
    }
}

void DemoBuilder::addRate(ServiceRows &rows, const Loc &l, int product, const QDate &from,
                          const QDate &to, bool loyalty)
{
    Rate r;
    r.id = int(rates_.size()) + 1;
    r.loc = l.id;
    r.product = product;
    r.db = 1;
    const ProductDef *p = products_.value(product);
    // 5% of priced products get a custom price of 70–94% of list, rounded; 3990 at 80 gives 3192.
    // Otherwise eft stays 0, meaning the list price.
    r.eft = (p && p->ft > 0 && rnd_.chance(5)) ? std::round(p->ft * (70 + rnd_.below(25)) / 100.0)
                                               : 0.0;
    r.kezdete = from;
    r.lej = to;
    rates_.push_back(r);
    // Loyalty periods (given only to bundles here) are 12 or 24 months; huseg_lej is the start
    // plus that period.
    const int huseg = loyalty ? (rnd_.chance(50) ? 12 : 24) : 0;
    rows.rates.add({I(r.id), I(l.id), I(l.sub), I(product), I(r.db), N(r.eft), D(from), D(to),
                    I(huseg), huseg ? D(from.addMonths(huseg)) : QStringLiteral("NULL"),
                    r.eft > 0 ? S("Egyedi ár megállapodás szerint") : QStringLiteral("NULL"),
                    QStringLiteral("NULL"), DT(from, "08:00:00")});
}

// The telephone package and its line, with a number of the town's area.
void DemoBuilder::addPhoneLine(ServiceRows &rows, const Sub &s, const Loc &l, int product,
                               const QDate &start, const QDate &end)
{
    addRate(rows, l, product, start, end, false);
    // newNumber keeps every number unique within the run.
    const QString number = newNumber(QString::fromUtf8(kCities[l.city - 1].area));
    phonesOfLoc_[l.id].append(number);
    // Lines of M and U subscribers get an empty status; only M lines get a kiszerelve date, the
    // service end.
    const bool live = s.status != u'M' && s.status != u'U';
    // The password is a random value taken modulo 0xFFFFFFFF, written in base 36, padded with
    // zeros and cut to 8 characters. elszamolva is the last day of the previous month.
    rows.phones.add(
        {I(++phoneId_),
         S(number),
         S(rnd_.chance(10) ? "I" : "N"),
         S(live ? "1" : ""),
         I(s.id),
         I(l.id),
         D(start),
         s.status == u'M' ? D(end) : QStringLiteral("NULL"),
         S(QStringLiteral("%1").arg(rnd_.next() % 0xFFFFFFFFull, 8, 36, QLatin1Char('0')).left(8)),
         S(""),
         D(QDate(today_.year(), today_.month(), 1).addDays(-1)),
         N(5000),
         N(10000),
         N(0),
         S(""),
         S(rnd_.chance(30) ? "I" : "N"),
         S(products_.value(product)->ext),
         S("1"),
         S(rnd_.chance(30) ? "1" : ""),
         S("")});
}

// A set-top box and a smart card at the location, its node and the card's authorisation of
// each package (the HD base package and the extra one, when there is one).
void DemoBuilder::addDigitalDevices(ServiceRows &rows, const Sub &s, const Loc &l,
                                    const QDate &start, int extraPackage)
{
    const int box = ++digitId_;
    const int card = ++digitId_;
    // Devices were bought 10–200 days before the service start.
    const QDate bought = start.addDays(-rnd_.between(10, 200));
    // 60% get box type 1, otherwise type 2; serials embed the device id, so box 7 gives
    // STB000000007.
    rows.digits.add({I(box), I(rnd_.chance(60) ? 1 : 2),
                     S(QStringLiteral("STB%1").arg(box, 9, 10, QLatin1Char('0'))), S(mac()),
                     S(mac()), DT(start, "10:00:00"), DT(bought, "09:00:00"), I(l.id), I(s.id),
                     S("")});
    rows.digits.add({I(card), I(5), S(QStringLiteral("CX%1").arg(card, 10, 10, QLatin1Char('0'))),
                     S(""), S(""), DT(start, "10:05:00"), DT(bought, "09:00:00"), I(l.id), I(s.id),
                     S(QString::number(rnd_.between(1000, 9999)))});
    rows.nodes.add(
        {I(s.id), I(l.id), S(QStringLiteral("%1").arg(rnd_.next(), 16, 16, QLatin1Char('0')))});
    // Card authorisations are active only for A subscribers.
    const bool authorised = s.status == u'A';
    // An extra package of 0 means none and is skipped.
    for (int package : {16, extraPackage})
        if (package)
            rows.states.add(
                {I(l.id), I(card), I(package), DT(start, "10:10:00"), S(authorised ? "1" : "0")});
}

// Devices in stock and free numbers of the pool.
void DemoBuilder::addStock(ServiceRows &rows)
{
    // At least 10 items, otherwise one per 50 subscribers, so 2000 subscribers give 40; each item
    // adds one device and one free number.
    for (int k = 0; k < std::max(10, opt_.subscribers / 50); ++k) {
        const int id = ++digitId_;
        // The type is 1–4 with 3 replaced by 5, so stock holds boxes, modems and cards.
        int type = 1 + rnd_.below(4);
        if (type == 3)
            type = 5; // cards rather than CAM modules in stock
        // Stock devices belong to no location or subscriber (0) and carry a zero change date.
        rows.digits.add({I(id), I(type),
                         S(QStringLiteral("%1%2")
                               .arg(type == 5   ? "CX"
                                    : type == 4 ? "CM"
                                                : "STB")
                               .arg(id, 9, 10, QLatin1Char('0'))),
                         S(type == 5 ? QString() : mac()), S(type == 5 ? QString() : mac()),
                         S("0000-00-00 00:00:00"),
                         DT(today_.addDays(-rnd_.between(10, 300)), "09:00:00"), I(0), I(0),
                         S(type == 5 ? QString::number(rnd_.between(1000, 9999)) : QString())});
        const QString number = newNumber(QString::fromUtf8(kCities[rnd_.below(kCityCount)].area));
        // Free numbers get subscriber and location 0 and no dates.
        rows.phones.add({I(++phoneId_),
                         S(number),
                         S("N"),
                         S(""),
                         I(0),
                         I(0),
                         QStringLiteral("NULL"),
                         QStringLiteral("NULL"),
                         S(""),
                         S(""),
                         QStringLiteral("NULL"),
                         N(0),
                         N(0),
                         N(0),
                         S(""),
                         S("N"),
                         S(""),
                         S(""),
                         S(""),
                         S("")});
    }
}

QString DemoBuilder::newNumber(const QString &area)
{
    // Retries until the number was not handed out before in this run; one set covers all areas.
    for (;;) {
        QString n = area + QString::number(rnd_.between(200000, 999999));
        if (!usedNumbers_.contains(n)) {
            usedNumbers_.insert(n, 1);
            return n;
        }
    }
}

QString DemoBuilder::mac()
{
    QStringList p;
    // The first three octets are fixed; the last three are random, in upper-case hex.
    p << QStringLiteral("00") << QStringLiteral("1A") << QStringLiteral("2B");
    for (int k = 0; k < 3; ++k)
        p << QStringLiteral("%1").arg(rnd_.below(256), 2, 16, QLatin1Char('0')).toUpper();
    return p.join(QLatin1Char(':'));
}

// ------------------------------------------------------------------ invoices and payments

// The months before the reference month, each invoiced as a billing run would, with the
// payments that came in; then this month's telephone traffic that waits for the next run.
bool DemoBuilder::insertInvoices()
{
    // Built here because rates_ is complete only after insertServices.
    for (size_t k = 0; k < rates_.size(); ++k)
        ratesOfLoc_[rates_[k].loc].append(int(k));
    for (const BundleDef &b : kBundles)
        bundleParts_[b.bundle].append(&b);

    InvoiceRows rows{
        Inserter(c_, QStringLiteral("invoices"),
                 QStringLiteral("id, sub_id, provlocation_id, product_id, cikk, biz, datum, db, "
                                "ft, afa, megj, sztelj, szhido, fizmod, jel, tipus, storno, itj, "
                                "me, forras, nev, nev1, irsz, varos, kerulet, utca, hsz, "
                                "kozterulet_neve, kozterulet_tipusa, hazszam, epulet, lepcsohaz, "
                                "szint, ajto, hrsz, adoszam, create_user, comment, nyomtatva, "
                                "kerekites"),
                 &err_),
        Inserter(
            c_, QStringLiteral("invoiceheaders"),
            QStringLiteral("id, sub_id, bizszam, megjegyzes, telj, kelt, fizhat, nev, nev1, "
                           "irsz, varos, kozterulet_neve, kozterulet_tipusa, hazszam, epulet, "
                           "lepcsohaz, szint, ajto, hrsz, adoszam, fizmod, storno, jel, tipus, "
                           "nyomtatva, db, netto, brutto, finished, create_user, created, "
                           "madetype, cities_for_invoices_id, szla_kezbesites, keszites_mod"),
            &err_),
        Inserter(c_, QStringLiteral("nf_invoices"),
                 QStringLiteral("sub_id, provlocation_id, a_number, description, quantity, "
                                "unit_price, netto, vat_key, szj_num, date_from, date_to, "
                                "invoice_group_1, tariff_package, szlazva, invoice_biz"),
                 &err_),
        Inserter(c_, QStringLiteral("cities_for_invoices"),
                 QStringLiteral("id, city_id, year, month, status, count_subs, count_invoices, "
                                "count_invoice_errors, count_status_A, count_status_M, "
                                "count_status_S, count_status_L, count_inv_dijbeszedo, "
                                "count_inv_kihordo, count_inv_posta, count_inv_email, "
                                "count_inv_egyeb, count_inv_reszletes, count_inv_plusz1, "
                                "count_inv_plusz2, count_inv_sargacsekk, to_print, created"),
                 &err_),
    };
    const QDate thisMonth(today_.year(), today_.month(), 1);
    // The oldest month comes first, so invoice numbers rise with time; months 3 in May bills
    // February, March and April.
    for (int back = opt_.months; back >= 1; --back)
        addInvoiceMonth(rows, thisMonth.addMonths(-back));
    // Afterwards this month's traffic stays uninvoiced.
    addPendingTraffic(rows);
    if (!flushAll({&rows.lines, &rows.headers, &rows.charges, &rows.batches}))
        return false;
    // insertCompanyRows reads these values, so it must run after this step.
    sum_.lastInvoiceNumber = invoiceNo_;
    sum_.lastReceiptNumber = receiptNo_;
    return true;
}

void DemoBuilder::addInvoiceMonth(InvoiceRows &rows, const QDate &month)
{
    BillingMonth bm;
    bm.month = month;
    bm.kelt = month.addDays(4);
    bm.fizhat = bm.kelt.addDays(10);
    bm.periodEnd = month.addMonths(1).addDays(-1);
    // The month name is in Hungarian through QLocale.
    bm.megj = QStringLiteral("%1. %2 havi díj")
                  .arg(month.year())
                  .arg(QLocale(QLocale::Hungarian).monthName(month.month()));
    QHash<int, Batch> batches;
    // Each town gets a batch id up front, even if none of its subscribers is invoiced.
    for (int cityId = 1; cityId <= kCityCount; ++cityId)
        batches[cityId].id = ++batchId_;

    for (const Sub &s : subs_) {
        Batch &b = batches[s.city];
        // U subscribers are counted in no status column.
        const int sx = s.status == u'A'   ? 0
                       : s.status == u'M' ? 1
                       : s.status == u'S' ? 2
                       : s.status == u'L' ? 3
                                          : -1;
        if (sx >= 0)
            b.st[sx]++;
        const std::vector<Line> lines = invoiceLines(rows, s, bm);
        // A subscriber with no billable line gets no invoice and no payment but still counts in
        // the status columns.
        if (lines.empty())
            continue;
        const double brutto = addInvoice(rows, s, lines, bm, b);
        addPayment(rows, s, bm.kelt, brutto);
    }
    for (int cityId = 1; cityId <= kCityCount; ++cityId) {
        const Batch &b = batches[cityId];
        // Status 1 with no errors, then the nine delivery-mode counts, to_print 0 and creation at
        // 05:00 on the issue date.
        QStringList v = {I(b.id),    I(cityId),  I(month.year()), I(month.month()),
                         I(1),       I(b.subs),  I(b.invoices),   I(0),
                         I(b.st[0]), I(b.st[1]), I(b.st[2]),      I(b.st[3])};
        for (int k = 0; k < 9; ++k)
            v << I(b.mode[k]);
        v << I(0) << DT(bm.kelt, "05:00:00");
        rows.batches.add(v);
    }
}

// The invoice lines of one subscriber for the month: current tariff items, bundle discounts
// and last month's telephone traffic of every location.
std::vector<Line> DemoBuilder::invoiceLines(InvoiceRows &rows, const Sub &s, const BillingMonth &bm)
{
    std::vector<Line> lines;
    // The lines of all the subscriber's locations go onto one invoice.
    for (int li : locsOfSub_.value(s.id)) {
        const Loc &l = locs_[size_t(li)];
        addRateLines(lines, l, bm.kelt);
        addBundleLines(lines, l, bm.kelt);
        addTrafficLines(rows, lines, s, l, bm);
    }
    return lines;
}

void DemoBuilder::addRateLines(std::vector<Line> &lines, const Loc &l, const QDate &kelt)
{
    for (int ri : ratesOfLoc_.value(l.id)) {
        const Rate &r = rates_[size_t(ri)];
        const ProductDef *p = products_.value(r.product);
        // Bundle rates are priced only through their discount lines; rates not current on the
        // issue date are left out.
        if (!current(r, kelt) || p->group == 8)
            continue;
        // A custom price overrides the list price; zero-priced products such as the traffic
        // product give no line.
        const double price = r.eft != 0 ? r.eft : p->ft;
        if (price == 0)
            continue;
        lines.push_back({l.id, r.product, QString::fromUtf8(p->name), double(r.db), price, p->afa,
                         QString::fromUtf8(p->itj), QString::fromUtf8(p->me), QStringLiteral("N"),
                         QString()});
    }
}

// One discount line per component of a held bundle, by how many of its components are held.
void DemoBuilder::addBundleLines(std::vector<Line> &lines, const Loc &l, const QDate &kelt)
{
    // held collects the distinct components that have a current rate at the location; its size n
    // picks the discount column.
    const QList<int> rl = ratesOfLoc_.value(l.id);
    for (int ri : rl) {
        const Rate &br = rates_[size_t(ri)];
        if (!current(br, kelt) || products_.value(br.product)->group != 8)
            continue;
        const QList<const BundleDef *> parts = bundleParts_.value(br.product);
        QList<int> held;
        for (const BundleDef *bd : parts)
            for (int rj : rl)
                if (rates_[size_t(rj)].product == bd->component &&
                    current(rates_[size_t(rj)], kelt) && !held.contains(bd->component))
                    held << bd->component;
        const int n = int(held.size());
        for (const BundleDef *bd : parts) {
            if (!held.contains(bd->component) || n == 0)
                continue;
            // Bundle 22 with packages 2, 6 and 12 all current gives -1000, -1000 and -600.
            const double amount = n == 1 ? bd->one : n == 2 ? bd->duo : bd->trio;
            const ProductDef *cp = products_.value(bd->component);
            // The discount line is booked on the component's product with its VAT and named bundle
            // {component}.
            lines.push_back({l.id, bd->component,
                             QString::fromUtf8(products_.value(br.product)->name) +
                                 QStringLiteral(" {") + QString::fromUtf8(cp->name) +
                                 QLatin1Char('}'),
                             1, amount, cp->afa, QString::fromUtf8(cp->itj),
                             QString::fromUtf8(cp->me), QStringLiteral("N"), QString()});
        }
    }
}

// Telephone traffic of the previous month, billed now: the charge records marked with the
// invoice's number and the whole minutes as invoice lines.
void DemoBuilder::addTrafficLines(InvoiceRows &rows, std::vector<Line> &lines, const Sub &s,
                                  const Loc &l, const BillingMonth &bm)
{
    const QList<int> rl = ratesOfLoc_.value(l.id);
    for (const QString &number : phonesOfLoc_.value(l.id)) {
        // Traffic is billed only while the location has a current group 4 rate on the issue date.
        bool anyRate = false;
        for (int ri : rl)
            if (products_.value(rates_[size_t(ri)].product)->group == 4 &&
                current(rates_[size_t(ri)], bm.kelt))
                anyRate = true;
        if (!anyRate)
            continue;
        // The traffic period is the calendar month before the billing month.
        const QDate from = bm.month.addMonths(-1), to = bm.month.addDays(-1);
        const QString period = QStringLiteral("(%1-%2)").arg(dottedDate(from), dottedDate(to));
        const int calls = rnd_.between(1, 3);
        for (int k = 0; k < calls; ++k) {
            // One to three calls per number; only the second is mobile.
            const bool mobile = k == 1;
            const int seconds = rnd_.between(60, 6000);
            // The net charge per minute is 4.5, or 19.9 for mobile; 150 seconds at 4.5 gives
            // 11.25.
            const double netto = round2(seconds / 60.0 * (mobile ? 19.9 : 4.5));
            const QString desc =
                mobile ? QStringLiteral("Mobil hívások") : QStringLiteral("Belföldi hívások");
            rows.charges.add({I(s.id), I(l.id), S(number), S(desc), N(seconds), N(0), N(netto),
                              S("A27"), S("SZJ 64.20.11"), D(from), D(to), S("FORG"),
                              S(products_.value(10)->ext), S("I"), I(invoiceNo_ + 1)});
            // Whole minutes at the gross per-minute price.
            const double minutes = std::floor(seconds / 60.0);
            if (minutes <= 0)
                continue;
            // 150 mobile seconds give 2 minutes at 25.27 (19.9 × 1.27).
            lines.push_back({l.id, 11, number + QLatin1Char(' ') + desc, minutes,
                             round2((mobile ? 19.9 : 4.5) * 1.27), 27, QStringLiteral("64.20.11"),
                             QStringLiteral("Perc"), QStringLiteral("T"), period});
        }
    }
}

// Writes the invoice's lines and header with the next number; returns its gross total.
double DemoBuilder::addInvoice(InvoiceRows &rows, const Sub &s, const std::vector<Line> &lines,
                               const BillingMonth &bm, Batch &b)
{
    // The order matches the count_inv_* columns of cities_for_invoices.
    static const QStringList modes = {
        QStringLiteral("Dijbeszedo"), QStringLiteral("Kihordo"), QStringLiteral("Posta"),
        QStringLiteral("Email"),      QStringLiteral("Egyeb"),   QStringLiteral("Reszletes"),
        QStringLiteral("Plusz1"),     QStringLiteral("Plusz2"),  QStringLiteral("SargaCsekk")};
    // The batch's subs and invoices counts both grow once per invoice.
    b.subs++;
    ++invoiceNo_;
    ++headerId_;
    const QStringList addr = addressCols(s);
    double dbSum = 0, netto = 0, brutto = 0;
    for (const Line &ln : lines) {
        dbSum += ln.db;
        brutto += ln.db * ln.ft;
        // ft is gross, so the net is derived per line; 3990 at 27% gives 3141.73. Totals are
        // rounded only in the header.
        netto += ln.db * ln.ft / (1.0 + ln.afa / 100.0);
        QStringList v = {I(++lineId_),  I(s.id),     I(ln.loc),
                         I(ln.product), S(ln.name),  S(QString::number(invoiceNo_)),
                         D(bm.kelt),    N(ln.db),    N(ln.ft),
                         I(ln.afa),     S(bm.megj),  D(bm.periodEnd),
                         D(bm.fizhat),  S(s.fizmod), S("S"),
                         S("SZAMLA"),   S(" "),      S(ln.itj),
                         S(ln.me),      S(ln.forras)};
        v += addr;
        v +=
            {S("admin"), ln.comment.isEmpty() ? QStringLiteral("NULL") : S(ln.comment), I(1), N(0)};
        rows.lines.add(v);
    }
    // An unknown delivery mode falls back to index 0.
    const int mode = std::max(0, int(modes.indexOf(s.kezb)));
    b.invoices++;
    b.mode[mode]++;
    // The header takes addressCols entries 0–3 and 7–15, skipping kerulet, the joined street and
    // hsz.
    rows.headers.add({I(headerId_),
                      I(s.id),
                      I(invoiceNo_),
                      S(bm.megj),
                      D(bm.periodEnd),
                      D(bm.kelt),
                      D(bm.fizhat),
                      addr[0],
                      addr[1],
                      addr[2],
                      addr[3],
                      addr[7],
                      addr[8],
                      addr[9],
                      addr[10],
                      addr[11],
                      addr[12],
                      addr[13],
                      addr[14],
                      addr[15],
                      S(s.fizmod),
                      S(" "),
                      S("S"),
                      S("SZAMLA"),
                      I(1),
                      N(dbSum),
                      N(round2(netto)),
                      N(round2(brutto)),
                      I(1),
                      S("admin"),
                      DT(bm.kelt, "06:00:00"),
                      S("normal"),
                      I(b.id),
                      S(s.kezb),
                      S("csoportos")});
    sum_.invoices++;
    sum_.invoiceLines += int(lines.size());
    // The unrounded gross total goes to addPayment.
    return brutto;
}

// A payment of the invoice according to the subscriber's payment discipline, in the way the
// subscriber pays.
void DemoBuilder::addPayment(InvoiceRows &rows, const Sub &s, const QDate &kelt, double brutto)
{
    const int grade = s.fizStatus.toInt();
    // Grades 1 to 5 pay with a chance of 100, 90, 70, 40 and 10%.
    const int payChance = grade == 1   ? 100
                          : grade == 2 ? 90
                          : grade == 3 ? 70
                          : grade == 4 ? 40
                                       : 10;
    // The date is drawn before the chance, so both draws happen for every invoice. Payments dated
    // after today are skipped, which leaves the latest month partly unpaid.
    const QDate paid = kelt.addDays(rnd_.between(2, 25));
    if (!rnd_.chance(payChance) || paid > today_)
        return;
    // Payments are in whole forints.
    const double amount = std::round(brutto);
    QString tipus, comment;
    double kerekites = 0;
    if (s.fizmod == QLatin1String("BANK")) {
        comment = s.bankId == 6 ? QStringLiteral("UGIRO OTP") : QStringLiteral("UGIRO KERLA");
        // Bank 6 gives UGROTP; any other bank gives the comment's first six characters.
        tipus = s.bankId == 6 ? QStringLiteral("UGROTP") : comment.left(6);
    } else if (s.fizmod == QLatin1String("Készpénz")) {
        tipus = QStringLiteral("PTAR");
        comment = QStringLiteral("PÉNZTÁRI BEFIZETÉS");
        // Cash is rounded to the nearest 5, so 3993 pays 3995 and kerekites is 2.
        kerekites = std::round(amount / 5.0) * 5.0 - amount;
    } else if (s.fizmod == QLatin1String("Átutalás")) {
        tipus = QStringLiteral("OTP");
        comment = QStringLiteral("OTP");
    } else if (s.kezb == QLatin1String("SargaCsekk")) {
        tipus = QStringLiteral("SCSEKK");
        comment = QStringLiteral("SÁRGA CSEKK");
    } else {
        // Plain cheques draw a random bank, and its name picks one of two comments.
        comment = QString::fromUtf8(pick(kBanks).name).contains(QStringLiteral("Mohács"))
                      ? QStringLiteral("MOHÁCS TKSZ")
                      : QStringLiteral("KERLAI TKSZ");
        tipus = comment.left(6);
    }
    ++receiptNo_;
    // Payments go to the invoices table as jel B rows, with the receipt number as biz and no
    // location or product.
    QStringList v = {I(++lineId_),
                     I(s.id),
                     QStringLiteral("NULL"),
                     QStringLiteral("NULL"),
                     S(""),
                     S(QString::number(receiptNo_)),
                     D(paid),
                     N(1),
                     N(amount),
                     QStringLiteral("NULL"),
                     S(comment),
                     QStringLiteral("NULL"),
                     QStringLiteral("NULL"),
                     S(""),
                     S("B"),
                     S(tipus),
                     S(" "),
                     S(""),
                     S(""),
                     S("")};
    // Sixteen empty address values keep the row aligned with the column list.
    for (int k = 0; k < 16; ++k)
        v << S("");
    v += {S("admin"), QStringLiteral("NULL"), I(0), N(kerekites)};
    rows.lines.add(v);
    sum_.payments++;
}

// This month's telephone traffic is waiting for the next run.
void DemoBuilder::addPendingTraffic(InvoiceRows &rows)
{
    const QDate thisMonth(today_.year(), today_.month(), 1);
    // Each number at a location of a subscriber other than M or U gets one domestic charge for the
    // month before the reference month, with szlazva and invoice_biz left NULL; 10% also get a
    // 1200 connection fee.
    for (const Loc &l : locs_)
        for (const QString &number : phonesOfLoc_.value(l.id)) {
            // Relies on subscriber ids being the subs_ index plus one.
            const Sub &s = subs_[size_t(l.sub - 1)];
            if (s.status == u'M' || s.status == u'U')
                continue;
            const QDate from = thisMonth.addMonths(-1), to = thisMonth.addDays(-1);
            const int seconds = rnd_.between(30, 4000);
            rows.charges.add({I(s.id), I(l.id), S(number), S("Belföldi hívások"), N(seconds), N(0),
                              N(round2(seconds / 60.0 * 4.5)), S("A27"), S("SZJ 64.20.11"), D(from),
                              D(to), S("FORG"), S(products_.value(10)->ext), QStringLiteral("NULL"),
                              QStringLiteral("NULL")});
            if (rnd_.chance(10))
                rows.charges.add({I(s.id), I(l.id), S(number), S("Kapcsolási díj"), N(1), N(1200),
                                  N(1200), S("A27"), S("61.10.11"), D(from), D(to), S("KD"),
                                  S(products_.value(10)->ext), QStringLiteral("NULL"),
                                  QStringLiteral("NULL")});
        }
}

QStringList DemoBuilder::addressCols(const Sub &s) const
{
    // Returns 16 quoted values in the order of the invoices address columns from nev to adoszam.
    const StreetDef &sd = kStreets[s.street - 1];
    const QString street =
        QString::fromUtf8(sd.name) + QLatin1Char(' ') + QString::fromUtf8(sd.type);
    return QStringList{S(s.name),
                       S(s.name2),
                       S(kCities[s.city - 1].irsz),
                       S(kCities[s.city - 1].name),
                       S(""),
                       S(street),
                       S(s.hsz),
                       S(sd.name),
                       S(sd.type),
                       S(s.hazszam),
                       S(s.epulet),
                       S(s.lepcsohaz),
                       S(s.szint),
                       S(s.ajto),
                       S(""),
                       S(s.adoszam)};
}

// ------------------------------------------------------------------ fault tickets

bool DemoBuilder::insertFaultTickets()
{
    Inserter ev(
        c_, QStringLiteral("events"),
        QStringLiteral("sub_id, provlocation_id, product_id, datum, ora, panasz, panaszkat, "
                       "hibaleir, c1, c2, c3, felv, othon, kiszal, kiszalora, szerelo, "
                       "elhar, elharora, elharleir, c7, ertdat, ertora, jogos"),
        &err_);
    static const char *const faults[] = {"Nincs kép",      "Szemcsés kép", "Nincs internet",
                                         "Lassú internet", "Nincs vonal",  "Recseg a telefon"};
    for (const Loc &l : locs_) {
        // About 4% of locations get a ticket dated within the last 90 days.
        if (!rnd_.chance(4))
            continue;
        const QDate d = today_.addDays(-rnd_.between(0, 90));
        // Only 65% are closed, and never tickets opened today; a closed ticket is filled in as
        // handled the next day.
        const bool done = rnd_.chance(65) && d < today_;
        const char *fault = pick(faults);
        // The report time falls between 08:00 and 17:59.
        const QString time = QStringLiteral("%1:%2")
                                 .arg(rnd_.between(8, 17), 2, 10, QLatin1Char('0'))
                                 .arg(rnd_.below(60), 2, 10, QLatin1Char('0'));
        const QString null = QStringLiteral("NULL");
        // product_id is 0: the ticket is tied to the location, not to a package.
        ev.add({I(l.sub),
                I(l.id),
                I(0),
                D(d),
                S(time),
                S(fault),
                S(rnd_.chance(20) ? "Minőségi" : "Műszaki"),
                S(fault),
                S(fault),
                S(""),
                S(""),
                S("ügyfélszolgálat"),
                S("délután"),
                done ? D(d.addDays(1)) : null,
                done ? S("10:00") : S(""),
                done ? S("Bodnár Gábor") : S(""),
                done ? D(d.addDays(1)) : null,
                done ? S("11:30") : S(""),
                done ? S("Csatlakozó cserélve, jelszint rendben.") : S(""),
                done ? S("Telefonon") : S(""),
                done ? D(d.addDays(1)) : null,
                done ? S("12:00") : S(""),
                done ? S(rnd_.chance(70) ? "I" : "N") : S("")});
    }
    return ev.flush();
}

// ------------------------------------------------------------------ company data and counters

bool DemoBuilder::insertCompanyRows()
{
    // Group 1 holds company data and group 2 counters. SzamlaSzam and BizSzam hold the last
    // numbers from insertInvoices, so numbering continues after them.
    Inserter rs(c_, QStringLiteral("rendszer"),
                QStringLiteral("Csoport, Azonositonev, Ertek, Leiras"), &err_);
    rs.add({I(1), S("CegNev"), S("Mecsekháti Kábeltelevízió Kft."), S("Cég neve")});
    rs.add({I(1), S("CegCim"), S("7621 Pécs, Rákóczi út 17."), S("Cég címe")});
    rs.add({I(1), S("CegAdoSzam"), S("12345678-2-02"), S("Adószám")});
    rs.add({I(1), S("CegBankSzla"), S("11731180-20012345-00000000"), S("Bankszámla")});
    rs.add({I(1), S("CegEmail"), S("ugyfelszolgalat@mecsekhati-kabel.example"), S("E-mail")});
    rs.add({I(1), S("CegTel"), S("+36 72 555 010"), S("Ügyfélszolgálat")});
    rs.add({I(1), S("SzamlaSzam"), S(QString::number(sum_.lastInvoiceNumber)),
            S("Utolsó számlaszám")});
    rs.add({I(1), S("BizSzam"), S(QString::number(sum_.lastReceiptNumber)),
            S("Utolsó bizonylatszám")});
    rs.add({I(2), S("KSA_req_id"), S("0"), S("Számadatbázis kérés")});
    return rs.flush();
}

} // namespace

bool generateDemoData(Context &ctx, const DemoOptions &opt, DemoSummary *summary, QString *error)
{
    // Writes the message only when an error pointer is given.
    auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    if (!ctx.OSERVER || !ctx.OSERVER->isOpen())
        return fail(QStringLiteral("no database connection"));
    // months 0 is allowed: then no invoices are written, only the pending traffic.
    if (opt.subscribers < 1 || opt.months < 0)
        return fail(QStringLiteral("invalid subscriber or month count"));
    Connection &c = *ctx.OSERVER;
    Result cnt = c.query(QStringLiteral("SELECT COUNT(*) AS n FROM subs"));
    if (cnt.error())
        return fail(cnt.errorText());
    // Any existing subscriber stops the run before anything is written.
    if (cnt.row(1).integer(QStringLiteral("n")) > 0)
        return fail(QStringLiteral("the database already holds subscribers"));

    DemoBuilder builder(c, opt);
    QString err;
    // builder.run commits its own transaction before addReportDemoData runs; err carries the text
    // of whichever one failed.
    if (!builder.run(&err) || !addReportDemoData(ctx, opt, &err))
        return fail(err);
    // summary is filled only on success.
    if (summary)
        *summary = builder.summary();
    return true;
}

} // namespace ktv
