#pragma once
// The audit XML file "Szamla.xml" in the tax authority's 2013 invoice-export format
// (namespace http://schemas.nav.gov.hu/2013/szamla): UTF-8, every element on a line of its
// own, CR LF line ends, no indentation. Written with QXmlStreamWriter, which escapes the text.
//
// The format's constraints are kept here: texts 1-100 characters, tax numbers 8-20,
// postcodes 4-10, amounts at most 12 digits with 2 decimals. An optional element whose value
// is empty is left out; a required one that would be empty is a problem the caller reports
// before any file is written.
#include "billing/audit_amounts.h"

#include <QDate>
#include <QStringList>
#include <QXmlStreamWriter>

class QIODevice;

namespace ktv::billing {

inline constexpr const char *kNavNamespace = "http://schemas.nav.gov.hu/2013/szamla";

// The issuer: the company's tax number and name and its seat address.
struct NavIssuer {
    QString taxNumber, name, postcode, town, placeName, placeType, houseNumber;
};

// One invoice: header fields of its lines, the buyer's address, and its items.
struct NavInvoice {
    QString number;
    QDate issued, performed;
    QString taxNumber, name, postcode, town, district, placeName, placeType, houseNumber,
        building, staircase, floor, door;
    QList<NavItem> items;
};

struct NavFileHeader {
    QDate exported;
    int count = 0;
    QDate firstDate, lastDate;
    QString firstNumber, lastNumber; // "0" when nothing is exported
};

// XMLDATUM: yyyy-mm-dd.
QString XMLDATUM(const QDate &date);
// A text as the file holds it: trimmed, control characters as blanks, at most 100 characters.
QString navText(const QString &text);
// The house number as a whole number when it is one ("012" -> "12", "0" -> ""), otherwise
// the trimmed text.
QString navHouseNumber(const QString &text);

// What the format cannot take, one readable line each; empty when the data is fine.
QStringList navIssuerProblems(const NavIssuer &issuer);
QStringList navInvoiceProblems(const NavInvoice &invoice);

class NavXmlWriter {
public:
    explicit NavXmlWriter(QIODevice *device);
    // XMLFEJ: the declaration, the szamlak start tag and the export header.
    void XMLFEJ(const NavFileHeader &header);
    // XMLEGYSZAMLA: one szamla element (XMLSZAMLATETELEK writes its items and summary).
    void XMLEGYSZAMLA(const NavIssuer &issuer, const NavInvoice &invoice);
    void XMLSZAMLATETELEK(const NavInvoice &invoice);
    // The closing tag.
    void finish();
    bool hasError() const { return w_.hasError(); }

private:
    void open(const char *name);
    void close();
    void element(const char *name, const QString &value);
    void optional(const char *name, const QString &value);
    void address(const QString &postcode, const QString &town, const QString &district,
                 const QString &placeName, const QString &placeType, const QString &houseNumber,
                 const QString &building, const QString &staircase, const QString &floor,
                 const QString &door);

    QIODevice *device_;
    QXmlStreamWriter w_;
};

} // namespace ktv::billing
