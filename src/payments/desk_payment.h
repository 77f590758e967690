#pragma once
// The desk payment window's logic ("Befiz"): opening a new payment or one for correction,
// the change display, the type lists, the cash rounding and the save with its receipt number.
#include "core/context.h"

#include <QDate>
#include <QStringList>

namespace ktv::payments {

inline const QString kDefaultPaymentRemark = QStringLiteral("PÉNZTÁRI BEFIZETÉS");

// KEREKIT5FORINTRA: whole forints to the nearest multiple of 5, halves away from zero
// (endings 1, 2 -> 0; 3, 4 -> 5; 6, 7 -> 5; 8, 9 -> 10).
qint64 KEREKIT5FORINTRA(qint64 forints);
// The rounding stored with a cash-desk ("PTAR") payment: rounded amount - amount (-2..2).
qint64 cashRounding(qint64 forints);

// BIZSZAM: the next receipt number as text ("" when it could not be taken). Inside a unit of
// work a rolled-back unit gives the number back.
QString BIZSZAM(Context &ctx);

// The stored type: the first six characters of the chosen entry ("DÍJBESZEDŐ" -> "DÍJBES").
QString storedPaymentType(const QString &entry);

struct TypeList {
    QStringList items;
    int selected = 0;
};
// The payment types (BEFIZTIPUSOK), "PTAR" selected.
TypeList paymentTypes(const Context &ctx);
// The bank names (CSOPFIZ), the sixth selected.
TypeList bankTypes(const Context &ctx);
// The question asked before the bank box may be ticked.
QString bankBoxQuestion();

// ONCHANGE_VISSZAJAROKISZAMOL: cash handed over - amount; shown white on red when negative,
// white on green otherwise. For a cash-desk payment (`cash`, type "PTAR") the amount is the
// one rounded to 5 forints, which is what the clerk takes and the receipt says was paid.
struct Change {
    qint64 amount = 0;
    bool negative = false;
    QString text;
};
Change VISSZAJARO(qint64 amount, qint64 handedOver, bool cash = false);

struct PaymentForm {
    QString biz; // receipt number of a correction; empty for a new payment
    QDate date;
    qint64 amount = 0; // whole forints
    QString remark = kDefaultPaymentRemark;
    QString type = QStringLiteral("PTAR"); // the chosen entry as shown
    bool bank = false;                      // the bank box is ticked
};

enum class PaymentOpenStatus { Ok, NoSelection, Archive, Refused };
struct PaymentOpen {
    PaymentOpenStatus status = PaymentOpenStatus::Ok;
    PaymentForm form;
    TypeList types; // the list the type drop-down shows, with the entry to select
};
// Why a receipt with this flag and remark cannot be corrected ("" when it can): a frozen
// receipt gets the cancellation's message, a void one is revived only by "Rontott / Élő".
QString correctionRefusal(const QString &storno, const QString &megj);

// BEFIZET: mode "UJ" prepares a new payment dated today; any other mode opens the payment
// `selectedBiz` for correction (after the checks "Válassz befizetést!" and "Az ARCHIVBAN
// nem javíthat!", shown here); a void or frozen receipt is refused (correctionRefusal). A
// stored type is matched back to a payment type or a bank name by its six characters; an
// unknown stored type is offered as an extra entry so that saving the correction keeps it.
PaymentOpen BEFIZET(Context &ctx, const QString &mode, const QString &selectedBiz,
                    const QDate &today = QDate::currentDate());

enum class PaymentSaveStatus { Saved, Refused, Failed };
struct PaymentSaveResult {
    PaymentSaveStatus status = PaymentSaveStatus::Failed;
    QString biz;
};
// BEFIZMENT: amount 0 is refused; a date in another year is warned about; then a new payment
// takes a receipt number and is inserted, a correction rewrites the receipt's rows, each in
// one unit of work. A correction whose receipt became void or frozen meanwhile is refused
// (checked under the rows' lock).
PaymentSaveResult BEFIZMENT(Context &ctx, const QString &subId, const PaymentForm &form,
                            const QDate &today = QDate::currentDate());

} // namespace ktv::payments
