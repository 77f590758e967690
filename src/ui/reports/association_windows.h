#pragma once
// "MKSZ adatszolgáltatás" (Datumbe with the month only) and the postal dispatch list with its
// window "Win_postaifeladojegyzek".
#include "ui/reports/report_windows.h"

namespace ktv::ui {

// "Win_postaifeladojegyzek": printer and the range of the tariff items' end dates (this month
// by default).
class PostalListWindow final : public ReportWindow {
    Q_OBJECT
public:
    explicit PostalListWindow(Context &ctx, QWidget *parent = nullptr);
    // "Nyomtat": the list over the form picture of the working folder.
    void print();

    DateField *from, *to;
};

void RDIJCSFALU1(Context &ctx, QWidget *parent);
void REP_POSTAIFELADOJEGYZEK(Context &ctx, QWidget *parent);

} // namespace ktv::ui
