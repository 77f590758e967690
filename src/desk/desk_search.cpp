#include "desk/desk_search.h"

#include "core/session.h"
#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/text_conv.h"

#include <QDateTime>

#include <algorithm>

namespace ktv::desk {

QStringList deskFilterCaptions()
{
    return {QStringLiteral("Összes"),
            QStringLiteral("Aktív"),
            QStringLiteral("Szüneteltet"),
            QStringLiteral("Megszűnt"),
            QStringLiteral("Letiltott"),
            QStringLiteral("Telefonos előfizetők"),
            QStringLiteral("Deaktivált telefonok"),
            QStringLiteral("Internet előfizetők"),
            QStringLiteral("Egyenlegek"),
            QStringLiteral("Lezáratlan hibajegyek"),
            QStringLiteral("Minőségi hibajegyek"),
            QStringLiteral("Szolg hely szerint"),
            QStringLiteral("Kampányban vannak (feldolgozatlan)"),
            QStringLiteral("Egyedi árasok"),
            QStringLiteral("Díjtétel nélküliek"),
            QStringLiteral("Új (még nem aktív)")};
}

qint64 hszLeadingNumber(const QString &text)
{
    qint64 n = 0;
    for (QChar c : text) {
        if (!isAsciiDigit(c))
            break;
        n = n * 10 + (c.unicode() - '0');
        if (n > 999999999)
            break;
    }
    return n;
}

bool hszIsRed(const QString &text) { return QString::number(hszLeadingNumber(text)) != text; }

namespace {

const QString kSubsJoin = QStringLiteral(" FROM subs INNER JOIN cities ON cities.id=subs.city_id "
                                         "INNER JOIN streets ON streets.id=subs.street_id ");
const QString kOrder = QStringLiteral(" ORDER BY subs.name, cities.name, streets.name, subs.hsz ");

QString columns(const QString &status, const QString &hsz, const QString &kieg)
{
    return QStringLiteral("SELECT ") + status +
           QStringLiteral(" AS Status, subs.id AS Pkod, subs.name AS Nev, cities.name AS Varos, "
                          "streets.name AS Utca, ") +
           hsz + QStringLiteral(" AS Hsz, ") + kieg + QStringLiteral(" AS kieg");
}

// Towns and streets matching the typed texts, found in their own small tables first, so that the
// list condition becomes a test of the subscriber's (or location's) key that an index answers
// without a join per row. Unset: the condition stays a LIKE on the joined name.
struct ResolvedPlaces {
    std::optional<QStringList> cityIds, streetIds;
};

QString idCondition(const QString &column, const QStringList &ids)
{
    if (ids.isEmpty())
        return QStringLiteral(" AND 1=0 ");
    return QStringLiteral(" AND ") + column + QStringLiteral(" IN (") + ids.join(QLatin1Char(',')) +
           QStringLiteral(") ");
}

QString conditions(const DeskSearch &s, const ResolvedPlaces &places = {})
{
    const QString owner = (s.filter == 12 || s.filter == 13) ? QStringLiteral("provs")
                                                             : QStringLiteral("subs");
    QString c = QStringLiteral("where 1=1 ");
    if (!s.state.isEmpty())
        c += QStringLiteral(" AND subs.AKTIV = ") + sqlStr(s.state);
    if (!s.id.isEmpty())
        c += QStringLiteral(" AND subs.Id = ") + sqlStr(s.id);
    if (!s.name.isEmpty())
        c += QStringLiteral(" AND subs.Name LIKE ") + sqlLike(s.name, QStringLiteral("%"));
    if (!s.city.isEmpty())
        c += places.cityIds ? idCondition(owner + QStringLiteral(".city_id"), *places.cityIds)
                            : QStringLiteral(" AND cities.name LIKE ") +
                                  sqlLike(s.city, QStringLiteral("%"));
    if (!s.street.isEmpty())
        c += places.streetIds
                 ? idCondition(owner + QStringLiteral(".street_id"), *places.streetIds)
                 : QStringLiteral(" AND streets.name LIKE ") + sqlLike(s.street, QStringLiteral("%"));
    if (!s.hsz.isEmpty())
        c += (s.filter == 12 ? QStringLiteral(" AND provs.HSZ LIKE ")
                             : QStringLiteral(" AND subs.hazszam LIKE ")) +
             sqlStr(QString::number(hszLeadingNumber(s.hsz)) + QLatin1Char('%'));
    return c;
}

QString having(const DeskSearch &s)
{
    if (s.kieg.isEmpty())
        return {};
    if (s.filter == 9) {
        bool ok = false;
        double bound = s.kieg.trimmed().toDouble(&ok);
        return QStringLiteral(" HAVING kieg < ") + (ok ? sqlNum(bound) : sqlStr(s.kieg));
    }
    return QStringLiteral(" HAVING kieg LIKE ") + sqlLike(s.kieg, QStringLiteral("%"));
}

} // namespace

namespace {

// A list statement in pieces: "SELECT columns" + body (FROM ... WHERE ...) + tail (GROUP BY,
// HAVING) + order + limit. `key` names the column that identifies a list row's record and
// `ordered` tells whether the rows are ordered by subscriber name first.
struct QueryParts {
    QString columns, body, tail, order, limit;
    QString key = QStringLiteral("subs.id");
    // The same rows with the subscriber table first (the name window reads it in name order).
    QString leadBody;
    bool ordered = true;
    QString statement() const { return columns + body + tail + order + limit; }
};

QueryParts queryParts(const DeskSearch &s, const ResolvedPlaces &places = {})
{
    QueryParts p;
    p.limit = QStringLiteral(" limit ") + QString::number(s.limit);
    const QString cond = conditions(s, places);
    const QString hav = having(s);
    const QString plain = columns(QStringLiteral("subs.aktiv"), QStringLiteral("subs.hsz"),
                                  QStringLiteral("''"));
    p.order = kOrder;
    p.tail = hav;
    auto statusOnly = [&](const char *code) {
        p.columns = plain;
        p.body = kSubsJoin + cond + QStringLiteral(" AND subs.AKTIV = '") + QLatin1String(code) +
                 QStringLiteral("' ");
        return p;
    };
    switch (s.filter) {
    case 2: return statusOnly("A");
    case 3: return statusOnly("S");
    case 4: return statusOnly("M");
    case 5: return statusOnly("L");
    case 16: return statusOnly("U");
    case 6:
    case 7:
        p.columns = columns(QStringLiteral("subs.aktiv"), QStringLiteral("subs.hsz"),
                            QStringLiteral("phones.telszam"));
        p.body = kSubsJoin + QStringLiteral("INNER JOIN phones ON phones.sub_id=subs.id ") + cond +
                 QStringLiteral(" AND phones.telszam<>'' ") +
                 (s.filter == 7 ? QStringLiteral(" AND (phones.status IS NULL OR phones.status='') ")
                                : QString());
        return p;
    case 8:
        p.columns = columns(QStringLiteral("subs.aktiv"), QStringLiteral("subs.hsz"),
                            QStringLiteral("products.nev"));
        p.body = kSubsJoin +
                 QStringLiteral("INNER JOIN rates ON rates.sub_id=subs.id "
                                "INNER JOIN products ON products.id=rates.product_id ") +
                 cond + QStringLiteral(" AND products.itj='64.20.18' ");
        return p;
    case 9:
        p.columns = columns(
            QStringLiteral("subs.aktiv"), QStringLiteral("subs.hsz"),
            // As text, so that a subscriber without payments or invoices shows an
            // empty balance (and never passes a bound) instead of a made-up 0.
            QStringLiteral("CAST((SELECT SUM(b.ft) FROM invoices b WHERE b.sub_id=subs.id "
                           "AND b.jel='B' AND IFNULL(b.storno,' ')<>'F') + subs.nyitoft - "
                           "(SELECT SUM(i.db*i.ft) FROM invoices i WHERE i.sub_id=subs.id "
                           "AND i.jel='S' AND IFNULL(i.storno,' ')<>'F') AS CHAR)"));
        p.body = kSubsJoin + cond;
        return p;
    case 10:
        p.columns = columns(QStringLiteral("subs.aktiv"), QStringLiteral("subs.hsz"),
                            QStringLiteral("events.datum"));
        p.body = kSubsJoin + QStringLiteral("INNER JOIN events ON events.sub_id=subs.id ") + cond +
                 QStringLiteral(" AND events.elhar IS NULL ");
        p.order = QStringLiteral(" ORDER BY events.datum, subs.name, cities.name, streets.name, "
                                 "subs.hsz ");
        p.ordered = false;
        return p;
    case 11:
        p.columns = columns(QStringLiteral("events.datum"), QStringLiteral("subs.hsz"),
                            QStringLiteral("events.panasz"));
        p.body = kSubsJoin + QStringLiteral("INNER JOIN events ON events.sub_id=subs.id ") + cond +
                 QStringLiteral(" AND events.panaszkat='Minőségi' ");
        p.order = QStringLiteral(" ORDER BY events.datum DESC, subs.name, cities.name, "
                                 "streets.name, subs.hsz ");
        p.ordered = false;
        return p;
    case 12:
    case 13:
        p.columns = columns(QStringLiteral("subs.aktiv"), QStringLiteral("provs.hsz"),
                            s.filter == 13 ? QStringLiteral("campaigns.campaign_id")
                                           : QStringLiteral("''"));
        p.body = QStringLiteral(" FROM provlocations provs "
                                "LEFT JOIN subs ON subs.id=provs.sub_id "
                                "INNER JOIN cities ON cities.id=provs.city_id "
                                "INNER JOIN streets ON streets.id=provs.street_id ");
        if (s.filter == 13)
            p.body += QStringLiteral("LEFT JOIN campaigns ON campaigns.sub_id=subs.id ");
        p.body += cond;
        if (s.filter == 13)
            p.body += QStringLiteral(" AND campaigns.processed=0 ");
        p.order = QStringLiteral(" ORDER BY subs.name, cities.name, streets.name, provs.hsz ");
        p.key = QStringLiteral("provs.id");
        // Reaches every location that has a subscriber; those without one are read through
        // their flag first (orphanKeysQuery).
        p.leadBody = QStringLiteral(" FROM subs INNER JOIN provlocations provs ON provs.sub_id=subs.id "
                                    "INNER JOIN cities ON cities.id=provs.city_id "
                                    "INNER JOIN streets ON streets.id=provs.street_id ") +
                     (s.filter == 13
                          ? QStringLiteral("LEFT JOIN campaigns ON campaigns.sub_id=subs.id ")
                          : QString()) +
                     cond +
                     (s.filter == 13 ? QStringLiteral(" AND campaigns.processed=0 ") : QString());
        return p;
    case 14:
        p.columns = columns(QStringLiteral("subs.aktiv"), QStringLiteral("subs.hsz"),
                            QStringLiteral("'egyedi ár'"));
        p.body = kSubsJoin + QStringLiteral("INNER JOIN rates ON rates.sub_id=subs.id ") + cond +
                 QStringLiteral(" AND rates.eft>0 AND rates.lej>=DATE_SUB(CURDATE(), INTERVAL 1 "
                                "MONTH) ");
        p.tail = QStringLiteral(" GROUP BY subs.id ") + hav;
        return p;
    case 15:
        // The search fields do not apply to this list.
        p.columns = columns(QStringLiteral("subs.aktiv"), QStringLiteral("subs.hsz"),
                            QStringLiteral("''"));
        p.body = kSubsJoin +
                 QStringLiteral("LEFT JOIN rates ON rates.sub_id=subs.id AND rates.lej>CURDATE() "
                                "WHERE subs.aktiv='A' ");
        p.tail = QStringLiteral(" GROUP BY subs.id HAVING COUNT(rates.id)=0");
        p.order.clear();
        p.ordered = false;
        return p;
    default:
        p.columns = plain;
        p.body = kSubsJoin + cond;
        return p;
    }
}

// Whether the list can be read through the name window (below) with the same result.
bool windowed(const QueryParts &p) { return p.ordered && p.tail.isEmpty(); }

// Locations without a subscriber sort first in the location lists (their name is empty) and
// the subscriber table cannot lead to them: without a condition on the subscriber (which such a
// location never meets) they are read first, through their flag, in list order.
QString orphanKeysQuery(const DeskSearch &s, const QueryParts &p)
{
    if (s.filter != 12 && s.filter != 13)
        return {};
    if (!s.state.isEmpty() || !s.id.isEmpty() || !s.name.isEmpty())
        return {};
    return QStringLiteral("SELECT ") + p.key + QStringLiteral(" AS k") + p.body +
           QStringLiteral(" AND provs.no_sub=1 ") + p.order + p.limit;
}

// The rows of a key list are read from the first table of the statement, the one the keys
// belong to; left to itself the optimizer may start from the small town table and read every
// subscriber of the towns to find them.
QString byKeys(const QString &columns)
{
    const QString select = QStringLiteral("SELECT ");
    return columns.startsWith(select)
               ? QStringLiteral("SELECT STRAIGHT_JOIN ") + columns.mid(select.size())
               : columns;
}

// The first three characters of a typed name (whole characters, as the server counts them);
// empty when it is shorter.
QString firstGram(const QString &name)
{
    const QList<uint> chars = name.toUcs4();
    if (chars.size() < 3)
        return {};
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(chars.constData()), 3);
}

// Step (1) led by the name pieces (subs_name_grams): a name containing the typed text holds its
// first three characters as one of its pieces, so only the names holding that piece are read,
// already in name order; the subscriber row is joined for the names that match.
QString gramLead(const QString &body, const QString &name)
{
    const QString subsFirst = QStringLiteral(" FROM subs ");
    if (!body.startsWith(subsFirst))
        return {};
    const QString gram = firstGram(name);
    if (gram.isEmpty())
        return {};
    return QStringLiteral(" FROM subs_name_grams g INNER JOIN subs ON subs.id=g.sub_id ") +
           body.mid(subsFirst.size()) + QStringLiteral(" AND g.gram = ") + sqlStr(gram) +
           QStringLiteral(" AND g.name LIKE ") + sqlLike(name, QStringLiteral("%"));
}

// The list ordered by subscriber name, read in three short steps instead of sorting every
// matching row: (1) the keys and names of the first `limit` rows in name order, which an
// index on the name gives without a sort; (2) when the limit was reached, the keys of all
// rows sharing the last name (ties the other order columns decide); (3) the full statement
// restricted to those keys, ordered and limited as before. Rows whose name sorts before the
// last one are all among the first `limit`, so the result is the same list.
Result windowedQuery(Context &ctx, const QueryParts &p, int limit, const QString &orphans,
                     const QString &name)
{
    QStringList keys;
    if (!orphans.isEmpty()) {
        Result o = SQL(ctx, orphans);
        if (o.error())
            return o;
        for (int i = 1; i <= o.rowCount(); ++i)
            keys << o.row(i).str(QStringLiteral("k"));
    }
    // STRAIGHT_JOIN keeps the subscriber table first; left to itself the optimizer starts
    // from the small town table and sorts every row.
    const QString body = p.leadBody.isEmpty() ? p.body : p.leadBody;
    const QString grams = gramLead(body, name);
    const QString nameColumn =
        grams.isEmpty() ? QStringLiteral("subs.name") : QStringLiteral("g.name");
    // A NULL name arrives as a blank text like an empty one, but sorts before it and is matched
    // only by IS NULL: the flag tells the two apart at the boundary.
    Result first = SQL(ctx, QStringLiteral("SELECT STRAIGHT_JOIN ") + p.key +
                                QStringLiteral(" AS k, %1 AS n, %1 IS NULL AS nn").arg(nameColumn) +
                                (grams.isEmpty() ? body : grams) + QStringLiteral(" ORDER BY ") +
                                nameColumn + p.limit);
    if (first.error())
        return first;
    keys.reserve(keys.size() + first.rowCount() + 8);
    for (int i = 1; i <= first.rowCount(); ++i)
        keys << first.row(i).str(QStringLiteral("k"));
    if (first.rowCount() >= limit) {
        const Row lastRow = first.row(first.rowCount());
        const bool noName = lastRow.integer(QStringLiteral("nn")) != 0;
        Result ties = SQL(ctx, QStringLiteral("SELECT STRAIGHT_JOIN ") + p.key +
                                   QStringLiteral(" AS k") + body +
                                   (noName ? QStringLiteral(" AND subs.name IS NULL")
                                           : QStringLiteral(" AND subs.name = ") +
                                                 sqlStr(lastRow.str(QStringLiteral("n")))));
        if (ties.error())
            return ties;
        for (int i = 1; i <= ties.rowCount(); ++i)
            keys << ties.row(i).str(QStringLiteral("k"));
    }
    keys.removeDuplicates();
    QStringList lits;
    lits.reserve(keys.size());
    for (const QString &k : keys)
        lits << sqlInt(k.toLongLong());
    if (lits.isEmpty())
        lits << QStringLiteral("NULL");
    return SQL(ctx, byKeys(p.columns) + p.body + QStringLiteral(" AND ") + p.key +
                        QStringLiteral(" IN (") + lits.join(QLatin1Char(',')) +
                        QStringLiteral(") ") + p.order + p.limit);
}

} // namespace

