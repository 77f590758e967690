/*
 * Reads, seeds, checks and writes the rows of one settings group in the rendszer table, where
 * every statement goes through SQL on the context. loadSettingsGroup reads a group with readGroup,
 * and for group "1" it first fills an empty group with the default company rows and then reads it
 * again, so the new rows come back with their ids. saveSettingRow runs its checks before it builds
 * any statement and then reports the outcome through ctx.st.LSQLERROR.
 */
#include "core/company_settings.h"

#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/text_conv.h"

#include <QRegularExpression>

namespace ktv {

// Trims the name and compares it case-insensitively with the three counter names, so " bizszam"
// counts too. KSA_req_id is a counter but is not one of the default company rows.
bool isCounterName(const QString &name)
{
    for (const char *c : {"SzamlaSzam", "BizSzam", "KSA_req_id"})
        if (name.trimmed().compare(QLatin1String(c), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The eight rows that seed group "1". SzamlaSzam and BizSzam are the only ones isCounterName
// accepts, so they are the only ones seeded with "0".
QStringList defaultCompanyRowNames()
{
    return {QStringLiteral("CegNev"),   QStringLiteral("CegCim"),      QStringLiteral("CegAdoSzam"),
            QStringLiteral("CegBankSzla"), QStringLiteral("CegEmail"), QStringLiteral("CegTel"),
            QStringLiteral("SzamlaSzam"),  QStringLiteral("BizSzam")};
}

// Accepts one to 18 digits after trimming, with no sign. Eighteen digits stay below the qint64
// limit of 9223372036854775807, so every accepted value fits a 64-bit integer.
static bool isPlainCounterValue(const QString &value)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,18}$"));
    return digits.match(value.trimmed()).hasMatch();
}

static QList<SettingRow> readGroup(Context &ctx, const QString &group)
{
    QList<SettingRow> out;
    // The group text is sent as an integer literal, so a group that is not a number becomes 0.
    Result r = SQL(ctx, QStringLiteral("Select id, Csoport, Azonositonev, Ertek, Leiras from "
                                       "rendszer where Csoport=") +
                            sqlInt(group.toLongLong()));
    // Result rows are numbered from 1.
    for (int i = 1; i <= r.rowCount(); ++i) {
        Row row = r.row(i);
        out.append({row.integer(QStringLiteral("id")), int(row.integer(QStringLiteral("Csoport"))),
                    HU_WIN(row.value(QStringLiteral("Azonositonev"))),
                    HU_WIN(row.value(QStringLiteral("Ertek"))),
                    HU_WIN(row.value(QStringLiteral("Leiras")))});
    }
    return out;
}

QList<SettingRow> loadSettingsGroup(Context &ctx, const QString &group)
{
    QList<SettingRow> rows = readGroup(ctx, group);
    // Seeding happens only when the group text is exactly "1" and the read returned no rows.
    if (rows.isEmpty() && group == QLatin1String("1")) {
        // All the company rows or none: a half set would not be completed the next time.
        QStringList values;
        // The counters start at 0 (the first number is 1); the company texts stay empty.
        for (const QString &n : defaultCompanyRowNames())
            values << QStringLiteral("(1, ") + sqlStr(n) + QStringLiteral(", ") +
                          sqlStr(isCounterName(n) ? QStringLiteral("0") : QString()) +
                          QStringLiteral(", '')");
        // One INSERT carries every tuple, for example (1, 'SzamlaSzam', '0', ''), so the seed rows
        // go in as a single statement.
        SQL(ctx, QStringLiteral("INSERT INTO rendszer (Csoport, Azonositonev, Ertek, Leiras) "
                                "VALUES ") +
                     values.join(QLatin1Char(',')));
        // Read again so the returned rows carry the ids the server assigned.
        rows = readGroup(ctx, group);
    }
    return rows;
}

QString saveSettingRow(Context &ctx, const QString &group, qint64 id, const QString &name,
                       const QString &value, const QString &description)
{
    // The checks run in this order and the first failure is returned. They test trimmed copies,
    // but the name, value and description are stored exactly as given.
    if (name.trimmed().isEmpty())
        return QStringLiteral("Hiányzó azonosító!");
    if (value.trimmed().isEmpty())
        return QStringLiteral("Hiányzó érték!");
    if (isCounterName(name) && !isPlainCounterValue(value))
        return QStringLiteral("A számláló értéke csak egész szám lehet (számjegyek, legfeljebb "
                              "18)!");
    // A new row gets the given group. An update changes only the name, value and description and
    // never moves the row to another group.
    if (id == 0)
        SQL(ctx, QStringLiteral("INSERT INTO rendszer (Csoport, Azonositonev, Ertek, Leiras) "
                                "VALUES (") +
                     sqlInt(group.toLongLong()) + QLatin1Char(',') + sqlStr(name) +
                     QLatin1Char(',') + sqlStr(value) + QLatin1Char(',') + sqlStr(description) +
                     QLatin1Char(')'));
    else
        SQL(ctx, QStringLiteral("UPDATE rendszer SET Azonositonev=") + sqlStr(name) +
                     QStringLiteral(", Ertek=") + sqlStr(value) + QStringLiteral(", Leiras=") +
                     sqlStr(description) + QStringLiteral(" WHERE Id=") + sqlInt(id));
    // This reads the error flag after the statement so that a failed INSERT or UPDATE comes back
    // as a message with the server's text.
    if (ctx.st.LSQLERROR)
        return QStringLiteral("A mentés nem sikerült: ") + ctx.lastErrorText;
    return {};
}

void deleteSettingRow(Context &ctx, qint64 id)
{
    // The delete has no checks; an id that matches no row deletes nothing.
    SQL(ctx, QStringLiteral("DELETE FROM rendszer WHERE id=") + sqlInt(id));
}

bool companySettingsAllowed(const Context &ctx)
{
    // The user name must equal "admin" exactly, case included.
    return ctx.st.LSUDO || ctx.st.AUSER.name == QLatin1String("admin");
}

} // namespace ktv
