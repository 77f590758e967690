/*
 * Saves the operator's deposit work list: classify turns each row into a Work of one kind, and
 * postWorkList sends them in blocks, each block one unit through runUnit and BlockWriter::run. run
 * locks the block's deposit rows and skips any whose status or invoice_id changed since loading.
 * It locks their own earlier postings, runs the duplicate test against invoices, payments new in
 * the block and invoices_archive, writes the new payments with consecutive receipt numbers, then
 * upserts the deposit rows. After a commit whose answer was lost, lastAttemptWritten decides from
 * the first new receipt number. SAVENEWBANKDEPOSITS and ONCLICK_WINDOWCLOSE add the dialogs and
 * the busy flag.
 */
#include "payments/bank_save.h"

#include "ledger/amounts.h"
#include "ledger/save_failure.h"
#include "ledger/counters.h"
#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/transaction.h"
#include "payments/bank_channels.h"
#include "payments/bank_files.h"
#include "ledger/ledger_states.h"

#include <QHash>
#include <optional>

namespace ktv::payments {

namespace {

// None rows are never saved. Plain rows store status, date and amount. Post rows get a new payment
// or are marked already paid. Rejected rows store a comment and, with a subscriber, a system
// event.
enum class Kind { None, Plain, Post, Rejected };

// These statuses may produce a payment. The two ending in _but_payin also skip the duplicate test.
bool isPostingStatus(const QString &s) {
    return s == QLatin1String("ugiro") || s == QLatin1String("identified") ||
           s == QLatin1String("manual") || s == QLatin1String("already_payed_but_payin") ||
           s == QLatin1String("ugiro_payed_but_payin");
}

// Column 4 in fillér; a leading sign is dropped when asked (the duplicate test and the
// payment take the amount without it).
qint64 cents(const QString &column, bool unsigned_) {
    // With unsigned_, "-500" and "+500" both become "500". A column that does not parse gives 0,
    // so classify never posts such a row.
    QString t = column.trimmed();
    if (unsigned_ && (t.startsWith(QLatin1Char('+')) || t.startsWith(QLatin1Char('-'))))
        t.remove(0, 1);
    qint64 v = 0;
    return billing::parseScaled(t, billing::kMoneyScale, &v) ? v : 0;
}

QString money(qint64 c) {
    return billing::scaledText(c, billing::kMoneyScale);
}

// row points into the work list's rows, so the list must outlive every Work built from it.
struct Work {
    const DepositRow *row = nullptr;
    Kind kind = Kind::None;
    QString status; // as it will be stored
    QString creator;
    QDate date;
    qint64 subId = 0;
    qint64 amount = 0; // column 4, with its sign, fillér
    qint64 paid = 0;   // the payment's amount, fillér
};

struct Payment {
    qint64 id = 0;
    QString biz;
};

// The duplicate test's key: one payment per subscriber, date and unsigned amount.
struct PayKey {
    qint64 sub;
    QDate date;
    qint64 amount;
    bool operator==(const PayKey &o) const {
        return sub == o.sub && date == o.date && amount == o.amount;
    }
};
size_t qHash(const PayKey &k, size_t seed = 0) {
    return qHashMulti(seed, k.sub, k.date.toJulianDay(), k.amount);
}

Work classify(const DepositRow &r, const QString &user) {
    Work w;
    w.row = &r;
    w.status = r.status.trimmed();
    // Identified rows are stored with the creator "auto", and all others with the saving user.
    w.creator = w.status == QLatin1String("identified") ? QStringLiteral("auto") : user;
    w.date = rowDate(r.date);
    w.subId = r.subId.trimmed().toLongLong();
    w.amount = cents(r.amount, false);
    w.paid = cents(r.amount, true);
    if (w.status == QLatin1String("payment") || w.status == QLatin1String("etc") ||
        w.status == QLatin1String("pause"))
        w.kind = Kind::Plain;
    else if (w.status.startsWith(QLatin1String("ugerror-")))
        w.kind = Kind::Rejected;
    // Posted only with a date, an amount and a subscriber: a payment is never written for
    // nobody.
    else if (isPostingStatus(w.status) && w.date.isValid() && w.paid != 0 && w.subId > 0)
        w.kind = Kind::Post;
    return w;
}

// Reads the payments with the keys' subscribers and dates from one ledger table.
bool readPayments(Context &ctx, const QString &table, const QList<PayKey> &keys,
                  QHash<PayKey, Payment> &out, const QSet<qint64> &skip = {}) {
    // With no keys, no query is run and the empty result counts as success.
    if (keys.isEmpty()) return true;
    QSet<qint64> subs;
    QSet<QDate> dates;
    for (const PayKey &k : keys) {
        subs.insert(k.sub);
        dates.insert(k.date);
    }
    QStringList s, d;
    for (qint64 x : subs)
        s << sqlInt(x);
    for (const QDate &x : dates)
        d << sqlDate(x);
    // The IN lists on subscribers and dates select a superset of the wanted pairs, and the exact
    // PayKey match is made in the hash. Ordered by id, the lowest id for each key is the one kept.
    Result r = SQL(ctx, QStringLiteral("SELECT id, biz, sub_id, datum, ft FROM %1 WHERE sub_id IN "
                                       "(%2) AND datum IN (%3) AND jel = 'B' ORDER BY id")
                            .arg(table, s.join(QLatin1Char(',')), d.join(QLatin1Char(','))));
    if (r.error()) return false;
    for (int i = 1; i <= r.rowCount(); ++i) {
        const Row row = r.row(i);
        const PayKey k{row.integer(QStringLiteral("sub_id")), row.date(QStringLiteral("datum")),
                       billing::toScaled(row.num(QStringLiteral("ft")), billing::kMoneyScale)};
        // Ids in skip are never taken, so a deposit's own void posting does not count as a payment
        // for it.
        if (!out.contains(k) && !skip.contains(row.integer(QStringLiteral("id"))))
            out.insert(k,
                       Payment{row.integer(QStringLiteral("id")), row.str(QStringLiteral("biz"))});
    }
    return true;
}

// The payment the deposit row was posted as (0 when none). A row stored as already paid names
// the payment the duplicate test found instead: not its own.
qint64 ownEarlierPosting(const DepositRow &r) {
    static const QStringList found{QStringLiteral("already_payed"),
                                   QStringLiteral("already_payed_but_no"),
                                   QStringLiteral("ugiro_payed_but_no")};
    // For the three "found" statuses the stored invoice_id is the duplicate test's payment, so 0
    // is returned and nothing of it is frozen or reused.
    return found.contains(r.loadedStatus.trimmed()) ? 0 : r.loadedInvoiceId;
}

class BlockWriter {
public:
    BlockWriter(Context &ctx, const QString &user) : ctx_(ctx), user_(user) {}

