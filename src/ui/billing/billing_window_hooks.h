#pragma once
// The billing window's doors into invoice printing (mass printing by delivery mode). The
// print tab calls a hook only when it is set; an unset hook leaves its button disabled.
#include "core/context.h"

#include <QStringList>
#include <functional>

class QWidget;

namespace ktv::billing {
struct MassPrintRequest;
}

namespace ktv::ui {

// What the print tab's options say when "Nyomtatás" is pressed.
struct PrintRequest {
    int year = 0, month = 0;        // the batches shown (input_prn_year, Combo_prn_Month)
    QStringList modes;              // the ticked delivery-mode codes, in counter order
    QString printer;                // Nyomtval
    bool balanceNotice = true;      // "Egyenlegközlő a számlán"
    bool chequeShowsBalance = true; // "A csekken az egyenleg legyen, nem a számla végösszege"
    bool cheque = true;             // "Csekk a számlán"
    bool preview = false;           // "Próba nyomtatás, nyomtatási előnézettel"
    bool noIncrement = false;       // "Nem növeli a számlálót"
};

// The core's form of the request.
billing::MassPrintRequest massPrintRequest(const PrintRequest &r);

struct BillingWindowHooks {
    // PRINTBYDELIVERYMODES: prints the marked batches; the print tab refills its grid
    // afterwards.
    std::function<void(Context &, QWidget *parent, const PrintRequest &)> printByDeliveryModes;
};

// The hooks available in this build: mass printing on the chosen printer or in the preview.
BillingWindowHooks defaultBillingWindowHooks();

} // namespace ktv::ui
