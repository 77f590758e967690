/*
 * Prints one month's invoices through an InvoicePrintSink, either the group invoices of one
 * delivery mode or the invoices listed by credit and correction batches, as one print job per
 * batch. batchesToPrint chooses the batches and headersToPrint each batch's headers, then
 * loadInvoices reads them and drawInvoice renders them into the sink. After a job ends,
 * countPrinted raises the print counters in one unit. PRINTBYDELIVERYMODES runs PRINTINVOICES over
 * the chosen delivery modes and then both batch kinds, stopping at the first failure.
 */
#include "billing/mass_printing.h"

#include "billing/billing_batches.h"
#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/transaction.h"

#include <QHash>

namespace ktv::billing {

namespace {

struct PrintBatch {
    qint64 id = 0;
    QString town;
    // Filled for every mode: jovairtak for credit batches, szamlak otherwise; only the batch modes
    // read it.
    QString numbers; // jovairtak / szamlak of a credit or correction batch
};

struct PrintHeader {
    qint64 id = 0;
    QString number;
    QString mode;
};

// The invoice numbers of a comma-separated list as statement text ("" when none is a
// number): the list is data, so only its numbers reach the statement.
QString numberList(const QString &text) {
    // Only pieces that parse as integers survive, rewritten in canonical form: " 12, x,0013" gives
    // "12,13".
    QStringList out;
    for (const QString &piece : text.split(QLatin1Char(','))) {
        bool ok = false;
        const qint64 n = piece.trimmed().toLongLong(&ok);
        if (ok) out << QString::number(n);
    }
    return out.join(QLatin1Char(','));
}

// Quoted, comma-separated values; an empty list gives "".
QString textList(const QStringList &values) {
    QString out;
    for (const QString &v : values) {
        if (!out.isEmpty()) out += QLatin1Char(',');
        appendSqlStr(out, v);
    }
    return out;
}

std::optional<QList<PrintBatch>> batchesToPrint(Context &ctx, const QString &mode,
                                                const MassPrintRequest &r) {
    QString cond;
    // Credit and correction batches are found by a non-empty number list; any other mode by the
    // delivery mode of their headers.
    if (mode == kCreditBatches)
        cond = QStringLiteral("b.jovairtak IS NOT NULL AND b.jovairtak <> ''");
    else if (mode == kCorrectionBatches)
        cond = QStringLiteral("b.szamlak IS NOT NULL AND b.szamlak <> ''");
    else
        cond = QStringLiteral("h.szla_kezbesites = ") + sqlStr(mode);
    const QString column =
        mode == kCreditBatches ? QStringLiteral("b.jovairtak") : QStringLiteral("b.szamlak");
    // The join means only batches with at least one 'csoportos' header are returned, one row per
    // batch, ordered by the smallest delivery mode and address among its headers, then by id.
    Result res =
        SQL(ctx, QStringLiteral("SELECT b.id, IFNULL(c.name, '') AS town, %1 AS numbers "
                                "FROM cities_for_invoices b "
                                "JOIN invoiceheaders h ON h.cities_for_invoices_id = b.id AND "
                                "h.keszites_mod = 'csoportos' "
                                "LEFT JOIN cities c ON c.id = b.city_id "
                                "WHERE b.year = %2 AND b.month = %3 AND b.status = 1 AND "
                                "b.to_print = 1 AND %4 GROUP BY b.id "
                                "ORDER BY MIN(h.szla_kezbesites), MIN(h.varos), MIN(h.irsz), "
                                "MIN(h.kozterulet_neve), MIN(h.kozterulet_tipusa), MIN(h.hazszam), "
                                "b.id")
                     .arg(column, sqlInt(r.year), sqlInt(r.month), cond));
    // A failed statement gives nullopt; no matching batch gives an empty list.
    if (res.error()) return std::nullopt;
    QList<PrintBatch> out;
    for (int n = 1; n <= res.rowCount(); ++n) {
        const Row row = res.row(n);
        out.append(
            PrintBatch{row.value(1).integer(), row.value(2).toString(), row.value(3).toString()});
    }
    return out;
}

std::optional<QList<PrintHeader>> headersToPrint(Context &ctx, const QString &mode,
                                                 const PrintBatch &b, const MassPrintRequest &r) {
    QString cond;
    if (mode == kCreditBatches || mode == kCorrectionBatches) {
        const QString numbers = numberList(b.numbers);
        // Without numbers or requested modes no statement runs and the batch has nothing to print.
        if (numbers.isEmpty() || r.modes.isEmpty()) return QList<PrintHeader>();
        cond = QStringLiteral("h.bizszam IN (") + numbers +
               QStringLiteral(") AND h.szla_kezbesites IN (") + textList(r.modes) +
               QLatin1Char(')');
    } else {
        cond = QStringLiteral("h.cities_for_invoices_id = ") + sqlInt(b.id) +
               QStringLiteral(" AND h.keszites_mod = 'csoportos' AND h.szla_kezbesites = ") +
               sqlStr(mode);
    }
    // noIncrement reprints headers printed before; otherwise only headers never printed are taken.
    cond += r.noIncrement ? QStringLiteral(" AND IFNULL(h.nyomtatva, 0) > 0")
                          : QStringLiteral(" AND IFNULL(h.nyomtatva, 0) = 0");
    // The address order of the ORDER BY becomes the page order of the job.
    Result res = SQL(ctx, QStringLiteral("SELECT h.id, h.bizszam, IFNULL(h.szla_kezbesites, '') "
                                         "FROM invoiceheaders h WHERE ") +
                              cond +
                              QStringLiteral(" ORDER BY h.szla_kezbesites, h.varos, h.irsz, "
                                             "h.kozterulet_neve, h.kozterulet_tipusa, h.hazszam, "
                                             "h.epulet, h.lepcsohaz, h.szint, h.ajto, h.hrsz, "
                                             "h.id"));
    if (res.error()) return std::nullopt;
    QList<PrintHeader> out;
    for (int n = 1; n <= res.rowCount(); ++n) {
        const Row row = res.row(n);
        out.append(
            PrintHeader{row.value(1).integer(), row.value(2).toString(), row.value(3).toString()});
    }
    return out;
}

// The counters of a printed batch job: the headers, the lines drawn in print mode and the
// batch's counter of each header's delivery mode, in one unit.
bool countPrinted(Context &ctx, qint64 batchId, const QList<PrintHeader> &headers,
                  const QList<InvoiceDoc> &docs, bool countLines) {
    QStringList ids, live, archived;
    QHash<QString, int> perMode;
    // docs.at(i) is taken as the document of headers.at(i), so both lists must have the same
    // length and order.
    for (int i = 0; i < headers.size(); ++i) {
        ids << QString::number(headers.at(i).id);
        if (deliveryModes().contains(headers.at(i).mode)) perMode[headers.at(i).mode] += 1;
        const InvoiceDoc &d = docs.at(i);
        // Line counters are raised only in print mode and only for documents with items, in
        // invoices or invoices_archive according to where the document came from.
        if (countLines && !d.items.isEmpty()) (d.archived ? archived : live) << d.number;
    }
    const UnitOutcome done = runUnit(ctx, [&](Transaction &tx) {
        // Every header of the job is counted, including those whose document had no items.
        SQL(ctx, QStringLiteral("UPDATE invoiceheaders SET nyomtatva = IFNULL(nyomtatva, 0) + 1 "
                                "WHERE id IN (") +
                     ids.join(QLatin1Char(',')) + QLatin1Char(')'));
        // Lines are matched by their biz text among the 'S' rows.
        for (const auto &[table, numbers] :
             {std::pair{"invoices", &live}, std::pair{"invoices_archive", &archived}})
            if (!numbers->isEmpty())
                SQL(ctx, QStringLiteral("UPDATE %1 SET nyomtatva = IFNULL(nyomtatva, 0) + 1 "
                                        "WHERE jel = 'S' AND biz IN (%2)")
                             .arg(QLatin1String(table), textList(*numbers)));
        QStringList set;
        // Each delivery mode adds its count to its own count_prn_ column; two headers of one mode
        // add 2.
        for (auto it = perMode.constBegin(); it != perMode.constEnd(); ++it)
            set << QStringLiteral("%1 = IFNULL(%1, 0) + %2")
                       .arg(QStringLiteral("count_prn_") + it.key().toLower(),
                            QString::number(it.value()));
        if (!set.isEmpty())
            SQL(ctx, QStringLiteral("UPDATE cities_for_invoices SET ") +
                         set.join(QStringLiteral(", ")) + QStringLiteral(" WHERE id = ") +
                         sqlInt(batchId));
        return tx.ok();
    });
    // A failure is shown to the user and stops the caller's printing.
    if (!done.ok)
        ctx.dialogs().stop(QStringLiteral("A nyomtatás számlálói nem írhatók: ") + done.errorText,
                           QStringLiteral("Hiba"));
    return done.ok;
}

} // namespace

MassPrintResult PRINTINVOICES(Context &ctx, const QString &mode, const MassPrintRequest &r,
                              InvoicePrintSink &sink, const QDate &today) {
    LongWork longWork(ctx); // a month-end run: statements may take long
    MassPrintResult out;
    const bool batchMode = mode == kCreditBatches || mode == kCorrectionBatches;
    // A mode that is neither a batch kind nor a known delivery mode returns the default result
    // without printing.
    if (!batchMode && !deliveryModes().contains(mode)) return out;
    const auto batches = batchesToPrint(ctx, mode, r);
    if (!batches) {
        ctx.dialogs().stop(QStringLiteral("A nyomtatandó kötegek nem olvashatók: ") +
                               ctx.lastErrorText,
                           QStringLiteral("Hiba"));
        out.ok = false;
        return out;
    }
    InvoicePrintOptions o;
    o.mode = r.preview ? ModePreview : ModePrint;
    o.balanceNotice = r.balanceNotice;
    o.chequeShowsBalance = r.chequeShowsBalance;
    o.chequeOff = !r.cheque;
    // Only the kSargaCsekk mode gets that cheque type; every other mode gets kTakszovCsekk.
    o.chequeType = mode == kSargaCsekk ? kSargaCsekk : kTakszovCsekk;
    // Reprints and runs without countPrints count nothing; line counters also need a real print
    // rather than a preview.
    const bool counting = !r.noIncrement && r.countPrints;
    const bool countLines = o.mode == ModePrint && counting;
    const InvoiceStationery st = invoiceStationery(ctx, today);

    for (const PrintBatch &b : *batches) {
        const auto headers = headersToPrint(ctx, mode, b, r);
        QStringList numbers;
        for (const PrintHeader &h : headers.value_or(QList<PrintHeader>()))
            numbers << h.number;
        // If headers could not be read, docs stays empty and the error below reports it.
        const auto docs = headers ? loadInvoices(ctx, numbers) : std::nullopt;
        if (!docs) {
            ctx.dialogs().stop(QStringLiteral("A számlák nem olvashatók be: ") + ctx.lastErrorText,
                               QStringLiteral("Hiba"));
            out.ok = false;
            return out;
        }
        // A batch with nothing to print opens no job.
        if (headers->isEmpty()) continue;
        // The job name joins the date (yyyyMMdd), "_SZAMLA_", the mode and the batch's town, which
        // is empty when the batch has none.
        const QString job = today.toString(QStringLiteral("yyyyMMdd")) +
                            QStringLiteral("_SZAMLA_") + mode + QLatin1Char('_') + b.town;
        if (!sink.beginJob(job)) {
            ctx.dialogs().stop(QStringLiteral("A nyomtatás nem indítható: ") + job,
                               QStringLiteral("Hiba"));
            out.ok = false;
            return out;
        }
        for (int i = 0; i < docs->size(); ++i) {
            // A copy, so that raising printCount changes only what is drawn, which then shows the
            // count the print is about to record.
            InvoiceDoc d = docs->at(i);
            // Documents without items are skipped but still advance the progress.
            if (!d.items.isEmpty()) {
                if (countLines) d.printCount += 1;
                print::PageJob pages(job);
                drawInvoice(pages, d, o, st);
                sink.addInvoice(pages);
            }
            // Progress is per batch: the 3rd of 4 documents gives 75.
            ctx.dialogs().progress(int(100 * (i + 1) / docs->size()));
        }
        if (!sink.endJob()) {
            ctx.dialogs().stop(QStringLiteral("A nyomtatás nem sikerült: ") + job,
                               QStringLiteral("Hiba"));
            out.ok = false;
            return out;
        }
        // Counters are written only after the sink has ended the job successfully.
        if (counting && !countPrinted(ctx, b.id, *headers, *docs, countLines)) {
            out.ok = false;
            return out;
        }
        // Counts every header of the batch, including those whose document had no items.
        out.printed += int(headers->size());
    }
    return out;
}

MassPrintResult PRINTBYDELIVERYMODES(Context &ctx, const MassPrintRequest &r,
                                     InvoicePrintSink &sink, const QDate &today) {
    LongWork longWork(ctx); // a month-end run: statements may take long
    MassPrintResult total;
    ctx.dialogs().progress(0);
    QStringList order;
    // Delivery modes follow the order of deliveryModes(), not the request; credit and correction
    // batches always come last.
    for (const QString &code : deliveryModes())
        if (r.modes.contains(code)) order << code;
    order << kCreditBatches << kCorrectionBatches;
    for (const QString &mode : order) {
        const MassPrintResult one = PRINTINVOICES(ctx, mode, r, sink, today);
        total.printed += one.printed;
        // The first failure stops the remaining modes; the count keeps what was printed so far.
        if (!one.ok) {
            total.ok = false;
            break;
        }
    }
    ctx.dialogs().progress(-1);
    // The total is right-justified to width 10.
    ctx.dialogs().message(QString::number(total.printed).rightJustified(10) +
                              QStringLiteral(" db számla került nyomtatásra"),
                          QStringLiteral("Információ"));
    return total;
}

} // namespace ktv::billing
