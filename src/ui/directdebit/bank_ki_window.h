#pragma once
// BankKi: applies the bank's direct-debit authorisation files to the subscriber register
// ("TKSZ ügyféltörzs frissítés").
#include "core/context.h"

#include <QDialog>

namespace ktv::ui {

class BankKiWindow final : public QDialog {
    Q_OBJECT
public:
    explicit BankKiWindow(Context &ctx, QWidget *parent = nullptr);
    // "START": runs the import, shows its outcome and closes the window.
    void start();

private:
    Context &ctx_;
};

// UGIROUGYFEL: opens the window (modal).
void UGIROUGYFEL(Context &ctx, QWidget *parent);

} // namespace ktv::ui
