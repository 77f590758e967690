#pragma once
// The login decisions: who is offered, whether the password matches, how old it is, and
// what a completed login does.
#include "core/context.h"

#include <QDate>
#include <QList>
#include <functional>

namespace ktv {

// Users offered at login: enabled, and the password never changed or changed less than 200
// days ago.
QString loginUserListStatement();
// AUSERLIST of the current server. ok=false when the statement failed.
QList<User> LOGINUSERLIST(Context &ctx, bool *ok = nullptr);

// The typed password matches the user's stored hash.
bool passwordMatches(const Context &ctx, const User &user, const QString &typed);

// Days from the last password change to today; an unknown date counts as very old.
int passwordAgeDays(const QDate &pwUpdate, const QDate &today);
inline constexpr int kPasswordMaxAgeDays = 180;
inline constexpr int kLoginListDays = 200;

// What the password age asks of the user at login.
enum class PasswordAge { Fresh, InitialMustChange, OldMustChange };
PasswordAge passwordAgeDecision(const QDate &pwUpdate, const QDate &today);
// The message and title shown before the forced change.
QString passwordAgeMessage(PasswordAge a);
QString passwordAgeTitle(PasswordAge a);

// LOGINSTART steps 2-3: with a matching password sets AUSER to the chosen user and returns
// true; otherwise shows "Hibás azonosítás" and leaves AUSER empty.
bool LOGINCHECK(Context &ctx, const User &chosen, const QString &typed);

// LOGINSTART steps 4-6 after the login window closed: @username, company data, the login
// event, the forced password change (changePassword runs the password-change window and
// returns when it is closed) and users.sha512. false when the login could not be completed
// (the password age could not be read); the user is then logged out.
bool LOGINCOMPLETE(Context &ctx, const QString &typedPassword,
                   const std::function<void()> &changePassword);

} // namespace ktv
