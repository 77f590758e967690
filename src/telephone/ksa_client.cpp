/*
 * Sends one insert/modify or delete request for a phone number to both configured endpoints over
 * HTTPS and records every attempt. SOAPKSAFUNC normalises the number with ksaNumber and builds the
 * SOAP message once. For server 1 and then server 2 it saves a copy of the request under Xml/KSA,
 * posts it and turns the outcome into a response text or one of the three error texts. It then
 * writes a ksa_logs row for that server. A wait message is shown from the start of the call and
 * cleared before each return.
 */
#include "telephone/ksa_client.h"

#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/http_post.h"
#include "telephone/ksa_settings.h"

#include <QDir>
#include <QFile>

namespace ktv::telephone {

namespace {

// A missing or unwritable folder only loses the file.
void writeRequestFile(Context &ctx, const QString &number, bool insert, const QString &message) {
    // The copy goes to the Xml/KSA folder under the context path, named by the time to the second,
    // the number and _ins or _del.
    const QString dir = ctx.path(QStringLiteral("Xml/KSA"));
    QDir().mkpath(dir);
    QFile f(dir + QLatin1Char('/') + ksaFileStamp(QDateTime::currentDateTime()) + QLatin1Char('_') +
            number + (insert ? QStringLiteral("_ins.xml") : QStringLiteral("_del.xml")));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(message.toUtf8());
}

// Writes one ksa_logs row per server attempt, with status always '0'. A non-numeric location id
// becomes 0, and the request id is read from the sent message.
void logAttempt(Context &ctx, int server, const QString &operation, const QString &number,
                const QString &locationId, const KsaAddress &a, const QString &name,
                const QString &message, const QString &response) {
    SQL(ctx, sqlf(QStringLiteral(
                      "INSERT INTO ksa_logs (provlocation_id, server, action, req_id, telszam, "
                      "status, varos, kozterulet_neve, kozterulet_tipusa, hsz, emelet_ajto, "
                      "postcode, comment, send, response, created) VALUES (%1, %2, %3, %4, %5, "
                      "'0', %6, %7, %8, %9, "),
                  {sqlInt(locationId.trimmed().toLongLong()), sqlStr(QString::number(server)),
                   sqlStr(operation), sqlStr(GETTELSOAPREQID(message)), sqlStr(number),
                   sqlStr(a.town), sqlStr(a.street), sqlStr(a.spaceType), sqlStr(a.houseNumber)}) +
                 sqlf(QStringLiteral("%1, %2, %3, %4, %5, %6)"),
                      {sqlStr(a.floorDoor), sqlStr(a.postcode), sqlStr(name), sqlStr(message),
                       sqlStr(response),
                       sqlStr(QDateTime::currentDateTime().toString(
                           QStringLiteral("yyyy-MM-dd HH:mm:ss")))}));
}

} // namespace

// Eight- or nine-character numbers get the 36 prefix unless they already start with it: "12345678"
// becomes "3612345678". Numbers of other lengths are only trimmed.
QString ksaNumber(const QString &number) {
    const QString n = number.trimmed();
    if ((n.size() == 8 || n.size() == 9) && !n.startsWith(QLatin1String("36")))
        return QStringLiteral("36") + n;
    return n;
}

// The status is right-aligned in ten characters, e.g. "#3:       404".
QString ksaStatusErrorText(int server, int status, const QString &body) {
    return QStringLiteral("Hiba a szerver elérésében. Szerver: ") + QString::number(server) +
           QStringLiteral("  #3:") + QStringLiteral("%1").arg(status, 10) + QLatin1Char('\n') +
           body + QLatin1Char('\n');
}

// Used when the post did not complete. The status here is not padded.
QString ksaSendErrorText(int server, int status, const QString &answer) {
    return QStringLiteral("Hiba a küldésben. Szerver: ") + QString::number(server) +
           QStringLiteral(" #1:") + QString::number(status) + QLatin1Char('\n') + answer +
           QLatin1Char('\n');
}

// The same layout as the status text, but with #4. It is used when the message could not be built
// or an endpoint is missing.
QString ksaOtherErrorText(int server, int status, const QString &body) {
    return QStringLiteral("Hiba a szerver elérésében. Szerver: ") + QString::number(server) +
           QStringLiteral("  #4:") + QStringLiteral("%1").arg(status, 10) + QLatin1Char('\n') +
           body + QLatin1Char('\n');
}

// Local time to the second, e.g. 20240305093000.
QString ksaFileStamp(const QDateTime &local) {
    return local.toString(QStringLiteral("yyyyMMddHHmmss"));
}

QString SOAPKSAFUNC(Context &ctx, const QString &operation, const QString &rawNumber,
                    const QString &locationId, const KsaAddress &address, const QString &name) {
    ctx.dialogs().wait(rawNumber.trimmed() + QStringLiteral(" feltöltése/törlése KSA-ba: ") + name);
    // Any operation other than the two constants stops before anything is sent or logged.
    const bool insert = operation == QLatin1String(kKsaInsertModify);
    if (!insert && operation != QLatin1String(kKsaDelete)) {
        ctx.dialogs().wait({});
        ctx.dialogs().message(
            QStringLiteral("A függvény műveleti paraméter hiányában nem futott le!"));
        return {};
    }
    const QString number = ksaNumber(rawNumber);
    const KsaSettings s = ksaSettings(ctx);
    QString buildError;
    // Built once: both endpoints receive the same request id.
    const QString message =
        insert ? INSERTMODIFYUTF8(ctx, number, address, &buildError) : DELETEKSARECORD(ctx, number);

    QString result;
    // Servers 1 and 2 are both tried, whatever the first outcome. result is overwritten on each
    // pass, so the caller gets server 2's text.
    for (int server = 1; server <= 2; ++server) {
        QString response;
        // An empty message carries buildError into the error text, and the attempt is still
        // logged.
        if (message.isEmpty()) {
            result = ksaOtherErrorText(server, 0, buildError);
        } else {
            writeRequestFile(ctx, number, insert, message);
            const QString url = s.url(server);
            // An endpoint left empty in the settings is reported instead of posted to.
            if (url.isEmpty()) {
                result = ksaOtherErrorText(server, 0,
                                           QStringLiteral("nincs megadva: ktv.ini [KSA] Endpoint") +
                                               QString::number(server));
            } else {
                digitaltv::HttpRequest post;
                post.url = url;
                post.body = message.toUtf8();
                post.headers = {
                    QByteArrayLiteral("Content-Type: application/soap+xml; charset=UTF-8;")};
                post.connectTimeoutMs = s.connectTimeoutMs;
                post.timeoutMs = s.timeoutMs;
                post.proxy = s.proxy;
                post.caFile = s.caFile;
                post.httpsOnly = true;
                const digitaltv::HttpResponse answer = digitaltv::httpPost(post);
                const QString body = QString::fromUtf8(answer.body);
                // An incomplete exchange reports the body if there is one, otherwise the transport
                // error. Only a 200 fills response, with the parsed response message, so it is the
                // only case logged with a non-empty response.
                if (!answer.completed) {
                    result = ksaSendErrorText(server, answer.status,
                                              body.isEmpty() ? answer.error : body);
                } else if (answer.status == 200) {
                    response = GETTELSOAPRESPONSEMESSAGE(body);
                    result = response;
                } else {
                    result = ksaStatusErrorText(server, answer.status, body);
                }
            }
        }
        // Logged for every server, whatever happened above.
        logAttempt(ctx, server, operation, number, locationId, address, name, message, response);
    }
    ctx.dialogs().wait({});
    return result;
}

} // namespace ktv::telephone
