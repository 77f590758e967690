/*
 * Loads phone lines and backs the line window. It opens the window, saves the number tab into a
 * pool row inside a transaction, and picks a free number for a location's area code. It also does
 * the VAT arithmetic between the gross limits the user types and the net limits stored on the
 * phones row. lineFromRow is the one mapping of a phones row, shared by loadPhoneLine and
 * TELFELSETUP. The limit helpers keep VAT in hundredths of a percent so that rounding is done on
 * integers.
 */
#include "telephone/phone_line.h"

#include "core/control_chars.h"
#include "ledger/amounts.h"
#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/transaction.h"
#include "subscribers/tree_key.h"
#include "telephone/phone_settings.h"

#include <QRandomGenerator>
#include <cmath>

namespace ktv::telephone {

namespace {

// VAT as an integer in hundredths of a percent: 27.5 becomes 2750, 27 becomes 2700.
qint64 vatHundredths(double vat) {
    return std::llround(vat * 100.0);
}

PhoneLine lineFromRow(const Row &r) {
    PhoneLine l;
    l.id = r.str(QStringLiteral("id"));
    l.subId = r.str(QStringLiteral("sub_id"));
    l.locationId = r.str(QStringLiteral("provlocation_id"));
    l.telszam = r.str(QStringLiteral("telszam"));
    l.jelszo = r.str(QStringLiteral("jelszo"));
    l.beszerelve = r.date(QStringLiteral("beszerelve"));
    l.kiszerelve = r.date(QStringLiteral("kiszerelve"));
    l.elszamolva = r.date(QStringLiteral("elszamolva"));
    l.telkonyv = r.str(QStringLiteral("telkonyv")) == QLatin1String("I");
    l.ftlimit = r.num(QStringLiteral("ftlimit"));
    l.ftlimitFix = r.num(QStringLiteral("ftlimit_fix"));
    const Value sum = r.value(QStringLiteral("limitosszeg"));
    l.limitosszeg = sum.number();
    // Null and zero both count as unset.
    l.limitosszegSet = sum.isNumber() && sum.number() != 0;
    l.status = r.str(QStringLiteral("status"));
    l.limitstatus = r.str(QStringLiteral("limitstatus"));
    l.atiranyit = r.str(QStringLiteral("atiranyit"));
    // Columns vas1..vasN fill indexes 0..N-1; only the text "1" turns a service on.
    for (int n = 1; n <= kServiceCount; ++n)
        l.vas[size_t(n - 1)] =
            r.str(QStringLiteral("vas") + QString::number(n)) == QLatin1String("1");
    return l;
}

} // namespace

std::optional<PhoneLine> loadPhoneLine(Context &ctx, const QString &id) {
    const qint64 n = id.trimmed().toLongLong();
    // A non-numeric, zero or negative id returns nullopt without querying.
    if (n <= 0) return std::nullopt;
    Result r = SQL(ctx, QStringLiteral("SELECT * FROM phones WHERE id = ") + sqlInt(n));
    if (r.error() || r.rowCount() == 0) return std::nullopt;
    return lineFromRow(r.row(1));
}

std::optional<PhoneLine> TELFELSETUP(Context &ctx, const QString &id) {
    std::optional<PhoneLine> l = loadPhoneLine(ctx, id);
    if (!l)
        ctx.dialogs().message(QStringLiteral("Nem találom a telefonszámot az ID alapján! ID=") +
                              id.trimmed());
    return l;
}

// ---- limits -----------------------------------------------------------------------------

qint64 grossLimit(double net, double vat) {
    // Net 5000 at 27%: 500000 cents * 12700 = 6350000000, divided by 1000000 gives 6350.
    const qint64 cents = std::llround(net * 100.0);
    return billing::roundDiv(cents * (10000 + vatHundredths(vat)), 100 * 10000);
}

qint64 netLimitRounded(qint64 gross, double vat) {
    // Gross 6350 at 27%: 63500000 / 12700 = 5000. Scaling by 10000 keeps two VAT decimals exact.
    return billing::roundDiv(gross * 10000, 10000 + vatHundredths(vat));
}

double netLimitExact(qint64 gross, double vat) {
    // Unrounded, e.g. 6351 at 27% gives about 5000.79.
    return double(gross) / (1.0 + vat / 100.0);
}

bool limitsDiverge(qint64 a, qint64 b) {
    const qint64 small = std::min(a, b), large = std::max(a, b);
    // With both limits at or below zero nothing diverges. With 0 and 100 the check below gives 0 <
    // 400, so they diverge.
    if (large <= 0) return false;
    // Tests small/large < 0.8 without dividing. For 4000 and 5000, 20000 < 20000 is false, so
    // exactly 20% apart does not diverge.
    return 5 * small < 4 * large;
}

qint64 defaultGrossLimit(double vat) {
    // At 27% VAT this gives 6350.
    return grossLimit(5000, vat);
}

// ---- opening ----------------------------------------------------------------------------

LineWindowData TELFEL(Context &ctx, const QString &mode, const QString &treeLine,
                      bool subscriberSelected) {
    LineWindowData d;
    // The current subscriber's locations and the VAT are filled in before any check, so they are
    // returned even when the window stays closed.
    d.locations = HELYFELGYUJT(ctx, ctx.st.AKTPARTID);
    d.vat = phoneSettings(ctx).vat;
    QString m = mode.trimmed();
    // With no mode given, the selected tree line must be a "P" key with an id, and that id becomes
    // the mode.
    if (m.isEmpty()) {
        const desk::TreeKey key = desk::treeKey(treeLine);
        if (key.letter != QLatin1Char('P') || key.id.isEmpty()) {
            ctx.dialogs().message(QStringLiteral("Válasszon Telefont!"));
            return d;
        }
        m = key.id;
    }
    // Checked only after a mode was found, so a missing phone selection is reported first.
    if (!subscriberSelected) {
        ctx.dialogs().stop(QStringLiteral("Válaszd ki az ügyfelet!"), QStringLiteral("Hiba"));
        return d;
    }
    // "UJ" opens an empty window; anything else is taken as the id of the line to load.
    d.isNew = m == QLatin1String("UJ");
    if (!d.isNew) d.lineId = m;
    d.open = true;
    return d;
}

// ---- number tab -------------------------------------------------------------------------

TelmentResult TELMENT(Context &ctx, const NumberTabForm &f, const QString &currentLineId) {
    TelmentResult out;
    const QString number = f.telszam.trimmed();
    if (f.locationId.trimmed().isEmpty()) {
        ctx.dialogs().stop(QStringLiteral("Válassz szolgáltatási helyet!"), QStringLiteral("Hiba"));
        out.focus = NumberField::Location;
        return out;
    }
    // Only the length is checked, and the message is about emptiness. "1234567" lands here just
    // like "".
    if (number.size() != 8) {
        ctx.dialogs().message(QStringLiteral("A telefonszám nem lehet üres!"));
        out.focus = NumberField::Number;
        return out;
    }
    if (f.jelszo.trimmed().isEmpty()) {
        ctx.dialogs().message(QStringLiteral("Állítson be jelszót!"));
        out.focus = NumberField::Password;
        return out;
    }
    // The password travels in a TAB-separated exchange record: a TAB or line break in it
    // would shift the record's fields.
    if (hasControlChars(f.jelszo)) {
        ctx.dialogs().message(
            QStringLiteral("A jelszó nem tartalmazhat tabulátort, sortörést vagy más vezérlő "
                           "karaktert!"));
        out.focus = NumberField::Password;
        return out;
    }
    const double vat = phoneSettings(ctx).vat;
    const qint64 current = currentLineId.trimmed().toLongLong();
    QString refusal;
    qint64 lineId = 0;
    // Runs in one transaction. refusal is cleared on entry, so a set refusal comes from the failed
    // run, and an empty one means a database error.
    const UnitOutcome u = runUnit(ctx, [&](Transaction &) {
        refusal.clear();
        Result r = SQL(ctx, QStringLiteral("SELECT id, sub_id FROM phones WHERE telszam = ") +
                                sqlStr(number) + QStringLiteral(" ORDER BY id LIMIT 1 FOR UPDATE"));
        if (r.error()) return false;
        if (r.rowCount() == 0) {
            refusal = QStringLiteral("A telefonszám nincs a számkészletben: ") + number;
            return false;
        }
        lineId = r.row(1).integer(QStringLiteral("id"));
        const qint64 owner = r.row(1).integer(QStringLiteral("sub_id"));
        // Only a free pool number, or the open line's own, may be written: a typed number must
        // never take another subscriber's line over.
        if (owner != 0 && lineId != current) {
            refusal = QStringLiteral("A telefonszám már egy másik vonalhoz tartozik: ") + number;
            return false;
        }
        // Writes into the existing pool row and assigns it to the current subscriber (AKTPARTID).
        // The limits go in as unrounded nets.
        Result w =
            SQLBE(ctx, QStringLiteral("UPD"), QStringLiteral("phones"),
                  {{QStringLiteral("provlocation_id"), Value(f.locationId.trimmed().toLongLong())},
                   {QStringLiteral("sub_id"), Value(ctx.st.AKTPARTID.trimmed().toLongLong())},
                   {QStringLiteral("telszam"), Value(number)},
                   {QStringLiteral("jelszo"), Value(f.jelszo.trimmed())},
                   {QStringLiteral("beszerelve"), Value(f.beszerelve)},
                   {QStringLiteral("ftlimit"), Value(netLimitExact(f.grossHot, vat))},
                   {QStringLiteral("ftlimit_fix"), Value(netLimitExact(f.grossFix, vat))},
                   {QStringLiteral("telkonyv"),
                    Value(f.telkonyv ? QStringLiteral("I") : QStringLiteral("N"))},
                   {QStringLiteral("elszamolva"), Value(f.elszamolva)},
                   {QStringLiteral("kiszerelve"), Value(f.kiszerelve)}},
                  QStringLiteral("id = ") + sqlInt(lineId));
        return !w.error();
    });
    // A refusal refocuses the number field; a database error keeps the focus where it was.
    if (!u.ok) {
        ctx.dialogs().stop(refusal.isEmpty() ? u.errorText : refusal, QStringLiteral("Hiba"));
        out.focus = refusal.isEmpty() ? NumberField::None : NumberField::Number;
        return out;
    }
    out.saved = true;
    out.lineId = QString::number(lineId);
    return out;
}

QString KORZETSZAM(Context &ctx, const QString &locationId) {
    Result r = SQL(ctx, QStringLiteral("SELECT cities.phone_area FROM provlocations "
                                       "INNER JOIN cities ON cities.id = provlocations.city_id "
                                       "WHERE provlocations.id = ") +
                            sqlInt(locationId.trimmed().toLongLong()));
    // Not checked for errors here; AUTOTELSZAM treats an empty area as "no number".
    return r.row(1).str(QStringLiteral("phone_area"));
}

QString AUTOTELSZAM(Context &ctx, const QString &locationId) {
    if (locationId.trimmed().isEmpty()) {
        ctx.dialogs().stop(QStringLiteral("Válassz szolgáltatási helyet!"), QStringLiteral("Hiba"));
        return {};
    }
    const QString area = KORZETSZAM(ctx, locationId);
    // A number is free when it has no subscriber, is not ported (szamhordoz 'N'), and was never
    // removed, or removed more than 180 days before today. Its first two characters must equal the
    // area code. The lowest such number wins.
    Result r = SQL(
        ctx, sqlf(QStringLiteral(
                      "SELECT telszam FROM phones WHERE (sub_id IS NULL OR sub_id = 0) "
                      "AND (kiszerelve IS NULL OR kiszerelve < '1000-01-01' OR kiszerelve < %1) "
                      "AND szamhordoz = 'N' AND LEFT(telszam, 2) = %2 ORDER BY telszam LIMIT 1"),
                  {sqlDate(QDate::currentDate().addDays(-180)), sqlStr(area)}));
    const QString number = r.row(1).str(QStringLiteral("telszam"));
    // A failed statement, an empty area code or no matching number all end in the same message.
    if (r.error() || area.isEmpty() || number.isEmpty()) {
        ctx.dialogs().message(
            QStringLiteral("Nincs már szabad telefonszám a tartományban, vagy betelt a körzet !"));
        return {};
    }
    return number;
}

QString newLinePassword() {
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString out;
    for (int i = 0; i < 8; ++i)
        out += QLatin1Char(kChars[QRandomGenerator::system()->bounded(int(sizeof kChars) - 1)]);
    return out;
}

// Only exactly 0 blocks closing; the one-off limit is checked first, and the returned field is the
// one to focus.
LimitField ONCLOSEWINDOW(Context &ctx, qint64 grossHot, qint64 grossFix) {
    if (grossHot == 0) {
        ctx.dialogs().stop(QStringLiteral("Az Eseti limit nem lehet 0!"), QStringLiteral("Hiba"));
        return LimitField::Hot;
    }
    if (grossFix == 0) {
        ctx.dialogs().stop(QStringLiteral("A Fix limit nem lehet 0!"), QStringLiteral("Hiba"));
        return LimitField::Fix;
    }
    return LimitField::None;
}

} // namespace ktv::telephone
