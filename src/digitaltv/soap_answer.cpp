#include "digitaltv/soap_answer.h"

#include <QHash>

namespace ktv::digitaltv {

QStringList XMLERTEK(const QString &answer, const QString &tag) {
    QStringList out;
    if (tag.isEmpty()) return out;
    const QString open = QLatin1Char('<') + tag + QLatin1Char('>');
    const QString close = QStringLiteral("</") + tag + QLatin1Char('>');
    qsizetype from = 0;
    for (;;) {
        const qsizetype start = answer.indexOf(open, from);
        if (start < 0) break;
        const qsizetype textStart = start + open.size();
        const qsizetype end = answer.indexOf(close, textStart);
        if (end < 0) break;
        out << answer.mid(textStart, end - textStart);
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
    return texts.value(code, QStringLiteral("Ismeretlen hiba"));
}

AnswerVerdict judgeAnswer(const QString &answer, const QString &resultTag) {
    if (answer.startsWith(QLatin1String(kHfcError))) return {false, answer};
    if (answer.startsWith(QString::fromUtf8(kServerAccessError)))
        return {false, answer.simplified().left(300)};
    const QStringList codes = XMLERTEK(answer, resultTag);
    if (codes.isEmpty()) return {true, {}};
    const QString code = codes.first().trimmed();
    if (code == QLatin1String("200") || code == QLatin1String("201") ||
        code == QLatin1String("205"))
        return {true, {}};
    return {false, code + QStringLiteral(" ") + SOAP_HIBA(code)};
}

} // namespace ktv::digitaltv
