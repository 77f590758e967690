/*
 * Reads the XML with a stream reader and keeps a stack of the open elements, each collecting the
 * names of its children and its text. When an element closes, one listed as complex has its
 * children checked against the schema order, and any other has its text checked against its simple
 * type. An element with no entry in either table is reported as unknown. Every start element is
 * also checked for the schema namespace. The problems are returned as readable strings in document
 * order; an empty list means none of these checks fired.
 */
#pragma once
// Checks an audit file against the constraints of the tax authority's 2013 invoice-export
// schema (namespace http://schemas.nav.gov.hu/2013/szamla), element by element: the simple
// types of its elements (texts 1-100 characters, tax numbers 8-20, postcodes 4-10, decimals
// of at most 12 digits with 2 decimals, dates, the invoice type code, booleans) and the
// order of the children of each complex element as far as this export uses them.
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>

namespace ktv::test {

// The checks run in one pass and do not stop at the first problem, so a single fault can produce
// several entries.
inline QStringList navSchemaProblems(const QByteArray &xml)
{
    // Complex doubles as the fallback of types.value() for names the table lacks. Real complex
    // elements never reach checkValue because they are caught by the sequences table first.
    enum Type { Text, Tax, Postcode, Decimal, Whole, Date, InvoiceType, Boolean, Complex };
    static const QHash<QString, Type> types = {
        {"export_datuma", Date}, {"export_szla_db", Whole}, {"kezdo_ido", Date},
        {"zaro_ido", Date}, {"kezdo_szla_szam", Text}, {"zaro_szla_szam", Text},
        {"szlasorszam", Text}, {"szlatipus", InvoiceType}, {"szladatum", Date},
        {"teljdatum", Date}, {"adoszam", Tax}, {"nev", Text}, {"iranyitoszam", Postcode},
        {"telepules", Text}, {"kerulet", Text}, {"kozterulet_neve", Text},
        {"kozterulet_jellege", Text}, {"hazszam", Text}, {"epulet", Text}, {"lepcsohaz", Text},
        {"szint", Text}, {"ajto", Text}, {"termeknev", Text}, {"menny", Decimal},
        {"mertekegys", Text}, {"nettoar", Decimal}, {"nettoegysar", Decimal},
        {"adokulcs", Decimal}, {"adoertek", Decimal}, {"bruttoar", Decimal},
        {"penzforgelsz", Boolean}, {"nettoarossz", Decimal}, {"afaertekossz", Decimal},
        {"bruttoarossz", Decimal},
    };
    // Children of the complex types, in schema order; "+" marks a required child, "*" one
    // that may repeat.
    static const QHash<QString, QStringList> sequences = {
        {"szamlak", {"+export_datuma", "+export_szla_db", "+kezdo_ido", "+zaro_ido",
                     "+kezdo_szla_szam", "+zaro_szla_szam", "+*szamla"}},
        {"szamla", {"+fejlec", "+szamlakibocsato", "+vevo", "+*termek_szolgaltatas_tetelek",
                    "zaradekok", "+osszesites"}},
        {"fejlec", {"+szlasorszam", "+szlatipus", "+szladatum", "+teljdatum"}},
        {"szamlakibocsato", {"+adoszam", "+nev", "+cim"}},
        {"vevo", {"adoszam", "+nev", "+cim"}},
        {"cim", {"+iranyitoszam", "+telepules", "kerulet", "+kozterulet_neve",
                 "kozterulet_jellege", "hazszam", "epulet", "lepcsohaz", "szint", "ajto"}},
        {"termek_szolgaltatas_tetelek", {"+termeknev", "+menny", "+mertekegys", "nettoar",
                                         "nettoegysar", "adokulcs", "adoertek", "bruttoar"}},
        {"zaradekok", {"penzforgelsz"}},
        {"osszesites", {"*afarovat", "+vegosszeg"}},
        {"afarovat", {"+nettoar", "+adokulcs", "+adoertek", "+bruttoar"}},
        {"vegosszeg", {"nettoarossz", "afaertekossz", "bruttoarossz"}},
    };
    // Group 1 holds the integer digits and group 3 the one or two fraction digits. A minus sign is
    // allowed and is not counted as a digit.
    static const QRegularExpression decimal(QStringLiteral("^-?(\\d+)(\\.(\\d{1,2}))?$"));
    // A whole number has one to ten digits, with no sign and no fraction.
    static const QRegularExpression whole(QStringLiteral("^\\d{1,10}$"));
    // This is only the yyyy-MM-dd shape; the QDate check below also rejects impossible days such
    // as 2024-02-30.
    static const QRegularExpression date(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));

