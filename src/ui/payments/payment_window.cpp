/*
 * Runs the single cash/bank payment dialog. BEFIZET requires a selected customer
 * (ctx.st.AKTPARTID), asks payments::BEFIZET for the opening data and shows PaymentWindow
 * prefilled from it. Edits to the amount, given cash or type recompute the change label through
 * payments::VISSZAJARO. Ticking the bank box asks for confirmation and swaps the type list. OK
 * collects form() and passes it to payments::BEFIZMENT, and the saved document id is what BEFIZET
 * returns.
 */
#include "ui/payments/payment_window.h"

#include "ui/core/date_field.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ktv::ui {

namespace {
// Takes the font by value and returns a 16-point bold copy, leaving the widget's own font
// untouched.
QFont large(QFont f)
{
    f.setPointSize(16);
    f.setBold(true);
    return f;
}
} // namespace

PaymentWindow::PaymentWindow(Context &ctx, const payments::PaymentOpen &open, QWidget *parent)
    : QDialog(parent), ctx_(ctx), biz_(open.form.biz)
{
    setObjectName(QStringLiteral("Befiz"));
    setWindowTitle(QStringLiteral("Befizetés"));
    setModal(true);
    auto *lay = new QVBoxLayout(this);
    auto *logo = new QLabel(this);
    // If the image file is missing or unreadable, the logo label stays empty.
    QPixmap pix(ctx.path(QStringLiteral("Ceges.jpg")));
    if (!pix.isNull())
        logo->setPixmap(pix.scaledToHeight(60, Qt::SmoothTransformation));
    lay->addWidget(logo);

    auto *frame = new QGroupBox(QStringLiteral("Pénztári befizetés"), this);
    frame->setObjectName(QStringLiteral("Frame_Befiz"));
    auto *form = new QFormLayout(frame);
    bank_ = new QCheckBox(QStringLiteral("Bank! Csak indokolt esetben!"), frame);
    bank_->setObjectName(QStringLiteral("CheckBoxBefizBank"));
    bank_->setStyleSheet(QStringLiteral("color: red;"));
    form->addRow(bank_);
    date_ = new DateField(ctx.dialogs(), frame, QStringLiteral("BDatum"));
    date_->setDate(open.form.date);
    form->addRow(QStringLiteral("Befizetés dátuma"), date_);
    amount_ = new QLineEdit(frame);
    amount_->setObjectName(QStringLiteral("BefizFt"));
    // The amount may be negative, while the given cash may only be zero or positive.
    amount_->setValidator(new QIntValidator(-9999999, 9999999, amount_));
    amount_->setToolTip(QStringLiteral("Befizetendő összeg"));
    amount_->setFont(large(amount_->font()));
    form->addRow(QStringLiteral("Befizetés összege"), amount_);
    given_ = new QLineEdit(frame);
    given_->setObjectName(QStringLiteral("inputAdottKp"));
    given_->setValidator(new QIntValidator(0, 99999999, given_));
    given_->setToolTip(QStringLiteral("Adott összeg"));
    form->addRow(QStringLiteral("Adott összeg:"), given_);
    change_ = new QLabel(frame);
    change_->setObjectName(QStringLiteral("labelVisszaJaroOsszeg"));
    change_->setFont(large(change_->font()));
    change_->setMinimumWidth(160);
    change_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addRow(QStringLiteral("Visszajáró:"), change_);
    remark_ = new QLineEdit(frame);
    remark_->setObjectName(QStringLiteral("VMegj"));
    remark_->setMaxLength(40);
    form->addRow(QStringLiteral("Megjegyzés"), remark_);
    type_ = new QComboBox(frame);
    type_->setObjectName(QStringLiteral("CTipus"));
    form->addRow(QStringLiteral("Típus"), type_);
    lay->addWidget(frame);

    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setAutoDefault(false);
    auto *cancel = new QPushButton(QStringLiteral("Mégsem"), this);
    cancel->setObjectName(QStringLiteral("Megsem"));
    cancel->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    lay->addLayout(buttons);

    // Filled before the handlers are connected: a correction of a bank payment opens with
    // the bank list without asking again.
    bank_->setChecked(open.form.bank);
    setTypes(open.types);
    // The amount is prefilled only when a document id came with the opening data, so a new payment
    // starts with an empty amount.
    if (!biz_.isEmpty())
        amount_->setText(QString::number(open.form.amount));
    remark_->setText(open.form.remark);
    // The change label is computed once for the prefilled values, since the handlers are connected
    // only below.
    ONCHANGE_VISSZAJAROKISZAMOL();

    connect(amount_, &QLineEdit::textChanged, this, &PaymentWindow::ONCHANGE_VISSZAJAROKISZAMOL);
    connect(given_, &QLineEdit::textChanged, this, &PaymentWindow::ONCHANGE_VISSZAJAROKISZAMOL);
    // This uses textEdited because it fires only on user edits, so the setText here does not
    // trigger itself again. The cursor position is saved and restored because setText moves the
    // cursor to the end.
    connect(remark_, &QLineEdit::textEdited, this, [this](const QString &t) {
        const int pos = remark_->cursorPosition();
        remark_->setText(t.toUpper());
        remark_->setCursorPosition(pos);
    });
    connect(bank_, &QCheckBox::toggled, this, &PaymentWindow::ONCHANGE_CHECKBOXBEFIZBANK);
    // The type matters because it decides whether the change is computed as cash.
    connect(type_, &QComboBox::currentIndexChanged, this,
            &PaymentWindow::ONCHANGE_VISSZAJAROKISZAMOL);
    connect(ok, &QPushButton::clicked, this, &PaymentWindow::BEFIZMENT);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    amount_->setFocus();
}