QString deskRowsByIdQuery(const DeskSearch &s, const QList<DeskRow> &rows)
{
    DeskSearch bare;
    bare.filter = s.filter;
    bare.limit = int(std::max<qsizetype>(1, rows.size()));
    const QueryParts p = queryParts(bare);
    QStringList ids;
    for (const DeskRow &r : rows)
        ids << sqlInt(r.id.toLongLong());
    ids.removeDuplicates();
    if (ids.isEmpty())
        ids << QStringLiteral("NULL");
    // A location list shows locations: as many of the listed subscribers' locations as rows.
    const bool locations = s.filter == 12 || s.filter == 13;
    const bool grouped = p.tail.contains(QLatin1String("GROUP BY"));
    return byKeys(p.columns) + p.body + QStringLiteral(" AND ") +
           (locations ? QStringLiteral("provs.sub_id") : QStringLiteral("subs.id")) +
           QStringLiteral(" IN (") + ids.join(QLatin1Char(',')) + QStringLiteral(") ") +
           (grouped ? QStringLiteral(" GROUP BY subs.id ") : QString()) + p.limit;
}

std::optional<QString> deskQuery(const DeskSearch &s)
{
    if (s.limit <= 0 || s.kieg == QLatin1String("-"))
        return std::nullopt;
    return queryParts(s).statement();
}

