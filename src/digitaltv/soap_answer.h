#pragma once
// Reading the middleware's answers: the element texts, the result-code texts and whether an
// answer means the operation was carried out.
#include <QString>
#include <QStringList>

namespace ktv::digitaltv {

// XMLERTEK: the texts of all elements named `tag` in the answer, in order. Purely textual:
// "<tag>" ... "</tag>" (no attributes, no namespace prefix, no nesting).
QStringList XMLERTEK(const QString &answer, const QString &tag);

// SOAP_HIBA: the text of a result code; "Ismeretlen hiba" for any other code.
QString SOAP_HIBA(const QString &code);

// The leading text by which callers recognise a request that did not get through.
inline const char *const kHfcError = "HFC-ERROR:";
// The leading text of SOAPFUNC's answer to an HTTP status other than 200.
inline const char *const kServerAccessError = " Hiba a szerver elérésében, hibakód:";

// What an answer of SOAPFUNC says about the operation.
struct AnswerVerdict {
    bool ok = false;
    QString reason; // why not: transport, HTTP status or result code, for the event log
};
// Failed: a request that did not get through ("HFC-ERROR:"), an HTTP status other than 200,
// or a result code (element `resultTag`) that reports an error. Codes 200, 201 and 205 (done,
// queued, in progress) and answers without a result code count as carried out.
AnswerVerdict judgeAnswer(const QString &answer, const QString &resultTag);

} // namespace ktv::digitaltv
