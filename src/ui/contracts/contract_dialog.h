#pragma once
// The desk's contract printing: the "?" help, the "Szerződés nyomt." button and the dialog
// "SzerzodestNyomtat" for subscribers with a promotion.
#include "contracts/contract_print.h"
#include "ui/core/grid_tools.h"

#include <QDialog>

class QDateEdit;
class QLineEdit;

namespace ktv::ui {

// SZERZNYOMTOPEN with the template chosen by the clerk; the filled copy is opened with the
// desktop's program. True when a contract was filled.
bool chooseAndFillContract(Context &ctx, QWidget *parent, const QString &packages,
                           const QDate &expiry, const FileOpener &open);

class ContractPrintDialog : public QDialog {
    Q_OBJECT
public:
    ContractPrintDialog(Context &ctx, const contracts::ContractStart &start, FileOpener open,
                        QWidget *parent = nullptr);
    // The button "Dokumentum betöltése és nyomtatás": fills a template with the edit box's
    // text and the chosen date, and closes the dialog when done.
    void BUTTON_ONCLICKSZERZODESTNYOMTAT();

private:
    Context &ctx_;
    FileOpener open_;
    QDateEdit *expiry_ = nullptr;
    QLineEdit *packages_ = nullptr;
};

// The desk button: without a selected row the clerk is told to choose; with a promotion the
// dialog opens, otherwise a template is filled at once.
void SZERZODESTNYOMTAT(Context &ctx, QWidget *parent, bool rowSelected,
                       const FileOpener &open = desktopOpener());

} // namespace ktv::ui
