/*
 * Collects campaign candidates with one WITH statement built from a CollectFilter and turns each
 * result row into a Candidate. It then reads phone texts for all candidate ids in blocks: the
 * subscribers' own lines from the main database, and contact numbers from the ticketing phone book
 * through SQL_TICKET. If the phone book cannot be read, the candidates are still returned with
 * their own lines only, after a warning. Parsing of the promotions list and the display cells of a
 * candidate sit beside this.
 */
#include "campaigns/campaign_collect.h"

#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/text_conv.h"

#include <QHash>
#include <QRegularExpression>

namespace ktv::campaigns {

namespace {

// Subscribers per statement when the phone texts are read.
constexpr int kPhoneBlock = 2000;

// Joins at most count ids starting at index from and stops at the end of the list. With 4500 ids,
// from 4000 and count 2000 it gives the last 500, and a start past the end gives an empty string.
QString idList(const QList<qint64> &ids, qsizetype from, qsizetype count) {
    QString out;
    for (qsizetype i = from; i < from + count && i < ids.size(); ++i) {
        if (!out.isEmpty()) out += QLatin1Char(',');
        out += QString::number(ids.at(i));
    }
    return out;
}

// Each text becomes an SQL string literal through sqlStr, separated by commas, for use in an IN
// list.
QString quotedList(const QStringList &texts) {
    QStringList out;
    for (const QString &t : texts)
        out << sqlStr(t);
    return out.join(QLatin1Char(','));
}

// The promo CTE takes every group-8 rate of an active subscriber whose end date lies in the range.
// It numbers them per subscriber by end date and then id, so n = 1 is the one that ends first.
QString selectionStatement(const CollectFilter &f) {
    QString promo = QStringLiteral("SELECT r.id, r.sub_id, r.provlocation_id AS prov_id, "
                                   "r.product_id, r.kezdete, r.lej, ROW_NUMBER() OVER "
                                   "(PARTITION BY r.sub_id ORDER BY r.lej, r.id) AS n "
                                   "FROM rates r JOIN products p ON p.id = r.product_id AND "
                                   "p.csoport = 8 JOIN subs s ON s.id = r.sub_id AND "
                                   "s.aktiv = 'A'");
    // The town is an inner join, so subscribers whose city has another name, or who have no city,
    // drop out.
    if (!f.town.isEmpty())
        promo +=
            QStringLiteral(" JOIN cities tc ON tc.id = s.city_id AND tc.name = ") + sqlStr(f.town);
    // Both ends of the range are included.
    promo += QStringLiteral(" WHERE r.lej BETWEEN ") + sqlDate(f.from) + QStringLiteral(" AND ") +
             sqlDate(f.to);
    if (f.subscriber > 0) promo += QStringLiteral(" AND s.id = ") + sqlInt(f.subscriber);
    if (!f.type.isEmpty()) promo += QStringLiteral(" AND s.tipus = ") + sqlStr(f.type);
    if (!f.letterType.isEmpty())
        promo += QStringLiteral(" AND s.circular_letter = ") + sqlStr(f.letterType);

    // Only the first-ending promotion of each subscriber is kept as a candidate.
    QString cand = QStringLiteral("SELECT c.* FROM promo c WHERE c.n = 1");
    // Holders of a current promotion at the same place already renewed. A single subscriber
    // asked for by id is shown whatever the list says.
    if (f.subscriber <= 0 && !f.promotions.isEmpty())
        cand += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM rates x JOIN products px ON "
                               "px.id = x.product_id AND px.csoport = 8 WHERE "
                               "x.provlocation_id = c.prov_id AND x.product_id IN (") +
                idList(f.promotions, 0, f.promotions.size()) + QStringLiteral("))");
    // Somebody still waiting in any campaign is never collected again, and nobody twice into
    // the same campaign.
    cand += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM campaigns k WHERE k.sub_id = "
                           "c.sub_id AND k.processed = 0) AND NOT EXISTS (SELECT 1 FROM "
                           "campaigns k WHERE k.sub_id = c.sub_id AND k.campaign_id = ") +
            sqlStr(f.campaign) + QLatin1Char(')');

