/*
 * Derives the stored password hash from the program salt and a blank-trimmed password, applying
 * HMAC-SHA-512 three times.
 */
#include "core/password_hash.h"

#include "core/text_conv.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

namespace ktv {

QString trimBlanks(const QString &text)
{
    qsizetype b = 0, e = text.size();
    // Only the plain space is stripped: "\t pw  " becomes "\t pw".
    while (b < e && text.at(b) == QLatin1Char(' '))
        ++b;
    while (e > b && text.at(e - 1) == QLatin1Char(' '))
        --e;
    return text.mid(b, e - b);
}

static QByteArray hmacHex(const QByteArray &key, const QByteArray &message)
{
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha512).toHex();
}

QString passwordHash(const QString &salt, const QString &password)
{
    // The salt is a 64-character hex text used byte for byte as the key.
    const QByteArray key = salt.toLatin1();
    // inner is two 128-digit hex texts joined into 256 characters, which are hashed again as the
    // final step.
    const QByteArray inner = hmacHex(key, toCp1250(trimBlanks(password))) + hmacHex(key, key);
    return QString::fromLatin1(hmacHex(key, inner));
}

QString SHA512SALT(const Context &ctx, const QString &password)
{
    return passwordHash(ctx.st.CSALT, password);
}

} // namespace ktv
