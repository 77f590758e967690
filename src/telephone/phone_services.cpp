/*
 * Holds the fixed table of the 17 supplementary services and looks entries up by number or by
 * exchange code. An out-of-range number falls back to an empty definition, and an unknown code
 * gives 0.
 */
#include "telephone/phone_services.h"

namespace ktv::telephone {

namespace {
// Entry n sits at index n-1, so each number field must match its position; service() indexes the
// table and does not search it.
const ServiceDef kServices[kServiceCount] = {
    {1, "Bejövő hívószámkijelzés", "CLIP"},
    {2, "Kimenő hívószám tiltás", "CLIR"},
    {3, "Hívás tiltás prémium", "CB-PREM"},
    {4, "Hívás tiltás nemzetközi", "CB-INT"},
    {5, "Belföldi mobil hívások tiltása", "CB-MOB"},
    {6, "Hívások teljes tiltása", "CB-ALL"},
    {7, "Hívás tiltás belföldi, távolsági vezetékes", "CB-FIX"},
    {8, "Ne zavarjanak", "CB-INC"},
    {9, "Tudakozók (197, 198, 199) tiltása", "CB-INF"},
    {10, "Helyi hívás tiltása", "CB-LOC"},
    {11, "Hívástartás", "CHOLD"},
    {12, "Hívásátírányítás, ha foglalt", "CFWD_B"},
    {13, "Hívásátírányítás, ha nincs válasz", "CFWD_ANS"},
    {14, "Minden hívás átírányítása", "CFWD_ALL"},
    {15, "Hívásvárakoztatás", "CWAIT"},
    {16, "Kezelői számok (190, 191, 192, 193) tiltása", "CB-OP"},
    {17, "Céges", "SUBSCRIBER_IS_NOT_PRIVATE"},
};
// Returned for out-of-range numbers, so callers still get a reference to an object, with an empty
// caption and code.
const ServiceDef kNone{0, "", ""};
} // namespace

const ServiceDef &service(int number) {
    // Example: service(17) gives kServices[16], and service(0) or service(18) give kNone.
    return number >= 1 && number <= kServiceCount ? kServices[number - 1] : kNone;
}

QString serviceCaption(int number) {
    return QString::fromUtf8(service(number).caption);
}

QString serviceCode(int number) {
    return QString::fromLatin1(service(number).code);
}

int serviceNumber(const QString &code) {
    // Linear, case-sensitive comparison against every code; the first match wins.
    for (const ServiceDef &s : kServices)
        if (code == QLatin1String(s.code)) return s.number;
    return 0;
}

bool isForwardingService(int number) {
    return number >= 12 && number <= 14;
}

} // namespace ktv::telephone
