/*
 * Lets the clerk print a contract document from a template. SZERZODESTNYOMTAT asks the contracts
 * layer how to start, then either fills a template at once or opens ContractPrintDialog, where the
 * expiry date and package text can be edited first. Both paths end in chooseAndFillContract, which
 * checks that a subscriber is current, lets the clerk pick a template from the documents folder,
 * has SZERZNYOMTOPEN fill it and passes the output path to the FileOpener. The dialog closes only
 * after a successful fill.
 */
#include "ui/contracts/contract_dialog.h"

#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace ktv::ui {

bool chooseAndFillContract(Context &ctx, QWidget *parent, const QString &packages,
                           const QDate &expiry, const FileOpener &open) {
    // An id made only of whitespace counts as no subscriber.
    if (ctx.st.AKTPARTID.trimmed().isEmpty()) {
        ctx.dialogs().message(QStringLiteral("Válaszd ki az ügyfelet!"), QStringLiteral("Hiba"));
        return false;
    }
    const QString dir = ctx.path(QStringLiteral("Dokumentumok"));
    QDir().mkpath(dir);
    const QString file = QFileDialog::getOpenFileName(
        parent, QStringLiteral("Nyitás"), dir,
        QStringLiteral("Összes fájl (*);;DOC* fájlok (M$) (*.doc*);;OD* Fájlok (OpenOffice) "
                       "(*.od*)"));
    // An empty name from a cancelled dialog is passed on as well, and the outcome's ok flag
    // decides whether anything follows.
    const contracts::ContractOutcome res = contracts::SZERZNYOMTOPEN(ctx, file, packages, expiry);
    if (!res.ok) return false;
    // An empty opener skips opening. An opener that returns false only shows a message, and the
    // result stays true because the contract was filled.
    if (open && !open(QUrl::fromLocalFile(res.outPath)))
        ctx.dialogs().message(
            QStringLiteral("A kitöltött dokumentum nem nyitható meg: %1").arg(res.outPath),
            QStringLiteral("Hiba"));
    return true;
}

ContractPrintDialog::ContractPrintDialog(Context &ctx, const contracts::ContractStart &start,
                                         FileOpener open, QWidget *parent)
    : QDialog(parent), ctx_(ctx), open_(std::move(open)) {
    setObjectName(QStringLiteral("SzerzodestNyomtat"));
    setWindowTitle(QStringLiteral("Szerződés, hűség, ... dokumentumok nyomtatása"));
    setModal(true);
    auto *lay = new QVBoxLayout(this);
    auto *note = new QLabel(
        QStringLiteral("Aktuális szerződés lejáratának dátuma + 1 év. A még nem rögzített AKCIÓS "
                       "szolgáltatási díjtételel esetén +2 év az aláírástól számítva."),
        this);
    note->setWordWrap(true);
    lay->addWidget(note);
    auto *form = new QFormLayout;
    auto *product = new QLabel(start.promotion.name, this);
    product->setObjectName(QStringLiteral("Label_AkcioNev"));
    form->addRow(product);
    auto *rate =
        new QLabel(QStringLiteral("Akció rekord ID: #%1").arg(start.promotion.rateId), this);
    rate->setObjectName(QStringLiteral("Label_AkcioId"));
    form->addRow(rate);
    auto *end = new QLabel(start.promotion.end.toString(QStringLiteral("yyyy.MM.dd")), this);
    end->setObjectName(QStringLiteral("Label_AkcioLejar"));
    form->addRow(QStringLiteral("Akció lejár:"), end);
    expiry_ = new QDateEdit(start.expiry, this);
    expiry_->setObjectName(QStringLiteral("ContractExpireDate"));
    expiry_->setDisplayFormat(QStringLiteral("yyyy.MM.dd"));
    expiry_->setCalendarPopup(true);
    form->addRow(QStringLiteral("Nyomtatandó szerződés lejárati dátuma:"), expiry_);
    packages_ = new QLineEdit(start.packages, this);
    packages_->setObjectName(QStringLiteral("Text_MeglevoCsomag"));
    packages_->setMinimumWidth(380);
    form->addRow(QStringLiteral("Meglévő csomag leírás"), packages_);
    lay->addLayout(form);
    auto *print = new QPushButton(QStringLiteral("Dokumentum betöltése és nyomtatás"), this);
    print->setObjectName(QStringLiteral("Button_DokumentumNyomtatas"));
    lay->addWidget(print);
    connect(print, &QPushButton::clicked, this,
            &ContractPrintDialog::BUTTON_ONCLICKSZERZODESTNYOMTAT);
}

void ContractPrintDialog::BUTTON_ONCLICKSZERZODESTNYOMTAT() {
    // Accepts only on success, so after a cancelled or failed fill the dialog stays open for
    // another try.
    if (chooseAndFillContract(ctx_, this, packages_->text(), expiry_->date(), open_)) accept();
}

void SZERZODESTNYOMTAT(Context &ctx, QWidget *parent, bool rowSelected, const FileOpener &open) {
    // Checked before the contracts layer is asked anything. The subscriber id is checked again
    // inside chooseAndFillContract.
    if (!rowSelected) {
        ctx.dialogs().message(QStringLiteral("Válaszd ki az ügyfelet!"), QStringLiteral("Hiba"));
        return;
    }
    const contracts::ContractStart start = contracts::SZERZODESTNYOMTAT(ctx);
    if (start.step == contracts::ContractStart::FillNow) {
        // Fills at once with empty package text and the expiry from the contracts layer, without
        // showing a dialog.
        chooseAndFillContract(ctx, parent, QString(), start.expiry, open);
    } else if (start.step == contracts::ContractStart::Dialog) {
        ContractPrintDialog dialog(ctx, start, open, parent);
        dialog.exec();
    }
}

} // namespace ktv::ui