    // The service join is an inner join, so a candidate with no rate of a described service code
    // is left out. The other rates are gathered into one comma-separated "packages" text ordered
    // by product group. Rows are ordered by house number first numerically and then as text, so
    // "9" comes before "10".
    return QStringLiteral("WITH promo AS (") + promo + QStringLiteral("), cand AS (") + cand +
           QStringLiteral(
               ") SELECT c.sub_id, s.name, s.name2, ci.irsz, ci.name AS city, st.name AS street, "
               "s.hsz, s.hazszam, s.email, c.product_id, pp.nev AS akcio, pp.nice_name AS "
               "akcio_nice, c.kezdete, c.lej, s.tipus, s.circular_letter, GROUP_CONCAT(DISTINCT "
               "sp.nice_name ORDER BY sp.csoport SEPARATOR ',') AS packages FROM cand c JOIN "
               "subs s ON s.id = c.sub_id LEFT JOIN cities ci ON ci.id = s.city_id LEFT JOIN "
               "streets st ON st.id = s.street_id LEFT JOIN products pp ON pp.id = c.product_id "
               "JOIN rates sr ON sr.sub_id = c.sub_id JOIN products sp ON sp.id = sr.product_id "
               "AND sp.itj IN (") +
           quotedList(describedServiceCodes()) +
           QStringLiteral(") GROUP BY c.sub_id ORDER BY s.circular_letter, ci.name, st.name, "
                          "CAST(s.hazszam AS UNSIGNED), s.hazszam, s.hsz, c.sub_id");
}

} // namespace

QStringList describedServiceCodes() {
    return {QStringLiteral("64.20.30"), QStringLiteral("64.20.31"), QStringLiteral("64.20.18"),
            QStringLiteral("64.20.16")};
}

// Each piece must be one to nine digits after trimming. "390, 406," gives Ok with 390 and 406, " ,
// " gives Empty, and "390;406" gives Invalid. On Invalid, *ids is left as it was. Duplicates are
// kept.
ListCheck parsePromotionList(const QString &text, QList<qint64> *ids) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    QList<qint64> out;
    for (const QString &piece : text.split(QLatin1Char(','))) {
        const QString p = piece.trimmed();
        if (p.isEmpty()) continue;
        if (!digits.match(p).hasMatch()) return ListCheck::Invalid;
        out << p.toLongLong();
    }
    if (ids) *ids = out;
    return out.isEmpty() ? ListCheck::Empty : ListCheck::Ok;
}

QString promotionListRefusal() {
    return QStringLiteral("Az akciós terméklista csak vesszővel elválasztott termékazonosítókat "
                          "tartalmazhat! Pl.: 390,406");
}

QHash<qint64, QString> phoneTexts(Context &ctx, const QList<qint64> &subIds, bool *contactsMissing,
                                  const std::function<void(int)> &progress) {
    QHash<qint64, QString> own, contacts;
    bool ticketOk = true;
    // Rounds up: 4500 ids make 3 blocks of 2000. An empty list makes no blocks, so no statement
    // runs and progress is never called.
    const qsizetype blocks = (subIds.size() + kPhoneBlock - 1) / kPhoneBlock;
    for (qsizetype b = 0; b < blocks; ++b) {
        const QString ids = idList(subIds, b * kPhoneBlock, kPhoneBlock);
        // Sorting by installation descending makes each subscriber's newest own line come first in
        // its text.
        Result lines =
            SQL(ctx, QStringLiteral("SELECT sub_id, telszam FROM phones WHERE sub_id "
                                    "IN (") +
                         ids + QStringLiteral(") ORDER BY sub_id, beszerelve DESC, id DESC"));
        for (int i = 1; i <= lines.rowCount(); ++i) {
            const Row r = lines.row(i);
            own[r.integer(QStringLiteral("sub_id"))] +=
                QStringLiteral("[+36") + r.str(QStringLiteral("telszam")) + QStringLiteral("]; ");
        }
        if (ticketOk) {
            // After one failure the other blocks are not tried: the same server would only
            // repeat its refusal (and its message) for every block.
            Result book = SQL_TICKET(ctx, QStringLiteral("SELECT customer_id, phone FROM "
                                                         "phonebooks WHERE customer_id IN (") +
                                              ids +
                                              QStringLiteral(") ORDER BY customer_id, lastcall "
                                                             "DESC, `date` DESC, id"));
            // Once a block fails, ticketOk stays false, which skips the phone book for all later
            // blocks.
            ticketOk = !book.error();
            for (int i = 1; i <= book.rowCount(); ++i) {
                const Row r = book.row(i);
                contacts[r.integer(QStringLiteral("customer_id"))] +=
                    r.str(QStringLiteral("phone")) + QStringLiteral("; ");
            }
        }
        // Reports the share of finished blocks: 3 blocks report 33, 66 and 100.
        if (progress) progress(int((b + 1) * 100 / blocks));
    }
    if (contactsMissing) *contactsMissing = !ticketOk;
    QHash<qint64, QString> out;
    // Own lines come before contact numbers in each text. Subscribers with neither get no entry,
    // so value() returns an empty text for them.
    for (qint64 id : subIds) {
        const QString text = own.value(id) + contacts.value(id);
        if (!text.isEmpty()) out.insert(id, text);
    }
    return out;
}

