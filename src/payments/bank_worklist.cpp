/*
 * Builds the bank deposit working list from the bank_deposits table, fills in each row's
 * subscriber id, text, amount, date and status by the rule of its channel, and applies the
 * operator's changes to single rows. Loading reads the stored rows and keeps their status and
 * invoice id in loadedStatus and loadedInvoiceId. Identification first collects one candidate id
 * per row, then reads all those subscribers through lookupSubscribers in chunked statements, and
 * only afterwards runs the statement, direct-debit or cheque rule on each row against that map.
 * The rules change only the in-memory rows. The overwrite and already-paid handlers also write to
 * the database, the latter through a status update that is conditional on loadedStatus.
 */
#include "payments/bank_worklist.h"

#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/text_conv.h"
#include "payments/bank_channels.h"
#include "payments/bank_lines.h"
#include "documents/payer_ids.h"

namespace ktv::payments {

// Columns are numbered from 1 in the window's order; any other number, including 0, gives an empty
// string.
QString DepositRow::cell(int column) const {
    switch (column) {
    case 1:
        return id;
    case 2:
        return subId;
    case 3:
        return subText;
    case 4:
        return amount;
    case 5:
        return date;
    case 6:
        return status;
    case 7:
        return bankId;
    case 8:
        return bankName;
    case 9:
        return created;
    case 10:
        return line;
    default:
        return {};
    }
}

namespace {

// A zero amount is shown as "-" instead of a number.
QString numberText(double n) {
    return n == 0 ? QStringLiteral("-") : decimalText(n);
}

// Digits read as a whole number ("0" for none).
QString wholeNumber(const QString &digits) {
    // Surrounding spaces and leading zeros are dropped, so " 000123 " gives "123"; text that is
    // not a whole number gives "0".
    return QString::number(digits.trimmed().toLongLong());
}

// Succeeds only when the three parts hold exactly eight digits together and form a real calendar
// date, so month 13 or day 31 of a 30-day month fails. On failure *ok is false and the result is
// empty; on success the text ends with a dot, as column 5 expects.
QString dotted(const QString &y, const QString &m, const QString &d, bool *ok) {
    const QDate date(y.toInt(), m.toInt(), d.toInt());
    const QString all = y + m + d;
    const bool digits =
        all.size() == 8 && std::all_of(all.begin(), all.end(), [](QChar c) { return c.isDigit(); });
    *ok = digits && date.isValid();
    return *ok ? date.toString(QStringLiteral("yyyy.MM.dd.")) : QString();
}

// A field shorter than eight characters gives fewer than eight digits and fails in dotted.
QString dottedYmd(const QString &yyyymmdd, bool *ok) {
    return dotted(yyyymmdd.mid(0, 4), yyyymmdd.mid(4, 2), yyyymmdd.mid(6, 2), ok);
}

void markUnknown(DepositRow &row) {
    row.subId = QStringLiteral("????");
    row.subText = kUnknownMark;
    row.status = QStringLiteral("unknown");
}

// Column 2 holds a subscriber id (not one of the markers).
bool carriesId(const DepositRow &row) {
    return row.subId != QLatin1String("-");
}

// STM rule 1 (also the cheque rule's): only the subscriber text is rebuilt.
void rebuildText(DepositRow &row, const SubscriberMap &subs) {
    // A numeric id whose subscriber is not in the map, because it does not exist or has no name,
    // turns the row unknown.
    bool ok = false;
    const qint64 id = row.subId.toLongLong(&ok);
    if (!ok) return; // a marker from an earlier pass
    const auto it = subs.constFind(id);
    if (it == subs.constEnd()) {
        markUnknown(row);
        return;
    }
    row.subText = it->full;
}

// An empty id, or one absent from the map, marks the row unknown. Otherwise the id is normalised,
// e.g. "007" becomes "7", and the status becomes identified.
void identify(DepositRow &row, const QString &id, const SubscriberMap &subs) {
    const auto it = subs.constFind(id.toLongLong());
    if (id.isEmpty() || it == subs.constEnd()) {
        markUnknown(row);
        return;
    }
    row.subId = QString::number(id.toLongLong());
    row.subText = it->full;
    row.status = QStringLiteral("identified");
}

QString chequeId(const DepositRow &row) {
    // Takes the 24 characters at position 37 of the trimmed line and reads the six characters from
    // offset 17 within them as a whole number.
    return wholeNumber(field(row.line.trimmed(), 37, 24).mid(17, 6));
}

} // namespace

// The trailing dot is removed first, so both "yyyy.mm.dd." and "yyyy.mm.dd" parse the same way.
QDate rowDate(const QString &column) {
    QString t = column.trimmed();
    if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    return parseDottedDate(t);
}

bool loadWorkList(Context &ctx, BankWorkList &list) {
    // The list is emptied first, so after a failed statement it stays empty and the caller gets
    // false.
    list.rows.clear();
    QString where;
    if (list.mode == WorkListMode::Normal)
        where = QStringLiteral("status IN ('new', 'storno', 'already_payed')");
    else
        where = QStringLiteral("status IN ('pause', 'storno') AND deposit_date BETWEEN %1 AND %2")
                    .arg(sqlDate(list.parkedFrom), sqlDate(list.parkedTo));
    // Ordered by import time and then id, so the rows of one import keep a stable order between
    // loads.
    Result r = SQL(ctx, QStringLiteral("SELECT id, sub_id, amount, deposit_date, status, bank_id, "
                                       "bank, created, csvrecord, invoice_id FROM bank_deposits "
                                       "WHERE ") +
                            where + QStringLiteral(" ORDER BY created, id"));
    if (r.error()) return false;
    list.rows.reserve(r.rowCount());
    // Result rows are numbered from 1.
    for (int i = 1; i <= r.rowCount(); ++i) {
        const Row row = r.row(i);
        DepositRow d;
        d.id = row.str(QStringLiteral("id"));
        const qint64 sub = row.integer(QStringLiteral("sub_id"));
        // A sub_id of 0 becomes "-", the only value carriesId treats as having no id.
        d.subId = sub == 0 ? QStringLiteral("-") : QString::number(sub);
        d.amount = numberText(row.num(QStringLiteral("amount")));
        const QDate date = row.date(QStringLiteral("deposit_date"));
        // An invalid date, or one whose year is outside 2000 to 2099, is shown as "-".
        d.date = date.isValid() && date.year() >= 2000 && date.year() <= 2099
                     ? date.toString(QStringLiteral("yyyy.MM.dd."))
                     : QStringLiteral("-");
        d.status = row.str(QStringLiteral("status"));
        d.bankId = row.str(QStringLiteral("bank_id"));
        d.bankName = row.str(QStringLiteral("bank"));
        d.created = row.str(QStringLiteral("created"));
        d.line = row.value(QStringLiteral("csvrecord")).text();
        // Taken before any rule rewrites status, so storeDecision and the save can compare against
        // what the database held when the list was loaded.
        d.loadedStatus = d.status;
        d.loadedInvoiceId = row.integer(QStringLiteral("invoice_id"));
        list.rows.append(d);
    }
    return true;
}

bool GRIDFILL_BANKDEPOSITSTABLE(Context &ctx, BankWorkList &list) {
    // Restores the earlier flag instead of clearing it, so a caller that was already busy stays
    // busy afterwards.
    const bool wasBusy = list.busy;
    list.busy = true;
    ctx.dialogs().wait(QStringLiteral("Adatok betöltése GRID-be..."));
    const bool ok = loadWorkList(ctx, list);
    // Identification runs only after a successful load; on failure the list is empty anyway.
    if (ok) TRYAUTOIDENTIFYNEWBANKDEPOSITS(ctx, list);
    ctx.dialogs().wait(QString());
    list.busy = wasBusy;
    return ok;
}

SubscriberMap lookupSubscribers(Context &ctx, const QSet<qint64> &ids) {
    SubscriberMap out;
    QList<qint64> all(ids.begin(), ids.end());
    std::sort(all.begin(), all.end());
    // Ids are sorted and sent in IN lists of at most 2000. Non-positive ids are skipped, and a
    // chunk left with none sends no statement.
    constexpr int kChunk = 2000;
    for (int at = 0; at < all.size(); at += kChunk) {
        QStringList lits;
        for (int i = at; i < std::min<int>(at + kChunk, int(all.size())); ++i)
            if (all.at(i) > 0) lits << sqlInt(all.at(i));
        if (lits.isEmpty()) continue;
        Result r = SQL(
            ctx, QStringLiteral("SELECT subs.id, subs.name, subs.hazszam, subs.epulet, "
                                "subs.lepcsohaz, subs.ajto, subs.kerulet, cities.name AS varos, "
                                "streets.name AS utca FROM subs LEFT JOIN cities ON cities.id = "
                                "subs.city_id LEFT JOIN streets ON streets.id = subs.street_id "
                                "WHERE subs.id IN (%1)")
                     .arg(lits.join(QLatin1Char(','))));
        for (int i = 1; i <= r.rowCount(); ++i) {
            const Row s = r.row(i);
            const QString name = s.str(QStringLiteral("name"));
            // Subscribers with an empty name are left out, so callers treat them the same as
            // missing ids.
            if (name.isEmpty()) continue;
            const QString city = s.str(QStringLiteral("varos"));
            const QString street = s.str(QStringLiteral("utca"));
            const QString house = s.str(QStringLiteral("hazszam"));
            SubscriberTexts t;
            // Empty parts keep their separators: name N, city C, street S, house 5, district 2,
            // with no building, staircase or door, gives "N: C, S 5. /, . / (2. kerület) ".
            t.full = name + QStringLiteral(": ") + city + QStringLiteral(", ") + street +
                     QLatin1Char(' ') + house + QStringLiteral(". /") +
                     s.str(QStringLiteral("epulet")) + QStringLiteral(", ") +
                     s.str(QStringLiteral("lepcsohaz")) + QStringLiteral(". ") +
                     s.str(QStringLiteral("ajto")) + QStringLiteral("/ (") +
                     s.str(QStringLiteral("kerulet")) + QStringLiteral(". kerület) ");
            t.brief = name + QLatin1Char(' ') + city + QLatin1Char(' ') + street +
                      QLatin1Char(' ') + house;
            out.insert(s.integer(QStringLiteral("id")), t);
        }
    }
    return out;
}

namespace {

// The id a rule will look up for the row ("" when none): the recognised id, computed once.
QString candidateId(const DepositRow &row) {
    const int ch = row.channel();
    if (isUgiroChannel(ch))
        return row.line.startsWith(QLatin1String("02")) ? field(row.line, 105, 6) : QString();
    if (!isStmChannel(ch) && !isChequeChannel(ch)) return {};
    if (carriesId(row)) return row.subId;
    return isChequeChannel(ch) ? chequeId(row) : idFromStatementLine(row.line);
}

// A row with an id only gets its text refreshed; its amount, date and status stay. Otherwise
// storno is remembered before identify overwrites the status.
void stmRule(DepositRow &row, const SubscriberMap &subs, const QString &candidate) {
    if (carriesId(row)) {
        rebuildText(row, subs);
        return;
    }
    const bool storno = row.status == QLatin1String("storno");
    identify(row, candidate, subs);
    const QString digits = wholeNumber(field(row.line, 25, 13));
    // A "-" at position 24 makes the row an outgoing payment, with the "----" id and kPaymentMark
    // replacing any subscriber that was found. The amount keeps the sign, e.g. "0000000012500"
    // becomes "-12500".
    if (field(row.line, 24, 1) == QLatin1String("-")) {
        row.amount = QLatin1Char('-') + digits;
        row.subId = QStringLiteral("----");
        row.subText = kPaymentMark;
        row.status = QStringLiteral("payment");
    } else {
        row.amount = digits;
    }
    // Restored after the sign check, so storno wins over both "identified" and "payment".
    if (storno) row.status = QStringLiteral("storno");
    bool ok = false;
    // Three places are tried in turn: eight digits at 868, the split fields at 870, 874 and 876,
    // then eight digits at 919. If none gives a valid date, the column is "-".
    row.date = dottedYmd(field(row.line, 868, 8), &ok);
    if (!ok)
        row.date =
            dotted(field(row.line, 870, 4), field(row.line, 874, 2), field(row.line, 876, 2), &ok);
    if (!ok) row.date = dottedYmd(field(row.line, 919, 8), &ok);
    if (!ok) row.date = QStringLiteral("-");
    // Checked last and anywhere in the line, ignoring case, so it overrides storno, payment and
    // any identification.
    if (row.line.contains(QLatin1String("KAMAT"), Qt::CaseInsensitive)) {
        row.subId = QStringLiteral("----");
        row.subText = QStringLiteral("-- KAMAT --");
        row.status = QStringLiteral("etc");
    }
}

// Like stmRule, but the amount at position 62 has no sign. The date is "20" plus two-digit year,
// month and day fields, is not validated, and has no trailing dot; rowDate accepts that form.
void chequeRule(DepositRow &row, const SubscriberMap &subs, const QString &candidate) {
    if (carriesId(row)) {
        rebuildText(row, subs);
        return;
    }
    const bool storno = row.status == QLatin1String("storno");
    identify(row, candidate, subs);
    if (storno) row.status = QStringLiteral("storno");
    row.amount = wholeNumber(field(row.line, 62, 9));
    row.date = QStringLiteral("20") + field(row.line, 75, 2) + QLatin1Char('.') +
               field(row.line, 77, 2) + QLatin1Char('.') + field(row.line, 79, 2);
}

} // namespace

void BANKPREPROCESS_BOROTATKSZ(DepositRow &row, const SubscriberMap &subs) {
    // Computes the candidate itself; the map passed in must already hold that id.
    stmRule(row, subs, carriesId(row) ? QString() : idFromStatementLine(row.line));
}

void BANKPREPROCESS_UGIROKERLA(DepositRow &row, const SubscriberMap &subs, const QDate &picked) {
    // Lines not starting "02" are left exactly as loaded.
    if (!row.line.startsWith(QLatin1String("02"))) return;
    const qint64 id = field(row.line, 105, 6).toLongLong();
    const auto it = subs.constFind(id);
    // Only a positive id that is found sets the id, the brief text and the date from position 29.
    // Otherwise the id and date become "----" and the text shows the 16 characters at 103.
    if (id > 0 && it != subs.constEnd()) {
        row.subId = QString::number(id);
        bool ok = false;
        row.date = dottedYmd(field(row.line, 29, 8), &ok);
        if (!ok) row.date = QStringLiteral("-");
        row.subText = it->brief;
    } else {
        row.subId = QStringLiteral("----");
        row.subText = QStringLiteral("ISMERETLEN: ") + field(row.line, 103, 16);
        row.date = QStringLiteral("----");
    }
    const QString code = field(row.line, 27, 2);
    // Any answer code other than "00" at position 27 appends the answer text, stores ugerror- plus
    // the code and zeroes the amount. Code "NO" also takes the picked date.
    if (code != QLatin1String("00")) {
        row.subText += QStringLiteral(" [HIBA: ") + ugiroAnswerText(code) + QLatin1Char(']');
        row.status = QStringLiteral("ugerror-") + code;
        row.amount = QStringLiteral("0");
        if (code == QLatin1String("NO")) row.date = picked.toString(QStringLiteral("yyyy.MM.dd."));
        return;
    }
    row.amount = wholeNumber(field(row.line, 9, 10));
    // A row loaded as already_payed keeps that status, so its already-paid buttons stay offered.
    if (row.loadedStatus != QLatin1String("already_payed")) row.status = QStringLiteral("ugiro");
}

void BANKPREPROCESS_SARGACSEKK(DepositRow &row, const SubscriberMap &subs) {
    chequeRule(row, subs, carriesId(row) ? QString() : chequeId(row));
}

void TRYAUTOIDENTIFYNEWBANKDEPOSITS(Context &ctx, BankWorkList &list) {
    ctx.dialogs().wait(QStringLiteral("Befizetők azonosítása..."));
    QStringList candidates;
    candidates.reserve(list.rows.size());
    QSet<qint64> ids;
    // Candidates are kept by index, so candidates.at(i) in the second loop belongs to rows[i].
    // Rows of any other channel are left as loaded.
    for (const DepositRow &row : std::as_const(list.rows)) {
        candidates << candidateId(row);
        const qint64 id = candidates.last().toLongLong();
        if (id > 0) ids.insert(id);
    }
    const SubscriberMap subs = lookupSubscribers(ctx, ids);
    for (int i = 0; i < list.rows.size(); ++i) {
        DepositRow &row = list.rows[i];
        const int ch = row.channel();
        if (isStmChannel(ch))
            stmRule(row, subs, candidates.at(i));
        else if (isUgiroChannel(ch))
            BANKPREPROCESS_UGIROKERLA(row, subs, list.pickedDate);
        else if (isChequeChannel(ch))
            chequeRule(row, subs, candidates.at(i));
    }
    ctx.dialogs().wait(QString());
}

// ---- the operator's changes ----

bool ONCHANGE_COMBO_STATUS(DepositRow &row, int entry) {
    struct Mark {
        int entry;
        const char *subText; // nullptr: columns 2 and 3 unchanged
    };
    // Entries not listed return false and leave the row alone. A listed entry sets the status to
    // depositStatuses() at entry minus 1. Entries with a text also set the id to "----", e.g.
    // entry 5 sets the "-- ÜRES --" mark.
    static const Mark marks[] = {
        {1, nullptr},       {4, "-- IDEGEN (Nem előfizető) --"},
        {5, "-- ÜRES --"},  {6, "-- KIFIZETÉS, UTALÁS --"},
        {9, "-- EGYÉB --"}, {11, "-- PARKOLTATVA KÉSŐBBI FELDOLGOZÁSRA --"},
        {13, nullptr},      {14, nullptr},
        {15, nullptr},      {16, nullptr},
    };
    for (const Mark &m : marks) {
        if (m.entry != entry) continue;
        row.status = depositStatuses().at(entry - 1).value;
        if (m.subText) {
            row.subId = QStringLiteral("----");
            row.subText = QString::fromUtf8(m.subText);
        }
        return true;
    }
    return false;
}

bool alreadyPaidButtonsShown(const QString &status) {
    // Matched by prefix, so the _but_payin and _but_no variants keep the buttons offered too.
    return status.startsWith(QLatin1String("already_payed")) ||
           status.startsWith(QLatin1String("ugiro_payed"));
}

bool overwriteShownForRow(const QString &status) {
    // Exact matches. Unlike the customer list, this list includes the already-paid statuses but
    // not etc, pause or new.
    static const QStringList allowed{
        QStringLiteral("identified"),    QStringLiteral("manual"),
        QStringLiteral("unknown"),       QStringLiteral("storno"),
        QStringLiteral("already_payed"), QStringLiteral("already_payed_but_payin")};
    return allowed.contains(status);
}

bool overwriteShownForCustomer(const QString &status) {
    static const QStringList allowed{QStringLiteral("identified"), QStringLiteral("manual"),
                                     QStringLiteral("unknown"),    QStringLiteral("storno"),
                                     QStringLiteral("etc"),        QStringLiteral("pause"),
                                     QStringLiteral("new")};
    return allowed.contains(status);
}

void setRowDate(DepositRow &row, const QDate &date) {
    // Same form that loadWorkList writes; an invalid date gives an empty column.
    row.date = date.toString(QStringLiteral("yyyy.MM.dd."));
}

AssignResult ONCLICK_OVERWRITEDEPOSITGRIDRECORD(Context &ctx, DepositRow &row,
                                                const QString &customerId,
                                                const QString &customerText) {
    // The stored invoice_id is read now instead of loadedInvoiceId, so the current database value
    // decides the freeze.
    Result stored = SQL(ctx, QStringLiteral("SELECT invoice_id FROM bank_deposits WHERE id = ") +
                                 sqlInt(row.id.toLongLong()));
    if (stored.error()) return AssignResult::Failed;
    const qint64 invoiceId = stored.row(1).integer(QStringLiteral("invoice_id"));
    // Only a row still "new" that names an invoice is frozen. With invoice_id 0, or a row already
    // manual, the first question is never asked.
    const bool freeze = invoiceId > 0 && row.status == QLatin1String("new");
    if (freeze &&
        !ctx.dialogs().ask(
            QStringLiteral("Már befizetett, de sztornózott tétel. Szeretnéd felülírni? Ha "
                           "felülírod, akkor a befizetés többet nem lesz módosítható!"),
            QStringLiteral("--- Indulhat? ---")))
        return AssignResult::Declined;
    if (row.subId != QLatin1String("????") &&
        !ctx.dialogs().ask(
            QStringLiteral("A befizetés rekord már azonosított. Szeretnéd felülírni?")))
        return AssignResult::Declined;
    // Frozen only once both questions are answered: a declined assignment leaves the
    // cancelled payment as it was.
    if (freeze) {
        SQL(ctx, QStringLiteral("UPDATE invoices SET megj = %1 WHERE id = %2")
                     .arg(sqlStr(QStringLiteral("Frozen: #") + row.id), sqlInt(invoiceId)));
        // The failure is read from ctx.st.LSQLERROR; on failure the row is left unchanged.
        if (ctx.st.LSQLERROR) return AssignResult::Failed;
    }
    // The customer id is only trimmed, not checked against subscribers.
    row.subId = customerId.trimmed();
    row.subText = customerText;
    row.status = QStringLiteral("manual");
    return AssignResult::Done;
}

namespace {

// The conditional UPDATE writes only while the stored status still equals loadedStatus. If no row
// changed and the stored status already equals the wanted one, it still succeeds; any other status
// stops with a message. On success loadedStatus follows, so a later store or save compares against
// the new value.
bool storeDecision(Context &ctx, DepositRow &row, const QString &stored) {
    // Only while nobody else has processed the row since it was loaded.
    Result r =
        SQL(ctx, QStringLiteral("UPDATE bank_deposits SET status = %1 WHERE id = %2 AND "
                                "status = %3")
                     .arg(sqlStr(stored), sqlInt(row.id.toLongLong()), sqlStr(row.loadedStatus)));
    if (r.error()) return false;
    if (r.affectedRows() == 0) {
        Result now = SQL(ctx, QStringLiteral("SELECT status FROM bank_deposits WHERE id = ") +
                                  sqlInt(row.id.toLongLong()));
        if (now.row(1).str(QStringLiteral("status")) != stored) {
            ctx.dialogs().stop(QStringLiteral("A befizetés rekordot időközben más feldolgozta! "
                                              "Frissítsd a listát."),
                               QStringLiteral("Hiba"));
            return false;
        }
    }
    row.loadedStatus = stored;
    return true;
}

} // namespace

bool ONCLICK_ALREADYPAYEDBUT_OK(Context &ctx, DepositRow &row) {
    if (!storeDecision(ctx, row, QStringLiteral("already_payed"))) return false;
    // Stores already_payed but shows a _but_payin status, the ugiro one for channel 11.
    // loadedStatus stays already_payed, so the stored and shown statuses differ from then on.
    row.status = row.channel() == 11 ? QStringLiteral("ugiro_payed_but_payin")
                                     : QStringLiteral("already_payed_but_payin");
    return true;
}

bool ONCLICK_ALREADYPAYEDBUT_NO(Context &ctx, DepositRow &row) {
    // Here the stored and the shown status are the same _but_no value.
    const QString status = row.channel() == 11 ? QStringLiteral("ugiro_payed_but_no")
                                               : QStringLiteral("already_payed_but_no");
    if (!storeDecision(ctx, row, status)) return false;
    row.status = status;
    return true;
}

} // namespace ktv::payments
