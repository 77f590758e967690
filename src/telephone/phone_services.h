#pragma once
// The supplementary services of a phone line: number (= checkbox number = vas column number),
// the checkbox caption and the code the exchange knows it by.
#include <QString>

namespace ktv::telephone {

inline constexpr int kServiceCount = 17;
inline constexpr int kServiceClip = 1;
inline constexpr int kServicePremiumBar = 3;
inline constexpr int kServiceBarAll = 6;
inline constexpr int kServiceCompany = 17;

struct ServiceDef {
    int number;
    const char *caption; // UTF-8
    const char *code;
};

// Service 1..17; an out-of-range number gives an empty definition.
const ServiceDef &service(int number);
QString serviceCaption(int number);
QString serviceCode(int number);
// The service number of a code, 0 when unknown.
int serviceNumber(const QString &code);
// Services 12..14 forward calls and carry the forwarding target in their order.
bool isForwardingService(int number);

} // namespace ktv::telephone
