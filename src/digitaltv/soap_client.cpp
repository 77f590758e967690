/*
 * SOAPFUNC rejects unknown operation names at once and returns the HFC error text without posting
 * or writing anything. For a known operation it builds the operation element and the security
 * values, wraps them with soapEnvelope and posts the result with the middleware settings. The
 * request and the returned text go into files that share one base name in the "Xml" folder. A
 * completed exchange writes the request to ".kim" and returns the body, or the server-access text
 * when the status is not 200. Any other outcome writes ".error" and returns the HFC error text,
 * and ".xml" always receives what is returned.
 */
#include "digitaltv/soap_client.h"

#include "core/http_post.h"
#include "digitaltv/soap_answer.h"
#include "digitaltv/soap_envelope.h"

#include <QDir>
#include <QFile>

namespace ktv::digitaltv {

namespace {

// A missing or unwritable folder only loses the file.
void writeFile(const QString &path, const QString &text) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(text.toUtf8());
}

// The base name (without extension) of this request's files; requests sent within the same
// millisecond get a running suffix instead of overwriting each other's files.
QString requestFileBase(const Context &ctx) {
    const QString dir = ctx.path(QStringLiteral("Xml"));
    const QString stamp = requestFileStamp(QDateTime::currentDateTime());
    QString base = dir + QLatin1Char('/') + stamp;
    // Tries the bare stamp first, then "_1", "_2" and so on. A base is taken only when none of its
    // three extensions exists: if "stamp.xml" exists, the base becomes "stamp_1".
    for (int n = 1; QFile::exists(base + QStringLiteral(".kim")) ||
                    QFile::exists(base + QStringLiteral(".xml")) ||
                    QFile::exists(base + QStringLiteral(".error"));
         ++n)
        base = dir + QLatin1Char('/') + stamp + QLatin1Char('_') + QString::number(n);
    return base;
}

} // namespace

QString requestFileStamp(const QDateTime &local) {
    return local.toString(QStringLiteral("yyyyMMddHHmmsszzz"));
}

QString hfcErrorText(const QString &operation, const QStringList &args) {
    // Only the first five arguments are printed; extra ones are ignored and missing ones read
    // "Nil".
    auto arg = [&args](int i) { return i < args.size() ? args.at(i) : QStringLiteral("Nil"); };
    return QLatin1String(kHfcError) + QStringLiteral(" cPar: ") + operation +
           QStringLiteral(", cParNodeId: ") + arg(0) + QStringLiteral(", cParDeviceId: ") + arg(1) +
           QStringLiteral(", cAcId: ") + arg(2) + QStringLiteral(", cDatumtol: ") + arg(3) +
           QStringLiteral(", cDatumig: ") + arg(4);
}

QString serverAccessErrorText(int status, const QString &body) {
    // arg(status, 10) pads on the left with spaces to width 10, so 500 becomes seven spaces
    // followed by "500".
    return QString::fromUtf8(kServerAccessError) + QStringLiteral("%1").arg(status, 10) +
           QLatin1Char('\n') + body + QLatin1Char('\n') + SOAP_HIBA(QString::number(status));
}

QString SOAPFUNC(Context &ctx, const QString &operation, const QStringList &args) {
    const MiddlewareSettings s = middlewareSettings(ctx);
    const QString base = requestFileBase(ctx);
    if (!isMiddlewareOperation(operation)) return hfcErrorText(operation, args);

    const QString request = soapEnvelope(s, operationElement(operation, args, QDate::currentDate()),
                                         newSecurityValues());
    HttpResponse answer;
    // With no host nothing is posted; this text is what the ".error" file shows, because the body
    // is empty.
    if (s.host.isEmpty()) {
        answer.error = QStringLiteral("no middleware host in ktv.ini [Middleware] Host");
    } else {
        HttpRequest post;
        post.url = s.endpointUrl();
        post.body = request.toUtf8();
        post.headers = {QByteArrayLiteral("Content-Type: application/soap+xml; charset=UTF-8;"),
                        QByteArrayLiteral("SOAPAction: ") + s.wsdlUrl().toUtf8()};
        post.connectTimeoutMs = s.connectTimeoutMs;
        post.timeoutMs = s.timeoutMs;
        post.proxy = s.proxy;
        answer = httpPost(post);
    }

    QString result;
    // Completed means the exchange finished with some status, so a 500 answer is still completed
    // and takes the server-access branch.
    if (answer.completed) {
        writeFile(base + QStringLiteral(".kim"), request);
        const QString body = QString::fromUtf8(answer.body);
        result = answer.status == 200 ? body : serverAccessErrorText(answer.status, body);
    } else {
        // The response body is preferred; the transport's error text is used only when no body
        // arrived.
        writeFile(base + QStringLiteral(".error"),
                  request + QStringLiteral("STATUS: ") + QString::number(answer.status) +
                      QStringLiteral(" RESPONSE: ") +
                      (answer.body.isEmpty() ? answer.error : QString::fromUtf8(answer.body)) +
                      QStringLiteral("\r\n"));
        result = hfcErrorText(operation, args);
    }
    writeFile(base + QStringLiteral(".xml"), result);
    return result;
}

} // namespace ktv::digitaltv
