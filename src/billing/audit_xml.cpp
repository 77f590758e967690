/*
 * Turns invoice data into the audit XML file and checks beforehand what the format cannot take.
 * navText and navHouseNumber clean every text value. navIssuerProblems and navInvoiceProblems
 * apply the same length and amount limits that the writer relies on, so a file is only written
 * when both lists are empty. NavXmlWriter wraps a QXmlStreamWriter on the device. XMLFEJ must come
 * first, because it writes the declaration straight to the device and opens szamlak; XMLEGYSZAMLA
 * follows once per invoice, and finish closes szamlak. Auto-formatting is off, and each tag is
 * followed by CR LF written as character data.
 */
#include "billing/audit_xml.h"

#include <QIODevice>

namespace ktv::billing {

namespace {

// The limit is in code points, because navText counts the entries of toUcs4 rather than UTF-16
// units.
constexpr int kTextMax = 100;
// decimal_tipus: 12 digits, 2 of them decimals.
constexpr qint64 kAmountLimit = 1000000000000LL;

// Counts code points, so a character outside the Basic Multilingual Plane counts once. For
// example, an 8-character tax number passes the 8..20 check.
bool lengthIn(const QString &s, int min, int max)
{
    const qsizetype n = s.toUcs4().size();
    return n >= min && n <= max;
}

// Both bounds are strict and hold in either sign: 999999999999 passes and 1000000000000 fails.
// With two decimals that is the 12 digits of decimal_tipus.
bool amountFits(qint64 hundredths)
{
    return hundredths > -kAmountLimit && hundredths < kAmountLimit;
}

} // namespace

// An invalid QDate gives an empty string, so missing dates must be caught by the problem checks
// before writing.
QString XMLDATUM(const QDate &date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

// The input is trimmed first so that leading blanks do not use up the 100 places. The result can
// still be empty, for example when the input held only blanks, and the problem checks treat that
// as missing.
QString navText(const QString &text)
{
    QString out;
    const QList<uint> points = text.trimmed().toUcs4();
    int n = 0;
    for (uint cp : points) {
        // The counter is tested before appending, so exactly 100 code points are kept at most.
        if (n == kTextMax)
            break;
        // Characters XML 1.0 cannot carry become blanks or "?".
        if (cp < 0x20 || cp == 0x7F)
            out += QLatin1Char(' ');
        else if ((cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE || cp == 0xFFFF)
            out += QLatin1Char('?');
        else
            out += QString::fromUcs4(reinterpret_cast<const char32_t *>(&cp), 1);
        // Replaced characters count as well, so the cap covers what is written and not only the
        // characters kept as they are.
        ++n;
    }
    // Trimmed again because a replaced control character at either end, or the cut at 100, can
    // leave blanks at the edges.
    return out.trimmed();
}

// A digits-only value loses its leading zeros: "007" -> "7" and "000" -> "". That empty result
// makes the optional hazszam element disappear.
QString navHouseNumber(const QString &text)
{
    const QString t = text.trimmed();
    // Empty input starts as not-digits, so it goes through navText and comes back empty.
    bool digits = !t.isEmpty();
    for (QChar c : t)
        digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (!digits)
        return navText(t);
    QString n = t;
    while (n.startsWith(QLatin1Char('0')))
        n.remove(0, 1);
    return n;
}

// Every check runs and each failure adds its own line, so the user sees all issuer problems at
// once. Text fields are judged after navText, which matches exactly what element() would write.
QStringList navIssuerProblems(const NavIssuer &i)
{
    QStringList out;
    const QString who = QStringLiteral("Számlakibocsátó: ");
    if (!lengthIn(i.taxNumber.trimmed(), 8, 20))
        out << who + QStringLiteral("hiányzó vagy hibás adószám (8-20 karakter)");
    if (navText(i.name).isEmpty())
        out << who + QStringLiteral("hiányzó név");
    if (!lengthIn(i.postcode.trimmed(), 4, 10))
        out << who + QStringLiteral("hiányzó vagy hibás irányítószám (4-10 karakter)");
    if (navText(i.town).isEmpty())
        out << who + QStringLiteral("hiányzó település");
    if (navText(i.placeName).isEmpty())
        out << who + QStringLiteral("hiányzó közterület neve");
    return out;
}

// The buyer's tax number is optional: an empty one passes, and only a non-empty one must have
// 8..20 code points. A missing invoice number gets a message without the "sz. számla" prefix,
// because that prefix would be blank.
QStringList navInvoiceProblems(const NavInvoice &inv)
{
    QStringList out;
    const QString who = inv.number.trimmed() + QStringLiteral(" sz. számla: ");
    if (navText(inv.number).isEmpty())
        out << QStringLiteral("Számla sorszám nélkül");
    if (!inv.issued.isValid())
        out << who + QStringLiteral("hiányzó számla kelte");
    if (!inv.performed.isValid())
        out << who + QStringLiteral("hiányzó teljesítési dátum");
    const QString tax = inv.taxNumber.trimmed();
    if (!tax.isEmpty() && !lengthIn(tax, 8, 20))
        out << who + QStringLiteral("hibás vevő adószám (8-20 karakter): ") + tax;
    if (navText(inv.name).isEmpty())
        out << who + QStringLiteral("hiányzó vevő név");
    if (!lengthIn(inv.postcode.trimmed(), 4, 10))
        out << who + QStringLiteral("hiányzó vagy hibás vevő irányítószám (4-10 karakter)");
    if (navText(inv.town).isEmpty())
        out << who + QStringLiteral("hiányzó vevő település");
    if (navText(inv.placeName).isEmpty())
        out << who + QStringLiteral("hiányzó vevő közterület (utca)");
    if (inv.items.isEmpty())
        out << who + QStringLiteral("nincs tétele");
    // Each item is checked separately. Its cleaned name identifies it in the message, so an item
    // without a name shows an empty suffix.
    for (const NavItem &item : inv.items) {
        const QString what = navText(item.name);
        if (what.isEmpty())
            out << who + QStringLiteral("tétel megnevezés nélkül");
        if (navText(item.unit).isEmpty())
            out << who + QStringLiteral("hiányzó mértékegység: ") + what;
        const NavItemAmounts a = navItemAmounts(item);
        if (!amountFits(a.quantity) || !amountFits(a.gross) || !amountFits(a.net) ||
            !amountFits(a.netUnit))
            out << who + QStringLiteral("túl nagy összeg vagy mennyiség: ") + what;
    }
    // The totals are checked as well, because items that each fit can still add up beyond the
    // limit.
    const NavTotals t = navTotals(inv.items);
    if (!amountFits(t.gross) || !amountFits(t.net) || !amountFits(t.vat))
        out << who + QStringLiteral("túl nagy végösszeg");
    return out;
}

// Auto-formatting is turned off because the line ends are written by hand. device_ is kept so that
// XMLFEJ can write the declaration raw.
NavXmlWriter::NavXmlWriter(QIODevice *device) : device_(device), w_(device)
{
    w_.setAutoFormatting(false);
}

// Line ends are written by hand, so every element stands on its own line without indentation
// and each line ends with CR LF.
void NavXmlWriter::open(const char *name)
{
    w_.writeStartElement(QLatin1String(name));
    w_.writeCharacters(QStringLiteral("\r\n"));
}

void NavXmlWriter::close()
{
    w_.writeEndElement();
    w_.writeCharacters(QStringLiteral("\r\n"));
}

// writeTextElement escapes the value, so texts need no escaping of their own.
void NavXmlWriter::element(const char *name, const QString &value)
{
    w_.writeTextElement(QLatin1String(name), value);
    w_.writeCharacters(QStringLiteral("\r\n"));
}

// Callers pass values already cleaned by navText, so a value made only of blanks also leaves the
// element out.
void NavXmlWriter::optional(const char *name, const QString &value)
{
    if (!value.isEmpty())
        element(name, value);
}

void NavXmlWriter::XMLFEJ(const NavFileHeader &h)
{
    // The declaration is written as the format's sample gives it (lower-case encoding name).
    device_->write("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n");
    // writeStartDocument is not used, so the raw declaration written above must reach the device
    // before any writer output. The namespaces declared here apply to every element below szamlak.
    w_.writeStartElement(QStringLiteral("szamlak"));
    w_.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"),
                      QStringLiteral("xsi"));
    w_.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema"), QStringLiteral("xsd"));
    w_.writeDefaultNamespace(QLatin1String(kNavNamespace));
    w_.writeCharacters(QStringLiteral(" \r\n"));
    // The first and last invoice numbers pass through navText like every other text value.
    element("export_datuma", XMLDATUM(h.exported));
    element("export_szla_db", QString::number(h.count));
    element("kezdo_ido", XMLDATUM(h.firstDate));
    element("zaro_ido", XMLDATUM(h.lastDate));
    element("kezdo_szla_szam", navText(h.firstNumber));
    element("zaro_szla_szam", navText(h.lastNumber));
}

// The required elements are written even when they are empty, which is why the problem checks must
// reject such data first. The issuer passes empty district, building, staircase, floor and door,
// so those optional elements are left out.
void NavXmlWriter::address(const QString &postcode, const QString &town, const QString &district,
                           const QString &placeName, const QString &placeType,
                           const QString &houseNumber, const QString &building,
                           const QString &staircase, const QString &floor, const QString &door)
{
    open("cim");
    element("iranyitoszam", navText(postcode));
    element("telepules", navText(town));
    optional("kerulet", navText(district));
    element("kozterulet_neve", navText(placeName));
    optional("kozterulet_jellege", navText(placeType));
    optional("hazszam", navHouseNumber(houseNumber));
    optional("epulet", navText(building));
    optional("lepcsohaz", navText(staircase));
    optional("szint", navText(floor));
    optional("ajto", navText(door));
    close();
}

// szlatipus is always "1". Each open() here is paired with a close(), so the nesting stays
// balanced for the next invoice.
void NavXmlWriter::XMLEGYSZAMLA(const NavIssuer &issuer, const NavInvoice &inv)
{
    open("szamla");
    open("fejlec");
    element("szlasorszam", navText(inv.number));
    element("szlatipus", QStringLiteral("1"));
    element("szladatum", XMLDATUM(inv.issued));
    element("teljdatum", XMLDATUM(inv.performed));
    close();

    open("szamlakibocsato");
    element("adoszam", navText(issuer.taxNumber));
    element("nev", navText(issuer.name));
    address(issuer.postcode, issuer.town, {}, issuer.placeName, issuer.placeType,
            issuer.houseNumber, {}, {}, {}, {});
    close();

    open("vevo");
    optional("adoszam", navText(inv.taxNumber));
    element("nev", navText(inv.name));
    address(inv.postcode, inv.town, inv.district, inv.placeName, inv.placeType, inv.houseNumber,
            inv.building, inv.staircase, inv.floor, inv.door);
    close();

    XMLSZAMLATETELEK(inv);
    // Closes the szamla opened at the top, after XMLSZAMLATETELEK has closed everything it opened.
    close();
}

void NavXmlWriter::XMLSZAMLATETELEK(const NavInvoice &inv)
{
    for (const NavItem &item : inv.items) {
        const NavItemAmounts a = navItemAmounts(item);
        open("termek_szolgaltatas_tetelek");
        element("termeknev", navText(item.name));
        element("menny", navDecimal(a.quantity));
        element("mertekegys", navText(item.unit));
        element("nettoar", navDecimal(a.net));
        element("nettoegysar", navDecimal(a.netUnit));
        element("adokulcs", QString::number(item.rate));
        element("adoertek", navDecimal(a.vat));
        element("bruttoar", navDecimal(a.gross));
        close();
    }
    open("zaradekok");
    element("penzforgelsz", QStringLiteral("false"));
    close();

    // The totals are recomputed from the items in the same way as in navInvoiceProblems, so the
    // values written are the values that were checked.
    const NavTotals t = navTotals(inv.items);
    open("osszesites");
    // One afarovat element is written for each entry in the rates of navTotals, before the grand
    // total.
    for (const NavRateTotal &r : t.rates) {
        open("afarovat");
        element("nettoar", navDecimal(r.net));
        element("adokulcs", QString::number(r.rate));
        element("adoertek", navDecimal(r.vat));
        element("bruttoar", navDecimal(r.gross));
        close();
    }
    open("vegosszeg");
    element("nettoarossz", navDecimal(t.net));
    element("afaertekossz", navDecimal(t.vat));
    element("bruttoarossz", navDecimal(t.gross));
    close();
    // Closes osszesites, leaving only szamla open for XMLEGYSZAMLA to close.
    close();
}

// Closes szamlak. After this, hasError() tells whether any write to the device failed.
void NavXmlWriter::finish()
{
    w_.writeEndElement();
    w_.writeCharacters(QStringLiteral("\r\n"));
}

} // namespace ktv::billing
