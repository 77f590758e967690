#include "billing/billing_run.h"

#include "billing/batch_claim.h"
#include "billing/billing_batches.h"
#include "billing/collection.h"
#include "billing/invoice_block.h"
#include "core/event_log.h"
#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/transaction.h"
#include "ledger/ledger_states.h"

#include <QSet>

namespace ktv::billing {

namespace {

const char *const kEventSource = "Do_CreateInvoices";

// The batch a group is written into. A town batch carries the run's claim, checked in every
// unit; a correction batch is the run's own from its birth.
struct Target {
    qint64 batchId = 0;
    QString owner;
    bool correction = false;
};

// What one attempt of a group's unit made; only the committed attempt counts.
struct GroupTally {
    int invoices = 0;
    int failures = 0;
};

struct GroupOutcome {
    int invoices = 0;
    int failures = 0;
    bool stop = false;      // the run cannot go on with this batch
    bool lostClaim = false; // another run took the batch over
    QString error;
};

QString idText(const QList<InvoiceParty> &group) {
    QString out;
    for (const InvoiceParty &p : group) {
        if (!out.isEmpty()) out += QLatin1Char(',');
        out += QString::number(p.subId);
    }
    return out;
}

InvoiceHeader runHeader(Context &ctx, const RunParams &p, qint64 batchId) {
    InvoiceHeader h;
    h.performance = p.performance;
    h.issue = p.issue;
    h.due = p.due;
    h.partyPaymentMode = true;
    h.remark = p.periodText.left(40);
    h.batchId = batchId;
    h.makingMode = QStringLiteral("csoportos");
    h.createUser = ctx.st.AUSER.name;
    h.lineCreateUser = true;
    h.markPhoneRecords = true;
    h.phoneInvoiceBiz = true;
    return h;
}

// The balance state (subs.ft_status) of the subscribers the unit invoiced, computed as
// P_ft_status_frissites does, for these subscribers only. The run writes its lines with the
// per-row trigger upkeep switched off (@ktv_bulk_load), which would recompute the balance once
// per line. An invoice of a positive amount only lowers a balance, so a subscriber who owes
// already ("tartozik") keeps that state and is left alone.
void refreshBalanceStates(Context &ctx, const QString &subIds, const QString &credits) {
    payments::updateBalanceStates(
        ctx, subIds,
        QStringLiteral("(NOT (s.ft_status <=> 'tartozik') OR s.id IN (%1))")
            .arg(credits.isEmpty() ? QStringLiteral("NULL") : credits));
}

// The unit of work of one group of subscribers.
bool writeGroup(Context &ctx, Transaction &tx, const Target &t, const InvoiceHeader &h, int months,
                const QList<InvoiceParty> &given, GroupTally &tally, bool *lostClaim) {
    tally = {};
    SQL(ctx, QStringLiteral("SET @ktv_bulk_load = 1"));
    if (!tx.ok()) return false;
    // The batch row, locked first, is what every unit of the batch writes: on a cluster a unit
    // that a commit on another node overtook fails as a whole, and what it reads after this
    // lock includes every unit committed before it.
    if (!t.owner.isEmpty() && !holdsBatch(ctx, t.batchId, t.owner)) {
        if (tx.ok()) {
            *lostClaim = true;
            tx.fail(QStringLiteral("a számlázási tételt egy másik futás vette át"));
        }
        return false;
    }
    // Subscribers with their invoice in the batch already are left out. Normally there are
    // none; a unit repeated after a COMMIT whose outcome could not be read (the server went
    // away with it) finds its own earlier attempt here and does not invoice anybody twice.
    Result have = SQL(ctx, QStringLiteral("SELECT sub_id FROM invoiceheaders WHERE "
                                          "cities_for_invoices_id = ") +
                               sqlInt(t.batchId) +
                               QStringLiteral(" AND tipus = 'SZAMLA' AND sub_id IN (") +
                               idText(given) + QLatin1Char(')'));
    if (!tx.ok()) return false;
    QSet<qint64> invoiced;
    for (int i = 1; i <= have.rowCount(); ++i)
        invoiced.insert(have.row(i).value(1).integer());
    QList<InvoiceParty> group;
    group.reserve(given.size());
    for (const InvoiceParty &p : given)
        if (!invoiced.contains(p.subId)) group << p;
    if (group.isEmpty()) return true;
    QList<qint64> ids;
    ids.reserve(group.size());
    for (const InvoiceParty &p : group)
        ids << p.subId;
    const QString idList = idText(group);
    // The group's unbilled telephone records stay locked until the unit ends, so the records
    // marked below are exactly the ones collected and billed now.
    SQL(ctx, QStringLiteral("SELECT id FROM nf_invoices WHERE szlazva IS NULL AND sub_id IN (") +
                 idList + QStringLiteral(") FOR UPDATE"));
    if (!tx.ok()) return false;
    const std::optional<LinesBySubscriber> lines =
        collectInvoiceLines(ctx, CollectScope::subscribers(ids));
    if (!lines || !tx.ok()) return false;

    QList<PlannedInvoice> planned;
    planned.reserve(group.size());
    int perMode[9] = {};
    QString withLines, credits; // subscribers with lines; those with a negative total
    for (const InvoiceParty &p : group) {
        PlannedInvoice inv;
        inv.party = p;
        inv.lines = billedLines(lines->value(p.subId), months);
        inv.totals = invoiceTotals(inv.lines);
        if (overRunVatLimit(inv.totals)) {
            ESEMENYNAPLO(ctx, QLatin1String(kEventSource),
                         QStringLiteral("Számla nem készült, mert az ÁFA tartalom több lenne mint "
                                        "100 eFt."),
                         QString::number(p.subId), QStringLiteral("warning"));
            ++tally.failures;
            continue;
        }
        const qsizetype mode = deliveryModes().indexOf(p.deliveryMode);
        if (mode >= 0) ++perMode[mode];
        if (!inv.lines.isEmpty()) {
            if (!withLines.isEmpty()) withLines += QLatin1Char(',');
            withLines += QString::number(p.subId);
            if (inv.totals.gross < 0) {
                if (!credits.isEmpty()) credits += QLatin1Char(',');
                credits += QString::number(p.subId);
            }
        }
        planned << inv;
    }
    if (!tx.ok()) return false;
    qint64 first = 0;
    if (!planned.isEmpty()) {
        first = writeInvoiceBlock(ctx, h, planned);
        if (!first) return false;
    }

    const qsizetype n = planned.size();
    QString set = QStringLiteral("count_invoices = count_invoices + ") + sqlInt(n) +
                  QStringLiteral(", run_heartbeat = NOW()");
    for (int k = 0; k < 9; ++k)
        if (perMode[k]) {
            const QString col = QStringLiteral("count_inv_") + deliveryModes().at(k).toLower();
            set += QStringLiteral(", ") + col + QStringLiteral(" = ") + col +
                   QStringLiteral(" + ") + sqlInt(perMode[k]);
        }
    if (t.correction && n > 0) {
        // The batch's number list and counts grow with every committed group.
        QStringList numbers;
        for (qsizetype i = 0; i < n; ++i)
            numbers << QString::number(first + i);
        set += QStringLiteral(", count_subs = count_subs + ") + sqlInt(n) +
               QStringLiteral(", invoiceheader_count = invoiceheader_count + ") + sqlInt(n) +
               QStringLiteral(", szamlak = CONCAT_WS(',', NULLIF(szamlak, ''), ") +
               sqlStr(numbers.join(QLatin1Char(','))) + QLatin1Char(')');
    }
    SQL(ctx, QStringLiteral("UPDATE cities_for_invoices SET ") + set +
                 QStringLiteral(" WHERE id = ") + sqlInt(t.batchId));
    if (!withLines.isEmpty()) refreshBalanceStates(ctx, withLines, credits);
    tally.invoices = int(n);
    return tx.ok();
}

// After a COMMIT whose connection was lost: the group is written when any of its
// subscribers has a header in the batch (a unit is written whole or not at all).
bool groupWritten(Context &ctx, qint64 batchId, const QList<InvoiceParty> &group) {
    Result r =
        SQL(ctx, QStringLiteral("SELECT COUNT(*) AS n FROM invoiceheaders WHERE "
                                "cities_for_invoices_id = ") +
                     sqlInt(batchId) + QStringLiteral(" AND tipus = 'SZAMLA' AND sub_id IN (") +
                     idText(group) + QLatin1Char(')'));
    return !r.error() && r.row(1).integer(QStringLiteral("n")) > 0;
}

// One group; when it fails for a reason of its own (not the connection, not the claim), its
// subscribers are written one by one so that only the failing ones stay without an invoice,
// each logged and counted.
GroupOutcome runGroup(Context &ctx, const Target &t, const InvoiceHeader &h, int months,
                      const QList<InvoiceParty> &group) {
    GroupOutcome out;
    GroupTally tally;
    bool lost = false;
    UnitOptions uo;
    uo.wasWritten = [&] { return groupWritten(ctx, t.batchId, group); };
    const UnitOutcome u = runUnit(
        ctx,
        [&](Transaction &tx) {
            lost = false;
            return writeGroup(ctx, tx, t, h, months, group, tally, &lost);
        },
        uo);
    if (u.ok) {
        out.invoices = tally.invoices;
        out.failures = tally.failures;
        return out;
    }
    if (lost) {
        out.stop = out.lostClaim = true;
        out.error = u.errorText;
        return out;
    }
    if (isConnectionError(u.errorCode) || !ctx.OSERVER || !ctx.OSERVER->isOpen()) {
        out.stop = true;
        out.error = u.errorText;
        return out;
    }
    if (group.size() > 1) {
        for (const InvoiceParty &p : group) {
            const GroupOutcome one = runGroup(ctx, t, h, months, {p});
            out.invoices += one.invoices;
            out.failures += one.failures;
            if (one.stop) {
                out.stop = true;
                out.lostClaim = one.lostClaim;
                out.error = one.error;
                return out;
            }
        }
        return out;
    }
    ESEMENYNAPLO(ctx, QLatin1String(kEventSource),
                 QStringLiteral("Számla nem készült: ") + u.errorText.left(400),
                 QString::number(group.first().subId), QStringLiteral("error"));
    out.failures = 1;
    return out;
}

// Writes the groups of `parties` into the target, reporting progress after each.
GroupOutcome runGroups(Context &ctx, const Target &t, const InvoiceHeader &h, int months,
                       const QList<InvoiceParty> &parties, const RunOptions &o, RunProgress &prog) {
    GroupOutcome total;
    const int size = std::max(1, o.groupSize);
    for (qsizetype at = 0; at < parties.size(); at += size) {
        const QList<InvoiceParty> group = parties.mid(at, size);
        const GroupOutcome g = runGroup(ctx, t, h, months, group);
        total.invoices += g.invoices;
        total.failures += g.failures;
        prog.invoices += g.invoices;
        if (g.stop) {
            total.stop = true;
            total.lostClaim = g.lostClaim;
            total.error = g.error;
            return total;
        }
        prog.done += int(group.size());
        if (o.progress) o.progress(prog);
    }
    return total;
}

// Unfinished headers of the batch plus the subscribers this run could not invoice.
QString errorCountExpr(const QString &batch, int failures) {
    return QStringLiteral("(SELECT COUNT(*) FROM invoiceheaders h WHERE h.cities_for_invoices_id "
                          "= ") +
           batch + QStringLiteral(" AND h.finished = 0) + ") + sqlInt(failures);
}

QString finishedCountExpr(const QString &batch) {
    return QStringLiteral("(SELECT COUNT(*) FROM invoiceheaders h WHERE h.cities_for_invoices_id "
                          "= ") +
           batch + QStringLiteral(" AND h.finished = 1)");
}

// Keeps the per-row ledger upkeep off for the run and switches it on again afterwards.
class BulkLoadSession {
public:
    explicit BulkLoadSession(Context &ctx) : ctx_(ctx) {}
    ~BulkLoadSession() {
        if (ctx_.OSERVER && ctx_.OSERVER->isOpen() && !ctx_.activeTransaction)
            ctx_.OSERVER->query(QStringLiteral("SET @ktv_bulk_load = 0"));
    }

private:
    Context &ctx_;
};

BatchOutcome runTownBatch(Context &ctx, qint64 batchId, const RunParams &p, const RunOptions &o,
                          const QString &owner, RunProgress &prog) {
    BatchOutcome out;
    out.batchId = batchId;
    const QString batch = sqlInt(batchId);
    Result b = SQL(ctx, QStringLiteral("SELECT b.city_id, b.count_subs, c.name AS town FROM "
                                       "cities_for_invoices b LEFT JOIN cities c ON c.id = "
                                       "b.city_id WHERE b.id = ") +
                            batch);
    if (b.error()) {
        out.message = QStringLiteral("A számlázási tétel nem olvasható: ") + b.errorText();
        return out;
    }
    if (b.rowCount() == 0) {
        out.status = BatchStatus::Gone;
        out.message = QStringLiteral("A(z) ") + batch +
                      QStringLiteral(" azonosítójú számlázási tétel közben törlődött.");
        return out;
    }
    const qint64 cityId = b.row(1).integer(QStringLiteral("city_id"));
    out.town = b.row(1).str(QStringLiteral("town"));
    prog.batchId = batchId;
    prog.town = out.town;
    prog.townSubscribers = int(b.row(1).integer(QStringLiteral("count_subs")));
    prog.done = prog.total = 0;
    if (o.progress) o.progress(prog);

    const Claim claim = claimBatch(ctx, batchId, owner, o.leaseSeconds);
    switch (claim.outcome) {
    case ClaimOutcome::Claimed:
        break;
    case ClaimOutcome::Busy:
        out.status = BatchStatus::Busy;
        out.message = busyMessage(out.town, claim);
        return out;
    case ClaimOutcome::Closed:
        out.status = BatchStatus::AlreadyClosed;
        out.message = QStringLiteral("A(z) ") + out.town +
                      QStringLiteral(" település számlái már elkészültek.");
        return out;
    case ClaimOutcome::Gone:
        out.status = BatchStatus::Gone;
        out.message = QStringLiteral("A(z) ") + out.town +
                      QStringLiteral(" település számlázási tétele közben törlődött.");
        return out;
    case ClaimOutcome::Failed:
        out.message = QStringLiteral("A(z) ") + out.town +
                      QStringLiteral(" település számlázása nem indult el: ") + claim.error;
        return out;
    }

    // The town's active subscribers without an invoice in this batch: all of them on the
    // first run, the rest when an interrupted run is continued.
    const auto parties =
        invoiceParties(ctx,
                       QStringLiteral("s.aktiv = 'A' AND s.city_id = ") + sqlInt(cityId) +
                           QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM invoiceheaders h WHERE "
                                          "h.cities_for_invoices_id = ") +
                           batch + QStringLiteral(" AND h.sub_id = s.id AND h.tipus = 'SZAMLA')"),
                       QStringLiteral("s.city_id, s.id"));
    if (!parties) {
        releaseBatch(ctx, batchId, owner);
        out.message = QStringLiteral("A(z) ") + out.town +
                      QStringLiteral(" település előfizetői nem olvashatók.");
        return out;
    }
    prog.total = int(parties->size());
    if (o.progress) o.progress(prog);