// Returns nullopt only when the selection fails. An unreadable phone book gives a warning but
// still returns the list.
std::optional<QList<Candidate>>
ELOFIZETOK_LEGYUJTESE_KAMPANYHOZ(Context &ctx, const CollectFilter &filter,
                                 const std::function<void(int)> &progress) {
    Result r = SQL(ctx, selectionStatement(filter));
    if (r.error()) return std::nullopt;
    QList<Candidate> out;
    out.reserve(r.rowCount());
    QList<qint64> ids;
    ids.reserve(r.rowCount());
    for (int i = 1; i <= r.rowCount(); ++i) {
        const Row row = r.row(i);
        Candidate c;
        c.subId = row.integer(QStringLiteral("sub_id"));
        // The trim removes the blank that would remain when name2 is empty.
        c.name =
            (row.str(QStringLiteral("name")) + QLatin1Char(' ') + row.str(QStringLiteral("name2")))
                .trimmed();
        c.irsz = row.str(QStringLiteral("irsz"));
        c.city = row.str(QStringLiteral("city"));
        c.street = row.str(QStringLiteral("street"));
        c.hsz = row.str(QStringLiteral("hsz"));
        c.hszNum = row.str(QStringLiteral("hazszam"));
        c.email = row.str(QStringLiteral("email"));
        c.promotionId = row.integer(QStringLiteral("product_id"));
        c.promotion = row.str(QStringLiteral("akcio"));
        c.start = row.date(QStringLiteral("kezdete"));
        c.end = row.date(QStringLiteral("lej"));
        // Written as the promotion's nice name followed by the other packages in brackets.
        c.packages = row.str(QStringLiteral("akcio_nice")) + QStringLiteral(" (") +
                     row.str(QStringLiteral("packages")) + QLatin1Char(')');
        c.type = row.str(QStringLiteral("tipus"));
        c.letterType = row.str(QStringLiteral("circular_letter"));
        ids << c.subId;
        out << c;
    }
    bool missing = false;
    const QHash<qint64, QString> phones = phoneTexts(ctx, ids, &missing, progress);
    if (missing)
        ctx.dialogs().message(QStringLiteral("A ticket rendszer telefonkönyve nem olvasható: a "
                                             "Telefon oszlopban csak a saját vonalak szerepelnek."),
                              QStringLiteral("Figyelem!"));
    for (Candidate &c : out)
        c.phones = phones.value(c.subId);
    return out;
}

// Returns sixteen cells in grid order, with both dates through dottedDate.
QStringList candidateCells(const Candidate &c, int rowNumber) {
    return {QString::number(rowNumber),
            QString::number(c.subId),
            c.name,
            c.irsz,
            c.city,
            c.street,
            c.hsz,
            c.hszNum,
            c.phones,
            c.email,
            c.promotion,
            dottedDate(c.start),
            dottedDate(c.end),
            c.packages,
            c.type,
            c.letterType};
}

} // namespace ktv::campaigns
