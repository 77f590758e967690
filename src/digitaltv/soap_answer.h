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
    enum class Failure { None, Unreachable, HttpStatus, Unreadable, Refused };
    Failure failure = Failure::None;
    QString code; // the HTTP status (HttpStatus) or the result code (Refused)
};
// Carried out only when the answer holds a result code (element `resultTag`, read by its local
// name whatever namespace prefix it carries) of 200, 201 or 205 (done, queued, in progress).
// Everything else failed: a request that did not get through ("HFC-ERROR:"), an HTTP status
// other than 200, a SOAP Fault, an answer without a result code (an empty body, a proxy's
// HTML page) and a result code that reports an error.
AnswerVerdict judgeAnswer(const QString &answer, const QString &resultTag);

// What failed, in plain words for the clerk: the middleware did not answer, answered with an
// error, answered something unreadable, or refused the request (with the code's text). It is
// the middleware's failure, never the customer's device.
QString middlewareFailureText(const AnswerVerdict &v);

// The texts of the elements whose local name is `tag`, with or without a namespace prefix and
// attributes, in order (the result code of an answer).
QStringList elementTexts(const QString &answer, const QString &tag);

} // namespace ktv::digitaltv