    const Target target{batchId, owner, false};
    const GroupOutcome g =
        runGroups(ctx, target, runHeader(ctx, p, batchId), p.months, *parties, o, prog);
    out.invoices = g.invoices;
    out.failures = g.failures;
    if (g.stop) {
        if (g.lostClaim) {
            out.status = BatchStatus::Busy;
            out.message = QStringLiteral("A(z) ") + out.town +
                          QStringLiteral(" település számlázását egy másik futás vette át; ez a "
                                         "futás abbahagyta.");
        } else {
            releaseBatch(ctx, batchId, owner);
            out.message = QStringLiteral("A(z) ") + out.town +
                          QStringLiteral(" település számlázása megszakadt (") + g.error +
                          QStringLiteral("). Újraindítva ott folytatódik, ahol abbamaradt.");
        }
        return out;
    }

    bool lost = false;
    UnitOptions closing;
    closing.wasWritten = [&] {
        Result r = SQL(ctx, QStringLiteral("SELECT status FROM cities_for_invoices WHERE id = ") +
                                batch + QStringLiteral(" AND run_owner IS NULL"));
        return r.rowCount() == 1 && r.row(1).integer(QStringLiteral("status")) == 1;
    };
    const UnitOutcome closed = runUnit(ctx, [&](Transaction &tx) {
        lost = false;
        if (!holdsBatch(ctx, batchId, owner)) {
            if (tx.ok()) {
                lost = true;
                tx.fail(QStringLiteral("claim lost"));
            }
            return false;
        }
        SQL(ctx,
            QStringLiteral("UPDATE cities_for_invoices SET status = 1, invoiceheader_count = ") +
                finishedCountExpr(batch) + QStringLiteral(", count_invoice_errors = ") +
                errorCountExpr(batch, g.failures) +
                QStringLiteral(", run_owner = NULL, run_heartbeat = NULL WHERE id = ") + batch);
        return tx.ok();
    }, closing);
    if (!closed.ok) {
        if (!lost) releaseBatch(ctx, batchId, owner);
        out.status = lost ? BatchStatus::Busy : BatchStatus::Failed;
        out.message = QStringLiteral("A(z) ") + out.town +
                      QStringLiteral(" település számlázási tétele nem zárható le: ") +
                      closed.errorText;
        return out;
    }
    out.status = BatchStatus::Closed;
    if (out.failures > 0)
        out.message = QStringLiteral("A(z) ") + out.town + QStringLiteral(" településen ") +
                      QString::number(out.failures) +
                      QStringLiteral(" előfizetőnek nem készült számla (lásd az eseménynaplót).");
    return out;
}

} // namespace

