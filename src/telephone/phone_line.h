#pragma once
// A phone line as the line window "WInterfesz" works on it: loading (TELFEL, TELFELSETUP),
// the number tab (TELMENT, AUTOTELSZAM, KORZETSZAM), the limit arithmetic and the closing
// check. Activation, limits and services are in their own files.
#include "core/utilities.h"
#include "telephone/phone_services.h"

#include <QDate>
#include <array>
#include <optional>

namespace ktv::telephone {

// One phones row.
struct PhoneLine {
    QString id, subId, locationId;
    QString telszam, jelszo;
    QDate beszerelve, kiszerelve, elszamolva;
    bool telkonyv = false;
    double ftlimit = 0, ftlimitFix = 0; // net
    double limitosszeg = 0;             // net traffic that triggered the limit
    bool limitosszegSet = false;
    QString status, limitstatus, atiranyit;
    std::array<bool, kServiceCount> vas{}; // index 0 = service 1

    bool active() const { return status.trimmed() == QLatin1String("1"); }
    bool barred() const { return limitstatus.trimmed() == QLatin1String("1"); }
    bool service(int n) const { return n >= 1 && n <= kServiceCount && vas[size_t(n - 1)]; }
};

// The row by id; nullopt when there is none (or the statement failed).
std::optional<PhoneLine> loadPhoneLine(Context &ctx, const QString &id);
// TELFELSETUP: the row, or the message "Nem találom a telefonszámot az ID alapján! ID=" + id.
std::optional<PhoneLine> TELFELSETUP(Context &ctx, const QString &id);

// ---- limits -----------------------------------------------------------------------------
// Gross shown for a net limit: net x (1 + VAT/100), whole forints (halves away from zero).
qint64 grossLimit(double net, double vat);
// Net of a gross limit rounded to whole forints (halves away from zero), exact for VAT
// percentages with up to two decimals.
qint64 netLimitRounded(qint64 gross, double vat);
// Net of a gross limit, not rounded (the number tab stores it so).
double netLimitExact(qint64 gross, double vat);
// d = 1 - smaller/larger > 0.2, decided exactly on whole forints.
bool limitsDiverge(qint64 netA, qint64 netB);
// The preset limit of a new line: 5000 plus VAT.
qint64 defaultGrossLimit(double vat);

// ---- opening ----------------------------------------------------------------------------
struct LineWindowData {
    bool open = false;
    bool isNew = false;
    QString lineId; // the line to load (existing lines)
    ServiceLocations locations;
    double vat = 0;
};
// TELFEL(mode): "UJ" for a new line, a line id, or empty (TELINTERFESZ: the id of the selected
// "P" line of the service tree, else "Válasszon Telefont!"). Without a selected subscriber
// "Válaszd ki az ügyfelet!" (titled "Hiba") and the window does not open.
LineWindowData TELFEL(Context &ctx, const QString &mode, const QString &treeLine,
                      bool subscriberSelected);

// ---- number tab -------------------------------------------------------------------------
struct NumberTabForm {
    QString locationId;
    QString telszam;
    QString jelszo;
    QDate beszerelve, elszamolva, kiszerelve;
    bool telkonyv = false;
    qint64 grossHot = 0, grossFix = 0;
};
enum class NumberField { None, Location, Number, Password };
struct TelmentResult {
    bool saved = false;
    NumberField focus = NumberField::None;
    QString lineId; // the saved line's id, to be reloaded
};
// TELMENT: checks location, number (exactly 8 characters) and password, then writes the
// form into the pool row of that number for the current subscriber. A number that is not
// in the pool, or that belongs to another line, changes nothing.
TelmentResult TELMENT(Context &ctx, const NumberTabForm &form, const QString &currentLineId);

// KORZETSZAM: the area code of the location's town ("" when none).
QString KORZETSZAM(Context &ctx, const QString &locationId);
// AUTOTELSZAM: the first free own number (lowest first) of the location's area, not removed
// within the last 180 days; "" and the message when there is none.
QString AUTOTELSZAM(Context &ctx, const QString &locationId);
// A random SIP password: 8 letters and digits.
QString newLinePassword();

// ONCLOSEWINDOW: the message of a limit that is 0 (gross), or "" when the window may close.
enum class LimitField { None, Hot, Fix };
LimitField ONCLOSEWINDOW(Context &ctx, qint64 grossHot, qint64 grossFix);

} // namespace ktv::telephone
