/*
 * Holds the fixed catalogues of the demo generator: towns, streets, banks, products and bundle
 * discounts. The invoice code looks towns and streets up by 1-based position, so an id n means
 * entry n-1. It looks products up by their id field. It groups bundle rows by bundle product id to
 * price discounts. Reordering or inserting entries changes every generated address, price and
 * discount that refers to them.
 */
#pragma once
// The fixed catalogues of the demo data: towns, streets, banks, products and bundles. Several
// steps of the generator read them, so they are defined once here.
#include <iterator>

namespace ktv::demo {

// Fields in order: town name, postcode, telephone area code and delivery mode. A town's id is its
// 1-based position in kCities.
struct CityDef {
    const char *name, *irsz, *area, *delivery;
};
// Towns of the service area with their postcodes, area codes and usual delivery mode.
inline const CityDef kCities[] = {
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

// A street name and its public-space type, which addressCols joins with a space for the full
// street text and also writes as two separate columns.
struct StreetDef {
    const char *name, *type;
};
// Indexed as kStreets[street - 1] by addressCols, so street ids run from 1 to kStreetCount.
inline const StreetDef kStreets[] = {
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

// Fields in order: display name, account number and ugiro value, each a fixed string.
struct BankDef {
    const char *name, *account, *ugiro;
};
inline const BankDef kBanks[] = {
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

// Each product row holds its id and group, name and itj code, then afa, the VAT percent (27 turns
// a gross 3990 into a net 3990 / 1.27 = 3141.73). After that come the unit, the catalogue gross
// price ft, a status flag and an ext string. A rate's own eft replaces ft when non-zero. A price
// of zero after that produces no invoice line.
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
inline const ProductDef kProducts[] = {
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

// One discount row: the bundle product id, the component product id it discounts, and the gross
// amounts used when one, two, or three or more of the bundle's components are held.
struct BundleDef {
    int bundle, component;
    double one, duo, trio;
};
// For example, bundle 22 with products 2, 6 and 12 all current gives three lines of -1000, -1000
// and -600. With only product 6 held it gives a single -300 line.
inline const BundleDef kBundles[] = {
    {21, 2, -300, -800, -800},    {21, 6, -300, -700, -700},
    {22, 2, -300, -700, -1000},   {22, 6, -300, -700, -1000},  {22, 12, -200, -400, -600},
    {23, 6, -250, -500, -500},    {23, 12, -250, -500, -500},
};

// addInvoiceMonth loops city ids from 1 to kCityCount, so each town gets one batch row per month.
inline const int kCityCount = int(std::size(kCities));
inline const int kStreetCount = int(std::size(kStreets));

} // namespace ktv::demo