    // One unit: everything it reads is read again on every attempt.
    bool run(Transaction &tx, const QList<Work> &block, SaveResult &counts, QStringList &log) {
        // runUnit may call run again after a failed attempt, so the counts, the log and the
        // first-payment marker restart empty each time.
        counts = SaveResult{};
        log.clear();
        firstPayment_ = {};
        QStringList ids;
        for (const Work &w : block)
            ids << sqlInt(w.row->id.toLongLong());
        // FOR UPDATE in id order locks the block's deposits in the same order on every
        // workstation. A failure is read from the transaction, not from the result.
        Result locked = SQL(ctx_, QStringLiteral("SELECT id, status, invoice_id FROM bank_deposits "
                                                 "WHERE id IN (%1) ORDER BY id FOR UPDATE")
                                      .arg(ids.join(QLatin1Char(','))));
        if (!tx.ok()) return false;
        QHash<qint64, std::pair<QString, qint64>> now;
        for (int i = 1; i <= locked.rowCount(); ++i) {
            const Row r = locked.row(i);
            now.insert(r.integer(QStringLiteral("id")),
                       {r.str(QStringLiteral("status")), r.integer(QStringLiteral("invoice_id"))});
        }
        QList<Work> todo;
        for (const Work &w : block) {
            const auto it = now.constFind(w.row->id.toLongLong());
            // A row that is gone, or whose status or invoice_id differs from what was loaded, was
            // handled elsewhere and is counted as skipped, not overwritten.
            if (it == now.constEnd() || it->first != w.row->loadedStatus ||
                it->second != w.row->loadedInvoiceId) {
                ++counts.skipped;
                continue;
            }
            todo.append(w);
        }

        // The payment each deposit was posted as before (its own earlier posting), locked: it
        // is frozen when the deposit moves on, and a void one is not a payment that makes the
        // deposit "already paid". A deposit stored as already paid names the payment the
        // duplicate test found, which is not its own and is never frozen here.
        QHash<qint64, bool> ownVoid; // own earlier posting id -> void
        {
            QStringList own;
            for (const Work &w : todo)
                if (ownEarlierPosting(*w.row) > 0) own << sqlInt(ownEarlierPosting(*w.row));
            if (!own.isEmpty()) {
                Result r = SQL(ctx_, QStringLiteral("SELECT id, storno FROM invoices WHERE id IN "
                                                    "(%1) AND jel = 'B' ORDER BY id FOR UPDATE")
                                         .arg(own.join(QLatin1Char(','))));
                if (!tx.ok()) return false;
                for (int i = 1; i <= r.rowCount(); ++i)
                    ownVoid.insert(r.row(i).integer(QStringLiteral("id")),
                                   !r.row(i).str(QStringLiteral("storno")).isEmpty());
            }
        }
        QSet<qint64> skipOwn;
        for (auto it = ownVoid.constBegin(); it != ownVoid.constEnd(); ++it)
            if (it.value()) skipOwn.insert(it.key());

        // The duplicate test for the whole block: live ledger first, then the archive.
        QList<PayKey> keys;
        for (const Work &w : todo)
            if (w.kind == Kind::Post && !w.status.endsWith(QLatin1String("_but_payin")))
                keys.append(PayKey{w.subId, w.date, w.paid});
        QHash<PayKey, Payment> live, archived;
        // posted lets a later row in the same block find a payment the block is about to write.
        // sameAs records such pairs, and their ids are copied once written.
        QHash<PayKey, int> posted;         // new payments of this block by key -> index in todo
        QList<std::pair<int, int>> sameAs; // (row, row whose new payment it found)
        if (!readPayments(ctx_, QStringLiteral("invoices"), keys, live, skipOwn) ||
            !readPayments(ctx_, QStringLiteral("invoices_archive"), keys, archived))
            return false;

        QStringList postRows, rejectRows, plainRows, eventRows, paymentRows;
        QList<int> newPayments; // indexes into todo of rows that get a new payment
        QList<Payment> found(todo.size());
        for (int i = 0; i < todo.size(); ++i) {
            Work &w = todo[i];
            const QString id = sqlInt(w.row->id.toLongLong());
            if (w.kind == Kind::Plain) {
                plainRows << QStringLiteral("(%1,%2,%3,%4,%5)")
                                 .arg(id, sqlStr(w.status), sqlStr(w.creator), sqlDate(w.date),
                                      money(w.amount));
                ++counts.stored;
                continue;
            }
            if (w.kind == Kind::Rejected) {
                rejectRows << QStringLiteral("(%1,%2,%3,%4,%5,%6,%7,CURDATE())")
                                  .arg(id, sqlStr(w.status), sqlStr(w.creator), sqlDate(w.date),
                                       sqlStr(w.row->subText.trimmed().left(255)), sqlInt(w.subId),
                                       money(w.amount));
                if (w.subId > 0)
                    eventRows << QStringLiteral("(CONCAT(%1, ' ', CURTIME()),%2,'',%3,%4)")
                                     .arg(w.date.isValid() ? sqlStr(w.date.toString(Qt::ISODate))
                                                           : QStringLiteral("CURDATE()"),
                                          sqlStr(QString::number(w.subId)),
                                          sqlStr(QStringLiteral("UGIRO HIBA: ") +
                                                 ugiroAnswerText(w.status.mid(8, 2))),
                                          sqlStr(user_));
                ++counts.stored;
                continue;
            }
            const PayKey key{w.subId, w.date, w.paid};
            const bool test = !w.status.endsWith(QLatin1String("_but_payin"));
            std::optional<Payment> hit;
            const qint64 own = ownEarlierPosting(*w.row);
            // A live own earlier posting is reused as the hit, so posting the row again does not
            // pay twice. Its biz is read here because that payment is not in the hashes.
            if (own > 0 && ownVoid.contains(own) && !ownVoid.value(own)) {
                // Its own posting is live again: a second payment would count it twice.
                hit = Payment{own, QString()};
                Result b = SQL(ctx_, QStringLiteral("SELECT biz FROM invoices WHERE id = ") +
                                         sqlInt(own));
                if (!tx.ok()) return false;
                hit->biz = b.row(1).str(QStringLiteral("biz"));
            } else if (test) {
                if (live.contains(key)) {
                    hit = live.value(key);
                } else if (posted.contains(key)) {
                    // This empty Payment is filled from the earlier row at the sameAs copy after
                    // writePayments.
                    hit = Payment{};
                    sameAs.append({i, posted.value(key)});
                } else if (archived.contains(key)) {
                    hit = archived.value(key);
                }
            }
            if (hit) {
                log << QStringLiteral("already_payed: #") + w.row->id +
                           QStringLiteral(", status=") + w.status + QStringLiteral(", creator=") +
                           w.creator + QStringLiteral(", deposit_date=") + w.row->date.trimmed() +
                           QStringLiteral(", CSV=") + w.row->line;
                w.status = QStringLiteral("already_payed");
                found[i] = *hit;
                ++counts.alreadyPaid;
                // The deposit now names another payment: its own void posting is given up.
                if (own > 0 && ownVoid.value(own) && hit->id != own) freeze(own, w.row->id);
                continue;
            }
            // The void payment this deposit was posted as before is given up for good (also
            // when the operator ordered it posted although it looked already paid).
            if (own > 0 && ownVoid.value(own)) freeze(own, w.row->id);
            if (w.row->channel() == 11 && w.status == QLatin1String("already_payed_but_payin"))
                w.status = QStringLiteral("ugiro_payed_but_payin");
            newPayments.append(i);
            // The key is recorded even for _but_payin rows, which skip the test themselves, so a
            // later tested row with the same key counts as already paid.
            posted.insert(key, i);
        }
        if (!tx.ok()) return false;

        // writePayments sets biz and id in found for each new-payment index. A failure there ends
        // the attempt.
        if (!newPayments.isEmpty() && !writePayments(tx, todo, newPayments, found)) return false;
        // The copy runs only now, because the payments it points at got their ids in
        // writePayments.
        for (const auto &[row, payment] : sameAs)
            found[row] = found.at(payment);
        for (int i = 0; i < todo.size(); ++i) {
            const Work &w = todo.at(i);
            if (w.kind != Kind::Post) continue;
            // Every Post row is stored, the already-paid ones too, each naming its found payment's
            // id and receipt number.
            postRows << QStringLiteral("(%1,%2,%3,%4,%5,%6,%7,%8,CURDATE())")
                            .arg(sqlInt(w.row->id.toLongLong()), sqlStr(w.status),
                                 sqlStr(w.creator), sqlDate(w.date), sqlInt(found.at(i).id),
                                 sqlInt(w.subId), money(w.amount), sqlStr(found.at(i).biz));
        }
        // posted counts new payments only, while already-paid rows go to alreadyPaid.
        counts.posted = int(newPayments.size());

        // Existing deposit rows are updated in place by ON DUPLICATE KEY UPDATE. IFNULL keeps the
        // first insert date when a row is saved again.
        if (!postRows.isEmpty())
            SQL(ctx_,
                QStringLiteral("INSERT INTO bank_deposits (id, status, creator, deposit_date, "
                               "invoice_id, sub_id, amount, biz, invoice_insert_date) "
                               "VALUES ") +
                    postRows.join(QLatin1Char(',')) +
                    QStringLiteral(" ON DUPLICATE KEY UPDATE status = VALUES(status), "
                                   "creator = VALUES(creator), deposit_date = "
                                   "VALUES(deposit_date), invoice_id = VALUES(invoice_id), "
                                   "sub_id = VALUES(sub_id), amount = VALUES(amount), biz "
                                   "= VALUES(biz), invoice_insert_date = "
                                   "IFNULL(invoice_insert_date, "
                                   "VALUES(invoice_insert_date))"));
        if (!rejectRows.isEmpty())
            SQL(ctx_,
                QStringLiteral("INSERT INTO bank_deposits (id, status, creator, deposit_date, "
                               "comment, sub_id, amount, invoice_insert_date) VALUES ") +
                    rejectRows.join(QLatin1Char(',')) +
                    QStringLiteral(" ON DUPLICATE KEY UPDATE status = VALUES(status), "
                                   "creator = VALUES(creator), deposit_date = "
                                   "VALUES(deposit_date), comment = VALUES(comment), sub_id "
                                   "= VALUES(sub_id), amount = VALUES(amount), "
                                   "invoice_insert_date = IFNULL(invoice_insert_date, "
                                   "VALUES(invoice_insert_date))"));
        if (!plainRows.isEmpty())
            SQL(ctx_,
                QStringLiteral("INSERT INTO bank_deposits (id, status, creator, deposit_date, "
                               "amount) VALUES ") +
                    plainRows.join(QLatin1Char(',')) +
                    QStringLiteral(" ON DUPLICATE KEY UPDATE status = VALUES(status), "
                                   "creator = VALUES(creator), deposit_date = "
                                   "VALUES(deposit_date), amount = VALUES(amount)"));
        // Events are written only for rejected rows with a subscriber, collected above.
        if (!eventRows.isEmpty())
            SQL(ctx_,
                QStringLiteral("INSERT INTO system_events (`date`, sub_id, modul, msg, `user`) "
                               "VALUES ") +
                    eventRows.join(QLatin1Char(',')));
        // The INSERT results are not checked one by one. Any failure among them shows in the
        // transaction's state.
        return tx.ok();
    }