DeskFill PULTGRID_FILL(Context &ctx, const DeskSearch &s)
{
    DeskFill out;
    if (s.limit <= 0 || s.kieg == QLatin1String("-"))
        return out;
    ResolvedPlaces places;
    auto resolve = [&](const char *table, const QString &text) -> std::optional<QStringList> {
        if (text.isEmpty())
            return std::nullopt;
        Result ids = SQL(ctx, QStringLiteral("SELECT id FROM %1 WHERE name LIKE ")
                                  .arg(QLatin1String(table)) +
                              sqlLike(text, QStringLiteral("%")));
        if (ids.error())
            return std::nullopt; // keep the joined LIKE; its own failure is reported below
        QStringList out;
        for (int i = 1; i <= ids.rowCount(); ++i)
            out << sqlInt(ids.row(i).integer(QStringLiteral("id")));
        return out;
    };
    if (s.filter != 15) {
        places.cityIds = resolve("cities", s.city);
        places.streetIds = resolve("streets", s.street);
    }
    const QueryParts parts = queryParts(s, places);
    Result r = windowed(parts)
                   ? windowedQuery(ctx, parts, s.limit, orphanKeysQuery(s, parts), s.name)
                   : SQL(ctx, parts.statement());
    if (r.error()) {
        out.failed = true;
        failAndLogout(ctx, QStringLiteral("PultGrid_fill SQL SELECT hiba: ") + r.errorText());
        return out;
    }
    out.refilled = true;
    out.rows.reserve(r.rowCount());
    for (int i = 1; i <= r.rowCount(); ++i) {
        Row row = r.row(i);
        DeskRow d;
        d.status = row.str(QStringLiteral("Status"));
        d.id = row.str(QStringLiteral("Pkod"));
        d.name = row.str(QStringLiteral("Nev"));
        d.city = row.str(QStringLiteral("Varos"));
        d.street = row.str(QStringLiteral("Utca"));
        d.hsz = row.str(QStringLiteral("Hsz"));
        Value k = row.value(QStringLiteral("kieg"));
        d.kieg = k.isNumber() ? decimalText(k.number()) : k.toString();
        bool numeric = false;
        double n = d.kieg.toDouble(&numeric);
        if (s.filter == 9 && numeric)
            d.kieg = decimalText(n);
        out.rows << d;
    }
    out.selectSingle = out.rows.size() == 1 && s.id.isEmpty();
    return out;
}