bool RunResult::ok() const {
    for (const BatchOutcome &b : batches)
        if (b.status != BatchStatus::Closed || b.failures > 0) return false;
    return true;
}

QStringList RunResult::notes() const {
    QStringList out;
    for (const BatchOutcome &b : batches)
        if (!b.message.isEmpty()) out << b.message;
    return out;
}

QList<BillableLine> billedLines(const QList<BillableLine> &lines, int months) {
    QList<BillableLine> out = lines;
    for (BillableLine &l : out)
        l.quantity *= months;
    return out;
}

bool overRunVatLimit(const InvoiceTotals &t) {
    return t.compareVat(kRunVatLimit) >= 0;
}

RunResult runTownBatches(Context &ctx, const QList<qint64> &batchIds, const RunParams &p,
                         const RunOptions &o) {
    LongWork longWork(ctx); // a month-end run: statements may take long
    RunResult result;
    const QString owner = newRunOwner();
    setOwnerActive(owner, true);
    BulkLoadSession bulk(ctx);
    RunProgress prog;
    prog.batches = int(batchIds.size());
    for (qint64 id : batchIds) {
        ++prog.batch;
        const BatchOutcome b = runTownBatch(ctx, id, p, o, owner, prog);
        result.invoices += b.invoices;
        result.batches << b;
        if (b.status == BatchStatus::Failed && (!ctx.OSERVER || !ctx.OSERVER->isOpen()))
            break; // without a connection the other batches would fail the same way
    }
    setOwnerActive(owner, false);
    return result;
}

