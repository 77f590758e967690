/*
 * Creates, edits and deletes a subscriber's tariff items, which are rows of the rates table.
 * DIJFEL prepares the editor: it gets the subscriber's locations through startSubscriberEditor,
 * then starts either from newTariffForm or from the row read by loadTariff. DIJMENT checks the
 * form, builds the column literals once, may switch a subscriber in status "U" to "A", and writes
 * everything in one runUnit call. For a new digital package it then calls authorizeAfterSave.
 * DIJTOROL accepts only "C" tree lines, sends deauthorizeNode for each middleware node of the
 * item's location, records a state in digit_states and deletes the rate.
 */
#include "desk/tariff_items.h"

#include "core/event_log.h"
#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/text_conv.h"
#include "core/transaction.h"
#include "desk/desk_sheet.h"
#include "digitaltv/middleware_settings.h"
#include "digitaltv/package_authorization.h"
#include "digitaltv/package_lookups.h"
#include "digitaltv/soap_answer.h"
#include "digitaltv/soap_client.h"

namespace ktv::desk {

namespace {

// A number field's text as stored: trimmed, decimal point, "0" when empty.
QString numberText(const QString &text) {
    // A comma is turned into a point before parsing, so "2,5" is stored as decimalText(2.5). Text
    // that does not parse, including an empty field, becomes "0" and does not stop the save.
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double n = t.toDouble(&ok);
    return ok ? decimalText(n) : QStringLiteral("0");
}

// A blank or whitespace-only comment is written as SQL NULL, not as an empty string. Any other
// comment is trimmed and quoted with sqlStr.
QString commentLiteral(const QString &comment) {
    const QString c = comment.trimmed();
    return c.isEmpty() ? QStringLiteral("NULL") : sqlStr(c);
}

} // namespace

QDate openEndDate() {
    return QDate(2050, 1, 2);
}

TariffForm newTariffForm(const QDate &today) {
    TariffForm f;
    f.db = QStringLiteral("1");
    f.eft = QStringLiteral("0");
    // Start and loyalty end are both set to the given day, so a new item has no loyalty period
    // reaching past today unless the clerk changes it.
    f.kezdete = today;
    f.husegLej = today;
    f.lej = openEndDate();
    return f;
}

TariffForm loadTariff(Context &ctx, const QString &id, bool *found) {
    // The form starts from the new-item defaults, so a missing row or a failed query returns those
    // defaults. Only found tells these cases apart from a real row.
    TariffForm f = newTariffForm(QDate::currentDate());
    Result r = SQL(ctx, QStringLiteral("SELECT rates.provlocation_id, rates.product_id, "
                                       "products.nev, rates.db, rates.eft, rates.kezdete, "
                                       "rates.lej, rates.huseg, rates.huseg_lej, rates.comment "
                                       "FROM rates LEFT JOIN products ON products.id = "
                                       "rates.product_id WHERE rates.id = ") +
                            sqlStr(id.trimmed()));
    // found is written only when the caller passed a pointer.
    if (found) *found = !r.error() && r.rowCount() > 0;
    if (r.error() || r.rowCount() == 0) return f;
    // Rows are numbered from 1, and only the first row is used.
    const Row row = r.row(1);
    f.locationId = row.str(QStringLiteral("provlocation_id"));
    f.productId = row.str(QStringLiteral("product_id"));
    f.productName = row.str(QStringLiteral("nev"));
    // db and eft are read as numbers and turned back into text, because the form keeps them as
    // text fields.
    f.db = decimalText(row.num(QStringLiteral("db")));
    f.eft = decimalText(row.num(QStringLiteral("eft")));
    f.kezdete = row.date(QStringLiteral("kezdete"));
    f.lej = row.date(QStringLiteral("lej"));
    f.husegLej = row.date(QStringLiteral("huseg_lej"));
    f.comment = row.str(QStringLiteral("comment"));
    return f;
}

TariffEditorData DIJFEL(Context &ctx, const QString &mode, bool subscriberSelected) {
    TariffEditorData d;
    // mode is either the literal "UJ" or an existing rate's id, and the same string is later
    // passed to loadTariff as that id.
    d.isNew = mode.trimmed() == QLatin1String("UJ");
    const SubscriberEditorStart start = startSubscriberEditor(ctx, subscriberSelected, d.locations);
    // A logged-out start returns the closed editor data without showing any message here.
    if (start == SubscriberEditorStart::LoggedOut) return d;
    if (start == SubscriberEditorStart::NoSubscriber) {
        ctx.dialogs().message(QStringLiteral("Válaszd ki az ügyfelet!"), QStringLiteral("!"));
        return d;
    }
    if (d.isNew) {
        d.form = newTariffForm(QDate::currentDate());
    } else {
        bool found = false;
        d.form = loadTariff(ctx, mode, &found);
        // d.open stays false, so the editor does not open for an id with no row.
        if (!found) {
            ctx.dialogs().stop(QStringLiteral("A díjtétel nem található: ") + mode.trimmed());
            return d;
        }
    }
    d.open = true;
    return d;
}

TariffSaveResult DIJMENT(Context &ctx, const QString &mode, const TariffForm &form) {
    TariffSaveResult out;
    const QString bang = QStringLiteral("!");
    // The checks run in a fixed order (location, product, quantity, end date) and stop at the
    // first failure. Each failure sets out.focus to the control to focus.
    if (form.locationId.trimmed().isEmpty()) {
        ctx.dialogs().stop(QStringLiteral("Válassz szolgáltatási helyet!"), bang);
        out.focus = TariffField::Location;
        return out;
    }
    if (emptyId(form.productId)) {
        ctx.dialogs().stop(QStringLiteral("Válassz szolgáltatást!"), bang);
        out.focus = TariffField::Product;
        return out;
    }
    // toInt gives 0 for text it cannot read, so "0", a blank field, "2.5", "2,5" and "abc" are all
    // refused here, although numberText would accept the decimal forms.
    if (form.db.trimmed().isEmpty() || form.db.trimmed().toInt() == 0) {
        ctx.dialogs().stop(QStringLiteral("A mennyiség nem lehet 0!"), bang);
        out.focus = TariffField::Quantity;
        return out;
    }
    // The dates are compared only when both are valid, so an invalid date on either side passes.
    // Equal start and end dates also pass.
    if (form.lej.isValid() && form.kezdete.isValid() && form.lej < form.kezdete) {
        ctx.dialogs().stop(QStringLiteral("A lejárat dátuma nem lehet korábbi a kezdés "
                                          "dátumánál!"),
                           bang);
        out.focus = TariffField::End;
        return out;
    }

    // sub_id is always taken from the current subscriber, both on insert and on update.
    const QString subId = ctx.st.AKTPARTID.trimmed();
    const bool isNew = mode.trimmed() == QLatin1String("UJ");
    // The nine literals are in the column order of both the INSERT and the UPDATE below, so all
    // three lists must keep the same order.
    const QString values[] = {sqlStr(form.locationId.trimmed()),
                              sqlStr(form.productId.trimmed()),
                              sqlStr(subId),
                              sqlStr(numberText(form.db)),
                              sqlStr(numberText(form.eft)),
                              sqlDate(form.kezdete),
                              sqlDate(form.husegLej),
                              sqlDate(form.lej),
                              commentLiteral(form.comment)};
    // The status question is asked only for new items and before any write. Answering no still
    // saves the item; only the status stays "U".
    bool activate = false;
    if (isNew) {
        Result st = SQL(ctx, QStringLiteral("SELECT AKTIV FROM subs WHERE id=") + sqlStr(subId));
        // If the status query fails, no question is asked and no activation happens.
        if (!st.error() && st.row(1).str(QStringLiteral("AKTIV")) == QLatin1String("U"))
            activate = ctx.dialogs().ask(
                QStringLiteral("Az előfizető most UJ státuszban van!\n"
                               "Szeretné most átállítani a státuszát Újról -> AKTÍV-ra?"),
                QStringLiteral("Kérdés"));
    }
    // The status change and the item write run inside the same runUnit call, and done reports them
    // together.
    const UnitOutcome done = runUnit(ctx, [&](Transaction &) {
        if (activate)
            SQL(ctx, QStringLiteral("UPDATE subs SET AKTIV = 'A' WHERE id=") + sqlStr(subId));
        if (isNew)
            SQL(ctx, QStringLiteral("INSERT INTO rates (provlocation_id, product_id, sub_id, db, "
                                    "eft, kezdete, huseg_lej, lej, comment) VALUES (") +
                         QStringList(std::begin(values), std::end(values)).join(QLatin1Char(',')) +
                         QLatin1Char(')'));
        else
            SQL(ctx, sqlf(QStringLiteral("UPDATE rates SET provlocation_id=%1, product_id=%2, "
                                         "sub_id=%3, db=%4, eft=%5, kezdete=%6, huseg_lej=%7, "
                                         "lej=%8, comment=%9 WHERE id="),
                          {values[0], values[1], values[2], values[3], values[4], values[5],
                           values[6], values[7], values[8]}) +
                         sqlStr(mode.trimmed()));
        return true;
    });
    // On failure out.saved stays false and no middleware call is made.
    if (!done.ok) {
        ctx.dialogs().stop(QStringLiteral("A díjtétel mentése nem sikerült: ") + done.errorText);
        return out;
    }
    out.saved = true;
    // A new digital package is switched on at once; changing an item sends nothing.
    if (isNew && digitaltv::DIGICSOMAG(ctx, form.productId)) {
        // authorizeAfterSave gets the location and an empty second argument. The text passed to it
        // is shown to the clerk when authorization fails, and its handled and failed counts go
        // into the result.
        const digitaltv::AuthorizationOutcome a = digitaltv::authorizeAfterSave(
            ctx, form.locationId, {},
            QStringLiteral("A díjtétel mentve, de a digitális csomag jogosítása nem sikerült "
                           "(részletek az Eseménynaplóban). A következő jogosításkor újra "
                           "elküldjük."));
        out.authorized = a.handled;
        out.authorizationFailed = a.failed;
    }
    return out;
}

bool DIJTOROL(Context &ctx, const QString &treeLine) {
    // treeKey splits the tree line into a letter and an id. Only "C" lines that carry an id are
    // tariff items.
    const TreeKey key = treeKey(treeLine);
    if (key.letter != QLatin1Char('C') || key.id.isEmpty()) {
        ctx.dialogs().message(QStringLiteral("Válassszon díjcsomagot!"));
        return false;
    }
    if (!ctx.dialogs().ask(QStringLiteral("Biztosan törli a [") + treeLine +
                           QStringLiteral("] díjtételt ?")))
        return false;
    // The LEFT JOIN gives one row per digit_nodes row of the item's location, or a single row with
    // an empty nodehash when the location has none. When the rate id does not exist, no rows come
    // back and the DELETE below removes nothing.
    Result r = SQL(ctx, QStringLiteral("SELECT rates.sub_id, rates.provlocation_id, "
                                       "rates.product_id, products.csoport, products.ext_package, "
                                       "digit_nodes.nodehash FROM rates "
                                       "LEFT JOIN products ON products.id = rates.product_id "
                                       "LEFT JOIN digit_nodes ON digit_nodes.provlocation_id = "
                                       "rates.provlocation_id WHERE rates.id = ") +
                            sqlStr(key.id));
    // If the query fails, nothing is withdrawn, nothing is deleted and no message is shown here.
    if (r.error()) return false;
    // Withdraw a digital package from every node of the location; the item goes in any case.
    const QString resultTag = digitaltv::middlewareSettings(ctx).resultTag;
    QString state;
    QString location, product;
    for (int i = 1; i <= r.rowCount(); ++i) {
        const Row row = r.row(i);
        location = row.str(QStringLiteral("provlocation_id"));
        product = row.str(QStringLiteral("product_id"));
        const QString node = row.str(QStringLiteral("nodehash"));
        // Rows whose product is not in the digital package group, and rows with no node, send
        // nothing to the middleware.
        if (row.integer(QStringLiteral("csoport")) != digitaltv::kDigitalPackageGroup ||
            node.isEmpty())
            continue;
        const QString ac = row.str(QStringLiteral("ext_package"));
        // deauthorizeNode gets the node hash, an empty second argument and the product's
        // ext_package code.
        const QString answer =
            digitaltv::SOAPFUNC(ctx, QStringLiteral("deauthorizeNode"), {node, QString(), ac});
        const digitaltv::AnswerVerdict v = digitaltv::judgeAnswer(answer, resultTag);
        if (!v.ok) {
            // The package may still be on at the middleware: say so where the alerts show.
            ESEMENYNAPLO(ctx, QStringLiteral("DijTorol"),
                         QStringLiteral("HFC-ERROR: #HFC-DeAuthorize-ERROR# SubID: ") +
                             row.str(QStringLiteral("sub_id")) + QStringLiteral(", Helykód: ") +
                             location + QStringLiteral(", NodeHASH: ") + node +
                             QStringLiteral(", ACID: ") + ac + QStringLiteral(", CikKód: ") +
                             product + QStringLiteral(", Hiba: ") + v.reason,
                         row.str(QStringLiteral("sub_id")), QStringLiteral("error"));
            // Once any node refuses, state stays "3". It becomes "0" only while no refusal has
            // been seen. Example: answers ok, refused, ok give "0", then "3", then "3", so "3" is
            // stored.
            state = QStringLiteral("3");
        } else if (state.isEmpty()) {
            state = QStringLiteral("0");
        }
    }
    const UnitOutcome done = runUnit(ctx, [&](Transaction &) {
        // digit_states is touched only when at least one node was contacted. location and product
        // come from the last row, but every row belongs to the same rate, so they hold the same
        // values.
        if (!state.isEmpty())
            SQL(ctx, QStringLiteral("UPDATE digit_states SET state = ") + sqlStr(state) +
                         QStringLiteral(" WHERE provlocation_id = ") + sqlStr(location) +
                         QStringLiteral(" AND product_id = ") + sqlStr(product));
        // The rate is deleted whatever the middleware answered.
        SQL(ctx, QStringLiteral("DELETE FROM rates WHERE id = ") + sqlStr(key.id));
        return true;
    });
    if (!done.ok)
        ctx.dialogs().stop(QStringLiteral("A díjtétel törlése nem sikerült: ") + done.errorText);
    return done.ok;
}

} // namespace ktv::desk