QString historyEntryId(const QString &entry)
{
    int at = entry.indexOf(QStringLiteral(" - "));
    return (at < 0 ? entry : entry.left(at)).trimmed();
}

void PARTHISTORYNEW(Context &ctx, const QString &frontId, const QString &subId)
{
    const QString id = subId.trimmed();
    if (id.isEmpty() || frontId.trimmed() == id)
        return;
    const QString now = DATETIME();
    Result found = SQL(ctx, QStringLiteral("SELECT id FROM subs_searchhistories WHERE name=") +
                                sqlStr(ctx.st.AUSER.name) + QStringLiteral(" AND sub_id=") +
                                sqlInt(id.toLongLong()));
    if (found.rowCount() > 0)
        SQL(ctx, QStringLiteral("UPDATE subs_searchhistories SET searched=") + sqlStr(now) +
                     QStringLiteral(" WHERE id=") +
                     sqlInt(found.row(1).integer(QStringLiteral("id"))));
    else
        SQL(ctx, QStringLiteral("INSERT INTO subs_searchhistories (name, sub_id, created, "
                                "searched) VALUES (") +
                     sqlStr(ctx.st.AUSER.name) + QLatin1Char(',') + sqlInt(id.toLongLong()) +
                     QLatin1Char(',') + sqlStr(now) + QLatin1Char(',') + sqlStr(now) +
                     QLatin1Char(')'));
}

