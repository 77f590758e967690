#pragma once
// The records of the direct-debit collection file (group collection "UGIRO"): header "01"
// (174 characters), items "02" (249) and trailer "03" (24). Every field has a fixed width;
// texts are left-aligned and blank-filled, numbers zero-filled. The file is Windows-1250 with
// CR LF line ends, so every character of a record becomes exactly one byte: a character the
// code page cannot hold is written as "?" and never shifts the fields after it.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

namespace ktv::directdebit {

inline constexpr int kUgiroHeaderLength = 174;
inline constexpr int kUgiroItemLength = 249;
inline constexpr int kUgiroTrailerLength = 24;

// A text field of `width` characters: NFC-normalised, control characters as blanks,
// characters outside Windows-1250 as "?", cut or blank-filled (on the left when rightAlign).
QString ugiroText(const QString &text, int width, bool rightAlign = false);
// A number zero-filled to `width` digits. Callers make sure it fits (see ugiroNumberFits).
QString ugiroNumber(qint64 n, int width);
bool ugiroNumberFits(qint64 n, int width);

struct UgiroHeader {
    QString originator; // the operator's originator code at the bank (banks.BankUgiro)
    QDate created;      // today
    int serial = 0;     // daily serial 0..98 (NAPISORSZ)
    QString account;    // the operator's account at the bank (banks.Bankszla)
    QString company;    // company name (CEGTOMB element 1)
};
QString ugiroHeaderRecord(const UgiroHeader &h);

struct UgiroItem {
    int serial = 0;      // 1 upwards in file order
    QDate due;           // payment due date
    qint64 amount = 0;   // whole forints to collect
    QString account;     // subs.bankszla
    qint64 subId = 0;    // written as "ID" + six digits (the plain id mark)
    QString name;        // subscriber name
    QString address;     // street name, a blank and house number
};
QString ugiroItemRecord(const UgiroItem &i);
// "ID" followed by the six-digit zero-filled subscriber id.
QString ugiroCustomerId(qint64 subId);

QString ugiroTrailerRecord(int count, qint64 sum);

// The records as file bytes: Windows-1250, each line ended by CR LF.
QByteArray ugiroFileBytes(const QStringList &records);

// File names: "KU" + yyyy + mm + ".OTP" for OTP; for the savings cooperative "KU" +
// characters 9-14 of the operator's account + "." + day of month (2 digits) + "1".
QString ugiroOtpFileName(const QDate &created);
QString ugiroTkszFileName(const QString &operatorAccount, const QDate &created);

} // namespace ktv::directdebit
