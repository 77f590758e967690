/*
 * Gathers the selected subscriber's data and writes a filled copy of a chosen contract template.
 * SZERZODESTNYOMTAT runs first: it reads the promotional packages valid today and says whether the
 * dialog is needed, presetting the package description and the contract end. SZERZNYOMTOPEN then
 * checks the template kind, collects the placeholder values through contractValues (desk data
 * sheet, phone book, service locations, current service items), picks an unused file name with
 * contractTarget and hands everything to fillTemplate. Each "today" comes from the database
 * server, and a failed query ends the session through failAndLogout.
 */
#include "contracts/contract_print.h"

#include "core/session.h"
#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/utilities.h"
#include "desk/desk_sheet.h"

#include <QDir>
#include <QFileInfo>

namespace ktv::contracts {

namespace {

// The id is read as a whole number, so a text that is not a number yields 0 rather than reaching
// the statement as text.
QString idLit(const QString &subId) {
    return sqlInt(subId.trimmed().toLongLong());
}

// True once an error has been reported: the prefix goes before the database's message and
// failAndLogout ends the session, so callers only need to return.
bool failed(Context &ctx, const Result &r, const QString &prefix) {
    if (!r.error()) return false;
    failAndLogout(ctx, prefix + r.errorText());
    return true;
}

// Uses the database server's date so every workstation shares one "today"; the local date is used
// only when the query yields no valid date.
QDate serverToday(Context &ctx) {
    const QDate d = SQL(ctx, QStringLiteral("SELECT CURDATE()")).row(1).value(1).date();
    return d.isValid() ? d : QDate::currentDate();
}

// The last day of the date's month, with leap years counted: any day of February in a leap year
// gives day 29.
QDate lastOfMonth(const QDate &d) {
    return QDate(d.year(), d.month(), d.daysInMonth());
}

// The yyyy.MM.dd form with a closing dot appended, as the contract texts print dates.
QString dotted(const QDate &d) {
    return d.toString(QStringLiteral("yyyy.MM.dd")) + u'.';
}

QString noSubscriberText() {
    return QStringLiteral("Válaszd ki az ügyfelet!");
}

} // namespace

// Group-8 rates that run today, both ends inclusive (kezdete <= today <= lej). On an SQL error the
// list is empty and the caller stops on ctx.st.LSQLERROR.
QList<Promotion> validPromotions(Context &ctx, const QString &subId) {
    QList<Promotion> out;
    const QString today = sqlDate(serverToday(ctx));
    const Result r = SQL(ctx, QStringLiteral("SELECT rates.id, products.nice_name, rates.lej "
                                             "FROM rates INNER JOIN products ON "
                                             "products.id=rates.product_id WHERE "
                                             "products.csoport=8 AND rates.sub_id=") +
                                  idLit(subId) + QStringLiteral(" AND rates.kezdete<=") + today +
                                  QStringLiteral(" AND rates.lej>=") + today +
                                  QStringLiteral(" ORDER BY rates.id"));
    if (failed(ctx, r, QStringLiteral("Szerződés nyomtatás SQL hiba: "))) return out;
    // Result rows and values count from 1: value(1) is rates.id and value(3) is rates.lej.
    for (int n = 1; n <= r.rowCount(); ++n)
        out.append({r.row(n).value(1).integer(), r.str(n, QStringLiteral("nice_name")),
                    r.row(n).value(3).date()});
    return out;
}

// Groups 1, 2 and 4 are queried in that order, each for its lowest-id item current today; a group
// with none adds nothing. With only a group-1 item the text is "name (KTV;)", with none "name ()".
QString existingPackages(Context &ctx, const QString &subId, const Promotion &promo) {
    const QString today = sqlDate(serverToday(ctx));
    QString text = promo.name + QStringLiteral(" (");
    for (int group : {1, 2, 4}) {
        const Result r =
            SQL(ctx, QStringLiteral("SELECT products.nice_name FROM rates INNER JOIN products ON "
                                    "products.id=rates.product_id WHERE products.csoport=") +
                         sqlInt(group) + QStringLiteral(" AND rates.sub_id=") + idLit(subId) +
                         QStringLiteral(" AND rates.kezdete<=") + today +
                         QStringLiteral(" AND rates.lej>=") + today +
                         QStringLiteral(" ORDER BY rates.id LIMIT 1"));
        // On an SQL error the text read so far is returned without its closing bracket.
        if (failed(ctx, r, QStringLiteral("Szerződés nyomtatás SQL hiba: "))) return text;
        if (r.rowCount() == 0) continue;
        // The description is trimmed before the TV and internet names are appended, so
        // their separators lose the blank: "Duó akció (KTV;NET; TEL;)".
        if (group != 4) text = text.trimmed();
        text += r.str(1, QStringLiteral("nice_name")) + QStringLiteral("; ");
    }
    return text.trimmed() + u')';
}

// Starts from day 1 of the month a year later, so an end on 29 February cannot form an invalid
// date; an end in month 3 gives the last day of month 3 of the next year.
QDate promotionContractEnd(const QDate &promotionEnd) {
    return lastOfMonth(QDate(promotionEnd.year() + 1, promotionEnd.month(), 1));
}

// addYears turns 29 February into 28 February; the result is the last day of that month two years
// on.
QDate defaultContractEnd(const QDate &today) {
    return lastOfMonth(today.addYears(2));
}

ContractStart SZERZODESTNYOMTAT(Context &ctx) {
    ContractStart s;
    const QString subId = ctx.st.AKTPARTID.trimmed();
    // Nothing selected: the step stays NoSubscriber and no query runs.
    if (subId.isEmpty()) {
        ctx.dialogs().message(noSubscriberText(), QStringLiteral("Hiba"));
        return s;
    }
    const QList<Promotion> promos = validPromotions(ctx, subId);
    // After a database error nothing more is done and the step stays NoSubscriber.
    if (ctx.st.LSQLERROR) return s;
    if (promos.size() > 1)
        ctx.dialogs().message(
            QStringLiteral("Figyelem! Több érvényben lévő AKCIÓ-s csomag is van! Az első alapján "
                           "generálom a dokumentumot. Ha szükséges, akkor kérem javítsa..."),
            QStringLiteral("F-I-G-Y-E-L-E-M !!!"));
    // Without a promotion no dialog is needed: the contract is filled at once with the default
    // end.
    if (promos.isEmpty()) {
        s.step = ContractStart::FillNow;
        s.expiry = defaultContractEnd(serverToday(ctx));
        return s;
    }
    s.step = ContractStart::Dialog;
    // Only the promotion with the lowest rate id is used, as the warning above says.
    s.promotion = promos.first();
    s.packages = existingPackages(ctx, subId, s.promotion);
    s.expiry = promotionContractEnd(s.promotion.end);
    return s;
}

std::optional<Replacements> contractValues(Context &ctx, const QString &subId,
                                           const QString &packages, const QDate &expiry) {
    // ADATLAP_FILL reads the subscriber from ctx.st.AKTPARTID, so it is pointed at subId for the
    // call and restored straight after, before any early return.
    const QString saved = ctx.st.AKTPARTID;
    ctx.st.AKTPARTID = subId;
    const std::optional<desk::SheetData> sheet = desk::ADATLAP_FILL(ctx);
    ctx.st.AKTPARTID = saved;
    if (!sheet || !sheet->found) return std::nullopt;
    const desk::SubscriberForm &f = sheet->sub;
    const QDate today = serverToday(ctx);

    QString phones;
    // Numbers stored with +36 print in their display form, others in their full form; each is
    // followed by "; ".
    for (const desk::PhoneBookRow &p : desk::phoneBook(ctx, subId))
        phones += (p.full.startsWith(QLatin1String("+36")) ? p.display.trimmed() : p.full) +
                  QStringLiteral("; ");
    const ServiceLocations locations = HELYFELGYUJT(ctx, subId);
    if (ctx.st.LSQLERROR) return std::nullopt;
    QString serviceAddresses;
    for (const QString &a : locations.addresses)
        serviceAddresses += a + u'\n';

    // An invalid birth date leaves [SZULI] empty; the comma in [SZULHELY_SZULIDO] appears only
    // when both place and date are present.
    const QString birthDate = f.szulido.isValid() ? dotted(f.szulido) : QString();
    const QString birthBoth =
        f.szulhely +
        (!f.szulhely.isEmpty() && !birthDate.isEmpty() ? QStringLiteral(", ") : QString()) +
        birthDate;
    const QString street = sheet->street + u' ' + sheet->hsz;
    // [FID] pads the id to six digits (42 gives 000042). [HATARIDO] is 31 days after today;
    // [HOVEGE] is the month end eight days ahead, so from day 25 of a 30-day month it is the last
    // day of the following month.
    Replacements v{
        {QStringLiteral("[FID]"),
         QStringLiteral("%1").arg(subId.trimmed().toLongLong(), 6, 10, QLatin1Char('0'))},
        {QStringLiteral("[FNEV]"), f.name},
        {QStringLiteral("[FCIM]"),
         sheet->irsz + u' ' + sheet->city + QStringLiteral(", ") + street},
        {QStringLiteral("[ANEV]"), f.anyanev},
        {QStringLiteral("[SZULH]"), f.szulhely},
        {QStringLiteral("[SZULI]"), birthDate},
        {QStringLiteral("[SZULHELY_SZULIDO]"), birthBoth},
        {QStringLiteral("[SZIG]"), f.szigszam},
        {QStringLiteral("[ADOSZ]"), f.adoszam},
        {QStringLiteral("[CEGSZ]"), f.cegszam},
        {QStringLiteral("[FTEL]"), phones},
        {QStringLiteral("[FBANK]"), f.bankszla},
        {QStringLiteral("[SZCIM]"), serviceAddresses},
        {QStringLiteral("[SZDAT]"), today.toString(QStringLiteral("yyyy.MM.dd"))},
        {QStringLiteral("[FVAROS]"), sheet->city},
        {QStringLiteral("[FUTCA]"), street},
        {QStringLiteral("[FIRSZAM]"), sheet->irsz},
        {QStringLiteral("[HATARIDO]"), dotted(today.addDays(31))},
        {QStringLiteral("[HOVEGE]"), dotted(lastOfMonth(today.addDays(8)))},
    };
    // Placeholders not given stay out of the list, so the template keeps their text as written.
    if (!packages.isEmpty()) v.append({QStringLiteral("[MEGLEVO_CSOMAG]"), packages});
    if (expiry.isValid()) v.append({QStringLiteral("[SZERZ_LEJAR]"), dotted(expiry)});

    // The services: the first current item of each service code fills its name and price.
    const Result r = SQL(
        ctx, QStringLiteral("SELECT products.itj, products.nice_name, products.ft FROM rates "
                            "INNER JOIN products ON products.id=rates.product_id WHERE "
                            "rates.sub_id=") +
                 idLit(subId) + QStringLiteral(" AND rates.lej>=") + sqlDate(today) +
                 QStringLiteral(" AND products.itj IN ('64.20','64.20.30','64.20.18','64.20.16') "
                                "AND products.csoport IN (1,2,4,8) ORDER BY rates.id"));
    if (failed(ctx, r, QStringLiteral("Szerződés nyomtatás SQL hiba: "))) return std::nullopt;
    // Each service code takes only its first row in rate-id order; found skips its later rows.
    // Prices are rounded to whole forints, so 1990.5 gives 1991.
    struct Service {
        QString itj, name, price;
        bool found = false;
    };
    Service services[] = {{QStringLiteral("64.20.30"), QStringLiteral("[KTV_CSOMAG_NEVE]"),
                           QStringLiteral("[KTV_AR]")},
                          {QStringLiteral("64.20.18"), QStringLiteral("[NET_CSOMAG_NEVE]"),
                           QStringLiteral("[NET_AR]")},
                          {QStringLiteral("64.20.16"), QStringLiteral("[TEL_CSOMAG_NEVE]"),
                           QStringLiteral("[TEL_AR]")}};
    bool phoneFound = false;
    // Unlike the promotion queries, this one compares only the rate's end with today, so a rate
    // that starts later still fills its service.
    for (int n = 1; n <= r.rowCount(); ++n) {
        for (Service &s : services) {
            if (s.found || r.str(n, QStringLiteral("itj")).trimmed() != s.itj) continue;
            s.found = true;
            v.append({s.name, r.str(n, QStringLiteral("nice_name"))});
            v.append({s.price, QString::number(qRound64(r.row(n).value(3).number()))});
            // Only the telephone service also fills [TELSZAM], from the first active (status '1')
            // number by id.
            if (s.itj != QLatin1String("64.20.16")) continue;
            const Result ph =
                SQL(ctx, QStringLiteral("SELECT telszam FROM phones WHERE sub_id=") + idLit(subId) +
                             QStringLiteral(" AND status='1' ORDER BY id"));
            if (failed(ctx, ph, QStringLiteral("Szerződés nyomtatás SQL hiba: ")))
                return std::nullopt;
            if (ph.rowCount() > 1)
                ctx.dialogs().message(QStringLiteral(
                    "Több telefonszám van az ügyfélhez rendelve. Szerződésre csak az adatbáziban "
                    "lévő elsőt tettem. Kérlek ellenőrizt, ha kell, akkor kézzel írja át!"));
            if (ph.rowCount() > 0) {
                v.append({QStringLiteral("[TELSZAM]"), ph.str(1, QStringLiteral("telszam"))});
                phoneFound = true;
            }
        }
    }
    // A service without a current item gets runs of X (24 for the name, 5 for the price) so the
    // clerk sees what to write by hand; [TELSZAM] likewise gets 8.
    for (const Service &s : services) {
        if (s.found) continue;
        v.append({s.name, QString(24, u'X')});
        v.append({s.price, QString(5, u'X')});
    }
    if (!phoneFound) v.append({QStringLiteral("[TELSZAM]"), QString(8, u'X')});
    return v;
}

QString contractTarget(const Context &ctx, const QString &templatePath, const QString &subId) {
    const QDir work(ctx.workDir());
    const QFileInfo tpl(templatePath);
    QString folder = work.filePath(QStringLiteral("Szerzodesek"));
    // A template in a sub-folder of "Dokumentumok" keeps that sub-folder.
    const QString docs = QDir(work.filePath(QStringLiteral("Dokumentumok"))).absolutePath();
    const QString tplDir = tpl.absolutePath();
    // A template in Dokumentumok/A/B goes to Szerzodesek/A/B; a template anywhere else goes
    // straight into Szerzodesek.
    if (tplDir.startsWith(docs + u'/')) folder = QDir(folder).filePath(tplDir.mid(docs.size() + 1));
    const QString id6 =
        QStringLiteral("%1").arg(subId.trimmed().toLongLong(), 6, 10, QLatin1Char('0'));
    const QString base = tpl.completeBaseName();
    const QString suffix = tpl.suffix().isEmpty() ? QString() : u'.' + tpl.suffix();
    QString path = QDir(folder).filePath(id6 + base + suffix);
    // Subscriber 42 and template szerz.docx give 000042szerz.docx, then 000042szerz_2.docx, _3 and
    // so on until a name is free; completeBaseName keeps any inner dots of the name.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QDir(folder).filePath(id6 + base + u'_' + QString::number(n) + suffix);
    return path;
}

ContractOutcome SZERZNYOMTOPEN(Context &ctx, const QString &templatePath, const QString &packages,
                               const QDate &expiry) {
    ContractOutcome out;
    const QString subId = ctx.st.AKTPARTID.trimmed();
    if (subId.isEmpty()) {
        ctx.dialogs().message(noSubscriberText(), QStringLiteral("Hiba"));
        return out;
    }
    if (templatePath.isEmpty()) {
        ctx.dialogs().message(QStringLiteral("Nem történt választás"), QStringLiteral("!"));
        return out;
    }
    const TemplateKind kind = templateKind(templatePath);
    // fillTemplate's own error text for these kinds is reused; it returns before touching the
    // target, so the empty target is never used.
    if (kind == TemplateKind::LegacyDoc || kind == TemplateKind::Unknown) {
        ctx.dialogs().message(fillTemplate(templatePath, QString(), {}).error,
                              QStringLiteral("Hiba"));
        return out;
    }
    // The wait notice is cleared with an empty text before the collected values are checked.
    ctx.dialogs().wait(QStringLiteral(">>>>>>> TÜRELEM! Adatok legyűjtése... <<<<<<<"));
    const std::optional<Replacements> values = contractValues(ctx, subId, packages, expiry);
    ctx.dialogs().wait(QString());
    if (!values) return out;
    const QString target = contractTarget(ctx, templatePath, subId);
    // The target folder, including the template's sub-folder, is created on demand.
    if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
        ctx.dialogs().message(QStringLiteral("A szerződések mappája nem hozható létre: %1")
                                  .arg(QFileInfo(target).absolutePath()),
                              QStringLiteral("Hiba"));
        return out;
    }
    // fillTemplate refuses an existing target and removes a half-written copy, so a failure here
    // leaves no file behind.
    const FillResult res = fillTemplate(templatePath, target, *values);
    if (!res.ok) {
        ctx.dialogs().message(res.error, QStringLiteral("Hiba"));
        return out;
    }
    out.ok = true;
    out.outPath = target;
    out.filled = res.filled;
    ctx.dialogs().message(
        QStringLiteral("Automatikusan kitöltött dokumentum! Kérem ne felejtse el ellenőrizni az "
                       "automatikusan beírt adatokat és ha szükséges, akkor módosítani!"),
        QStringLiteral("Figyelem!"));
    return out;
}

QString contractHelpText() {
    return QStringLiteral("\nA Word Dokumentumban használható változók értékei:\n"
                          "[FID]   = Fogyasztó azonosító (Id)\n"
                          "[FNEV]  = Neve\n"
                          "[FCIM]  = Címe\n"
                          "[ANEV]  = Anyja neve\n"
                          "[SZULH] = Születési helye\n"
                          "[SZULI] = Születési ideje\n"
                          "[SZIG]  = Személyi igazolvány száma\n"
                          "[ADOSZ] = Adószám\n"
                          "[CEGSZ] = Cégjegyzék száma\n"
                          "[FTEL]  = Telefonszám\n"
                          "[FBANK] = Bankszámla száma\n"
                          "[SZCIM] = Fogyasztó szolgáltatási címei\n"
                          "[SZDAT] = Napi dátum");
}

void SZERZSUGO(Context &ctx) {
    ctx.dialogs().message(contractHelpText(), QStringLiteral("Súgó"));
}

} // namespace ktv::contracts
