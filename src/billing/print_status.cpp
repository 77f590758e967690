/*
 * Builds the print tab's status list for one month's processed batches (status 1). It reads the
 * rows from cities_for_invoices, joined with cities and with a per-batch count of group-made
 * invoice headers, and fills PrintStatusRow values and their column totals. The counter columns of
 * the SELECT are read by position from count_invoices onward, so their order must match
 * PrintStatusColumn. The per-mode column names come from deliveryModes(), while the two title
 * lists hard-code the nine modes, so both must name the same modes in the same order. The
 * remaining functions set or clear the to_print marks and word the status and closing warnings.
 */
#include "billing/print_status.h"

#include "billing/billing_batches.h"
#include "core/sql.h"
#include "core/sql_literal.h"

namespace ktv::billing {

namespace {

// Lower-cased delivery mode names become the suffixes of the count_inv_ and count_prn_ columns.
// Their order fixes the order of the per-mode column pairs.
QStringList modeSuffixes() {
    QStringList out;
    for (const QString &m : deliveryModes())
        out << m.toLower();
    return out;
}

} // namespace

// Gives the count text only while unprinted() is positive. A zero or negative difference gives the
// all-done text.
QString PrintStatus::statusText() const {
    if (statusIsWarning())
        return QStringLiteral("Nyomtatandó számlák: ") + QString::number(unprinted()) +
               QStringLiteral(" darab");
    return QStringLiteral("Az eddig elkészült számlák ki lettek nyomtatva. ");
}

// Holds 29 titles: five identity columns and then one title for each of the PsCount counter
// columns.
QStringList printStatusHeaders() {
    return {QStringLiteral("id"),        QStringLiteral("city_id"),    QStringLiteral("Ny."),
            QStringLiteral("Település"), QStringLiteral("Irsz."),      QStringLiteral("Számlák"),
            QStringLiteral("Ny.-va"),    QStringLiteral("SzlaFej"),    QStringLiteral("Hibás"),
            QStringLiteral("Beszedő"),   QStringLiteral("Ny."),        QStringLiteral("Kihordó"),
            QStringLiteral("Ny."),       QStringLiteral("Posta"),      QStringLiteral("Ny."),
            QStringLiteral("Email"),     QStringLiteral("Ny."),        QStringLiteral("Egyéb"),
            QStringLiteral("Ny."),       QStringLiteral("Részl."),     QStringLiteral("Ny."),
            QStringLiteral("Plusz1"),    QStringLiteral("Ny."),        QStringLiteral("Plusz2"),
            QStringLiteral("Ny."),       QStringLiteral("S.csekk"),    QStringLiteral("Ny"),
            QStringLiteral("J.írt.Ny."), QStringLiteral("Cs.szl.lNy.")};
}

// Lists the same 29 columns in the same order as the grid, with fuller names and "Nyomtatva" for
// every printed column.
QStringList printStatusExportHeaders() {
    const QString printed = QStringLiteral("Nyomtatva");
    return {QStringLiteral("#RecID"),
            QStringLiteral("City_ID"),
            QStringLiteral("Ny."),
            QStringLiteral("Település"),
            QStringLiteral("Irsz."),
            QStringLiteral("Számlák"),
            printed,
            QStringLiteral("SzlaFEJ"),
            QStringLiteral("Hibás"),
            QStringLiteral("Beszedő"),
            printed,
            QStringLiteral("Kihordó"),
            printed,
            QStringLiteral("Posta"),
            printed,
            QStringLiteral("Email"),
            printed,
            QStringLiteral("Egyéb"),
            printed,
            QStringLiteral("Részletes"),
            printed,
            QStringLiteral("Plusz1"),
            printed,
            QStringLiteral("Plusz2"),
            printed,
            QStringLiteral("Sárga csekk"),
            printed,
            QStringLiteral("Jóváírtak nyomtatva"),
            QStringLiteral("Jav.számlák nyomtatva")};
}

// Takes the newest batch by id that has status 1 and a plausible year and month. Result rows are
// 1-based, so row(1) is that single row.
std::optional<std::pair<int, int>> lastBilledPeriod(Context &ctx) {
    Result r = SQL(ctx, QStringLiteral("SELECT `year`, `month` FROM cities_for_invoices WHERE "
                                       "status = 1 AND `year` > 0 AND `month` BETWEEN 1 AND 12 "
                                       "ORDER BY id DESC LIMIT 1"));
    // A failed query and an empty table both give nullopt.
    if (r.error() || r.rowCount() == 0) return std::nullopt;
    const Row row = r.row(1);
    return std::pair{int(row.num(QStringLiteral("year"))), int(row.num(QStringLiteral("month")))};
}

std::optional<PrintStatus> printStatus(Context &ctx, int year, int month) {
    // Builds the period condition with an optional table prefix. It is used once without a prefix
    // inside the header subquery and once with "b." for the outer rows, so both select the same
    // batches.
    auto period = [&](const QString &alias) {
        return alias + QStringLiteral("`year` = ") + sqlInt(year) + QStringLiteral(" AND ") +
               alias + QStringLiteral("`month` = ") + sqlInt(month) + QStringLiteral(" AND ") +
               alias + QStringLiteral("status = 1");
    };
    // For modes "posta" and "email", printedCols becomes b.count_prn_posta, b.count_prn_email and
    // modeCols becomes b.count_inv_posta, b.count_prn_posta, b.count_inv_email, b.count_prn_email.
    QStringList printedCols, modeCols;
    for (const QString &m : modeSuffixes()) {
        printedCols << QStringLiteral("b.count_prn_") + m;
        modeCols << QStringLiteral("b.count_inv_") + m << QStringLiteral("b.count_prn_") + m;
    }
    // The credit and correction printed counters join the per-mode ones in the "printed" sum, and
    // they are selected again on their own at the end of the column list.
    printedCols << QStringLiteral("b.count_prn_jovairtak")
                << QStringLiteral("b.count_prn_csopszlazva");
    // From count_invoices onward the columns are invoices, printed, headers, errors, the mode
    // pairs, credits and corrections, which is the PsCount order. The subquery also takes each
    // batch's smallest header town and postcode for sorting. Batches without headers sort by their
    // city's name and postcode instead.
    const QString q =
        QStringLiteral("SELECT b.id, b.city_id, b.to_print, b.jovairtak IS NOT NULL AS credit, "
                       "b.szamlak IS NOT NULL AS correction, c.name AS town, c.irsz, "
                       "b.count_invoices, ") +
        printedCols.join(QLatin1Char('+')) +
        QStringLiteral(" AS printed, IFNULL(h.n, 0) AS headers, b.count_invoice_errors, ") +
        modeCols.join(QLatin1Char(',')) +
        QStringLiteral(", b.count_prn_jovairtak, b.count_prn_csopszlazva "
                       "FROM cities_for_invoices b LEFT JOIN cities c ON c.id = b.city_id "
                       "LEFT JOIN (SELECT cities_for_invoices_id AS bid, COUNT(*) AS n, "
                       "MIN(varos) AS varos, MIN(irsz) AS irsz FROM invoiceheaders "
                       "WHERE tipus = 'SZAMLA' AND keszites_mod = 'csoportos' AND "
                       "cities_for_invoices_id IN (SELECT id FROM cities_for_invoices WHERE ") +
        period(QString()) +
        QStringLiteral(") GROUP BY cities_for_invoices_id) h ON h.bid = b.id WHERE ") +
        period(QStringLiteral("b.")) +
        QStringLiteral(" ORDER BY IFNULL(h.varos, c.name), IFNULL(h.irsz, c.irsz), b.id");
    Result r = SQL(ctx, q);
    if (r.error()) return std::nullopt;
    PrintStatus s;
    // Each counter k is read at offset first + k, which relies on the SELECT order above.
    const int first = r.fieldIndex(QStringLiteral("count_invoices"));
    for (int i = 1; i <= r.rowCount(); ++i) {
        const Row row = r.row(i);
        PrintStatusRow p;
        p.id = row.integer(QStringLiteral("id"));
        p.cityId = row.integer(QStringLiteral("city_id"));
        p.marked = row.integer(QStringLiteral("to_print")) == 1;
        // A credit batch is checked first, so a batch with both lists set shows "JÓVÁÍRTAK".
        // Neither label batch gets a postcode.
        if (row.integer(QStringLiteral("credit")))
            p.town = QStringLiteral("JÓVÁÍRTAK");
        else if (row.integer(QStringLiteral("correction")))
            p.town = QStringLiteral("CSOP.SZLA.JAV.");
        else {
            p.town = row.str(QStringLiteral("town"));
            p.irsz = row.str(QStringLiteral("irsz"));
        }
        // Each counter is copied into the row and added to the month's totals, so totals[k] is the
        // sum of column k over all listed rows.
        for (int k = 0; k < PsCount; ++k) {
            p.n[size_t(k)] = row.value(first + k).integer();
            s.totals[size_t(k)] += p.n[size_t(k)];
        }
        s.rows << p;
    }
    return s;
}

// Returns whether the UPDATE reported no error.
bool setPrintMark(Context &ctx, qint64 batchId, bool marked) {
    return !SQL(ctx, QStringLiteral("UPDATE cities_for_invoices SET to_print = ") +
                         (marked ? QStringLiteral("1") : QStringLiteral("0")) +
                         QStringLiteral(" WHERE id = ") + sqlInt(batchId))
                .error();
}

bool markForPrint(Context &ctx, const QList<qint64> &batchIds) {
    // An empty list runs no statement, because "IN ()" would not be valid SQL.
    if (batchIds.isEmpty()) return true;
    QStringList ids;
    for (qint64 id : batchIds)
        ids << sqlInt(id);
    return !SQL(ctx, QStringLiteral("UPDATE cities_for_invoices SET to_print = 1 WHERE id IN (") +
                         ids.join(QLatin1Char(',')) + QLatin1Char(')'))
                .error();
}

// Not limited to a period, so marks of every month are cleared. The WHERE clause only narrows the
// rows that get rewritten.
bool clearPrintMarks(Context &ctx) {
    return !SQL(ctx, QStringLiteral("UPDATE cities_for_invoices SET to_print=0 WHERE to_print=1 "))
                .error();
}

QString unprintedWarning(const PrintStatus &s) {
    // Empty when nothing is left, and also when the printed total exceeds the invoice total.
    if (s.unprinted() <= 0) return QString();
    return QStringLiteral("Még nyomtatandó számla: ") + QString::number(s.unprinted()) +
           QStringLiteral(" darab!");
}

} // namespace ktv::billing
