#pragma once
// The scanned loyalty-contract forms: the two layouts of the recognised CSV line ("H" with 34
// fields for subscribers with cable TV, "HKN" with 10 for those without), the tick columns of
// `campaigns` they fill, the group columns of form "H" and the check of contradicting ticks.
// No database here.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace ktv::loyalty {

// The 33 tick columns of form "H" (fields 2..34) and the 9 of form "HKN" (fields 2..10).
const QStringList &tickColumnsH();
const QStringList &tickColumnsHkn();
// Every tick column of either form: the only names a campaign description may refer to.
bool isTickColumn(const QString &column);

struct ScannedForm {
    bool hkn = false;
    QString subId;                      // field 1 as it stands (checked by validSubId)
    QList<int> ticks;                   // fields 2.. as numbers, as many as the layout has
    QList<QPair<QString, int>> columns; // tick and group columns with their values
    bool error = false;
    QString errorText;
};

// Field 1 names a subscriber: 1 to 9 digits, not all zero.
bool validSubId(const QString &field);
// The form variant of a file name "201702-004711-HKN-0.csv": the third "-" part is "HKN".
bool isHknFileName(const QString &fileName);

// Reads the split line of a form. Missing fields count as not ticked and a field that is not
// a whole number as 0; both are reported among the check's findings.
ScannedForm readForm(const QStringList &fields, bool hkn);

// The tick check of one form (its findings in errorText, trimmed, error when any fired).
void checkTicks(ScannedForm &form);

} // namespace ktv::loyalty