QList<qint64> parseIdList(const QString &typed) {
    QList<qint64> out;
    QSet<qint64> seen;
    for (QString piece : typed.split(QLatin1Char(','))) {
        piece.remove(QLatin1Char('\r'));
        piece.remove(QLatin1Char('\n'));
        bool ok = false;
        const qint64 id = piece.trimmed().toLongLong(&ok);
        if (ok && id > 0 && !seen.contains(id)) {
            seen.insert(id);
            out << id;
        }
    }
    return out;
}

CorrectionResult runCorrectionInvoices(Context &ctx, const QString &typedIds, const RunParams &p,
                                       const QDate &today, const RunOptions &o) {
    LongWork longWork(ctx); // a month-end run: statements may take long
    CorrectionResult out;
    const QList<qint64> ids = parseIdList(typedIds);
    out.batchId = SQLINSERT(
        ctx, QStringLiteral("INSERT INTO cities_for_invoices (city_id, status, `year`, `month`, "
                            "count_subs, count_invoices, szamlak, created) VALUES (0, 1, ") +
                 sqlInt(today.year()) + QLatin1Char(',') + sqlInt(today.month()) +
                 QStringLiteral(", 0, 0, '', NOW())"));
    if (!out.batchId) {
        out.error = QStringLiteral("A javító számlák tétele nem írható.");
        return out;
    }
    const QString batch = sqlInt(out.batchId);
    QList<InvoiceParty> parties;
    if (!ids.isEmpty()) {
        QStringList list;
        for (qint64 id : ids)
            list << sqlInt(id);
        const auto got = invoiceParties(ctx,
                                        QStringLiteral("s.aktiv = 'A' AND s.id IN (") +
                                            list.join(QLatin1Char(',')) + QLatin1Char(')'),
                                        QStringLiteral("s.city_id, s.id"));
        if (!got) {
            out.error = QStringLiteral("Az előfizetők nem olvashatók.");
            return out;
        }
        parties = *got;
    }
    BulkLoadSession bulk(ctx);
    RunProgress prog;
    prog.batch = prog.batches = 1;
    prog.batchId = out.batchId;
    prog.town = QStringLiteral("Csoportos javító számlák");
    prog.total = int(parties.size());
    if (o.progress) o.progress(prog);
    const Target target{out.batchId, QString(), true};
    const GroupOutcome g =
        runGroups(ctx, target, runHeader(ctx, p, out.batchId), p.months, parties, o, prog);
    out.invoices = g.invoices;
    out.failures = g.failures;
    if (g.stop) {
        out.error = g.error;
        return out;
    }
    // The list and counts once more from the headers themselves.
    const UnitOutcome closed = runUnit(ctx, [&](Transaction &tx) {
        SQL(ctx, QStringLiteral("UPDATE cities_for_invoices SET invoiceheader_count = ") +
                     finishedCountExpr(batch) + QStringLiteral(", count_subs = ") +
                     finishedCountExpr(batch) + QStringLiteral(", count_invoice_errors = ") +
                     errorCountExpr(batch, g.failures) +
                     QStringLiteral(", szamlak = IFNULL((SELECT GROUP_CONCAT(h.bizszam ORDER BY "
                                    "h.bizszam SEPARATOR ',') FROM invoiceheaders h WHERE "
                                    "h.cities_for_invoices_id = ") +
                     batch + QStringLiteral(" AND h.tipus = 'SZAMLA'), '') WHERE id = ") + batch);
        return tx.ok();
    });
    if (!closed.ok) {
        out.error = closed.errorText;
        return out;
    }
    out.ok = true;
    return out;
}

QString doneMessage(qint64 count) {
    return QStringLiteral("Kész, ") + QString::number(count) +
           QStringLiteral(" db számla készült!");
}

} // namespace ktv::billing
