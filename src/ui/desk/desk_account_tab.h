#pragma once
// Tab 3 "Folyószámla": payments, invoices and the balance of the current subscriber.
#include "core/context.h"
#include "desk/desk_sheet.h"
#include "ui/desk/desk_hooks.h"

#include <QWidget>

class QCheckBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QTableWidget;

namespace ktv::ui {

class DeskAccountTab final : public QWidget {
    Q_OBJECT
public:
    DeskAccountTab(Context &ctx, const DeskHooks &hooks, QWidget *parent = nullptr);

    // FOLYOSZLA for AKTPARTID.
    void FOLYOSZLA(bool rowSelected);
    // No subscriber selected: empty lists and balance.
    void clearAccount();
    // Hides the billing buttons of users without the billing right.
    void setBillingButtonsVisible(bool visible);

    QTableWidget *payments() const { return payments_; }
    QTableWidget *invoices() const { return invoices_; }
    // The selection the account buttons act on.
    AccountSelection selection() const;

private:
    // Runs a button's hook, then refreshes the lists and selects the rows again (the first
    // payment row after a new payment).
    void run(const AccountAction &action, bool firstPayment);
    void layoutButtons();

    Context &ctx_;
    const DeskHooks &hooks_;
    QTableWidget *payments_, *invoices_;
    QCheckBox *archive_;
    QPushButton *recovery_;
    QList<QPushButton *> buttons_, billingButtons_;
    QGridLayout *buttonGrid_;
    bool billingShown_ = true;
    QLabel *nyito_, *szamla_, *befiz_, *egyenleg_, *ir_;
    bool lastSelected_ = false;
};

} // namespace ktv::ui