void PaymentWindow::setTypes(const payments::TypeList &types)
{
    type_->clear();
    type_->addItems(types.items);
    // An empty type list leaves the combo with no current item instead of an index that does not
    // exist.
    type_->setCurrentIndex(types.items.isEmpty() ? -1 : types.selected);
}

void PaymentWindow::ONCHANGE_VISSZAJAROKISZAMOL()
{
    // Only a non-bank payment whose stored type is "PTAR" counts as cash. Empty or partial text
    // such as "-" converts to 0.
    const bool cash = !bank_->isChecked() &&
                      payments::storedPaymentType(type_->currentText()) == QLatin1String("PTAR");
    const payments::Change c =
        payments::VISSZAJARO(amount_->text().toLongLong(), given_->text().toLongLong(), cash);
    change_->setText(c.text);
    // The background is red for a negative change and green otherwise.
    change_->setStyleSheet(c.negative ? QStringLiteral("color: white; background: red;")
                                      : QStringLiteral("color: white; background: green;"));
}

void PaymentWindow::ONCHANGE_CHECKBOXBEFIZBANK()
{
    // Ticking the box asks first. A yes loads the bank types. A no unticks the box with signals
    // blocked, so unticking does not run this handler again to reload the payment types. Unticking
    // by hand restores the payment types.
    if (bank_->isChecked()) {
        if (ctx_.dialogs().ask(payments::bankBoxQuestion(), QStringLiteral("Kérdés"))) {
            setTypes(payments::bankTypes(ctx_));
        } else {
            const QSignalBlocker block(bank_);
            bank_->setChecked(false);
        }
        return;
    }
    setTypes(payments::paymentTypes(ctx_));
}

payments::PaymentForm PaymentWindow::form() const
{
    payments::PaymentForm f;
    f.biz = biz_;
    f.date = date_->date();
    f.amount = amount_->text().toLongLong();
    f.remark = remark_->text();
    f.type = type_->currentText();
    f.bank = bank_->isChecked();
    return f;
}

void PaymentWindow::BEFIZMENT()
{
    // If the date fields are invalid, the dialog stays open and nothing is saved.
    if (!checkDateFields(this))
        return;
    const payments::PaymentSaveResult r = payments::BEFIZMENT(ctx_, ctx_.st.AKTPARTID, form());
    // Any status other than Saved leaves the window open. saved_ is set only after a successful
    // save.
    if (r.status != payments::PaymentSaveStatus::Saved)
        return;
    saved_ = r.biz;
    accept();
}

QString BEFIZET(Context &ctx, QWidget *parent, const QString &mode, const QString &selectedBiz)
{
    // A blank or whitespace-only customer id stops here with a message and returns an empty id.
    if (ctx.st.AKTPARTID.trimmed().isEmpty()) {
        ctx.dialogs().message(QStringLiteral("Válaszd ki az ügyfelet!"));
        return {};
    }
    const payments::PaymentOpen open = payments::BEFIZET(ctx, mode, selectedBiz);
    // When the opening status is not Ok, no window is shown and an empty id is returned.
    if (open.status != payments::PaymentOpenStatus::Ok)
        return {};
    PaymentWindow w(ctx, open, parent);
    w.exec();
    return w.savedBiz();
}

} // namespace ktv::ui
