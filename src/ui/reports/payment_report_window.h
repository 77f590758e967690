#pragma once
// "BefSzurNew": the filter window of the payment report RBEFIZNEW (payment type boxes, date
// range, summary or detail mode), opened from "Befiz.Nyomt. ÚJ!" and "Befizetések (új)".
#include "reports/payment_reports.h"
#include "ui/reports/report_windows.h"

namespace ktv::ui {

class PaymentFilterWindow final : public ReportWindow {
    Q_OBJECT
public:
    explicit PaymentFilterWindow(Context &ctx, QWidget *parent = nullptr);
    reports::PaymentFilter filter() const;
    // "OK" (asSheet false) and "Táblázat": runs the report (nothing when no box is ticked).
    void start(bool asSheet = false);

    QList<QCheckBox *> typeBoxes; // c1 ... C18, C19 "Egyéb"
    QCheckBox *changeAll, *summary, *monthly;
    DateField *from, *to;
};

void RBEFIZNEW(Context &ctx, QWidget *parent);

} // namespace ktv::ui
