/*
 * Turns the middleware's raw answers into element texts and verdicts. XMLERTEK pulls element texts
 * by plain string search, while elementTexts uses a regular expression that accepts prefixes and
 * attributes. SOAP_HIBA maps a result code to its text. judgeAnswer checks an answer in a fixed
 * order and classifies it, and middlewareFailureText turns that verdict into a sentence for the
 * clerk, reusing SOAP_HIBA for refused requests.
 */
#include "digitaltv/soap_answer.h"

#include <QHash>
#include <QRegularExpression>

namespace ktv::digitaltv {

QStringList XMLERTEK(const QString &answer, const QString &tag) {
    QStringList out;
    // An empty tag would match "<>" pairs, so it yields no texts.
    if (tag.isEmpty()) return out;
    const QString open = QLatin1Char('<') + tag + QLatin1Char('>');
    const QString close = QStringLiteral("</") + tag + QLatin1Char('>');
    qsizetype from = 0;
    for (;;) {
        const qsizetype start = answer.indexOf(open, from);
        if (start < 0) break;
        const qsizetype textStart = start + open.size();
        // The close tag is searched only after the opening one; a missing close ends the scan and
        // keeps the texts found so far.
        const qsizetype end = answer.indexOf(close, textStart);
        if (end < 0) break;
        out << answer.mid(textStart, end - textStart);
        // Scanning resumes after the close tag, so nested elements of the same name are not seen
        // separately: "<a><a>x</a></a>" gives "<a>x".
        from = end + close.size();
    }
    return out;
}

QString SOAP_HIBA(const QString &code) {
    static const QHash<QString, QString> texts{
        {QStringLiteral("200"), QStringLiteral("A parancs sikeresen lefutott")},
        {QStringLiteral("201"),
         QStringLiteral("A tranzakció sikeresen rögzítésre került és feldolgozásra vár")},
        {QStringLiteral("202"), QStringLiteral("A tranzakció futása hibával végződött")},
        {QStringLiteral("203"), QStringLiteral("Ismeretlen tranzakció")},
        {QStringLiteral("204"), QStringLiteral("Nincs letöltésre váró csomag a szerveren")},
        {QStringLiteral("205"), QStringLiteral("A tranzakció végrehajtása folyamatban van")},
        {QStringLiteral("300"), QStringLiteral("Hozzáférés megtagadva - a felhasználónak nincs "
                                               "joga az adott erőforrás kezeléséhez")},
        {QStringLiteral("301"),
         QStringLiteral("A megadott smartkártya kezelésére nincs joga a felhasználónak")},
        {QStringLiteral("302"),
         QStringLiteral("A megadott STB kezelésére nincs joga a felhasználónak")},
        {QStringLiteral("303"),
         QStringLiteral("A megadott node kezelésére nincs joga a felhasználónak")},
        {QStringLiteral("400"), QStringLiteral("A tranzakció részben sikeresen lefutott, de "
                                               "hibás műveleteket is tartalmaz")},
        {QStringLiteral("401"), QStringLiteral("A megadott node nem található")},
        {QStringLiteral("403"), QStringLiteral("A STB már ki van adva a megadott node-hoz")},
        {QStringLiteral("404"),
         QStringLiteral("Ismeretlen smartkártya, vagy a parancsban megfogalmazott kártya nem a "
                        "kérésnek megfelelő node-hoz tartozik")},
        {QStringLiteral("405"), QStringLiteral("Ismeretlen STB vagy a parancsban megfogalmazott "
                                               "STB nem a kérésnek megfelelő node-hoz tartozik")},
        {QStringLiteral("406"),
         QStringLiteral("A törlendő node tartalmaz STB-okat vagy smartkártyákat.")},
        {QStringLiteral("407"), QStringLiteral("A megadott dátumok nem megfelelőek.")},
        {QStringLiteral("408"), QStringLiteral("A megadott AC kulcs ismeretlen.")},
        {QStringLiteral("409"), QStringLiteral("A megadott tranzakcióazonosító nem létezik.")},
        {QStringLiteral("410"), QStringLiteral("A packageList szerkezet nem feldolgozható.")},
        {QStringLiteral("50x"), QStringLiteral("Belső hiba.")},
        {QStringLiteral("1000"),
         QStringLiteral("A smartkártya szerepel a rendszerben, de nincs SMS-hez rendelve.")},
        {QStringLiteral("1001"),
         QStringLiteral("A smartkártya szerepel a rendszerben, és SMS-hez van rendelve.")},
        {QStringLiteral("1002"),
         QStringLiteral("A smartkártya szerepel a rendszerben, és node-hoz van rendelve.")},
        {QStringLiteral("1003"),
         QStringLiteral("A STB szerepel a rendszerben, de nincs SMS-hez rendelve.")},
        {QStringLiteral("1004"),
         QStringLiteral("A STB szerepel a rendszerben, és SMS-hez van rendelve.")},
        {QStringLiteral("1005"),
         QStringLiteral("A STB szerepel a rendszerben, és node-hoz van rendelve.")},
        {QStringLiteral("1006"),
         QStringLiteral("A smartkártya nem a jelzett node-hoz van rendelve.")},
    };
    // The lookup is exact on the code string, with no trimming; any code not listed gets the
    // fallback text.
    return texts.value(code, QStringLiteral("Ismeretlen hiba"));
}

QStringList elementTexts(const QString &answer, const QString &tag) {
    QStringList out;
    if (tag.isEmpty()) return out;
    // The tag is escaped so that characters such as "." match literally. The capture takes only
    // text without "<", so an element that holds child elements is skipped.
    const QString name = QRegularExpression::escape(tag);
    // A prefix is optional and need not be the same on the open and close tags: '<ns:code
    // a="1">200</code >' yields "200".
    const QRegularExpression re(QStringLiteral("<(?:[A-Za-z_][\\w.-]*:)?") + name +
                                QStringLiteral("(?:\\s[^>]*)?>([^<]*)</(?:[A-Za-z_][\\w.-]*:)?") +
                                name + QStringLiteral("\\s*>"));
    QRegularExpressionMatchIterator it = re.globalMatch(answer);
    while (it.hasNext())
        out << it.next().captured(1);
    return out;
}

AnswerVerdict judgeAnswer(const QString &answer, const QString &resultTag) {
    using F = AnswerVerdict::Failure;
    // The checks run in order and the first that applies decides: transport error, HTTP status,
    // empty body, SOAP Fault, missing result code, then the code itself.
    if (answer.startsWith(QLatin1String(kHfcError))) return {false, answer, F::Unreachable, {}};
    const QString accessError = QString::fromUtf8(kServerAccessError);
    if (answer.startsWith(accessError))
        return {false, answer.simplified().left(300), F::HttpStatus,
                answer.mid(accessError.size()).section(QLatin1Char('\n'), 0, 0).trimmed()};
    if (answer.trimmed().isEmpty())
        return {false, QStringLiteral("üres válasz (nincs benne eredménykód)"), F::Unreadable, {}};
    // Fault must be followed by whitespace or ">", so an element such as FaultCode does not count
    // as a fault.
    static const QRegularExpression fault(QStringLiteral("<(?:[A-Za-z_][\\w.-]*:)?Fault[\\s>]"));
    if (fault.match(answer).hasMatch()) {
        const QStringList reason = elementTexts(answer, QStringLiteral("Text"));
        const QStringList faultString = elementTexts(answer, QStringLiteral("faultstring"));
        // A SOAP 1.2 Text reason is preferred over a SOAP 1.1 faultstring; with neither, the
        // reason is empty after the prefix.
        const QString why = !reason.isEmpty() ? reason.first() : faultString.value(0);
        return {
            false, QStringLiteral("SOAP Fault: ") + why.simplified().left(300), F::Unreadable, {}};
    }
    const QStringList codes = elementTexts(answer, resultTag);
    if (codes.isEmpty())
        return {false,
                QStringLiteral("nincs eredménykód (") + resultTag +
                    QStringLiteral(") a válaszban: ") + answer.simplified().left(200),
                F::Unreadable,
                {}};
    // Only the first result-code element counts, trimmed, so " 201 " is accepted and later codes
    // are ignored.
    const QString code = codes.first().trimmed();
    if (code == QLatin1String("200") || code == QLatin1String("201") ||
        code == QLatin1String("205"))
        return {true, {}, F::None, code};
    // A refused answer carries the code and its text: "404" gives the reason "404 " followed by
    // the unknown-smartcard text.
    return {false, code + QStringLiteral(" ") + SOAP_HIBA(code), F::Refused, code};
}

QString middlewareFailureText(const AnswerVerdict &v) {
    using F = AnswerVerdict::Failure;
    const QString who = QStringLiteral("A digitális TV központi rendszere (HFC middleware) ");
    // Every enum value returns inside the switch; the return after it only covers a value outside
    // the enum.
    switch (v.failure) {
    case F::None:
        return {};
    case F::Unreachable:
        return who + QStringLiteral("nem érhető el, a kérés nem jutott el hozzá.");
    case F::HttpStatus:
        return who + QStringLiteral("hibával válaszolt (HTTP ") + v.code + QStringLiteral(").");
    case F::Unreadable:
        return who + QStringLiteral("értelmezhetetlen választ adott.");
    case F::Refused:
        return who + QStringLiteral("elutasította a kérést: ") + SOAP_HIBA(v.code) +
               QStringLiteral(" (kód: ") + v.code + QStringLiteral(").");
    }
    return {};
}

} // namespace ktv::digitaltv
