/*
 * Totals, checks, customer search, posting and printing for a group payment list whose rows hold
 * the date, subscriber id, text and amount as text. Amounts become scaled integers (cents) through
 * billing::parseScaled wherever they are summed, checked or posted, and an amount that does not
 * parse counts as zero. postGroupList turns the valid rows into work items and groups them into
 * blocks that never split a subscriber. It hands each block to one BlockPoster inside runUnit, and
 * the outcomes a committed unit reports decide which rows leave the list. FELVISZ wraps posting
 * with the question, progress, summary and, when the result reports ok, the renaming of the
 * statement files recorded in the list.
 */
#include "payments/group_payments.h"

#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/text_conv.h"
#include "core/transaction.h"
#include "documents/list_page.h"
#include "ledger/amounts.h"
#include "ledger/counters.h"
#include "ledger/ledger_states.h"
#include "ledger/save_failure.h"
#include "payments/desk_payment.h"

#include <QFileInfo>
#include <algorithm>

namespace ktv::payments {

qint64 groupRowCents(const GroupRow &r) {
    qint64 c = 0;
    // An amount that does not parse counts as 0, which isFaultyGroupRow treats as faulty and which
    // adds nothing to the sums.
    return billing::parseScaled(r.amount.trimmed(), billing::kMoneyScale, &c) ? c : 0;
}

qint64 groupListCents(const GroupList &list) {
    qint64 sum = 0;
    // The sum runs over every row, faulty ones included, so it matches the total printed under the
    // list.
    for (const GroupRow &r : list.rows)
        sum += groupRowCents(r);
    return sum;
}

QString groupSumLabel(const GroupList &list) {
    // Cents are turned back into a double only for display through groupedNumber.
    return QStringLiteral("Összesen: ") +
           groupedNumber(billing::scaledToDouble(groupListCents(list), billing::kMoneyScale))
               .trimmed();
}

namespace {

qint64 rowSubId(const GroupRow &r) {
    const QString t = r.subId.trimmed();
    // Only a non-empty run of digits counts. A sign, an inner space or a letter gives 0, and so
    // does a number too large for toLongLong, which reports a failed conversion as 0.
    if (t.isEmpty() || !std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); }))
        return 0;
    return t.toLongLong();
}

} // namespace

bool isFaultyGroupRow(const GroupRow &r) {
    // A row is faulty when any one of these holds: its subscriber was not found at load time, its
    // amount is not positive, its id is not a positive number, or its date is not a valid dotted
    // date.
    return r.text.startsWith(kGroupUnknown) || groupRowCents(r) <= 0 || rowSubId(r) <= 0 ||
           !parseDottedDate(r.date.trimmed()).isValid();
}

// ---- customer search ----

QString GroupCustomer::text() const {
    // Builds the same space-joined form that groupSubscriberTexts builds, so rows entered by hand
    // read like loaded ones.
    return name + QLatin1Char(' ') + town + QLatin1Char(' ') + street + QLatin1Char(' ') + house;
}

