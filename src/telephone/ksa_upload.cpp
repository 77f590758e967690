/*
 * Sends each active line's data to the number database, one line at a time, through SOAPKSAFUNC
 * and reports how many failed. With confirm set, an admin user must first pass the password
 * prompt, and then the user must say yes to a question; either refusal returns with ran still
 * false, as does a failure to read the lines.
 */
#include "telephone/ksa_upload.h"

#include "telephone/ksa_client.h"
#include "telephone/phone_ksa_data.h"

namespace ktv::telephone {

KsaUploadResult BATCHUPLADTELSTOKSA(Context &ctx, const QString &operation, bool confirm) {
    KsaUploadResult out;
    // LSUDO is cleared first, so only a prompt passed during this call can set it; without a
    // prompt handler it stays false and the upload stops.
    if (confirm && ctx.st.AUSER.admin == 1) {
        ctx.st.LSUDO = false;
        if (ctx.confirmAdminPassword) ctx.confirmAdminPassword();
        if (!ctx.st.LSUDO) return out;
    }
    if (confirm && !ctx.dialogs().ask(QStringLiteral("Indulhat a telefonszámok csoportos "
                                                     "feltöltése a KSA -hoz?"),
                                      QStringLiteral("Kérdés:")))
        return out;
    const std::optional<QList<LineKsaData>> lines = activeLinesKsaData(ctx);
    if (!lines) {
        ctx.dialogs().stop(QStringLiteral("A telefonszámok nem olvashatók be."));
        return out;
    }
    out.ran = true;
    const int total = int(lines->size());
    ctx.dialogs().progress(0, QStringLiteral("KSA: 0 / ") + QString::number(total));
    for (const LineKsaData &l : *lines) {
        const QString answer =
            SOAPKSAFUNC(ctx, operation, l.telszam, l.locationId, l.address, l.name);
        ++out.lines;
        // Any answer other than "00 - OK" counts as a failure, including the empty answer for an
        // unknown operation.
        if (answer != QLatin1String(kKsaOk)) ++out.failures;
        // Percent done by integer division: 3 of 8 gives 37, and zero lines gives 100.
        ctx.dialogs().progress(total ? out.lines * 100 / total : 100,
                               QStringLiteral("KSA: ") + QString::number(out.lines) +
                                   QStringLiteral(" / ") + QString::number(total));
    }
    ctx.dialogs().progress(-1);
    if (out.failures > 0)
        ctx.dialogs().stop(QString::number(out.failures) +
                               QStringLiteral(" hiba volt a feltöltésben. Kérlek nézd át a "
                                              "ksa_log (adatbázis)táblát."),
                           QStringLiteral("HIBA!!!"));
    else
        ctx.dialogs().message(QString::number(out.lines) +
                                  QStringLiteral(" telefonszám feltöltve/törölve a KSA-ba!"),
                              QStringLiteral("Feltölsés ok!"));
    return out;
}

} // namespace ktv::telephone