QStringList COMBO_PARTHISTORY_FILLNEW(Context &ctx)
{
    Result r = SQL(ctx, QStringLiteral("SELECT h.sub_id, subs.name, cities.name AS varos, "
                                       "streets.name AS utca, subs.hazszam "
                                       "FROM subs_searchhistories h "
                                       "LEFT JOIN subs ON subs.id=h.sub_id "
                                       "LEFT JOIN cities ON cities.id=subs.city_id "
                                       "LEFT JOIN streets ON streets.id=subs.street_id "
                                       "WHERE h.name=") +
                            sqlStr(ctx.st.AUSER.name) +
                            QStringLiteral(" ORDER BY h.searched DESC LIMIT 15 "));
    QStringList out;
    for (int i = 1; i <= r.rowCount(); ++i) {
        Row row = r.row(i);
        // Right-aligned in five characters; a longer id keeps its last five digits.
        QString id = row.str(QStringLiteral("sub_id")).rightJustified(5, QLatin1Char(' '));
        id = id.right(5);
        out << id + QStringLiteral(" - ") + row.str(QStringLiteral("name")) +
                   QStringLiteral("; ") + row.str(QStringLiteral("varos")) +
                   QStringLiteral(", ") + row.str(QStringLiteral("utca")) + QLatin1Char(' ') +
                   row.str(QStringLiteral("hazszam"));
    }
    return out;
}