std::optional<QList<GroupCustomer>> searchGroupCustomers(Context &ctx,
                                                         const GroupCustomerFilter &f) {
    QStringList where;
    // Each filled field adds one condition, and all conditions are joined with AND. With no field
    // filled, every subscriber qualifies.
    if (!f.id.trimmed().isEmpty()) {
        bool ok = false;
        const qint64 id = f.id.trimmed().toLongLong(&ok);
        if (!ok) return QList<GroupCustomer>{}; // no subscriber has such an id
        where << QStringLiteral("s.id = ") + sqlInt(id);
    }
    if (!f.name.trimmed().isEmpty())
        where << QStringLiteral("s.name LIKE ") + sqlLike(f.name.trimmed(), QStringLiteral("%"));
    if (!f.town.trimmed().isEmpty())
        where << QStringLiteral("c.name LIKE ") + sqlLike(f.town.trimmed());
    if (!f.street.trimmed().isEmpty())
        where << QStringLiteral("st.name LIKE ") + sqlLike(f.street.trimmed());
    if (!f.house.trimmed().isEmpty())
        where << QStringLiteral("s.hazszam LIKE ") + sqlLike(f.house.trimmed());
    // The LEFT JOINs keep subscribers that lack a town or street. The result is ordered by name,
    // town, street and house number and cut at 100 rows.
    Result r = SQL(ctx, QStringLiteral("SELECT s.id, s.name, c.name AS varos, st.name AS utca, "
                                       "s.hazszam FROM subs s LEFT JOIN cities c ON c.id = "
                                       "s.city_id LEFT JOIN streets st ON st.id = s.street_id ") +
                            (where.isEmpty()
                                 ? QString()
                                 : QStringLiteral("WHERE ") + where.join(QStringLiteral(" AND "))) +
                            QStringLiteral(" ORDER BY s.name, varos, utca, s.hazszam LIMIT 100"));
    if (r.error()) return std::nullopt;
    QList<GroupCustomer> out;
    for (int i = 1; i <= r.rowCount(); ++i) {
        const Row row = r.row(i);
        out << GroupCustomer{
            QString::number(row.integer(QStringLiteral("id"))).rightJustified(6, QLatin1Char('0')),
            row.str(QStringLiteral("name")), row.str(QStringLiteral("varos")),
            row.str(QStringLiteral("utca")), row.str(QStringLiteral("hazszam"))};
    }
    return out;
}

GroupRow enteredRow(const GroupList &list, const GroupCustomer &hit, const QString &amount) {
    qint64 c = 0;
    // An amount that does not parse is stored as "0", which leaves the entered row faulty;
    // otherwise it is normalised to scaledText's form. The row takes the list's current date.
    const QString a = billing::parseScaled(amount.trimmed(), billing::kMoneyScale, &c)
                          ? billing::scaledText(c, billing::kMoneyScale)
                          : QStringLiteral("0");
    return GroupRow{dottedDate(list.date), hit.id, hit.text(), a};
}

// ---- posting ----

namespace {

// One valid list row in numeric form. index points back into list.rows so that outcomes can be
// mapped to rows.
struct Work {
    int index = 0; // row of the list
    qint64 sub = 0;
    QDate date;
    qint64 cents = 0;
};

// Matches a list payment to booked ones by subscriber, date and amount in cents. qHash below feeds
// the same three values, so equal keys hash equally.
struct Key {
    qint64 sub;
    QDate date;
    qint64 cents;
    bool operator==(const Key &o) const {
        return sub == o.sub && date == o.date && cents == o.cents;
    }
};
size_t qHash(const Key &k, size_t seed = 0) {
    return qHashMulti(seed, k.sub, k.date.toJulianDay(), k.cents);
}

// Pending means no committed unit decided the row. Such a row stays in the list and counts as
// failed unless it is faulty.
enum class Outcome { Pending, Already, Posted, Missing };

class BlockPoster {
public:
    BlockPoster(Context &ctx, const GroupList &list) : ctx_(ctx), list_(list) {
        // megj_ keeps the whole type text for the remark. tipus_ is its stored six-character form,
        // which is also what the duplicate check matches.
        megj_ = list.type.trimmed();
        tipus_ = storedPaymentType(list.type);
    }

