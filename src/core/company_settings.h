#pragma once
// The settings table rendszer as the company-data window edits it.
#include "core/context.h"
#include "core/db_result.h"

namespace ktv {

struct SettingRow {
    qint64 id = 0;
    int group = 0;
    QString name, value, description;
};

// Rows of one settings group (no ordering). For group "1" an empty table first gets the
// eight company rows inserted.
QList<SettingRow> loadSettingsGroup(Context &ctx, const QString &group);
QStringList defaultCompanyRowNames();
// Validates and saves one row; returns the message of the first failed check or of the failed
// statement (empty on success). id 0 inserts.
QString saveSettingRow(Context &ctx, const QString &group, qint64 id, const QString &name,
                       const QString &value, const QString &description);
void deleteSettingRow(Context &ctx, qint64 id);

// True for the names of the document counters kept in rendszer (compared as the database
// compares them, case-insensitively).
bool isCounterName(const QString &name);

// Company-data window guard: the window opens only when LSUDO is true or the user is "admin".
bool companySettingsAllowed(const Context &ctx);

} // namespace ktv
