/*
 * Reads, checks and writes fault tickets kept as rows of the events table. Loading selects a fixed
 * column set of one row by its integer id and maps it into a TicketEntry or TicketRepair, trimming
 * each text. The problem functions return the first message for bad input and an empty string when
 * all is fine. HIBBEJMENT inserts or updates the report columns and HIBBEJMENT2 updates the repair
 * columns; updates first check that the row still exists, so a ticket deleted meanwhile yields an
 * empty or false result.
 */
#include "worksheets/fault_tickets.h"

#include "core/sql.h"
#include "core/sql_literal.h"

#include <QRegularExpression>
#include <QTime>
#include <utility>

namespace ktv::worksheets {

namespace {

QString idOf(const QString &id) {
    // Any id is reduced to an integer before it enters the SQL text: " 12 " gives 12, a
    // non-numeric "abc" gives 0.
    return sqlInt(id.trimmed().toLongLong());
}

// The ticket's row, or a null row when it is gone; `ok` false when the read failed.
Row ticketRow(Context &ctx, const QString &id, const QString &columns) {
    Result r = SQL(ctx, QStringLiteral("SELECT ") + columns +
                            QStringLiteral(" FROM events WHERE id=") + idOf(id));
    // A read error and a missing row both give a null row; rows are numbered from 1.
    if (r.error() || r.rowCount() == 0) return {};
    return r.row(1);
}

bool ticketExists(Context &ctx, const QString &id) {
    return !ticketRow(ctx, id, QStringLiteral("id")).isNull();
}

QString timeProblem(const QString &caption, const QString &time) {
    // An empty time is allowed here because repair times are optional; only a non-empty malformed
    // one is a problem.
    if (time.trimmed().isEmpty() || validClockTime(time)) return {};
    return caption + QStringLiteral(": az időpontot óó:pp alakban add meg!");
}

} // namespace

bool validClockTime(const QString &text) {
    // Strict 24-hour hh:mm with two digits each: "09:05" and "23:59" pass, "24:00", "9:05" and
    // "12:60" fail; surrounding spaces are trimmed first.
    static const QRegularExpression re(QStringLiteral("^([01][0-9]|2[0-3]):[0-5][0-9]$"));
    return re.match(text.trimmed()).hasMatch();
}

QString missingTicketText(const QString &id) {
    return QStringLiteral("A(z) ") + id.trimmed() +
           QStringLiteral(" számú hibajegy már nem létezik.");
}

QString clockNow() {
    return QTime::currentTime().toString(QStringLiteral("HH:mm"));
}

std::optional<TicketEntry> loadTicketEntry(Context &ctx, const QString &id) {
    const Row r = ticketRow(ctx, id,
                            QStringLiteral("id, sub_id, provlocation_id, datum, ora, panasz, "
                                           "panaszkat, c1, c2, c3, felv, othon"));
    if (r.isNull()) return std::nullopt;
    auto s = [&r](const char *n) { return r.str(QLatin1String(n)).trimmed(); };
    TicketEntry e;
    e.id = s("id");
    e.subId = s("sub_id");
    e.locationId = s("provlocation_id");
    e.date = r.date(QStringLiteral("datum"));
    e.time = s("ora");
    e.panasz = s("panasz");
    e.panaszkat = s("panaszkat");
    e.c1 = s("c1");
    e.c2 = s("c2");
    e.c3 = s("c3");
    e.felv = s("felv");
    e.othon = s("othon");
    return e;
}

QString entryProblem(const TicketEntry &e) {
    if (!e.date.isValid()) return QStringLiteral("Add meg a bejelentés dátumát!");
    // Unlike the repair times, the report time is required, so an empty time fails here.
    if (!validClockTime(e.time)) return QStringLiteral("Az időpontot óó:pp alakban add meg!");
    // "0" counts as no location, the same as empty.
    if (e.locationId.trimmed().isEmpty() || e.locationId.trimmed() == QLatin1String("0"))
        return QStringLiteral("Válaszd ki a címet!");
    // The 40-character limit is measured after trimming, so trailing spaces never trigger it.
    for (const QString &t : {e.c1, e.c2, e.c3, e.felv, e.othon})
        if (t.trimmed().size() > 40)
            return QStringLiteral("Legfeljebb 40 karakter írható egy sorba!");
    return {};
}

QString HIBBEJMENT(Context &ctx, const TicketEntry &e) {
    const ColumnValues pairs{
        {QStringLiteral("sub_id"), Value(e.subId.trimmed().toLongLong())},
        {QStringLiteral("provlocation_id"), Value(e.locationId.trimmed().toLongLong())},
        {QStringLiteral("datum"), Value(e.date)},
        {QStringLiteral("ora"), Value(e.time.trimmed())},
        {QStringLiteral("panasz"), Value(e.panasz)},
        {QStringLiteral("panaszkat"), Value(e.panaszkat)},
        {QStringLiteral("c1"), Value(e.c1)},
        {QStringLiteral("c2"), Value(e.c2)},
        {QStringLiteral("c3"), Value(e.c3)},
        {QStringLiteral("felv"), Value(e.felv)},
        {QStringLiteral("othon"), Value(e.othon)}};
    if (e.id.trimmed().isEmpty()) {
        Result r = SQLBE(ctx, QStringLiteral("INS"), QStringLiteral("events"), pairs);
        // A zero insert id counts as a failure; on success the new row's id is returned as text.
        if (r.error() || r.insertId() == 0) return {};
        return QString::number(r.insertId());
    }
    // Existence is checked first so that updating a deleted ticket returns empty instead of
    // silently changing no row.
    if (!ticketExists(ctx, e.id)) return {};
    Result r = SQLBE(ctx, QStringLiteral("UPD"), QStringLiteral("events"), pairs,
                     QStringLiteral("events.id= ") + idOf(e.id));
    return r.error() ? QString() : e.id.trimmed();
}

QStringList notifyModes() {
    return {QStringLiteral("Személyesen"), QStringLiteral("Telefonon"),
            QStringLiteral("Email-ben")};
}

QString mergeRemarks(const QString &c4, const QString &c5, const QString &c6,
                     const QString &elharleir) {
    QStringList parts;
    for (const QString &t : {c4, c5, c6, elharleir})
        if (!t.trimmed().isEmpty()) parts << t.trimmed();
    return parts.join(QLatin1Char('\n'));
}

std::optional<TicketRepair> loadTicketRepair(Context &ctx, const QString &id) {
    const Row r = ticketRow(ctx, id,
                            QStringLiteral("kiszal, kiszalora, c4, c5, c6, elharleir, szerelo, "
                                           "elhar, elharora, c7, ertdat, ertora, jogos"));
    if (r.isNull()) return std::nullopt;
    auto s = [&r](const char *n) { return r.str(QLatin1String(n)).trimmed(); };
    TicketRepair t;
    t.visitDate = r.date(QStringLiteral("kiszal"));
    t.visitTime = s("kiszalora");
    // Older remark columns are merged into one text; HIBBEJMENT2 then stores it all in elharleir.
    t.remark = mergeRemarks(s("c4"), s("c5"), s("c6"), s("elharleir"));
    t.technician = s("szerelo");
    t.repairDate = r.date(QStringLiteral("elhar"));
    // Empty repair and notify times default to the current clock time, so the window opens with
    // them filled in.
    t.repairTime = s("elharora").isEmpty() ? clockNow() : s("elharora");
    // An unknown or empty c7 falls back to the first mode, "Személyesen".
    t.notifyMode = notifyModes().contains(s("c7")) ? s("c7") : notifyModes().first();
    t.notifyDate = r.date(QStringLiteral("ertdat"));
    t.notifyTime = s("ertora").isEmpty() ? clockNow() : s("ertora");
    // Only "I" counts as justified; HIBBEJMENT2 writes "I" or "N" back.
    t.justified = s("jogos") == QLatin1String("I");
    return t;
}

QString repairProblem(const TicketRepair &r) {
    // The three times are checked in this order and the first problem wins, its message naming the
    // field.
    for (const auto &[caption, time] :
         {std::pair{QStringLiteral("Kiszállás"), r.visitTime},
          std::pair{QStringLiteral("Elhárítva"), r.repairTime},
          std::pair{QStringLiteral("Értesítés ideje"), r.notifyTime}}) {
        const QString p = timeProblem(caption, time);
        if (!p.isEmpty()) return p;
    }
    if (r.technician.trimmed().size() > 40)
        return QStringLiteral("Legfeljebb 40 karakter írható egy sorba!");
    return {};
}

QString LEVEL_UPDATE(const QString &remark, const QStringList &levels) {
    // value() gives an empty string for a missing index, so fewer than six levels still produce
    // all six captions.
    const auto l = [&levels](int i) { return levels.value(i).trimmed(); };
    return remark + QStringLiteral(" Modem DS szint:") + l(0) + QStringLiteral(" DS SNR:") + l(1) +
           QStringLiteral(" US szint:") + l(2) + QStringLiteral(" US SNR:") + l(3) +
           QStringLiteral(" Box szint:") + l(4) + QStringLiteral(" SNR:") + l(5);
}

bool HIBBEJMENT2(Context &ctx, const QString &id, const TicketRepair &r) {
    if (!ticketExists(ctx, id)) return false;
    // c4–c6 are blanked because loadTicketRepair merged their text into the remark, which is
    // stored whole in elharleir; keeping them would show their text twice on the next load.
    const ColumnValues pairs{
        {QStringLiteral("kiszal"), Value(r.visitDate)},
        {QStringLiteral("kiszalora"), Value(r.visitTime.trimmed())},
        {QStringLiteral("elharleir"), Value(r.remark)},
        {QStringLiteral("c4"), Value(QString())},
        {QStringLiteral("c5"), Value(QString())},
        {QStringLiteral("c6"), Value(QString())},
        {QStringLiteral("szerelo"), Value(r.technician)},
        {QStringLiteral("elhar"), Value(r.repairDate)},
        {QStringLiteral("elharora"), Value(r.repairTime.trimmed())},
        {QStringLiteral("c7"), Value(r.notifyMode)},
        {QStringLiteral("ertdat"), Value(r.notifyDate)},
        {QStringLiteral("ertora"), Value(r.notifyTime.trimmed())},
        {QStringLiteral("jogos"), Value(r.justified ? QStringLiteral("I") : QStringLiteral("N"))}};
    return !SQLBE(ctx, QStringLiteral("UPD"), QStringLiteral("events"), pairs,
                  QStringLiteral("events.id= ") + idOf(id))
                .error();
}

bool HIBATOROL(Context &ctx, const QString &id, const QString &label) {
    return DELETE_RECORD(ctx, QStringLiteral("events"), id.trimmed(), label);
}

} // namespace ktv::worksheets