    // One unit: reads everything again on each attempt; the outcomes are kept only once the
    // unit committed.
    bool run(Transaction &tx, const QList<Work> &block, QHash<int, Outcome> &out) {
        // Resetting here keeps anything from a rolled-back attempt out of the outcomes and out of
        // lastAttemptWritten.
        out.clear();
        first_ = {};
        QSet<qint64> subs;
        QSet<QDate> dates;
        for (const Work &w : block) {
            subs.insert(w.sub);
            dates.insert(w.date);
        }
        // The ids are sorted, so every unit locks subscribers in ascending id order.
        const QString subList = literalList(subs);
        // The subscribers are locked: a second workstation posting the same payments waits
        // here and then counts what this unit wrote.
        Result locked = SQL(ctx_, QStringLiteral("SELECT id FROM subs WHERE id IN (%1) ORDER BY "
                                                 "id FOR UPDATE")
                                      .arg(subList));
        // A failed statement is detected through the transaction's state rather than the result.
        if (!tx.ok()) return false;
        // Subscribers the lock query did not return do not exist, and their rows become Missing.
        QSet<qint64> exist;
        for (int i = 1; i <= locked.rowCount(); ++i)
            exist.insert(locked.row(i).integer(QStringLiteral("id")));
        QStringList dateLits;
        for (const QDate &d : dates)
            dateLits << sqlDate(d);
        // Both the live and the archive invoice tables are counted, so payments already moved to
        // the archive are still recognised. Only 'B' rows with this list's stored type are
        // considered.
        QHash<Key, int> booked;
        for (const QString &table :
             {QStringLiteral("invoices"), QStringLiteral("invoices_archive")}) {
            Result r = SQL(
                ctx_, QStringLiteral("SELECT sub_id, datum, ft, COUNT(*) AS n FROM %1 "
                                     "WHERE sub_id IN (%2) AND datum IN (%3) AND "
                                     "jel = 'B' AND tipus = %4 GROUP BY sub_id, datum, "
                                     "ft FOR UPDATE")
                          .arg(table, subList, dateLits.join(QLatin1Char(',')), sqlStr(tipus_)));
            if (!tx.ok()) return false;
            for (int i = 1; i <= r.rowCount(); ++i) {
                const Row row = r.row(i);
                // ft is converted to cents the same way as list amounts, so keys from the database
                // and from the list compare exactly. Counts from both tables add up under one key.
                booked[Key{
                    row.integer(QStringLiteral("sub_id")), row.date(QStringLiteral("datum")),
                    billing::toScaled(row.num(QStringLiteral("ft")), billing::kMoneyScale)}] +=
                    int(row.integer(QStringLiteral("n")));
            }
        }
        // The list's equal payments beyond those booked are new.
        QHash<Key, int> seen;
        QList<const Work *> fresh;
        for (const Work &w : block) {
            if (!exist.contains(w.sub)) {
                out.insert(w.index, Outcome::Missing);
                continue;
            }
            const Key k{w.sub, w.date, w.cents};
            // The n-th equal payment in the block is new only when fewer than n are booked. Three
            // rows with the same subscriber, date and amount against two booked rows give Already,
            // Already, Posted.
            if (++seen[k] <= booked.value(k)) {
                out.insert(w.index, Outcome::Already);
                continue;
            }
            out.insert(w.index, Outcome::Posted);
            fresh << &w;
        }
        // With nothing new, the unit writes nothing and first_ stays empty, which
        // lastAttemptWritten takes as written.
        if (fresh.isEmpty()) return true;
        // Receipt numbers follow the list's order.
        std::sort(fresh.begin(), fresh.end(),
                  [](const Work *a, const Work *b) { return a->index < b->index; });

        const qint64 n = fresh.size();
        // The counter hands out n consecutive numbers at once and returns the last. With n = 3 and
        // last = 1005 the receipts are 1003, 1004 and 1005. A zero return is taken as failure.
        const qint64 last = nextCounterBlock(ctx_, QStringLiteral("BizSzam"), n);
        if (!last || !tx.ok()) return false;
        const qint64 firstBiz = last - n + 1;
        QStringList pays, events;
        QSet<qint64> touched;
        const QString user = ctx_.st.AUSER.name;
        for (qsizetype k = 0; k < fresh.size(); ++k) {
            const Work &w = *fresh.at(k);
            const QString biz = QString::number(firstBiz + k);
            const GroupRow &row = list_.rows.at(w.index);
            // Each payment row has count 1, flag 'B', a blank storno and the amount in scaledText
            // form.
            pays << QStringLiteral("(%1,%2,%3,1,%4,%5,'B',%6,' ')")
                        .arg(sqlInt(w.sub), sqlStr(biz), sqlDate(w.date),
                             billing::scaledText(w.cents, billing::kMoneyScale), sqlStr(megj_),
                             sqlStr(tipus_));
            // The event is stamped with the payment's date and the current time of day. Its
            // message quotes the amount as written in the list.
            events << QStringLiteral("(CONCAT(%1, ' ', CURTIME()),'csopbefiz',%2,%3,%4,'default')")
                          .arg(sqlStr(w.date.toString(Qt::ISODate)),
                               sqlStr(QStringLiteral("Befizetés: ") + biz +
                                      QStringLiteral(", összeg: ") + row.amount.trimmed() +
                                      QStringLiteral(", megj: ") + megj_),
                               sqlStr(user), sqlStr(QString::number(w.sub)));
            touched.insert(w.sub);
            // The first new receipt and its subscriber are kept for lastAttemptWritten.
            if (k == 0) first_ = {w.sub, biz};
        }
        // All payments of the unit go in with one statement, and all events with another.
        insertLedgerRows(ctx_, QStringLiteral("INSERT INTO invoices (sub_id, biz, datum, db, ft, "
                                              "megj, jel, tipus, storno) VALUES ") +
                                   pays.join(QLatin1Char(',')));
        if (!tx.ok()) return false;
        SQL(ctx_, QStringLiteral("INSERT INTO system_events (`date`, modul, msg, `user`, sub_id, "
                                 "`type`) VALUES ") +
                      events.join(QLatin1Char(',')));
        // The ledger states of every subscriber that got a payment are refreshed inside the same
        // unit.
        if (!tx.ok() || !refreshLedgerStates(ctx_, touched, true)) return false;
        return tx.ok();
    }

