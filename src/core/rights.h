#pragma once
// The rights model: rights text, areas and levels, the check JOGOSULT and the administrator
// confirmation.
#include "core/context.h"

#include <QList>
#include <QString>

namespace ktv {

struct RightsArea {
    int number;
    QString name;
};
// Areas in order: 1 "Számlázás", 2 "Partner módosítás".
const QList<RightsArea> &rightsAreas();
// Level names: 1 "Jogosult", 2 "Belenézhet", 3 "Tiltott".
QStringList rightsLevelNames();

// The level of an area in a rights text (the character at position 4 x area); 0 when the
// text is too short or the character is not a digit.
int rightsLevel(const QString &rights, int area);
// Rights text from the level of each area in order: area number in three digits + level.
QString rightsText(const QList<int> &levels);

// JOGOSULT against a given computer name (the check itself; JOGOSULT passes this computer's).
int rightsCheck(Context &ctx, int area, const QString &mode, const QString &computer);
// JOGOSULT: 1 allowed, 2 view only, 3 forbidden, 0 nothing recorded. Area 1 is bound to the
// user's computer. With a mode, a refusal (3) shows its message.
int JOGOSULT(Context &ctx, int area, const QString &mode = {});

// The check of the confirmation window's "Mehet": reads the logged-in user's row; an
// administrator's typed password is compared with the stored sha512. Sets and returns LSUDO;
// a wrong password shows "Hibás jelszót adott meg!", a non-administrator gets no message.
bool SUDOCHECK(Context &ctx, const QString &typed);

} // namespace ktv
