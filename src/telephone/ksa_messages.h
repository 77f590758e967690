#pragma once
// The messages of the national number database: "SendEtsiMessageInsMod" registers (or
// updates) a number with its address, "DeleteRecord" withdraws it. Both are SOAP 1.1
// envelopes on one line, without white space between elements.
#include "core/context.h"

#include <QDateTime>

namespace ktv::telephone {

inline constexpr const char *kKsaOk = "00 - OK";
inline constexpr const char *kSoap11Ns = "http://schemas.xmlsoap.org/soap/envelope/";
inline constexpr int kKsaProviderCode = 830;
inline constexpr int kKsaEmergencyNumber = 112;
inline constexpr qint64 kKsaMaxRequestId = 99999;

struct KsaAddress {
    QString town, street, spaceType, houseNumber, floorDoor, postcode;
};

// The time element: local date and time, then the fixed ".265+02:00".
QString ksaTimeText(const QDateTime &local);
// Text with the five XML special characters escaped.
QString xmlEscaped(const QString &text);

QString insertModifyMessage(const QString &ns, qint64 requestId, const QString &time,
                            const QString &number, const KsaAddress &address);
QString deleteMessage(const QString &ns, const QString &number);

// Takes the request id of the next insert message from the counter "KSA_req_id" of rendszer
// and advances the counter (ids run 1 to 99999 and wrap to 1) in one statement inside its
// own unit, so two workstations never send the same id. -1 with *error when it failed; a
// missing counter row is created.
qint64 takeKsaRequestId(Context &ctx, QString *error = nullptr);

// INSERTMODIFYUTF8: the insert message with the next request id (the name is only logged by
// the caller, never sent). Empty when no request id could be taken (error in *error).
QString INSERTMODIFYUTF8(Context &ctx, const QString &number, const KsaAddress &address,
                         QString *error = nullptr);
// DELETEKSARECORD: the delete message.
QString DELETEKSARECORD(const Context &ctx, const QString &number);
// GETTELSOAPRESPONSEMESSAGE: the text between "<out>" and "</out>" ("" when absent).
QString GETTELSOAPRESPONSEMESSAGE(const QString &answer);
// GETTELSOAPREQID: the text between "<req_id>" and "</req_id>" ("" when absent).
QString GETTELSOAPREQID(const QString &message);

} // namespace ktv::telephone
