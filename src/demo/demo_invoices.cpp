// Demo data: the invoices of the months before the reference month.
#include "demo/demo_builder.h"

namespace ktv::demo {

// The months before the reference month, each invoiced as a billing run would, with the
// payments that came in; then this month's telephone traffic that waits for the next run.
bool DemoBuilder::insertInvoices()
{
    // Builds the location-to-rate and bundle-to-parts indexes that addRateLines and addBundleLines
    // read. The rates are appended in rates_ order, so each location's list keeps creation order.
    for (size_t k = 0; k < rates_.size(); ++k)
        ratesOfLoc_[rates_[k].loc].append(int(k));
    // The stored pointers point into kBundles, which outlives the builder.
    for (const BundleDef &b : kBundles)
        bundleParts_[b.bundle].append(&b);

    // Each column list must match the value count of its add calls. Invoice lines take 20 own
    // values, the 16 addressCols entries and 4 trailing values, making 40. Headers take 35 and
    // batches take 23.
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
    // Months are invoiced oldest first, so invoice numbers rise with time. With months = 3 the
    // runs are 3, 2 and 1 month back.
    for (int back = opt_.months; back >= 1; --back)
        addInvoiceMonth(rows, thisMonth.addMonths(-back));
    addPendingTraffic(rows);
    if (!flushAll({&rows.lines, &rows.headers, &rows.charges, &rows.batches}))
        return false;
    // insertCompanyRows writes these as the last used invoice and receipt numbers.
    sum_.lastInvoiceNumber = invoiceNo_;
    sum_.lastReceiptNumber = receiptNo_;
    return true;
}

void DemoBuilder::addInvoiceMonth(InvoiceRows &rows, const QDate &month)
{
    BillingMonth bm;
    bm.month = month;
    // The issue date is the 5th of the month and payment is due 10 days later. The period ends on
    // the last day of that month.
    bm.kelt = month.addDays(4);
    bm.fizhat = bm.kelt.addDays(10);
    bm.periodEnd = month.addMonths(1).addDays(-1);
    bm.megj = QStringLiteral("%1. %2 havi díj")
                  .arg(month.year())
                  .arg(QLocale(QLocale::Hungarian).monthName(month.month()));
    // Batch ids are taken for all towns before any subscriber, so each month uses kCityCount
    // consecutive ids. Subscribers' city ids must lie in 1..kCityCount.
    QHash<int, Batch> batches;
    for (int cityId = 1; cityId <= kCityCount; ++cityId)
        batches[cityId].id = ++batchId_;

    for (const Sub &s : subs_) {
        Batch &b = batches[s.city];
        // Status is counted for every subscriber, even one who gets no invoice this month. Letters
        // other than A, M, S and L are not counted.
        const int sx = s.status == u'A'   ? 0
                       : s.status == u'M' ? 1
                       : s.status == u'S' ? 2
                       : s.status == u'L' ? 3
                                          : -1;
        if (sx >= 0)
            b.st[sx]++;
        const std::vector<Line> lines = invoiceLines(rows, s, bm);
        // A subscriber without lines gets no invoice or payment and adds nothing to count_subs,
        // which only addInvoice raises.
        if (lines.empty())
            continue;
        const double brutto = addInvoice(rows, s, lines, bm, b);
        // The payment receives the unrounded gross total.
        addPayment(rows, s, bm.kelt, brutto);
    }
    for (int cityId = 1; cityId <= kCityCount; ++cityId) {
        const Batch &b = batches[cityId];
        // The batch status is always 1, and both invoice errors and to_print are 0.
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
    // A subscriber with no locations gets an empty list and so no lines.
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
        // A rate counts when kezdete <= kelt < lej. Bundle products (group 8) give no rate line;
        // their discounts come from addBundleLines. Every rate's product must be in products_,
        // since p is dereferenced.
        if (!current(r, kelt) || p->group == 8)
            continue;
        // For example, a traffic rate (product 11, ft 0) with eft 0 yields no line.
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
    // The same list is scanned twice: once for bundle rates and once for the components each
    // bundle discounts.
    const QList<int> rl = ratesOfLoc_.value(l.id);
    for (int ri : rl) {
        const Rate &br = rates_[size_t(ri)];
        if (!current(br, kelt) || products_.value(br.product)->group != 8)
            continue;
        const QList<const BundleDef *> parts = bundleParts_.value(br.product);
        QList<int> held;
        // Each component is counted once, however many current rates of that product the location
        // has.
        for (const BundleDef *bd : parts)
            for (int rj : rl)
                if (rates_[size_t(rj)].product == bd->component &&
                    current(rates_[size_t(rj)], kelt) && !held.contains(bd->component))
                    held << bd->component;
        const int n = int(held.size());
        for (const BundleDef *bd : parts) {
            if (!held.contains(bd->component) || n == 0)
                continue;
            // For example, bundle 22 with 2 and 6 current but not 12 gives n = 2, so two lines of
            // -700 each and none for 12.
            const double amount = n == 1 ? bd->one : n == 2 ? bd->duo : bd->trio;
            const ProductDef *cp = products_.value(bd->component);
            // The line carries the component's product id, VAT, itj and unit, a name of the form
            // "<bundle> {<component>}", and the negative amount as its price.
            lines.push_back({l.id, bd->component,
                             QString::fromUtf8(products_.value(br.product)->name) +
                                 QStringLiteral(" {") + QString::fromUtf8(cp->name) +
                                 QLatin1Char('}'),
                             1, amount, cp->afa, QString::fromUtf8(cp->itj),
                             QString::fromUtf8(cp->me), QStringLiteral("N"), QString()});
        }
    }
}

// Writes the invoice's lines and header with the next number; returns its gross total.
double DemoBuilder::addInvoice(InvoiceRows &rows, const Sub &s, const std::vector<Line> &lines,
                               const BillingMonth &bm, Batch &b)
{
    // The order matches the count_inv_* columns of the batch rows, so the index found for kezb
    // selects the right counter.
    static const QStringList modes = {
        QStringLiteral("Dijbeszedo"), QStringLiteral("Kihordo"), QStringLiteral("Posta"),
        QStringLiteral("Email"),      QStringLiteral("Egyeb"),   QStringLiteral("Reszletes"),
        QStringLiteral("Plusz1"),     QStringLiteral("Plusz2"),  QStringLiteral("SargaCsekk")};
    b.subs++;
    // invoiceNo_ starts at 10000, so the first invoice is 10001. All of its lines share that
    // number and the issue date.
    ++invoiceNo_;
    ++headerId_;
    const QStringList addr = addressCols(s);
    double dbSum = 0, netto = 0, brutto = 0;
    for (const Line &ln : lines) {
        dbSum += ln.db;
        brutto += ln.db * ln.ft;
        // Prices are gross, so the VAT is backed out per line. For example, 1 × 3990 at 27% adds
        // 3990 to the gross and 3141.73 to the net.
        netto += ln.db * ln.ft / (1.0 + ln.afa / 100.0);
        QStringList v = {I(++lineId_),  I(s.id),     I(ln.loc),
                         I(ln.product), S(ln.name),  S(QString::number(invoiceNo_)),
                         D(bm.kelt),    N(ln.db),    N(ln.ft),
                         I(ln.afa),     S(bm.megj),  D(bm.periodEnd),
                         D(bm.fizhat),  S(s.fizmod), S("S"),
                         S("SZAMLA"),   S(" "),      S(ln.itj),
                         S(ln.me),      S(ln.forras)};
        v += addr;
        // An empty comment is written as SQL NULL rather than as an empty string.
        v +=
            {S("admin"), ln.comment.isEmpty() ? QStringLiteral("NULL") : S(ln.comment), I(1), N(0)};
        rows.lines.add(v);
    }
    // indexOf gives -1 for an unlisted kezb, which std::max turns into 0, so such invoices count
    // under the first mode.
    const int mode = std::max(0, int(modes.indexOf(s.kezb)));
    b.invoices++;
    b.mode[mode]++;
    // The header leaves out addressCols entries 4 to 6 (district, joined street, hsz). Only the
    // header totals are rounded to two decimals; the returned gross stays unrounded.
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
    return brutto;
}


QStringList DemoBuilder::addressCols(const Sub &s) const
{
    // Street and city ids are 1-based positions in the catalogues.
    const StreetDef &sd = kStreets[s.street - 1];
    const QString street =
        QString::fromUtf8(sd.name) + QLatin1Char(' ') + QString::fromUtf8(sd.type);
    // Sixteen entries in the invoice-line column order. District and hrsz are always empty
    // strings.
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

} // namespace ktv::demo
