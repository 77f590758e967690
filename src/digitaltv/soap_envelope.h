#pragma once
// The requests of the conditional-access middleware: a one-line SOAP 1.2 envelope with a
// WS-Security UsernameToken (password digest) around one operation element.
#include "digitaltv/middleware_settings.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QStringList>

namespace ktv::digitaltv {

inline const char *const kSoap12Ns = "http://www.w3.org/2003/05/soap-envelope";
inline const char *const kWsseNs =
    "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd";
inline const char *const kWsuNs =
    "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd";
inline const char *const kPasswordDigestType =
    "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-username-token-profile-1.0"
    "#PasswordDigest";
// The subscriber-management-system id the program identifies itself with.
inline const char *const kSmsId = "3";

// The nine operations of the middleware, in the order of their table.
const QStringList &middlewareOperations();
bool isMiddlewareOperation(const QString &op);

// JELSZOGEN: `length` random characters from 1-9, A-Z and a-z (never "0").
QString JELSZOGEN(int length);

// Base64(SHA-1(raw nonce + created + secret)): the content of wsse:Password.
QString passwordDigest(const QByteArray &rawNonce, const QString &created, const QString &secret);

// Creation time, expiry (one hour later) and raw nonce of one request.
struct SecurityValues {
    QString created;
    QString expires;
    QByteArray rawNonce; // 20 characters of JELSZOGEN
};
SecurityValues securityValues(const QDateTime &nowUtc, const QByteArray &rawNonce);
SecurityValues newSecurityValues();

// The card number the middleware knows a smart card by: the first 11 characters of the serial.
QString cardNumber(const QString &serial);

// "<smar:op><smsId>3</smsId>...</smar:op>" for the operation and its arguments a..e
// (SOAPFUNC's). `today` gives the first day of the subscription of "authorizeNode".
QString operationElement(const QString &op, const QStringList &args, const QDate &today);

// The whole request on one line, without an XML declaration.
QString soapEnvelope(const MiddlewareSettings &s, const QString &operation,
                     const SecurityValues &sec);

} // namespace ktv::digitaltv
