#pragma once
// The invoice lists of "RIPORTOK": "Számlák listája" (WSzuro), "Ki nem nyomtatott számlák
// listája" (Datumbe) and "Kinek nem készült számla" with its window "CsopSzur".
#include "reports/tariff_lists.h"
#include "ui/reports/report_windows.h"

namespace ktv::ui {

// "CsopSzur": subscriber type and town of the active subscribers, the issue-date period.
class GroupFilterWindow final : public ReportWindow {
    Q_OBJECT
public:
    explicit GroupFilterWindow(Context &ctx, QWidget *parent = nullptr);
    reports::SubscriberFilter filter() const;
    // "START" (and "Táblázat"): runs the list and closes the window.
    void start(bool asSheet = false);

    QRadioButton *chooseType, *chooseTown;
    QComboBox *type, *town;
    DateField *from, *to;
};

void RSZLALISTA(Context &ctx, QWidget *parent);
void RSZLANONYOMTATVA(Context &ctx, QWidget *parent);
void RNINCSSZLA(Context &ctx, QWidget *parent);

} // namespace ktv::ui