    QStringList problems;
    auto checkValue = [&](const QString &name, const QString &v) {
        // The length is counted in code points, so a character outside the basic plane counts once
        // rather than as two UTF-16 units.
        const qsizetype len = v.toUcs4().size();
        switch (types.value(name, Complex)) {
        case Text:
            // Leaf text is not trimmed, so surrounding whitespace counts towards the length and
            // fails the patterns below.
            if (len < 1 || len > 100)
                problems << name + ": text of " + QString::number(len) + " characters";
            break;
        case Tax:
            if (len < 8 || len > 20)
                problems << name + ": tax number " + v;
            break;
        case Postcode:
            if (len < 4 || len > 10)
                problems << name + ": postcode " + v;
            break;
        case Decimal: {
            const auto m = decimal.match(v);
            // Leading zeros are stripped, keeping at least one digit, so that padding does not
            // count. For "0001234567890.12" that leaves 10 + 2 = 12 digits, which passes;
            // "123456789012.34" has 14 and is reported.
            QString digits = m.captured(1);
            while (digits.size() > 1 && digits.startsWith('0'))
                digits.remove(0, 1);
            // A text that fails the pattern is reported by hasMatch, even though its empty
            // captures would pass the digit count.
            if (!m.hasMatch() || digits.size() + m.captured(3).size() > 12)
                problems << name + ": decimal " + v;
            break;
        }
        case Whole:
            if (!whole.match(v).hasMatch())
                problems << name + ": whole number " + v;
            break;
        case Date:
            if (!date.match(v).hasMatch() || !QDate::fromString(v, Qt::ISODate).isValid())
                problems << name + ": date " + v;
            break;
        case InvoiceType:
            // toInt() gives 0 for a non-number, so anything that is not a code from 1 to 6 is
            // reported.
            if (v.toInt() < 1 || v.toInt() > 6)
                problems << name + ": type " + v;
            break;
        case Boolean:
            if (v != "true" && v != "false" && v != "1" && v != "0")
                problems << name + ": boolean " + v;
            break;
        case Complex:
            problems << name + ": unknown element";
            break;
        }
    };
    // Makes a single greedy pass: each spec consumes the run of consecutive children with its
    // name, so an out-of-order child also makes the later required ones look missing. Example:
    // fejlec children [szlasorszam, szladatum, szlatipus, teljdatum] report "missing szlatipus",
    // "missing teljdatum" and then "unexpected szlatipus".
    auto checkSequence = [&](const QString &parent, const QStringList &children) {
        const QStringList seq = sequences.value(parent);
        int pos = 0;
        for (const QString &spec : seq) {
            // The spec is copied before the markers are stripped, so the static table keeps its
            // prefixes.
            const QString name = QString(spec).remove('+').remove('*');
            int n = 0;
            while (pos < children.size() && children[pos] == name) {
                ++pos;
                ++n;
            }
            if (spec.startsWith('+') && n == 0)
                problems << parent + ": missing " + name;
            if (!spec.contains('*') && n > 1)
                problems << parent + ": repeated " + name;
        }
        // Only the first child left over after the last spec is reported.
        if (pos < children.size())
            problems << parent + ": unexpected " + children[pos];
    };

    QXmlStreamReader r(xml);
    struct Open {
        QString name;
        QStringList children;
        QString text;
    };
    // The stack mirrors the open elements; the last entry is the innermost one.
    QList<Open> stack;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (r.namespaceUri() != QLatin1String("http://schemas.nav.gov.hu/2013/szamla"))
                problems << r.name().toString() + ": namespace " + r.namespaceUri().toString();
            // The child name is added to its parent before it is pushed, so the parent's list
            // keeps document order.
            if (!stack.isEmpty())
                stack.last().children << r.name().toString();
            stack.append({r.name().toString(), {}, {}});
        } else if (r.isCharacters() && !stack.isEmpty()) {
            // Whitespace between the children of a complex element also lands here, but complex
            // elements never check their text.
            stack.last().text += r.text();
        } else if (r.isEndElement()) {
            const Open o = stack.takeLast();
            if (sequences.contains(o.name))
                checkSequence(o.name, o.children);
            else
                checkValue(o.name, o.text);
        }
    }
    // A parse error ends the loop through atEnd(); the problems found before it are kept and the
    // error is appended.
    if (r.hasError())
        problems << "not well-formed: " + r.errorString();
    return problems;
}

} // namespace ktv::test