    // After a COMMIT that lost its connection: the unit is written when its first receipt
    // number carries its payment (a unit without new payments wrote nothing).
    bool lastAttemptWritten() {
        if (first_.biz.isEmpty()) return true;
        Result r = SQL(ctx_, QStringLiteral("SELECT COUNT(*) FROM invoices WHERE jel = 'B' AND "
                                            "biz = %1 AND sub_id = %2")
                                 .arg(sqlStr(first_.biz), sqlInt(first_.sub)));
        // A count above zero means the first receipt number exists for that subscriber, so the
        // unit's writes reached the database.
        return r.row(1).value(1).integer() > 0;
    }

private:
    static QString literalList(const QSet<qint64> &ids) {
        QList<qint64> all(ids.begin(), ids.end());
        std::sort(all.begin(), all.end());
        QStringList out;
        for (qint64 id : all)
            out << sqlInt(id);
        return out.join(QLatin1Char(','));
    }

    Context &ctx_;
    const GroupList &list_;
    QString megj_, tipus_;
    struct {
        qint64 sub = 0;
        QString biz;
    } first_;
};

} // namespace

GroupPostResult postGroupList(Context &ctx, GroupList &list, const GroupPostOptions &opt) {
    GroupPostResult res;
    res.total = int(list.rows.size());
    // There is one outcome per list row, and all stay Pending until a committed unit reports them.
    QList<Outcome> outcome(list.rows.size(), Outcome::Pending);
    QList<Work> work;
    for (int i = 0; i < list.rows.size(); ++i) {
        const GroupRow &r = list.rows.at(i);
        // Faulty rows are counted here once and are never sent to the database.
        if (isFaultyGroupRow(r)) {
            ++res.faulty;
            continue;
        }
        work << Work{i, rowSubId(r), parseDottedDate(r.date.trimmed()), groupRowCents(r)};
    }
    // Blocks hold whole subscribers, so that equal payments of one subscriber are counted in
    // one unit; inside a subscriber the list order is kept.
    std::stable_sort(work.begin(), work.end(),
                     [](const Work &a, const Work &b) { return a.sub < b.sub; });
    QList<QList<Work>> blocks;
    // A blockRows value below 1 is treated as 1. With step 3 and sorted subscribers 1, 1, 2, 2, 2,
    // 3, the first block grows from three rows to five so that subscriber 2 is not split, and the
    // second block holds subscriber 3 alone.
    const int step = std::max(1, opt.blockRows);
    for (qsizetype at = 0; at < work.size();) {
        qsizetype end = std::min<qsizetype>(at + step, work.size());
        while (end < work.size() && work.at(end).sub == work.at(end - 1).sub)
            ++end;
        blocks << work.mid(at, end - at);
        at = end;
    }

    BlockPoster poster(ctx, list);
    // Outcomes reach the shared list only when the unit reported success, so a failed unit leaves
    // its rows Pending. Only the first failure's text is kept for the summary.
    auto runBlock = [&](const QList<Work> &block) {
        QHash<int, Outcome> out;
        UnitOptions uo;
        // runUnit uses this to ask, after a COMMIT whose answer was lost, whether the attempt
        // reached the database.
        uo.wasWritten = [&] { return poster.lastAttemptWritten(); };
        const UnitOutcome done = runUnit(
            ctx, [&](Transaction &tx) { return poster.run(tx, block, out); }, uo);
        if (done.ok) {
            for (auto it = out.constBegin(); it != out.constEnd(); ++it)
                outcome[it.key()] = it.value();
        } else if (res.error.isEmpty()) {
            res.error = billing::saveFailureText(done, QStringLiteral("A befizetés"));
        }
        return done.ok;
    };
    int done = 0;
    for (const QList<Work> &block : std::as_const(blocks)) {
        // A failed block is written again subscriber by subscriber, so that one failing
        // payment keeps only its own subscriber's rows back.
        if (!runBlock(block) && block.first().sub != block.last().sub) {
            for (qsizetype at = 0; at < block.size();) {
                qsizetype end = at + 1;
                while (end < block.size() && block.at(end).sub == block.at(at).sub)
                    ++end;
                runBlock(block.mid(at, end - at));
                at = end;
            }
        }
        // Progress advances by the whole block, whether or not it was posted.
        done += int(block.size());
        if (opt.progress) opt.progress(done, int(work.size()));
    }

    // Posted rows and rows already booked leave the list. Missing, failed and faulty rows stay so
    // they can be corrected and posted again.
    QList<GroupRow> left;
    for (int i = 0; i < list.rows.size(); ++i) {
        switch (outcome.at(i)) {
        case Outcome::Already:
            ++res.already;
            break;
        case Outcome::Posted:
            ++res.posted;
            break;
        case Outcome::Missing:
            // A subscriber that does not exist makes its row count as faulty, not failed.
            ++res.faulty;
            left << list.rows.at(i);
            break;
        case Outcome::Pending:
            // Faulty rows were counted in the first loop, so only valid rows that no unit
            // committed count as failed.
            if (!isFaultyGroupRow(list.rows.at(i))) ++res.failed;
            left << list.rows.at(i);
            break;
        }
    }
    // list.rows is replaced, so row indices from before posting no longer apply.
    list.rows = left;
    return res;
}

