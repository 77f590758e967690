#pragma once
// The balance notices (REGYENLEG, "R" with statements) and payment reminders (RFELSZ) from the
// menu and the desk: the template file, the filter window "ESzur" and the preview.
#include "ui/reports/report_windows.h"

#include <memory>

namespace ktv::ui {

// The filter window of the balance list; detailed: with every subscriber's statement.
std::unique_ptr<SubscriberFilterWindow> balanceListWindow(Context &ctx, bool detailed,
                                                          QWidget *parent = nullptr);
// The filter window of the reminders with the template's lines; subId > 0: that subscriber
// only (the filters off but printer, cut-off and archive). START reports "ÖSSZESEN: n Ügyfél"
// and shows the preview.
std::unique_ptr<SubscriberFilterWindow> reminderWindow(Context &ctx, const QStringList &lines,
                                                       qint64 subId, QWidget *parent = nullptr);

// The reminder template chosen in the file dialog "Nyitás" (folder "Dokumentumok"): its lines,
// or nullopt after "Nem történt választás" (or an unreadable file).
std::optional<QStringList> chooseReminderTemplate(Context &ctx, QWidget *parent);

void REGYENLEG(Context &ctx, QWidget *parent, const QString &mode);
void RFELSZ(Context &ctx, QWidget *parent, qint64 subId = 0);

void registerDunningOperations(MainWindow &w);

} // namespace ktv::ui
