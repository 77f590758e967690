/*
 * Reads, offers, saves and prints the components of a promotional product, kept in akcios with
 * focikk as the bundle product and cikk as each component. readBundle joins products for the name
 * and price, and bundleCandidates lists in-use products outside group 8. saveBundle rewrites all
 * of a product's rows in one transaction, and bundlePrintJob lays the lines out page by page.
 * Every statement is built as text through the sqlStr, sqlNum and sqlLike helpers.
 */
#include "masterdata/bundles.h"

#include "core/sql.h"
#include "core/transaction.h"
#include "core/sql_literal.h"
#include "core/text_conv.h"

namespace ktv::masterdata {

QString bundleComponentsStatement(const QString &productId)
{
    // The left join keeps a component whose product row is gone, with an empty name and price.
    // Lines come back in akcios.id order.
    return QStringLiteral("Select akcios.cikk as Cikkszam, products.nev as Cikknev, products.ft as "
                          "CikkFt, akcios.akcios_kedv as Akcios, akcios.duo_kedv as Duo, "
                          "akcios.trio_kedv as Trio from akcios") +
           QStringLiteral(" left join products on akcios.cikk = products.id where akcios.focikk=") +
           sqlStr(productId.trimmed()) + QStringLiteral(" order by akcios.id");
}

QList<BundleLine> readBundle(Context &ctx, const QString &productId)
{
    Result r = SQL(ctx, bundleComponentsStatement(productId));
    QList<BundleLine> out;
    // Result rows are 1-based, and each BundleLine is filled in its declaration order: id, name,
    // price, then the three discounts.
    for (int i = 1; i <= r.rowCount(); ++i) {
        const Row row = r.row(i);
        out.append({row.str(QStringLiteral("Cikkszam")), row.str(QStringLiteral("Cikknev")),
                    row.num(QStringLiteral("CikkFt")), row.num(QStringLiteral("Akcios")),
                    row.num(QStringLiteral("Duo")), row.num(QStringLiteral("Trio"))});
    }
    return out;
}

QString bundleCandidatesStatement(const QString &filter)
{
    QString s = QStringLiteral("Select Id, Nev, Ft From products where Csoport!=8 and status!=0 ");
    // A blank filter lists every candidate; otherwise the name must contain the trimmed text
    // anywhere.
    if (!filter.trimmed().isEmpty())
        s += QStringLiteral(" and Nev LIKE ") +
             sqlLike(filter.trimmed(), QStringLiteral("%"), QStringLiteral("%"));
    return s + QStringLiteral(" Order By Nev");
}

QList<BundleLine> bundleCandidates(Context &ctx, const QString &filter)
{
    Result r = SQL(ctx, bundleCandidatesStatement(filter));
    QList<BundleLine> out;
    for (int i = 1; i <= r.rowCount(); ++i)
        out.append({r.str(i, QStringLiteral("Id")), r.str(i, QStringLiteral("Nev")),
                    r.row(i).num(QStringLiteral("Ft")), 0, 0, 0});
    return out;
}

bool saveBundle(Context &ctx, const QString &productId, const QList<BundleLine> &lines)
{
    const QString id = sqlStr(productId.trimmed());
    // The old composition goes only together with the new one being written. Run again after
    // a conflict or a lost COMMIT, the unit writes the same rows.
    UnitOptions uo;
    uo.wasWritten = [] { return false; };
    return runUnit(ctx, [&](Transaction &tx) {
        SQL(ctx, QStringLiteral("DELETE From akcios WHERE akcios.focikk=") + id);
        // An empty list only deletes, which clears the composition. The insert is also skipped
        // when the delete has already failed.
        if (tx.ok() && !lines.isEmpty()) {
            QStringList rows;
            // All lines go into one multi-row INSERT. Nothing here removes duplicates, so a
            // component listed twice is written twice.
            for (const BundleLine &l : lines)
                rows << QStringLiteral("(") + id + QLatin1Char(',') + sqlStr(l.id.trimmed()) +
                            QLatin1Char(',') + sqlNum(l.akcios) + QLatin1Char(',') +
                            sqlNum(l.duo) + QLatin1Char(',') + sqlNum(l.trio) +
                            QStringLiteral(")");
            SQL(ctx, QStringLiteral("INSERT INTO akcios (focikk, cikk, akcios_kedv, duo_kedv, "
                                    "trio_kedv) VALUES ") +
                         rows.join(QLatin1Char(',')));
        }
        return tx.ok();
    }, uo).ok;
}

print::PageJob bundlePrintJob(const QString &productName, const QList<BundleLine> &lines,
                              const QString &logoFile)
{
    print::PageJob job(productName + QStringLiteral(" Receptje"));
    // A fixed-width font keeps ids, names and prices lined up in their columns.
    const print::Font courier{QStringLiteral("Courier New"), 10, false, false, false};
    // Each call opens a new page and repeats the logo, title, product name, page number and the
    // "Alapcsomagok" heading, so component lines always restart at 40.
    auto header = [&] {
        const int page = job.newPage();
        job.picture(logoFile, 10, 7, 50, 20);
        job.text(100, 10, QStringLiteral("RECEPT"), print::Font::arial(16, true),
                 print::Align::Center);
        job.text(100, 18, productName, print::Font::arial(12), print::Align::Center);
        job.text(200, 10, QString::number(page) + QStringLiteral(". Oldal"), print::Font::arial(10),
                 print::Align::Right);
        job.line(10, 30, 200, 30);
        job.text(10, 35, QStringLiteral("Alapcsomagok"), print::Font::arial(10, true));
    };
    header();
    double y = 40;
    for (const BundleLine &l : lines) {
        // The check comes before drawing, so lines sit at 40, 45 and so on up to 255, which gives
        // 44 per page. The 45th line would fall at 260 and starts a new page instead.
        if (y >= 260) {
            header();
            y = 40;
        }
        job.text(10, y, l.id, courier);
        job.text(80, y, l.name, courier);
        job.text(140, y, NTRIM(l.ft), courier);
        y += 5;
    }
    return job;
}

} // namespace ktv::masterdata
