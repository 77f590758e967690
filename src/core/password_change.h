#pragma once
// The password change of the logged-in user and its rules.
#include "core/context.h"

#include <QString>

namespace ktv {

// The rules for a new password on their own (checks 4-7): "" when it is acceptable, else the
// message of the first failed rule.
QString newPasswordRuleError(const QString &newPassword);
// All seven checks in order; "" when the change may go ahead.
QString passwordChangeError(const Context &ctx, const QString &oldPassword,
                            const QString &newPassword, const QString &repeated);
// Stores the new hash and today's date for the logged-in user; on success updates AUSER,
// writes the event and shows "A jelszó meg lett változtatva!". false when the statement failed.
bool storeNewPassword(Context &ctx, const QString &newPassword);
// JELSZOCSERE's "OK": checks, then stores. true when the password was changed (the window
// closes); otherwise the message of the failed check was shown.
bool JELSZOCSERE_OK(Context &ctx, const QString &oldPassword, const QString &newPassword,
                    const QString &repeated);

} // namespace ktv
