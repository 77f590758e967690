/*
 * Collects a start and an end number in two digit-only edits and passes both texts to
 * addPhoneRange when START is pressed. The dialog is accepted only when that call returns zero or
 * more, and the result is kept for inserted().
 */
#include "ui/masterdata/phone_range_window.h"

#include "masterdata/phone_ranges.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace ktv::ui {

AbTel::AbTel(Context &ctx, QWidget *parent) : QDialog(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("AbTel"));
    setWindowTitle(QStringLiteral("Tartomány hozzáadás"));
    setModal(true);
    // Each edit takes at most nine digits and may be empty, since the pattern allows zero digits,
    // so incomplete values reach addPhoneRange as typed.
    auto digits = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(9);
        e->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), e));
        return e;
    };
    from_ = digits("T_Kezdet");
    to_ = digits("T_Veg");
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Tartomány kezdete"), from_);
    form->addRow(QStringLiteral("Tartomány vége"), to_);

    auto *buttons = new QHBoxLayout;
    auto *start = new QPushButton(QStringLiteral("START"), this);
    start->setObjectName(QStringLiteral("ButtonStart"));
    start->setAutoDefault(false);
    auto *cancel = new QPushButton(QStringLiteral("Mégsem"), this);
    cancel->setObjectName(QStringLiteral("ButtonMegsem"));
    cancel->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(start);
    buttons->addWidget(cancel);
    connect(start, &QPushButton::clicked, this, &AbTel::start);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addWidget(new QLabel(QStringLiteral("Telefon körzetszámmal együtt kell megadni!"), this));
    lay->addLayout(buttons);
}

void AbTel::start()
{
    // A negative result keeps the dialog open with inserted_ negative; closing with "Mégsem"
    // leaves it at -1.
    inserted_ = masterdata::addPhoneRange(ctx_, from_->text(), to_->text());
    if (inserted_ >= 0)
        accept();
}

} // namespace ktv::ui
