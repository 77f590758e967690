#pragma once
// Befiz: a desk payment of AKTPARTID, new or opened for correction.
#include "core/context.h"
#include "payments/desk_payment.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace ktv::ui {

class DateField;

class PaymentWindow final : public QDialog {
    Q_OBJECT
public:
    PaymentWindow(Context &ctx, const payments::PaymentOpen &open, QWidget *parent = nullptr);

    void ONCHANGE_VISSZAJAROKISZAMOL();
    void ONCHANGE_CHECKBOXBEFIZBANK();
    void BEFIZMENT();

    // The form as the controls hold it.
    payments::PaymentForm form() const;
    QString savedBiz() const { return saved_; }

private:
    void setTypes(const payments::TypeList &types);

    Context &ctx_;
    QString biz_;
    QString saved_;
    QCheckBox *bank_;
    DateField *date_;
    QLineEdit *amount_, *given_, *remark_;
    QLabel *change_;
    QComboBox *type_;
};

// BEFIZET: mode "UJ" for a new payment, otherwise the correction of `selectedBiz`. Returns
// the saved receipt number ("" when nothing was saved).
QString BEFIZET(Context &ctx, QWidget *parent, const QString &mode, const QString &selectedBiz);

} // namespace ktv::ui