std::optional<QString> findInvoiceSubscriber(Context &ctx, const QString &invoiceNumber)
{
    const QString biz = invoiceNumber.trimmed();
    if (biz.isEmpty())
        return QString();
    Result r = SQL(ctx, QStringLiteral("SELECT sub_id, biz FROM invoices WHERE biz=") + sqlStr(biz));
    if (r.rowCount() < 1) {
        ctx.dialogs().message(QStringLiteral("Nincs ilyen bizonylatszám!"));
        return std::nullopt;
    }
    return r.row(1).str(QStringLiteral("sub_id"));
}

bool EVENTS_ALERT(Context &ctx)
{
    Result r = SQL(ctx, QStringLiteral("SELECT id FROM system_events WHERE type NOT IN "
                                       "('default','hidden') AND resolved IS NULL AND resolver "
                                       "IS NULL LIMIT 1"));
    return r.rowCount() > 0;
}

bool hasCampaignRows(Context &ctx, const QString &subId)
{
    if (subId.trimmed().isEmpty())
        return false;
    Result r = SQL(ctx, QStringLiteral("SELECT id FROM campaigns WHERE sub_id=") +
                            sqlInt(subId.trimmed().toLongLong()) + QStringLiteral(" LIMIT 1"));
    return r.rowCount() > 0;
}

void ONCLICK_PULT_SETPROCESSEDFLAG(Context &ctx, const QString &subId)
{
    if (subId.trimmed().isEmpty()) {
        ctx.dialogs().message(QStringLiteral("Kérlek választ ki az ügyfelet!"));
        return;
    }
    if (!ctx.dialogs().ask(QStringLiteral("Biztosan feldolgozottra állítod a kijelölt rekordot ???"),
                           QStringLiteral("KÉRDÉS!!!")))
        return;
    SQL(ctx, QStringLiteral("UPDATE campaigns SET processed=2, processed_datetime=NOW(), "
                            "processed_user=") +
                 sqlStr(ctx.st.AUSER.name) + QStringLiteral(" WHERE sub_id=") +
                 sqlInt(subId.trimmed().toLongLong()) + QStringLiteral(" AND processed=0"));
    ctx.dialogs().message(QStringLiteral("Kampány feldolgozottság beállítva! (processed=2)"));
}

} // namespace ktv::desk