    // After a COMMIT that lost its connection: a block that took receipt numbers is written
    // when its first number carries its payment. A block without new payments only sets
    // statuses; run again, it finds them set and changes nothing.
    bool lastAttemptWritten() {
        // An empty marker means the last attempt took no receipt numbers. It is then reported as
        // not written and runs again, which only sets the same statuses.
        if (firstPayment_.biz.isEmpty()) return false;
        Result r = SQL(ctx_, QStringLiteral("SELECT COUNT(*) FROM invoices WHERE jel = 'B' AND "
                                            "biz = %1 AND sub_id = %2")
                                 .arg(sqlStr(firstPayment_.biz), sqlInt(firstPayment_.subId)));
        // A payment with the attempt's first receipt number and subscriber means that commit
        // reached the database.
        return r.row(1).value(1).integer() > 0;
    }

private:
    void freeze(qint64 payment, const QString &depositId) {
        // The payment is marked in megj with the deposit id, so the frozen payment can be traced
        // to its deposit.
        SQL(ctx_, QStringLiteral("UPDATE invoices SET megj = %1 WHERE id = %2")
                      .arg(sqlStr(QStringLiteral("Frozen: ") + depositId), sqlInt(payment)));
    }

    // Receipt numbers for the new payments in list order, taken in one statement, the
    // payments inserted in one statement and their ids read back by receipt number.
    bool writePayments(Transaction &tx, const QList<Work> &todo, const QList<int> &which,
                       QList<Payment> &found) {
        const qint64 n = which.size();
        // One counter call reserves n numbers and returns the last. For n=3 and last=1052, the
        // payments get 1050, 1051 and 1052. A 0 return is a failure.
        const qint64 last = nextCounterBlock(ctx_, QStringLiteral("BizSzam"), n);
        if (!last || !tx.ok()) return false;
        const qint64 first = last - n + 1;
        QStringList rows, bizList;
        for (int k = 0; k < which.size(); ++k) {
            const Work &w = todo.at(which.at(k));
            const BankChannel *ch = channelById(w.row->channel());
            // A channel not in the channel table uses the row's bank name, and the first six
            // characters of that name as tipus.
            const QString name = ch ? ch->name : w.row->bankName.trimmed();
            const QString tipus = ch ? ch->tipus : name.left(6);
            const QString biz = QString::number(first + k);
            bizList << sqlStr(biz);
            rows << QStringLiteral("(%1,%2,%3,1,%4,%5,'B',%6,' ')")
                        .arg(sqlInt(w.subId), sqlStr(biz), sqlDate(w.date), money(w.paid),
                             sqlStr(name), sqlStr(tipus));
            found[which.at(k)].biz = biz;
            // The first new payment is remembered for lastAttemptWritten.
            if (k == 0) firstPayment_ = {w.subId, biz};
        }
        insertLedgerRows(ctx_, QStringLiteral("INSERT INTO invoices (sub_id, biz, datum, db, ft, "
                                              "megj, jel, tipus, storno) VALUES ") +
                                   rows.join(QLatin1Char(',')));
        QSet<qint64> subs;
        for (int idx : which)
            subs.insert(todo.at(idx).subId);
        // Ledger states are refreshed once for all affected subscribers after the insert.
        if (!tx.ok() || !refreshLedgerStates(ctx_, subs, true)) return false;
        Result ids = SQL(ctx_, QStringLiteral("SELECT id, biz FROM invoices WHERE jel = 'B' AND "
                                              "biz IN (%1) ORDER BY id")
                                   .arg(bizList.join(QLatin1Char(','))));
        if (!tx.ok()) return false;
        QHash<QString, qint64> byBiz;
        for (int i = 1; i <= ids.rowCount(); ++i)
            byBiz.insert(ids.row(i).str(QStringLiteral("biz")),
                         ids.row(i).integer(QStringLiteral("id")));
        // A receipt number that is not found gives id 0, and the whole unit fails rather than
        // store deposits naming no payment.
        for (int idx : which) {
            found[idx].id = byBiz.value(found.at(idx).biz);
            if (found.at(idx).id == 0) {
                tx.fail(QStringLiteral("a befizetés azonosítója nem olvasható vissza"));
                return false;
            }
        }
        return true;
    }

