/*
 * Builds the statement text of invoiceheaders and invoices rows by concatenation, with every text
 * value passed through appendSqlStr or sqlStr. The constructor precomputes the parts shared by
 * every tuple of a run, lineFrame the parts shared by every line of one invoice, and appendLine
 * adds one BillableLine's own values between those pieces. h_ is a reference, so the InvoiceHeader
 * must outlive the InvoiceRows. Each tuple's values must stay in the column order of its prefix.
 */
#include "billing/invoice_rows.h"

#include "ledger/amounts.h"
#include "core/sql_literal.h"

namespace ktv::billing {

namespace {

// Appends ",'text'" for every text.
void appendTexts(QString &out, std::initializer_list<const QString *> texts) {
    // Each value gets its own leading comma, so the caller writes the first value itself: {&a, &b}
    // appends two comma-led quoted values.
    for (const QString *t : texts) {
        out += QLatin1Char(',');
        appendSqlStr(out, *t);
    }
}

} // namespace

QString headerInsertPrefix() {
    // The 34 columns here line up one for one with appendHeader's values: 6 leading values, 14
    // party texts with the payment mode, storno/jel/tipus/nyomtatva, the four totals, then
    // create_user, created, madetype, batch id, delivery and making mode.
    return QStringLiteral(
        "INSERT INTO invoiceheaders (sub_id, bizszam, megjegyzes, telj, kelt, fizhat, nev, nev1, "
        "irsz, varos, kozterulet_neve, kozterulet_tipusa, hazszam, epulet, lepcsohaz, szint, "
        "ajto, hrsz, adoszam, fizmod, storno, jel, tipus, nyomtatva, db, netto, brutto, "
        "finished, create_user, created, madetype, cities_for_invoices_id, szla_kezbesites, "
        "keszites_mod) VALUES ");
}

QString lineInsertPrefix() {
    // The 37 columns line up with appendLine: nine line values, the frame's tail (7),
    // itj/me/forras, the frame's party (16 texts plus create_user), then comment.
    return QStringLiteral(
        "INSERT INTO invoices (sub_id, provlocation_id, product_id, cikk, biz, datum, db, ft, "
        "afa, megj, sztelj, szhido, fizmod, jel, tipus, storno, itj, me, forras, nev, nev1, "
        "irsz, varos, kerulet, utca, hsz, kozterulet_neve, kozterulet_tipusa, hazszam, epulet, "
        "lepcsohaz, szint, ajto, hrsz, adoszam, create_user, comment) VALUES ");
}

InvoiceRows::InvoiceRows(const InvoiceHeader &h) : h_(h) {
    lineDates_ = sqlDate(h.performance) + QLatin1Char(',') + sqlDate(h.due);
    remark_ = sqlStr(h.remark);
    // Without lineCreateUser the lines get create_user NULL; the header always gets createUser
    // (see appendHeader).
    lineUser_ = h.lineCreateUser ? sqlStr(h.createUser) : QStringLiteral("NULL");
}

InvoiceRows::LineFrame InvoiceRows::lineFrame(const InvoiceParty &p, qint64 number) const {
    LineFrame f;
    f.sub = QString::number(p.subId);
    // On the lines biz is written as quoted text next to the issue date, while appendHeader writes
    // bizszam as a bare number.
    f.number = sqlStr(QString::number(number)) + QLatin1Char(',') + sqlDate(h_.issue);
    // The billing run sets partyPaymentMode and takes each subscriber's own mode; otherwise every
    // line carries the header's mode. The literals fill jel, tipus and storno.
    f.tail = remark_ + QLatin1Char(',') + lineDates_ + QLatin1Char(',') +
             sqlStr(h_.partyPaymentMode ? p.paymentMode : h_.paymentMode) +
             QStringLiteral(",'S','SZAMLA',' '");
    // The first party text is written without a comma; appendLine puts the comma in front of the
    // whole party part.
    appendSqlStr(f.party, p.nev);
    appendTexts(f.party, {&p.nev1, &p.irsz, &p.varos, &p.kerulet, &p.utca, &p.hsz,
                          &p.kozteruletNeve, &p.kozteruletTipusa, &p.hazszam, &p.epulet,
                          &p.lepcsohaz, &p.szint, &p.ajto, &p.hrsz, &p.adoszam});
    // lineUser_ is already a statement literal, either a quoted name or NULL.
    f.party += QLatin1Char(',') + lineUser_;
    return f;
}

void InvoiceRows::appendHeader(QString &out, const InvoiceParty &p, qint64 number,
                               const InvoiceTotals *t) const {
    out += QLatin1Char('(') + QString::number(p.subId) + QLatin1Char(',') +
           QString::number(number) + QLatin1Char(',') + remark_ + QLatin1Char(',') +
           sqlDate(h_.performance) + QLatin1Char(',') + sqlDate(h_.issue) + QLatin1Char(',') +
           sqlDate(h_.due);
    appendTexts(out, {&p.nev, &p.nev1, &p.irsz, &p.varos, &p.kozteruletNeve, &p.kozteruletTipusa,
                      &p.hazszam, &p.epulet, &p.lepcsohaz, &p.szint, &p.ajto, &p.hrsz, &p.adoszam,
                      h_.partyPaymentMode ? &p.paymentMode : &h_.paymentMode});
    // storno ' ', jel 'S', tipus 'SZAMLA' and nyomtatva 0, so the invoice starts unprinted.
    out += QStringLiteral(",' ','S','SZAMLA',0,");
    // With totals the header is finished (the trailing 1); without, db, netto, brutto and finished
    // are all 0 and writeInvoice fills them in later by an UPDATE.
    if (t)
        out += scaledText(t->quantity, kQuantityScale) + QLatin1Char(',') +
               scaledText(t->net, kMoneyScale) + QLatin1Char(',') +
               scaledText(t->gross, kMoneyScale) + QStringLiteral(",1");
    else
        out += QLatin1String("0,0,0,0");
    out += QLatin1Char(',');
    appendSqlStr(out, h_.createUser);
    // created comes from the database clock, madetype is always 'normal', and
    // cities_for_invoices_id is the header's batchId (0 by default).
    out += QStringLiteral(",NOW(),'normal',") + QString::number(h_.batchId);
    appendTexts(out, {&p.deliveryMode, &h_.makingMode});
    out += QLatin1Char(')');
}

void InvoiceRows::appendLine(QString &out, const LineFrame &f, const BillableLine &l) const {
    out += QLatin1Char('(');
    out += f.sub;
    out += QLatin1Char(',');
    // Location and product ids are written as bare numbers, the line name as quoted text into
    // cikk.
    out += QString::number(l.locationId.toLongLong());
    out += QLatin1Char(',');
    out += QString::number(l.productId.toLongLong());
    out += QLatin1Char(',');
    appendSqlStr(out, l.name);
    out += QLatin1Char(',');
    out += f.number;
    out += QLatin1Char(',');
    out += scaledText(l.quantity, kQuantityScale);
    out += QLatin1Char(',');
    out += scaledText(l.price, kMoneyScale);
    out += QLatin1Char(',');
    out += QString::number(l.vatRate);
    out += QLatin1Char(',');
    out += f.tail;
    appendTexts(out, {&l.itj, &l.unit, &l.origin});
    out += QLatin1Char(',');
    out += f.party;
    out += QLatin1Char(',');
    // An empty line remark is stored as NULL, not as an empty string.
    if (l.remark.isEmpty())
        out += QLatin1String("NULL");
    else
        appendSqlStr(out, l.remark);
    out += QLatin1Char(')');
}

} // namespace ktv::billing
