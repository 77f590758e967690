#pragma once
// The administrators' user editor: grid rows, saving, deleting and re-enabling users.
#include "core/context.h"

#include <QDate>
#include <QList>
#include <QString>

namespace ktv {

// One row of the user grid.
struct UserRow {
    QString id;
    QString name;
    QString hash;
    QString fullName;
    QString phone;
    QString email;
    QString machine;
    QString rights;
    QString modified; // as the database gives it
    int enabled = 0;
    int admin = 0;
    QDate pwUpdate;
    bool expired = false; // ">200 napja"

    // Grid texts.
    QString nameCell() const;    // name + " (tiltott)" when not enabled
    QString expiredCell() const; // "X" or "-"
    QString adminCell() const;   // "admin" or "-"
};

// The grid's statement; a search text filters the user names.
QString usersGridStatement(const QString &search);
// Rows of the grid. ok=false when the statement failed.
QList<UserRow> USERS_FILL(Context &ctx, const QString &search, bool *ok = nullptr);
// The grid marks a password as expired when it was never changed or more than 200 days ago.
bool passwordExpiredMark(const QDate &pwUpdate, const QDate &today);

// Steps 1-3 of opening the editor: administrators confirm their password, the event is
// written, and the window may open only for a confirmed administrator or the user "admin".
bool usersWindowAllowed(Context &ctx);

// Deleting from the grid: "admin" is refused ("Admin nem törölhető!"); otherwise asks and
// deletes by id, then writes the event. true when the row was deleted.
bool DELETE_USER(Context &ctx, const QString &id, const QString &name);

// The form's values.
struct UserForm {
    bool isNew = true;
    QString id;
    QString name;
    QString password; // initial password of a new user
    QString fullName;
    QString phone;
    QString email;
    QString machine;
    QString rights;
    bool enabled = true;
    bool admin = false;
};

// SET_RECORD: checks the required fields, writes the row (a new user's hash from the initial
// password, pw_update left empty so the first login forces a change) and the rights event.
// Returns the saved user's id, or "" when nothing was saved (the message was shown).
QString SET_RECORD(Context &ctx, const UserForm &form);

// ENABLELOGIN: after the question, puts the password date 195 days back so the user is on
// the login list for five more days and must change the password at the next login.
bool ENABLELOGIN(Context &ctx, const QString &id, const QString &name);

} // namespace ktv