    Context &ctx_;
    QString user_;
    struct {
        qint64 subId = 0;
        QString biz;
    } firstPayment_; // the last attempt's first new payment
};

} // namespace

SaveResult postWorkList(Context &ctx, const BankWorkList &list, const SaveOptions &options) {
    // LongWork is held for the whole save.
    LongWork longWork(ctx); // a month-end run: statements may take long
    SaveResult total;
    const QString user = ctx.st.AUSER.name;
    QList<Work> work;
    for (const DepositRow &r : list.rows) {
        Work w = classify(r, user);
        // Rows of kind None are dropped before blocking, so a block holds only rows to write.
        if (w.kind != Kind::None) work.append(w);
    }
    const int rows = int(list.rows.size());
    // blockRows below 1 is taken as 1.
    const int step = std::max(1, options.blockRows);
    BlockWriter writer(ctx, user);
    for (int at = 0; at < work.size(); at += step) {
        const QList<Work> block = work.mid(at, step);
        SaveResult counts;
        QStringList log;
        UnitOptions uo;
        // runUnit asks this after a commit whose outcome is unknown, so a block already written is
        // not written again.
        uo.wasWritten = [&] { return writer.lastAttemptWritten(); };
        const UnitOutcome done =
            runUnit(ctx, [&](Transaction &tx) { return writer.run(tx, block, counts, log); }, uo);
        // Blocks before the failed one stay committed, and the later ones are not tried.
        if (!done.ok) {
            total.ok = false;
            total.error = billing::saveFailureText(done, QStringLiteral("A befizetések"));
            break;
        }
        // The already-paid log is written only for a block whose unit succeeded.
        BANKDEPOSITERRORLOG(ctx, log);
        total.posted += counts.posted;
        total.alreadyPaid += counts.alreadyPaid;
        total.stored += counts.stored;
        total.skipped += counts.skipped;
        if (options.progress)
            options.progress(int(qint64(at + block.size()) * rows / work.size()), rows);
    }
    // The final call reports the full count even when None rows were left out.
    if (options.progress && total.ok) options.progress(rows, rows);
    return total;
}

QString savedBeforeFailure(const SaveResult &r) {
    return r.error + QStringLiteral("\n\nA hiba előtt mentve: ") + QString::number(r.posted) +
           QStringLiteral(" befizetés, ") + QString::number(r.alreadyPaid) +
           QStringLiteral(" már befizetettnek talált tétel, ") + QString::number(r.stored) +
           QStringLiteral(" egyéb tétel állapota. A többi tétel nem lett mentve.");
}

SaveRun SAVENEWBANKDEPOSITS(Context &ctx, BankWorkList &list,
                            const std::function<void(int done, int total)> &progress) {
    SaveRun run;
    // The busy flag stops a second save, or a window close, while a save runs.
    if (list.busy) {
        ctx.dialogs().message(QStringLiteral("Háttér folyamat futása alatt nem indítható befizetés "
                                             "feldolgozása! Kérem várjon."));
        return run;
    }
    if (!ctx.dialogs().ask(QStringLiteral("Indulhat a befizetések feldolgozása?"),
                           QStringLiteral("FIGYELEM!")))
        return run;
    run.started = true;
    list.busy = true;
    ctx.dialogs().wait(QStringLiteral("Türelem. Befizetések felvitele, mentése folyamatban..."));
    SaveOptions opt;
    // Without a caller's callback, progress is shown as a percentage, with 100 when the list is
    // empty.
    opt.progress = progress ? progress : [&ctx](int done, int total) {
        ctx.dialogs().progress(total > 0 ? done * 100 / total : 100);
    };
    run.result = postWorkList(ctx, list, opt);
    if (!progress) ctx.dialogs().progress(-1);
    ctx.dialogs().wait(QString());
    // A failed block ends the save: the failure is reported with what the blocks before it
    // saved, and the save is not called done.
    if (!run.result.ok) ctx.dialogs().stop(savedBeforeFailure(run.result), QStringLiteral("Hiba"));
    if (run.result.skipped > 0)
        ctx.dialogs().message(QString::number(run.result.skipped) +
                              QStringLiteral(" tételt időközben más dolgozott fel, azok "
                                             "kimaradtak."));
    // busy is cleared and the grid refilled whether or not the save failed, so the list shows what
    // was committed.
    list.busy = false;
    GRIDFILL_BANKDEPOSITSTABLE(ctx, list);
    if (run.result.ok)
        ctx.dialogs().message(QStringLiteral("Mentés és befizetés KÉSZ!"), QStringLiteral("!"));
    return run;
}

namespace {

QString parkFailureText(const QString &why) {
    return QStringLiteral("A 40 napnál régebbi azonosítatlan tételek parkoltatása nem sikerült "
                          "(egyik sem lett parkoltatva): ") +
           why;
}

} // namespace

bool ONCLICK_WINDOWCLOSE(Context &ctx, BankWorkList &list, const std::function<void()> &save) {
    if (list.busy) {
        ctx.dialogs().message(
            QStringLiteral("Háttér folyamat futása alatt nem léphet ki! Kérem várjon."));
        return false;
    }
    // Unknown rows imported more than 40 days ago are parked.
    QStringList unknown;
    // Only rows still "unknown" in the list are candidates. Their age is checked on the server by
    // created.
    for (const DepositRow &r : std::as_const(list.rows))
        if (r.status == QLatin1String("unknown")) unknown << sqlInt(r.id.toLongLong());
    if (!unknown.isEmpty()) {
        Result old = SQL(ctx, QStringLiteral("SELECT id FROM bank_deposits WHERE id IN (%1) AND "
                                             "created < NOW() - INTERVAL 40 DAY")
                                  .arg(unknown.join(QLatin1Char(','))));
        QSet<QString> park;
        for (int i = 1; i <= old.rowCount(); ++i)
            park.insert(old.row(i).str(QStringLiteral("id")));
        // A failed age query is reported and nothing is parked, but the close goes on.
        if (old.error()) {
            ctx.dialogs().stop(parkFailureText(ctx.lastErrorText), QStringLiteral("Hiba"));
        } else if (!park.isEmpty()) {
            // All parking runs in one unit, so either every old row is parked or none is.
            const UnitOutcome parked = runUnit(ctx, [&](Transaction &tx) {
                for (const DepositRow &r : std::as_const(list.rows)) {
                    if (r.status != QLatin1String("unknown") || !park.contains(r.id)) continue;
                    // The status = loadedStatus condition leaves alone a row another workstation
                    // changed since loading. The amount keeps its sign.
                    SQL(ctx, QStringLiteral("UPDATE bank_deposits SET status = 'pause', "
                                            "deposit_date = %1, amount = %2, creator = %3 WHERE "
                                            "id = %4 AND status = %5")
                                 .arg(sqlDate(rowDate(r.date)), money(cents(r.amount, false)),
                                      sqlStr(ctx.st.AUSER.name), sqlInt(r.id.toLongLong()),
                                      sqlStr(r.loadedStatus)));
                    if (!tx.ok()) return false;
                }
                return true;
            });
            if (!parked.ok)
                ctx.dialogs().stop(parkFailureText(parked.errorText), QStringLiteral("Hiba"));
        }
    }
    int manual = 0, payin = 0;
    for (const DepositRow &r : std::as_const(list.rows)) {
        if (r.status == QLatin1String("manual"))
            ++manual;
        else if (r.status == QLatin1String("already_payed_but_payin"))
            ++payin;
    }
    // The question is asked only when manual or payin rows exist. Answering No closes the window
    // without saving them.
    if (manual + payin > 0 &&
        ctx.dialogs().ask(QStringLiteral("Kézzel beazonosított sorok száma=") +
                              QString::number(manual) + QStringLiteral(" és mégis befizetendő=") +
                              QString::number(payin) +
                              QStringLiteral("! Ha IGEN-re kattintasz, akkor most megtörténik a "
                                             "csoportos BEFIZETÉS rögzítése. Ha NEM-re, akkor "
                                             "elvesznek a kézi beállítások."),
                          QStringLiteral("Bezárod az ablakot?"))) {
        // A caller's save callback replaces the standard save.
        if (save)
            save();
        else
            SAVENEWBANKDEPOSITS(ctx, list);
    }
    // The window may close even when parking or the save failed. Only a running background job
    // keeps it open.
    return true;
}

} // namespace ktv::payments
