/*
 * Builds the modal BankKi dialog from the shared UGIRO parts: a disabled bank list, a payment-mode
 * choice and the START/Kilép row. START runs the register update through
 * directdebit::UGIROUGYFELNEW and then accepts. start() reads neither the bank box nor the mode
 * box.
 */
#include "ui/directdebit/bank_ki_window.h"

#include "directdebit/ugiro_authorisations.h"
#include "ui/directdebit/ugiro_dialog_parts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ktv::ui {

BankKiWindow::BankKiWindow(Context &ctx, QWidget *parent) : QDialog(parent), ctx_(ctx) {
    QLabel *title =
        setUpUgiroDialog(*this, "BankKi", QStringLiteral("TKSZ ügyféltörzs frissítés"), ctx);
    auto *bank = new QComboBox(this);
    bank->setObjectName(QStringLiteral("BankVal"));
    bank->addItems(directdebit::authorisationBankEntries(ctx_));
    // Presets the sixth entry only when the list has at least six. A shorter list keeps the
    // combo's default of the first entry, or no entry when the list is empty.
    if (bank->count() > 5) bank->setCurrentIndex(5);
    bank->setEnabled(false);
    QComboBox *mode = payModeBox(ctx_, this);
    auto *form = new QFormLayout;
    form->addRow(namedLabel(QStringLiteral("Válassz Bankot:"), "Lab1", this), bank);
    form->addRow(namedLabel(QStringLiteral("Fizetési mód:"), "Label_2", this), mode);

    QPushButton *start = nullptr;
    QHBoxLayout *buttons = startQuitRow(*this, &start);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(title);
    lay->addLayout(form);
    lay->addLayout(buttons);
    connect(start, &QPushButton::clicked, this, &BankKiWindow::start);
}

void BankKiWindow::start() {
    directdebit::UGIROUGYFELNEW(ctx_, directdebit::AuthorisationFrom::RegisterWindow);
    // accept() runs as soon as the update call returns; no result is checked before the window
    // closes.
    accept();
}

void UGIROUGYFEL(Context &ctx, QWidget *parent) {
    BankKiWindow w(ctx, parent);
    // exec() blocks until START or Kilép closes the window. The dialog lives on the stack, so it
    // is destroyed on return.
    w.exec();
}

} // namespace ktv::ui
