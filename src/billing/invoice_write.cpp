#include "billing/invoice_write.h"

#include "billing/amounts.h"
#include "billing/invoice_totals.h"
#include "core/counters.h"
#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/transaction.h"

namespace ktv::billing {

std::optional<InvoiceParty> invoiceParty(Context &ctx, qint64 subId)
{
    Result r = SQL(ctx, QStringLiteral(
                            "SELECT s.id, s.name, s.name2, c.irsz, c.name AS varos, s.kerulet, "
                            "st.name AS utca, s.hsz, st.kozterulet_neve, st.kozterulet_tipusa, "
                            "s.hazszam, s.epulet, s.lepcsohaz, s.szint, s.ajto, s.hrsz, "
                            "s.adoszam, s.szla_kezbesites, s.fizmod FROM subs s "
                            "LEFT JOIN cities c ON c.id = s.city_id "
                            "LEFT JOIN streets st ON st.id = s.street_id WHERE s.id = ") +
                            sqlInt(subId));
    if (r.error() || r.rowCount() == 0)
        return std::nullopt;
    const Row row = r.row(1);
    auto f = [&row](const char *name) { return row.str(QLatin1String(name)); };
    InvoiceParty p;
    p.subId = subId;
    p.nev = f("name");
    p.nev1 = f("name2");
    p.irsz = f("irsz");
    p.varos = f("varos");
    p.kerulet = f("kerulet");
    p.utca = f("utca");
    p.hsz = f("hsz");
    p.kozteruletNeve = f("kozterulet_neve");
    p.kozteruletTipusa = f("kozterulet_tipusa");
    p.hazszam = f("hazszam");
    p.epulet = f("epulet");
    p.lepcsohaz = f("lepcsohaz");
    p.szint = f("szint");
    p.ajto = f("ajto");
    p.hrsz = f("hrsz");
    p.adoszam = f("adoszam");
    p.deliveryMode = f("szla_kezbesites");
    p.paymentMode = f("fizmod");
    return p;
}

namespace {

QString nullableStr(const QString &s) { return s.isEmpty() ? QStringLiteral("NULL") : sqlStr(s); }

} // namespace

qint64 writeInvoice(Context &ctx, const InvoiceHeader &h, const InvoiceParty &p,
                    const QList<BillableLine> &lines)
{
    Transaction *tx = ctx.activeTransaction;
    if (!tx) {
        ctx.st.LSQLERROR = true;
        return 0;
    }
    const qint64 number = nextCounterValue(ctx, QStringLiteral("SzamlaSzam"));
    if (!number || !tx->ok())
        return 0;
    const QString num = sqlInt(number);
    const QString numText = sqlStr(QString::number(number));

    const qint64 headerId = SQLINSERT(
        ctx,
        QStringLiteral("INSERT INTO invoiceheaders (sub_id, bizszam, megjegyzes, telj, kelt, "
                       "fizhat, nev, nev1, irsz, varos, kozterulet_neve, kozterulet_tipusa, "
                       "hazszam, epulet, lepcsohaz, szint, ajto, hrsz, adoszam, fizmod, storno, "
                       "jel, tipus, nyomtatva, db, brutto, finished, create_user, created, "
                       "madetype, cities_for_invoices_id, szla_kezbesites, keszites_mod) VALUES (") +
            QStringList{sqlInt(p.subId), num, sqlStr(h.remark), sqlDate(h.performance),
                        sqlDate(h.issue), sqlDate(h.due), sqlStr(p.nev), sqlStr(p.nev1),
                        sqlStr(p.irsz), sqlStr(p.varos), sqlStr(p.kozteruletNeve),
                        sqlStr(p.kozteruletTipusa), sqlStr(p.hazszam), sqlStr(p.epulet),
                        sqlStr(p.lepcsohaz), sqlStr(p.szint), sqlStr(p.ajto), sqlStr(p.hrsz),
                        sqlStr(p.adoszam), sqlStr(h.paymentMode), QStringLiteral("' '"),
                        QStringLiteral("'S'"), QStringLiteral("'SZAMLA'"), QStringLiteral("0"),
                        QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                        sqlStr(h.createUser), QStringLiteral("NOW()"), QStringLiteral("'normal'"),
                        sqlInt(h.batchId), sqlStr(p.deliveryMode), sqlStr(h.makingMode)}
                .join(QLatin1Char(',')) +
            QLatin1Char(')'));
    if (!headerId || !tx->ok())
        return 0;

    if (!lines.isEmpty()) {
        // The subscriber part is the same on every line.
        const QString party =
            QStringList{sqlStr(p.nev), sqlStr(p.nev1), sqlStr(p.irsz), sqlStr(p.varos),
                        sqlStr(p.kerulet), sqlStr(p.utca), sqlStr(p.hsz),
                        sqlStr(p.kozteruletNeve), sqlStr(p.kozteruletTipusa), sqlStr(p.hazszam),
                        sqlStr(p.epulet), sqlStr(p.lepcsohaz), sqlStr(p.szint), sqlStr(p.ajto),
                        sqlStr(p.hrsz), sqlStr(p.adoszam)}
                .join(QLatin1Char(','));
        const QString common = QStringList{numText, sqlDate(h.issue)}.join(QLatin1Char(','));
        const QString tail =
            QStringList{sqlStr(h.remark), sqlDate(h.performance), sqlDate(h.due),
                        sqlStr(h.paymentMode), QStringLiteral("'S'"), QStringLiteral("'SZAMLA'"),
                        QStringLiteral("' '")}
                .join(QLatin1Char(','));
        const QString user = h.lineCreateUser ? sqlStr(h.createUser) : QStringLiteral("NULL");
        QStringList rows;
        rows.reserve(lines.size());
        for (const BillableLine &l : lines) {
            rows << QLatin1Char('(') +
                        QStringList{sqlInt(p.subId), sqlInt(l.locationId.toLongLong()),
                                    sqlInt(l.productId.toLongLong()), sqlStr(l.name), common,
                                    scaledText(l.quantity, kQuantityScale),
                                    scaledText(l.price, kMoneyScale), sqlInt(l.vatRate), tail,
                                    sqlStr(l.itj), sqlStr(l.unit), sqlStr(l.origin), party, user,
                                    nullableStr(l.remark)}
                            .join(QLatin1Char(',')) +
                        QLatin1Char(')');
        }
        SQL(ctx, QStringLiteral("INSERT INTO invoices (sub_id, provlocation_id, product_id, cikk, "
                                "biz, datum, db, ft, afa, megj, sztelj, szhido, fizmod, jel, "
                                "tipus, storno, itj, me, forras, nev, nev1, irsz, varos, kerulet, "
                                "utca, hsz, kozterulet_neve, kozterulet_tipusa, hazszam, epulet, "
                                "lepcsohaz, szint, ajto, hrsz, adoszam, create_user, comment) "
                                "VALUES ") +
                     rows.join(QLatin1Char(',')));
        if (!tx->ok())
            return 0;
    }

    if (h.markPhoneRecords) {
        SQL(ctx, QStringLiteral("UPDATE nf_invoices SET szlazva = 'I'") +
                     (h.phoneInvoiceBiz ? QStringLiteral(", invoice_biz = ") + numText : QString()) +
                     QStringLiteral(" WHERE szlazva IS NULL AND sub_id = ") + sqlInt(p.subId));
        if (!tx->ok())
            return 0;
    }

    const InvoiceTotals t = invoiceTotals(lines);
    SQL(ctx, QStringLiteral("UPDATE invoiceheaders SET db = %1, netto = %2, brutto = %3, "
                            "finished = 1 WHERE id = %4")
                 .arg(scaledText(t.quantity, kQuantityScale), scaledText(t.net, kMoneyScale),
                      scaledText(t.gross, kMoneyScale), sqlInt(headerId)));
    return tx->ok() ? number : 0;
}

} // namespace ktv::billing
