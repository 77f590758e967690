#pragma once
// Tab 3 "Folyószámla": payments, invoices and the balance of the current subscriber.
#include "core/context.h"
#include "desk/desk_sheet.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace ktv::ui {

class DeskAccountTab final : public QWidget {
    Q_OBJECT
public:
    explicit DeskAccountTab(Context &ctx, QWidget *parent = nullptr);

    // FOLYOSZLA for AKTPARTID.
    void FOLYOSZLA(bool rowSelected);
    // Hides the billing buttons of users without the billing right.
    void setBillingButtonsVisible(bool visible);

    QTableWidget *payments() const { return payments_; }
    QTableWidget *invoices() const { return invoices_; }

private:
    Context &ctx_;
    QTableWidget *payments_, *invoices_;
    QCheckBox *archive_;
    QPushButton *recovery_;
    QList<QPushButton *> billingButtons_;
    QLabel *nyito_, *szamla_, *befiz_, *egyenleg_, *ir_;
    bool lastSelected_ = false;
};

} // namespace ktv::ui