QString groupPostSummary(const GroupPostResult &r) {
    QString s = QStringLiteral("Összes tétel: ") + QString::number(r.total) +
                QStringLiteral("\nMár könyvelt: ") + QString::number(r.already) +
                QStringLiteral("\nBekönyvelve : ") + QString::number(r.posted) +
                QStringLiteral("\nHibás       : ") + QString::number(r.faulty);
    // The failed count and the error text appear only when some rows failed.
    if (r.failed > 0)
        s += QStringLiteral("\nSikertelen  : ") + QString::number(r.failed) +
             QStringLiteral("\n\n") + r.error;
    return s;
}

std::optional<GroupPostResult> FELVISZ(Context &ctx, GroupList &list) {
    // Declining returns nullopt and leaves the list untouched.
    if (!ctx.dialogs().ask(QStringLiteral("Felviszi a befizetéseket?"))) return std::nullopt;
    ctx.dialogs().wait(QStringLiteral("Befizetések felvitele..."));
    GroupPostOptions opt;
    opt.progress = [&ctx](int done, int total) {
        // Progress is reported as a percentage of the valid rows, and a total of 0 reports 100.
        ctx.dialogs().progress(total > 0 ? done * 100 / total : 100);
    };
    const GroupPostResult r = postGroupList(ctx, list, opt);
    ctx.dialogs().progress(-1);
    ctx.dialogs().wait(QString());
    ctx.dialogs().message(groupPostSummary(r), QStringLiteral("Info"));
    // A statement file is marked done only once its payments are in the ledger.
    if (r.ok()) {
        // The list's sources are cleared before renaming, so every recorded file is dropped from
        // the list whether or not it gets renamed.
        const QList<GroupSource> files = list.sources;
        list.sources.clear();
        for (const GroupSource &f : files) {
            // A file no longer present is skipped without a message. For a format with the ask
            // flag the user is asked first. A declined or failed rename leaves the file as it is,
            // and a failure shows its reason before the loop moves on to the next file.
            if (!QFileInfo::exists(f.path)) continue;
            if (f.ask && !ctx.dialogs().ask(QStringLiteral("Nevezzem át készre az állományt?"),
                                            QFileInfo(f.path).fileName()))
                continue;
            QString why;
            if (!renameDone(f.path, &why)) ctx.dialogs().stop(why, QStringLiteral("Hiba"));
        }
    }
    return r;
}

