/*
 * Fixed-width statement lines are explained through one table of field definitions per record
 * type: STM items, direct-debit result items and postal cheque records. Each Def gives a position
 * and length, a name, and either a fixed explanation or a function that derives one from the whole
 * line. GRIDFILL_STMDETAILS picks the table by the channel, reads every field with field() and
 * keeps only those whose value is not blank. In each table every field starts where the previous
 * one ends.
 */
#include "directdebit/stm_details.h"

#include "payments/bank_channels.h"
#include "payments/bank_lines.h"

#include <functional>

namespace ktv::directdebit {

namespace {

using payments::field;

// pos and len are passed straight to field(); the tables start at position 1.
struct Def {
    int pos;
    int len;
    QString name;
    // Fixed explanation, or computed from the line when set.
    QString text;
    std::function<QString(const QString &line)> computed;
};

QString number(const QString &digits) {
    // Leading zeros and surrounding spaces drop, so "00000000012345" shows as "12345". Text that
    // is not a number gives "0".
    return QString::number(digits.trimmed().toLongLong());
}

std::function<QString(const QString &)> amountAt(int pos, int len, const QString &suffix) {
    // pos and len are given separately from the Def, so an amount may read fewer characters than
    // its field holds.
    return
        [pos, len, suffix](const QString &line) { return number(field(line, pos, len)) + suffix; };
}

QList<Def> stmFields() {
    QList<Def> d{
        {1,
         2,
         QStringLiteral("Rekordtípus"),
         QStringLiteral("\"12\" (minden adatrekordban állandó)"),
         {}},
        {3, 6, QStringLiteral("Tranzakciótípus"), QStringLiteral("Bankfüggő!"), {}},
        {9, 15, QStringLiteral("A tranzakció banki azonosítója"), {}, {}},
        {24, 16, QStringLiteral("A megbízás összege"), {}, amountAt(24, 14, QStringLiteral(" Ft"))},
        {40, 3, QStringLiteral("A megbízás devizaneme"), {}, {}},
    };
    // Appends four consecutive 35-character fields named "name 1" to "name 4" at start, start+35,
    // start+70 and start+105. From 43 that gives 43, 78, 113 and 148, so the next block begins at
    // 183.
    auto four = [&d](int start, const QString &name) {
        for (int i = 0; i < 4; ++i)
            d.append(
                {start + 35 * i, 35, name + QLatin1Char(' ') + QString::number(i + 1), {}, {}});
    };
    four(43, QStringLiteral("A megbízó bankja"));
    four(183, QStringLiteral("A megbízó neve"));
    d.append({323, 34, QStringLiteral("A megbízó számlaszáma"), {}, {}});
    four(357, QStringLiteral("Közlemény"));
    four(497, QStringLiteral("A kedvezményezett bankja"));
    four(637, QStringLiteral("A kedvezményezett neve"));
    // The amount is printed as stored, without a decimal point; this suffix tells the reader that
    // the last two digits are fillér.
    const QString decimals = QStringLiteral(" Ft - 2 tizedes, tizedesvessző nélkül");
    d += QList<Def>{
        {777, 34, QStringLiteral("A kedvezményezett számlaszáma"), {}, {}},
        {811, 6, QStringLiteral("Bizonylatszám"), {}, {}},
        {817, 8, QStringLiteral("Határidő"), QStringLiteral("Csak határidős inkasszó esetén"), {}},
        {825, 24, QStringLiteral("A jóváírás számlaszáma"), {}, {}},
        {849, 3, QStringLiteral("A jóváírás devizaneme"), {}, {}},
        {852, 16, QStringLiteral("A jóváírás végső összege"), {}, amountAt(852, 14, decimals)},
        {868, 8, QStringLiteral("A jóváírás értéknapja"), QStringLiteral("ÉÉÉÉHHNN"), {}},
        {876, 24, QStringLiteral("A terhelés számlaszáma"), {}, {}},
        {900, 3, QStringLiteral("A terhelés devizaneme"), {}, {}},
        {903, 16, QStringLiteral("A terhelés végső összege"), {}, amountAt(903, 14, decimals)},
        {919, 8, QStringLiteral("A terhelés értéknapja"), QStringLiteral("ÉÉÉÉHHNN"), {}},
        {927, 2, QStringLiteral("Megbízó országkód"), QStringLiteral("Üres/nem használt mező"), {}},
        {929,
         2,
         QStringLiteral("Kedvezményezett országkód"),
         QStringLiteral("Üres/nem használt mező"),
         {}},
        {931, 3, QStringLiteral("Jogcímkód"), QStringLiteral("Üres/nem használt mező"), {}},
    };
    return d;
}

QList<Def> ugiroFields() {
    return {
        {1, 2, QStringLiteral("Tétel típus"), {}, {}},
        {3,
         6,
         QStringLiteral("Tételsorszám"),
         QStringLiteral("A tétel eredeti, csoportos megbízás üzeneten belüli (T211 mezőjén "
                        "jelzett) sorszáma"),
         {}},
        {9,
         10,
         QStringLiteral("Összeg"),
         {},
         amountAt(9, 10,
                  QStringLiteral(" Ft - Megegyezik az eredeti tétel T213 mezőjének "
                                 "értékével"))},
        {19,
         8,
         QStringLiteral("Az eredeti tétel feldolgozási dátuma"),
         QStringLiteral("megegyezik a CS-STÁTUS üzenet F225.1 mezőjének értékével"),
         {}},
        {27,
         2,
         QStringLiteral("A tételre vonatkozó, címzett bank általi visszajelzés-információ"),
         QStringLiteral("00 - Teljesített beszedés, vv-Visszautasítás oka, NO - nem érkezett "
                        "válasz"),
         {}},
        {29,
         8,
         QStringLiteral("A válasz feldolgozási dátuma"),
         QStringLiteral("Szóköz, ha a T424 mező értéke: NO - egyébként feldolgozási dátum"),
         {}},
        {37,
         8,
         QStringLiteral("Ügyfélszámla terhelési dátuma"),
         QStringLiteral("A címzett bank ezen a napon terhelte meg a kötelezett számláját - "
                        "szóköz, ha a T424 mező értéke != 00"),
         {}},
        {45,
         29,
         QStringLiteral("A válasz hivatkozási dátuma"),
         QStringLiteral("A válasz BZSR hivatkozási kódja - szóköz, ha a T424 értéke \"NO\""),
         {}},
        {74,
         29,
         QStringLiteral("Az eredeti BZSR hivatkozási kód"),
         QStringLiteral("Az eredeti tételből képzett BZSR tranzakció hivatkozási kódja"),
         {}},
        {103,
         24,
         QStringLiteral("Ügyfélazonosító"),
         QStringLiteral("Az eredeti tétel T215 mezője"),
         {}},
    };
}

QList<Def> chequeFields() {
    return {
        {1, 6, QStringLiteral("Feldolgozás kelte"), QStringLiteral("ÉÉHHNN"), {}},
        {7, 24, QStringLiteral("Kedvezményezett számlaszám"), QStringLiteral("Balra igazítva"), {}},
        {31, 6, QStringLiteral("Tételrekord sorszáma"), {}, {}},
        {37,
         24,
         QStringLiteral("Befizető azonosító"),
         {},
         [](const QString &line) {
             // Derived from six characters at position 54, inside this field's span, prefixed with
             // "ID".
             return QStringLiteral("Jobbra ütköztetve: ID") + field(line, 54, 6);
         }},
        {61, 1, QStringLiteral("Hibajel"), {}, {}},
        {62, 9, QStringLiteral("Befizetett összeg"), {}, amountAt(62, 9, QStringLiteral(" Ft"))},
        {71, 4, QStringLiteral("Felvevő postahivatal azonosítója"), {}, {}},
        {75, 6, QStringLiteral("Befizetés kelte"), QStringLiteral("ÉÉHHNN"), {}},
        {81, 2, QStringLiteral("Tranzakciókód"), {}, {}},
        {83, 3, QStringLiteral("Gyártó kód"), {}, {}},
        {86, 8, QStringLiteral("Bizonylatsorszám"), {}, {}},
        {94, 2, QStringLiteral("Output kód"), QStringLiteral("31 v. 32"), {}},
        {96, 16, QStringLiteral("A postai rendszer egyedi belső auzonosítója"), {}, {}},
        {112, 8, QStringLiteral("Feldolgozás kelte"), QStringLiteral("ÉÉÉÉHHNN"), {}},
        {120, 8, QStringLiteral("Befizetés kelte"), QStringLiteral("ÉÉÉÉHHNN"), {}},
    };
}

} // namespace

StmDetails GRIDFILL_STMDETAILS(int channelId, const QString &line) {
    StmDetails out;
    QList<Def> defs;
    // The channel checks run in this order, so a channel that passes more than one check is
    // explained as the first type it matches.
    if (payments::isStmChannel(channelId)) {
        out.kind = QStringLiteral("STM rekord");
        defs = stmFields();
    } else if (payments::isUgiroChannel(channelId)) {
        out.kind = QStringLiteral("UGIRO rekord");
        defs = ugiroFields();
    } else if (payments::isChequeChannel(channelId)) {
        out.kind = QStringLiteral("Postai sárgacsekk rekord");
        defs = chequeFields();
    }
    for (const Def &d : defs) {
        const QString value = field(line, d.pos, d.len);
        // Blank values are skipped, but a kept value is shown raw, with its padding.
        if (value.trimmed().isEmpty()) continue;
        // A computed explanation takes precedence over the fixed text.
        out.fields.append({d.name, value, d.computed ? d.computed(line) : d.text});
    }
    return out;
}

} // namespace ktv::directdebit
