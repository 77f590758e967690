/*
 * Builds the data behind the customer desk's subscriber sheet: the data sheet, the phone book and
 * its edits, the service tree, the account lists, the event and ticket lists, the web links, the
 * scanned documents and the status change. Each function takes a subscriber id, queries the main
 * database through SQL or the ticket database through SQL_TICKET, and turns the rows into plain
 * texts, string lists or tree nodes for the window to show. Ids enter statements through idLit,
 * which always yields a number. ADATLAP_FILL and TREETOLT stop through failed on a query error.
 * The web links share one host from the ini file, and the VAT rate also comes from the ini file.
 */
#include "desk/desk_sheet.h"

#include "core/session.h"
#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/text_conv.h"

#include <QDir>
#include <QMap>
#include <QSettings>
#include <cmath>

namespace ktv::desk {

namespace {

// Trims the id and reads it as a whole number, so the literal is always numeric: "12 " gives 12,
// and text that is not a number gives 0, which then matches no subscriber.
QString idLit(const QString &subId) { return sqlInt(subId.trimmed().toLongLong()); }

// A failed desk query: message, logout, and the caller gives up.
bool failed(Context &ctx, const Result &r, const QString &prefix)
{
    // Returns false with no side effect when the query succeeded, so a call can sit in an if and
    // only the error path stops the caller.
    if (!r.error())
        return false;
    // The prefix names the query that failed, so the text shown before the logout tells where it
    // happened.
    failAndLogout(ctx, prefix + r.errorText());
    return true;
}

// Trims the spaces around groupedNumber's text so the amounts line up in the list's own columns.
QString money(double n) { return groupedNumber(n).trimmed(); }

} // namespace

// ---- data sheet -------------------------------------------------------------------------

std::optional<SheetData> ADATLAP_FILL(Context &ctx)
{
    // A default SheetData has found unset, which the caller reads as nothing to show; it is
    // returned for a lost id and for a subscriber that cannot be loaded, while nullopt means a
    // query error and logout.
    SheetData d;
    // The sheet always follows the session's current subscriber, not an id passed in.
    const QString id = ctx.st.AKTPARTID.trimmed();
    if (id.isEmpty()) {
        // Showing some other subscriber here would let a clerk work on the wrong account.
        ctx.dialogs().message(QStringLiteral(
            "Elveszett az aktuális ügyfél azonosítója! Kérlek jelezd, mit csináltál előtte. "
            "Válassz ügyfelet a listából."));
        return d;
    }
    // The rows are never read; this joined lookup only has to run without error, and an error ends
    // the fill through failed with nullopt.
    Result r = SQL(ctx, QStringLiteral("SELECT subs.id FROM subs "
                                       "INNER JOIN cities ON cities.id=subs.city_id "
                                       "INNER JOIN streets ON streets.id=subs.street_id "
                                       "LEFT JOIN banks ON banks.Id=subs.bank_id WHERE subs.id=") +
                            idLit(id));
    if (failed(ctx, r, QStringLiteral("Adatlap_fill() SQL hiba: ")))
        return std::nullopt;
    // loadSubscriber reads the form itself; an empty result leaves found false and the sheet empty
    // without a message.
    std::optional<SubscriberForm> f = loadSubscriber(ctx, id);
    if (!f)
        return d;
    d.sub = *f;
    d.found = true;
    // The city text is split at its first space: "1234 Town Name" gives irsz "1234" and city "Town
    // Name", because section from field 1 keeps everything after the first space.
    d.irsz = f->cityText.section(QLatin1Char(' '), 0, 0);
    d.city = f->cityText.section(QLatin1Char(' '), 1);
    d.street = f->streetText;
    // The shown house number combines the number, building, staircase, floor, door and lot fields
    // through composedHouseNumber.
    d.hsz = composedHouseNumber(f->hazszam, f->epulet, f->lepcsohaz, f->szint, f->ajto, f->hrsz);
    return d;
}

// The name shown for the subscriber's own phone lines in the phone book, so they stand apart from
// saved contacts.
QString ownLineMarker() { return QStringLiteral("* D.Net tel."); }

// Splits a stored own number by fixed positions: "30123456" gives "30/123-456"; the parts are cut
// by position, not validated.
QString formatOwnNumber(const QString &t)
{
    return t.mid(0, 2) + QLatin1Char('/') + t.mid(2, 3) + QLatin1Char('-') + t.mid(5, 3);
}

// Formats a contact's full number for display, choosing the case by prefix and length.
QString formatContactNumber(const QString &p)
{
    // Hungarian numbers drop the "+36" and are grouped: 11 characters such as "+3630123456" give
    // "30/123-456", longer ones such as "+36301234567" give "30/123-45-67".
    if (p.startsWith(QLatin1String("+36"))) {
        if (p.size() == 11)
            return p.mid(3, 2) + QLatin1Char('/') + p.mid(5, 3) + QLatin1Char('-') + p.mid(8, 3);
        return p.mid(3, 2) + QLatin1Char('/') + p.mid(5, 3) + QLatin1Char('-') + p.mid(8, 2) +
               QLatin1Char('-') + p.mid(10, 2);
    }
    // Other international numbers are shown exactly as stored.
    if (p.startsWith(QLatin1Char('+')))
        return p;
    // A number without a leading "+" is shown with an error prefix so the clerk sees it needs
    // correcting.
    return QStringLiteral("HIBÁS: ") + p;
}

QString pointDate(const QDate &d)
{
    // An invalid or null date gives an empty cell instead of a placeholder text.
    return d.isValid() ? d.toString(QStringLiteral("yyyy.MM.dd.")) : QString();
}

// Reads a column that may arrive as a date value or as text; text is taken by its first ten
// characters as an ISO date, so "2020-05-01 10:00:00" gives that day, and anything else gives an
// invalid date.
static QDate dateOf(const Value &v)
{
    if (v.isDate())
        return v.date();
    return QDate::fromString(v.text().trimmed().left(10), Qt::ISODate);
}

QList<PhoneBookRow> phoneBook(Context &ctx, const QString &subId)
{
    // Own lines come first, then the contacts, so the list order is fixed by these two loops, not
    // by one sort.
    QList<PhoneBookRow> out;
    // Own lines are read from the main database, newest installation first; the stored number
    // lacks the country code, which is added to full below.
    Result own = SQL(ctx, QStringLiteral("SELECT id,telszam, beszerelve, netfone_package FROM "
                                         "phones WHERE sub_id=") +
                              idLit(subId) + QStringLiteral(" ORDER BY beszerelve DESC"));
    for (int i = 1; i <= own.rowCount(); ++i) {
        Row r = own.row(i);
        PhoneBookRow p;
        p.id = r.str(QStringLiteral("id"));
        p.display = QStringLiteral("  ") + formatOwnNumber(r.str(QStringLiteral("telszam")));
        // Own lines carry the fixed marker instead of a contact name and are flagged ownLine so
        // the window can tell them from editable contacts.
        p.name = ownLineMarker();
        p.date = pointDate(r.date(QStringLiteral("beszerelve")));
        p.note = r.str(QStringLiteral("netfone_package"));
        p.full = QStringLiteral("+36") + r.str(QStringLiteral("telszam"));
        p.ownLine = true;
        out << p;
    }
    // Contacts live in the ticket database and are keyed by customer_id; the most recently called
    // come first, then the most recently saved.
    Result contacts = SQL_TICKET(ctx, QStringLiteral("SELECT id, phone, Name, `date` FROM "
                                                     "phonebooks WHERE customer_id=") +
                                          idLit(subId) +
                                          QStringLiteral(" ORDER BY lastcall DESC, `date` DESC"));
    for (int i = 1; i <= contacts.rowCount(); ++i) {
        Row r = contacts.row(i);
        PhoneBookRow p;
        p.id = r.str(QStringLiteral("id"));
        p.full = r.str(QStringLiteral("phone"));
        // For contacts the stored phone is already the full number, so it is both dialled as full
        // and formatted for display.
        p.display = QStringLiteral("  ") + formatContactNumber(p.full);
        p.name = r.str(QStringLiteral("Name"));
        // The contact date goes through dateOf because it may arrive as text rather than a date
        // value.
        p.date = pointDate(dateOf(r.value(QStringLiteral("date"))));
        out << p;
    }
    return out;
}

// Cuts a full number by fixed positions, assuming a two-digit country and area code:
// "+36301234567" gives "36", "30" and "1234567"; the last part takes at most 15 characters.
PhoneParts splitPhone(const QString &full)
{
    return {full.mid(1, 2), full.mid(3, 2), full.mid(5, 15)};
}

// Returns an empty text when the number is acceptable, otherwise the message to show; a number
// passes with at least 11 characters, all digits or "+".
QString phoneCheckMessage(const QString &full)
{
    // The length test runs first; a short number fails without checking characters, and the loop
    // stops at the first bad character.
    bool ok = full.size() >= 11;
    for (int i = 0; ok && i < full.size(); ++i) {
        QChar c = full[i];
        ok = isAsciiDigit(c) || c == QLatin1Char('+');
    }
    if (ok)
        return {};
    return QStringLiteral("NINCS MENTVE!\nHibás a megadott telefonszám túl rövid vagy érvénytelen "
                          "karaktereket tartalmaz!\nA telefonszám csak számokat tartalmazhat!");
}

// Saves or adds a contact and returns whether it was stored; nothing is written when the check
// fails.
bool savePhoneBookEntry(Context &ctx, const QString &subId, const QString &id,
                        const QString &country, const QString &area, const QString &number,
                        const QString &name)
{
    // The full number is rebuilt from the three trimmed parts with a leading "+", the same form
    // that splitPhone cuts apart and phoneCheckMessage checks.
    const QString full = QStringLiteral("+") + country.trimmed() + area.trimmed() + number.trimmed();
    const QString msg = phoneCheckMessage(full);
    if (!msg.isEmpty()) {
        ctx.dialogs().stop(msg, QStringLiteral("NINCS MENTVE!!"));
        return false;
    }
    Result r;
    // An empty id means a new contact, inserted with the current time as its date; otherwise the
    // existing row's phone and name are replaced and its date stays.
    if (id.trimmed().isEmpty())
        r = SQL_TICKET(ctx, QStringLiteral("INSERT INTO phonebooks (customer_id, phone, Name, "
                                           "`date`) VALUES (") +
                                idLit(subId) + QLatin1Char(',') + sqlStr(full) + QLatin1Char(',') +
                                sqlStr(name.trimmed()) + QStringLiteral(", NOW())"));
    else
        r = SQL_TICKET(ctx, QStringLiteral("UPDATE phonebooks SET phone=") + sqlStr(full) +
                                QStringLiteral(", Name=") + sqlStr(name.trimmed()) +
                                QStringLiteral(" WHERE id=") + idLit(id));
    // A failed statement only returns false here; no message is shown for it.
    return !r.error();
}

bool deletePhoneBookEntry(Context &ctx, const QString &id)
{
    // Without a selected entry there is nothing to delete, so the clerk is asked to pick one
    // first.
    if (id.trimmed().isEmpty()) {
        ctx.dialogs().message(QStringLiteral("Kérlek válassz telefonszámot!"));
        return false;
    }
    // The row is removed only after the clerk confirms the question; declining returns false like
    // a failure.
    if (!ctx.dialogs().ask(QStringLiteral("Valóban törölni szeretnéd a telefonszámot?"),
                           QStringLiteral("Kérdés:")))
        return false;
    return !SQL_TICKET(ctx, QStringLiteral("DELETE FROM phonebooks WHERE id=") + idLit(id)).error();
}

// ---- service tree -----------------------------------------------------------------------

double phoneVat(const Context &ctx)
{
    // The phone VAT percentage from the ini file; a missing key gives 0, so limits are then shown
    // net.
    return ctx.ini()->value(QStringLiteral("Telefon/Afa"), 0).toDouble();
}

// Adds VAT to a limit and rounds to whole forints: limit 1000 at vat 27 gives 1270, then the
// suffix is added and the text is padded on the left to 9 characters so the columns line up; a
// longer text is not cut.
QString limitWithVat(double limit, double vat, const QString &suffix)
{
    const double gross = std::round(limit * (1.0 + vat / 100.0));
    return (decimalText(gross) + suffix).rightJustified(9, QLatin1Char(' '));
}

namespace {
// One service location gathered from the three queries: its caption parts and the lines of its
// rates, phones and devices.
struct Location {
    QString name, city, street, hsz, pole;
    QList<QString> rates, phones, devices;
};
} // namespace

// Builds the service tree: one node per location holding up to three groups, or only the root
// after a message or a failed query.
TreeNode TREETOLT(Context &ctx, const QString &subId, bool showOld)
{
    const double vat = phoneVat(ctx);
    // The root is returned even when the id is missing or a query fails, so the window always has
    // a tree to show.
    TreeNode root{QStringLiteral("Szolgáltatási helyek"), {}};
    if (subId.trimmed().isEmpty()) {
        ctx.dialogs().message(QStringLiteral("Válaszd ki az ügyfelet!"));
        return root;
    }
    const QString id = idLit(subId);
    // Rates are joined to locations with LEFT JOIN, so a location without any rate still appears
    // as a row with a null rate id.
    Result a = SQL(
        ctx, QStringLiteral(
                 "SELECT provlocations.id AS hely, cities.name AS varos, streets.name AS utca, "
                 "provlocations.hsz, rates.id AS rate_id, products.nev, rates.db, "
                 "IF(IFNULL(rates.eft,0)<>0, rates.eft, IF(products.csoport=8, "
                 "F_akcio_kalk2(provlocations.id, products.id), products.ft)) AS ar, "
                 "rates.kezdete, rates.huseg, rates.state, rates.lej, provlocations.oszlop, "
                 "provlocations.provname FROM provlocations "
                 "LEFT JOIN cities ON cities.id=provlocations.city_id "
                 "LEFT JOIN streets ON streets.id=provlocations.street_id "
                 "LEFT JOIN rates ON rates.provlocation_id=provlocations.id "
                 "LEFT JOIN products ON products.id=rates.product_id "
                 "WHERE provlocations.sub_id=") +
                 id + (showOld ? QString() : QStringLiteral(" AND rates.lej>=CURDATE()")) +
                 QStringLiteral(" ORDER BY products.itj DESC"));
    // Any of the three failed queries ends the build with the bare root, after failed's message
    // and logout.
    if (failed(ctx, a, QStringLiteral("TreeTolt Szolg hely SQL hiba: ")))
        return root;
    Result b = SQL(ctx, QStringLiteral(
                            "SELECT phones.id, phones.provlocation_id AS hely, cities.name AS "
                            "varos, streets.name AS utca, provlocations.hsz, phones.telszam, "
                            "phones.beszerelve, phones.telkonyv, phones.ftlimit, "
                            "phones.ftlimit_fix, phones.status FROM phones "
                            "INNER JOIN provlocations ON provlocations.id=phones.provlocation_id "
                            "INNER JOIN cities ON cities.id=provlocations.city_id "
                            "INNER JOIN streets ON streets.id=provlocations.street_id "
                            "WHERE phones.sub_id=") +
                            id);
    if (failed(ctx, b, QStringLiteral("SQL SELECT hiba: ")))
        return root;
    Result c = SQL(ctx, QStringLiteral(
                            "SELECT digits.id, digit_types.name AS tipusnev, digit_types.type AS "
                            "tipus, digits.provlocation_id AS hely, cities.name AS varos, "
                            "streets.name AS utca, provlocations.hsz, digits.serial, "
                            "digits.ch_date FROM digits "
                            "INNER JOIN provlocations ON provlocations.id=digits.provlocation_id "
                            "INNER JOIN cities ON cities.id=provlocations.city_id "
                            "INNER JOIN streets ON streets.id=provlocations.street_id "
                            "INNER JOIN digit_types ON digit_types.id=digits.digit_type_id "
                            "WHERE digits.sub_id=") +
                            id);
    if (failed(ctx, c, QStringLiteral("SQL SELECT hiba: ")))
        return root;

    // Keyed by location id, so the nodes come out in ascending id order whatever order the queries
    // return.
    QMap<qint64, Location> locations; // sorted by id
    // Finds the location of a row or creates it from the row's city, street and house number, so
    // phones and devices also create locations that have no rate row.
    auto locationOf = [&](const Row &r) -> Location & {
        const qint64 lid = r.integer(QStringLiteral("hely"));
        auto it = locations.find(lid);
        if (it == locations.end()) {
            Location l;
            l.city = r.str(QStringLiteral("varos"));
            l.street = r.str(QStringLiteral("utca"));
            l.hsz = r.str(QStringLiteral("hsz"));
            it = locations.insert(lid, l);
        }
        return *it;
    };
    for (int i = 1; i <= a.rowCount(); ++i) {
        Row r = a.row(i);
        // Checked before locationOf, which inserts; the name and pole are taken only from the
        // first rate row of a location, and locations created later by phones or devices keep them
        // empty.
        const bool fresh = !locations.contains(r.integer(QStringLiteral("hely")));
        Location &l = locationOf(r);
        if (fresh) {
            l.name = r.str(QStringLiteral("provname"));
            l.pole = r.str(QStringLiteral("oszlop"));
        }
        // A location row without a rate reads rate id 0; it registers the location but adds no
        // line.
        if (r.integer(QStringLiteral("rate_id")) == 0)
            continue;
        // A rate line: the package name cut or padded to 30 characters, the count right-aligned in
        // 3, the rounded price in 6, then start, loyalty months, expiry and state; the price is
        // the rate's own amount when nonzero, otherwise a calculated or list price chosen in the
        // query.
        l.rates << treeKeyPrefix(QLatin1Char('C'), r.str(QStringLiteral("rate_id"))) +
                       QLatin1Char(' ') +
                       r.str(QStringLiteral("nev")).leftJustified(30, QLatin1Char(' '), true) +
                       QLatin1Char(' ') +
                       decimalText(r.num(QStringLiteral("db"))).rightJustified(3, QLatin1Char(' ')) +
                       QStringLiteral("x ") +
                       decimalText(std::round(r.num(QStringLiteral("ar"))))
                           .rightJustified(6, QLatin1Char(' ')) +
                       QStringLiteral("Ft ") + dottedDate(r.date(QStringLiteral("kezdete"))) +
                       QLatin1Char(' ') + decimalText(r.num(QStringLiteral("huseg"))) +
                       QStringLiteral("hó  ") + dottedDate(r.date(QStringLiteral("lej"))) +
                       QStringLiteral("  ") + r.str(QStringLiteral("state"));
    }
    for (int i = 1; i <= b.rowCount(); ++i) {
        Row r = b.row(i);
        Location &l = locationOf(r);
        // A phone line shows the number, its start, a marker when telkonyv is "I", the one-off and
        // fixed limits with VAT, and active only for status "1", otherwise passive.
        l.phones << treeKeyPrefix(QLatin1Char('P'), r.str(QStringLiteral("id"))) +
                        QLatin1Char(' ') + r.str(QStringLiteral("telszam")) + QString(5, ' ') +
                        QStringLiteral(" Kezdet: ") +
                        dottedDate(r.date(QStringLiteral("beszerelve"))) + QString(3, ' ') +
                        (r.str(QStringLiteral("telkonyv")) == QLatin1String("I")
                             ? QStringLiteral("Telk.")
                             : QString(5, ' ')) +
                        QStringLiteral(" Eseti: ") +
                        limitWithVat(r.num(QStringLiteral("ftlimit")), vat, QStringLiteral(" Ft,")) +
                        QStringLiteral(" Fix: ") +
                        limitWithVat(r.num(QStringLiteral("ftlimit_fix")), vat,
                                     QStringLiteral(" Ft")) +
                        QLatin1Char(' ') +
                        (r.str(QStringLiteral("status")) == QLatin1String("1")
                             ? QStringLiteral("Akt.")
                             : QStringLiteral("Pasz."));
    }
    for (int i = 1; i <= c.rowCount(); ++i) {
        Row r = c.row(i);
        Location &l = locationOf(r);
        // The device type, its type code and serial are cut or padded to 55 characters so the
        // dates start in one column.
        l.devices << treeKeyPrefix(QLatin1Char('B'), r.str(QStringLiteral("id"))) +
                         QLatin1Char(' ') +
                         (r.str(QStringLiteral("tipusnev")) + QStringLiteral(" (") +
                          r.str(QStringLiteral("tipus")) + QStringLiteral(") :") +
                          r.str(QStringLiteral("serial")))
                             .leftJustified(55, QLatin1Char(' '), true) +
                         // A DATETIME column reads as text; its day shows as every other date.
                         dottedDate(QDate::fromString(r.str(QStringLiteral("ch_date")).left(10),
                                                      QStringLiteral("yyyy-MM-dd")));
    }
    // Each location becomes a node whose caption starts with its H key and its address.
    for (auto it = locations.cbegin(); it != locations.cend(); ++it) {
        const Location &l = *it;
        TreeNode node{treeKeyPrefix(QLatin1Char('H'), QString::number(it.key())) +
                          QStringLiteral(" Cím: ") + l.name + QStringLiteral("; ") + l.city +
                          QStringLiteral(", ") + l.street + QLatin1Char(' ') + l.hsz +
                          QLatin1Char(' ') + l.pole,
                      {}};
        // Adds a captioned group only when it has lines, so a location without phones shows no
        // phone heading.
        auto group = [&](const QString &caption, const QList<QString> &lines) {
            if (lines.isEmpty())
                return;
            TreeNode g{caption, {}};
            for (const QString &line : lines)
                g.children.append(TreeNode{line, {}});
            node.children.append(g);
        };
        // The spaces in this caption align its column headings over the fixed-width rate lines
        // built above.
        group(QStringLiteral("Dijcsomag(ok)   Csomag név                      Db    Ára    "
                             "Kezdet    Hűség Lejárat Státus"),
              l.rates);
        group(QStringLiteral("Telefon(ok)"), l.phones);
        group(QStringLiteral("Digitális TV"), l.devices);
        root.children.append(node);
    }
    return root;
}

// ---- account ---------------------------------------------------------------------------

AccountData FOLYOSZLA(Context &ctx, const QString &subId, bool archive)
{
    // Fills the payments, the invoices and the recovery flag; query errors are not checked here,
    // so a failed query leaves its list empty.
    AccountData d;
    const QString id = idLit(subId);
    // Payments are grouped per document number and summed as count times price; the table and the
    // jel letter select which entries count as payments.
    auto paymentsFrom = [&](const char *table, const char *jel) {
        return QStringLiteral("SELECT id, biz, datum, SUM(db*ft) AS osszeg, megj, storno, "
                              "db_time FROM %1 WHERE sub_id=%2 AND jel='%3' GROUP BY biz")
            .arg(QLatin1String(table), id, QLatin1String(jel));
    };
    // Only the archive view reads the archive tables: it adds archived B entries and archived Z
    // entries, while the normal view reads current B entries alone.
    QString pq = archive ? paymentsFrom("invoices_archive", "B") + QStringLiteral(" UNION ALL ") +
                               paymentsFrom("invoices", "B") + QStringLiteral(" UNION ALL ") +
                               paymentsFrom("invoices_archive", "Z")
                         : paymentsFrom("invoices", "B");
    // The ordering is added after the whole UNION, so the rows of all parts are sorted together by
    // id, newest first.
    Result p = SQL(ctx, pq + QStringLiteral(" ORDER BY id DESC"));
    for (int i = 1; i <= p.rowCount(); ++i) {
        Row r = p.row(i);
        d.payments.append({dottedDate(r.date(QStringLiteral("datum"))), r.str(QStringLiteral("biz")),
                           money(r.num(QStringLiteral("osszeg"))), r.str(QStringLiteral("megj")),
                           r.str(QStringLiteral("db_time")), r.str(QStringLiteral("id")),
                           r.str(QStringLiteral("storno")) == QLatin1String("F")});
    }
    // Invoices are the S entries, grouped per document and joined to their header for the printed
    // flag and the delivery way.
    auto invoicesFrom = [&](const char *table) {
        return QStringLiteral("SELECT i.datum, i.biz, SUM(i.db*i.ft) AS osszeg, i.megj, i.storno, "
                              "h.nyomtatva, h.szla_kezbesites FROM %1 i LEFT JOIN invoiceheaders "
                              "h ON h.bizszam=i.biz AND h.jel='S' WHERE i.sub_id=%2 AND i.jel='S' "
                              "GROUP BY i.biz")
            .arg(QLatin1String(table), id);
    };
    // The archive view lists every invoice from both tables by date; the normal view lists only
    // the newest 40 current ones.
    QString iq = archive ? invoicesFrom("invoices_archive") + QStringLiteral(" UNION ALL ") +
                               invoicesFrom("invoices") + QStringLiteral(" ORDER BY datum DESC")
                         : invoicesFrom("invoices") + QStringLiteral(" ORDER BY datum DESC LIMIT 40");
    Result inv = SQL(ctx, iq);
    for (int i = 1; i <= inv.rowCount(); ++i) {
        Row r = inv.row(i);
        d.invoices.append({dottedDate(r.date(QStringLiteral("datum"))), r.str(QStringLiteral("biz")),
                           money(r.num(QStringLiteral("osszeg"))), r.str(QStringLiteral("nyomtatva")),
                           r.str(QStringLiteral("szla_kezbesites")) == QLatin1String("SargaCsekk")
                               ? QStringLiteral("Sárga csekk")
                               : QStringLiteral("Csekk"),
                           r.str(QStringLiteral("storno")) == QLatin1String("F")});
    }
    // The subscriber is in recovery when any recovery row has a status other than the collected
    // one; a null status counts as still open.
    Result rec = SQL(ctx, QStringLiteral("SELECT id FROM recuperations WHERE sub_id=") + id +
                              QStringLiteral(" AND IFNULL(status,'')<>'behajtva' LIMIT 1"));
    d.inRecovery = rec.rowCount() > 0;
    return d;
}

// ---- event lists ------------------------------------------------------------------------

QList<QStringList> SYSTEMEVENTS(Context &ctx, const QString &subId)
{
    QList<QStringList> out;
    // System events are matched by the id as a quoted string, unlike the other lists, and hidden
    // events are left out, newest first.
    Result r = SQL(ctx, QStringLiteral("SELECT `date`, modul, `user`, msg FROM system_events "
                                       "WHERE sub_id=") +
                            sqlStr(subId.trimmed()) +
                            QStringLiteral(" AND type<>'hidden' ORDER BY id DESC"));
    for (int i = 1; i <= r.rowCount(); ++i) {
        Row row = r.row(i);
        // Each row gives four cells in the order date, module, user, message.
        out << QStringList{row.str(QStringLiteral("date")), row.str(QStringLiteral("modul")),
                           row.str(QStringLiteral("user")), row.str(QStringLiteral("msg"))};
    }
    return out;
}

QList<QStringList> USEREVENTS(Context &ctx, const QString &subId)
{
    QList<QStringList> out;
    // Complaint events, newest day first and by id within a day.
    Result r = SQL(ctx, QStringLiteral("SELECT id, datum, ora, panasz, panaszkat, hibaleir, c1, "
                                       "c2, c3, elharleir FROM events WHERE sub_id=") +
                            idLit(subId) + QStringLiteral(" ORDER BY datum DESC, id DESC"));
    for (int i = 1; i <= r.rowCount(); ++i) {
        Row row = r.row(i);
        // Seven cells; the sixth joins the fault description with the three c fields separated by
        // semicolons.
        out << QStringList{row.str(QStringLiteral("id")),
                           dottedDate(row.date(QStringLiteral("datum"))),
                           row.str(QStringLiteral("ora")),
                           row.str(QStringLiteral("panasz")),
                           row.str(QStringLiteral("panaszkat")),
                           row.str(QStringLiteral("hibaleir")) + QLatin1Char(' ') +
                               row.str(QStringLiteral("c1")) + QStringLiteral("; ") +
                               row.str(QStringLiteral("c2")) + QStringLiteral("; ") +
                               row.str(QStringLiteral("c3")),
                           row.str(QStringLiteral("elharleir"))};
    }
    return out;
}

// ---- ticket system ----------------------------------------------------------------------

QList<QStringList> GRIDFILL_TICKETS(Context &ctx, const QString &subId)
{
    QList<QStringList> out;
    // Reads from the ticket database; the service join gives one row per service, so GROUP BY
    // gathers them into one comma-separated cell per ticket, and only the newest 100 tickets are
    // listed.
    Result r = SQL_TICKET(
        ctx, QStringLiteral("SELECT t.id, t.name, o.name AS owner, op.name AS opener, "
                            "st.name AS state, q.name AS queue, "
                            "GROUP_CONCAT(s.name SEPARATOR ', ') AS services, "
                            "t.create_time, t.close_time FROM tickets t "
                            "LEFT JOIN users o ON o.id=t.owner_id "
                            "LEFT JOIN users op ON op.id=t.opener_id "
                            "LEFT JOIN queues q ON q.id=t.queue_id "
                            "LEFT JOIN ticket_states st ON st.id=t.ticket_state_id "
                            "LEFT JOIN tickets_services ts ON ts.ticket_id=t.id "
                            "LEFT JOIN services s ON s.id=ts.service_id "
                            "WHERE t.customer_id=") +
                 idLit(subId) + QStringLiteral(" GROUP BY t.id ORDER BY t.id DESC LIMIT 100 "));
    for (int i = 1; i <= r.rowCount(); ++i) {
        Row row = r.row(i);
        // Nine cells; the times are cut to 16 characters, which for a "yyyy-MM-dd hh:mm:ss" text
        // keeps the minutes.
        out << QStringList{row.str(QStringLiteral("id")),
                           row.str(QStringLiteral("name")),
                           row.str(QStringLiteral("owner")),
                           row.str(QStringLiteral("opener")),
                           row.str(QStringLiteral("state")),
                           row.str(QStringLiteral("queue")),
                           row.str(QStringLiteral("services")),
                           row.str(QStringLiteral("create_time")).left(16),
                           row.str(QStringLiteral("close_time")).left(16)};
    }
    return out;
}

QString webHost(const Context &ctx)
{
    QString h = ctx.ini()->value(QStringLiteral("Web/Host")).toString().trimmed();
    while (h.endsWith(QLatin1Char('/')))
        h.chop(1);
    return h;
}

QString ticketUrl(const Context &ctx, const QString &ticketId)
{
    // The id is read as a number, so spaces are dropped and text that is not a number gives 0.
    return webHost(ctx) + QStringLiteral("/ticketing/admin/tickets/edit/") +
           QString::number(ticketId.trimmed().toLongLong());
}

QString subscriberTicketsUrl(const Context &ctx, const QString &subId)
{
    // The subscriber id is read as a number, as in ticketUrl.
    return webHost(ctx) + QStringLiteral("/ticketing/admin/subs/set_sub/") +
           QString::number(subId.trimmed().toLongLong());
}

QString netAdminUrl(const Context &ctx, qint64 locationId)
{
    // The location id is already numeric, so it is appended directly.
    return webHost(ctx) + QStringLiteral("/netadmin/subs_data.php?by_prov_id=") +
           QString::number(locationId);
}

QStringList COMBOFILL_OPENTONETADMIN(Context &ctx, const QString &subId)
{
    // The first entry is a prompt, not a location, so real locations start at index 1.
    QStringList out{QStringLiteral("- Kérem válasszon! -")};
    Result r = SQL(ctx, QStringLiteral("SELECT provlocations.id, provlocations.provname, "
                                       "cities.name AS varos, streets.name AS utca, "
                                       "provlocations.hsz FROM provlocations "
                                       "LEFT JOIN cities ON cities.id=provlocations.city_id "
                                       "LEFT JOIN streets ON streets.id=provlocations.street_id "
                                       "WHERE provlocations.sub_id=") +
                            idLit(subId));
    for (int i = 1; i <= r.rowCount(); ++i) {
        Row row = r.row(i);
        // The location id is padded with zeros to six digits, e.g. 42 gives "000042", followed by
        // the name and the address.
        out << row.str(QStringLiteral("id")).rightJustified(6, QLatin1Char('0')) +
                   QStringLiteral(" - ") + row.str(QStringLiteral("provname")) + QLatin1Char(' ') +
                   row.str(QStringLiteral("varos")) + QStringLiteral(", ") +
                   row.str(QStringLiteral("utca")) + QLatin1Char(' ') +
                   row.str(QStringLiteral("hsz"));
    }
    return out;
}

// ---- scanned documents ------------------------------------------------------------------

QString scannedFolder(const Context &ctx, const QString &subId)
{
    // The folder name is the numeric id padded to six digits, e.g. "123" gives "Subs/000123"; a
    // non-numeric id gives "Subs/000000".
    return ctx.path(QStringLiteral("Subs/") +
                    QString::number(subId.trimmed().toLongLong()).rightJustified(6, QLatin1Char('0')));
}

QStringList GRIDFILL_SCANNEDPAGES(const Context &ctx, const QString &subId)
{
    QDir dir(scannedFolder(ctx, subId));
    // A subscriber without a folder simply has no scanned pages.
    if (!dir.exists())
        return {};
    // Only files ending in .pdf or .PDF are listed, sorted by name; mixed-case endings are not
    // matched.
    return dir.entryList({QStringLiteral("*.pdf"), QStringLiteral("*.PDF")}, QDir::Files,
                         QDir::Name);
}

// ---- status -----------------------------------------------------------------------------

QStringList statusCodes()
{
    // The status codes, in the same order as statusCaptions, so index i of one names index i of
    // the other.
    return {QStringLiteral("A"), QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("L"),
            QStringLiteral("U")};
}

QStringList statusCaptions()
{
    // The captions shown for the codes above, position for position.
    return {QStringLiteral("Aktív"), QStringLiteral("Szüneteltet"), QStringLiteral("Megszűnt"),
            QStringLiteral("Letiltva"), QStringLiteral("Új (még nem aktív)")};
}

void STATUSCSEREL(Context &ctx, const QString &subId, const QString &code)
{
    // Only one of the five listed codes is written, matched exactly and case-sensitively; any
    // other value leaves the status as it is.
    if (!statusCodes().contains(code))
        return;
    SQL(ctx, QStringLiteral("UPDATE subs SET Aktiv=") + sqlStr(code) + QStringLiteral(" WHERE id=") +
                 idLit(subId));
}

} // namespace ktv::desk
