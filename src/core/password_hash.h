#pragma once
// The salted password hash stored in users.jelszo and users.sha512.
#include "core/context.h"

#include <QString>

namespace ktv {

// Removes leading and trailing blanks: only the blank character, so a tab or another space
// character typed into a password stays part of it.
QString trimBlanks(const QString &text);

// H(H(P) + H(K)) with H = HMAC-SHA-512 under the key K = salt (its bytes as given), P = the
// blank-trimmed password in Windows-1250 bytes; 128 lowercase hexadecimal digits.
QString passwordHash(const QString &salt, const QString &password);
// SHA512SALT: the same with the program's CSALT.
QString SHA512SALT(const Context &ctx, const QString &password);

} // namespace ktv