// ---- the printed list ----

print::PageJob groupListJob(const QString &progName, const GroupList &list, const QDate &today) {
    using print::Align;
    using print::Font;
    const QString title = QStringLiteral("Csoportos befizetések: ") + list.type.trimmed();
    print::PageJob job(title);
    // The header rows, row step and limit are page positions in the units ListPage works with.
    documents::ListHeader h = documents::ListHeader::styleB();
    h.topRow = 10;
    h.secondRow = 15;
    h.subtitle = list.sourceName;
    h.subtitleRow = 20;
    h.subtitleFont = Font::arial(9);
    h.headsRow = 24;
    h.headsFont = Font::arial(9, true);
    h.ruleRow = 28.5;
    documents::ListRows rows;
    rows.firstRow = 30;
    rows.step = 5;
    rows.limit = 270;
    documents::ListPage page(job, progName, dottedDate(today), title, h,
                             {{20, QStringLiteral("Dátum     Ügyfélszám  Ügyfél")},
                              {200, QStringLiteral("Összeg"), Align::Right}},
                             rows);
    page.start();
    const Font f = Font::arial(9);
    for (const GroupRow &r : list.rows) {
        page.text(20, r.date, f);
        page.text(42, r.subId, f);
        // Texts are cut to 70 characters so they end before the amount column.
        page.text(62, r.text.left(70), f);
        page.text(
            200,
            documents::grouped(billing::scaledToDouble(groupRowCents(r), billing::kMoneyScale)), f,
            Align::Right);
        page.advance();
    }
    // The closing rule and the total go below the last row, and the total comes from
    // groupListCents over all rows.
    page.rule(20, 200, 0.2);
    page.textBelow(2, 150, QStringLiteral("ÖSSZESEN: "), Font::arial(9, true), Align::Right);
    page.textBelow(
        2, 200,
        documents::grouped(billing::scaledToDouble(groupListCents(list), billing::kMoneyScale)),
        Font::arial(9, true), Align::Right);
    return job;
}

} // namespace ktv::payments
