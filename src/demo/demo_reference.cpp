// Demo data: the reference tables (public-space types, towns, streets, banks, products,
// bundles, device types).
#include "demo/demo_builder.h"

namespace ktv::demo {

// Each name's 1-based position becomes its ktid.
const char *kSpaceTypes[] = {"utca", "út", "tér", "köz", "sor", "sétány", "körút", "dűlő",
                             "lakótelep", "park", "tere", "liget"};

bool DemoBuilder::insertReferenceData()
{
    // Each table gets its own Inserter sharing err_. All of them are flushed together at the end.
    Inserter kt(c_, QStringLiteral("koztertip"), QStringLiteral("ktid, ktnev"), &err_);
    int ktid = 0;
    for (const char *t : kSpaceTypes)
        kt.add({I(++ktid), S(t)});

    Inserter ci(c_, QStringLiteral("cities"),
                QStringLiteral("id, name, irsz, phone_area, delivery, headstation_id, eco_id"),
                &err_);
    // A city's id is its 1-based index in kCities. The first five get head station 1 and the rest
    // get 2, and eco_id is 1000 plus the index, so the third city gets 1002.
    for (int i = 0; i < kCityCount; ++i)
        ci.add({I(i + 1), S(kCities[i].name), S(kCities[i].irsz), S(kCities[i].area),
                S(kCities[i].delivery), I(i < 5 ? 1 : 2), I(1000 + i)});

    Inserter st(c_, QStringLiteral("streets"),
                QStringLiteral("id, name, kozterulet_neve, kozterulet_tipusa"), &err_);
    // The stored name joins the street name and its type with a space, and both parts are also
    // kept separately.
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
        // products_ keeps pointers into the static kProducts array, so they stay valid after this
        // method returns.
        products_.insert(p.id, &p);
        // Group 8 products are the bundles. They get akcios_utod_id '2' and the loyalty-period
        // comment, while others get NULL.
        const bool bundle = p.group == 8;
        // Groups 1 and 9 point their channel package at themselves.
        pr.add({I(p.id), I(p.group), S(p.name), S(p.itj), I(p.afa), S(p.me), N(p.ft), I(p.status),
                S(p.ext), bundle ? S("2") : QStringLiteral("NULL"), S(p.name),
                bundle ? S("Hűségidőhöz kötött akció") : QStringLiteral("NULL"),
                p.group == 1 || p.group == 9 ? I(p.id) : QStringLiteral("NULL")});
    }
    Inserter ak(c_, QStringLiteral("akcios"),
                QStringLiteral("focikk, cikk, akcios_kedv, duo_kedv, trio_kedv"), &err_);
    // One row for each bundle component, with its discount when taken alone, in a pair and in a
    // trio.
    for (const BundleDef &b : kBundles)
        ak.add({I(b.bundle), I(b.component), N(b.one), N(b.duo), N(b.trio)});
    Inserter pd(c_, QStringLiteral("product_descs"), QStringLiteral("product_id, name"), &err_);
    Inserter pdet(c_, QStringLiteral("products_detail"), QStringLiteral("cikk_id, al_cikk_id"),
                  &err_);
    // Only groups 1, 2 and 8 get a description. Each group 1 product is listed as its own detail,
    // except product 4, which is listed under 2.
    for (const ProductDef &p : kProducts) {
        if (p.group == 1 || p.group == 2 || p.group == 8)
            pd.add({I(p.id), S(p.name)});
        if (p.group == 1)
            pdet.add({I(p.id), I(p.id == 4 ? 2 : p.id)});
    }

    // The five device types have fixed ids. Their capability flags are '0' or '1' strings in the
    // order of the column list.
    Inserter dt(c_, QStringLiteral("digit_types"),
                QStringLiteral("id, name, type, rca, hdmi, scart, usb, disk, docsis, lan"), &err_);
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

} // namespace ktv::demo
