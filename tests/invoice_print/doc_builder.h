/*
 * Builds the inputs the printing tests share and the look-ups they run on the result. item and
 * sampleDoc give invoice lines and a two-line invoice dated 2026-11-05. stationery gives company
 * data, logos, footers and cheque pictures from the source tree's data directory, with today fixed
 * at 2026-12-13 so dates derived from it are predictable. textStarting and countText search the
 * page model, and keepPng writes pages out for viewing on request.
 */
#pragma once
// Invoices built in memory for the layout tests, and the look-up helpers the tests share.
#include "billing/invoice_layout.h"
#include "core/print/painter_render.h"
#include "print/gui_app.h"

#include <QDir>
#include <gtest/gtest.h>

namespace ktv::test {

// quantity is given in whole units and stored in thousandths, while priceCents is stored as is.
// For example, item(name, 2, 127000) gives quantity 2000 and price 127000, that is 2 × 1 270.00.
// Every line gets the same location text, pole, rate 27 and unit hó.
inline billing::InvoiceItem item(const QString &name, qint64 quantity, qint64 priceCents,
                                 const QString &itj = QStringLiteral("61.10"),
                                 const QString &comment = {}, const QString &location = "10") {
    billing::InvoiceItem it;
    it.locationId = location;
    it.locationText = QStringLiteral("Pécs Fő utca 12");
    it.pole = QStringLiteral("P7");
    it.name = name;
    it.quantity = quantity * 1000;
    it.price = priceCents;
    it.rate = 27;
    it.unit = QStringLiteral("hó");
    it.itj = itj;
    it.comment = comment;
    return it;
}

inline billing::InvoiceDoc sampleDoc(const QDate &date = QDate(2026, 11, 5)) {
    billing::InvoiceDoc d;
    d.number = QStringLiteral("13661");
    d.date = date;
    // The performance date is 25 days and the due date 10 days after the invoice date, so the
    // default 2026-11-05 gives 2026-11-30 and 2026-11-15.
    d.performance = date.addDays(25);
    d.due = date.addDays(10);
    d.printCount = 1;
    d.remark = QStringLiteral("2026. november havi díj");
    d.subId = QStringLiteral("24");
    d.name = QStringLiteral("Őri Árpád");
    d.postcode = QStringLiteral("7754");
    d.town = QStringLiteral("Bóly");
    d.street = QStringLiteral("Tompa Mihály utca");
    d.houseNumber = QStringLiteral("44");
    d.paymentMode = QStringLiteral("Csekk");
    d.items << item(QStringLiteral("Családi csomag"), 1, 399000)
            << item(QStringLiteral("Internet Mini 10M"), 1, 349000, QStringLiteral("64.20.18"));
    // The payer is the customer, with the address split over the two lines the cheques print.
    d.payer.subId = d.subId;
    d.payer.name = d.name;
    d.payer.addressLine1 = QStringLiteral("7754 Bóly");
    d.payer.addressLine2 = QStringLiteral("Tompa Mihály utca 44");
    return d;
}

inline billing::InvoiceStationery stationery(const QDate &today = QDate(2026, 12, 13)) {
    billing::InvoiceStationery st;
    st.company = {QStringLiteral("Próba Kábel Kft."),   QStringLiteral("7621 Pécs, Fő tér 1."),
                  QStringLiteral("12345678-2-02"),      QStringLiteral("11731180-20012345"),
                  QStringLiteral("info@proba.example"), QStringLiteral("+36 72 555 010")};
    // KTV_SOURCE_DIR is pasted into the literal at compile time, so every data file is read from
    // the data directory of the source tree.
    const QString data = QStringLiteral(KTV_SOURCE_DIR "/data/");
    st.logoPrint = data + QStringLiteral("ceges.jpg");
    st.logoPdf = data + QStringLiteral("ceges.png");
    st.footer1 = billing::footerLines(data + QStringLiteral("SZAMLA.TXT"));
    st.footer2 = billing::footerLines(data + QStringLiteral("SZAMLA2.TXT"));
    st.cheque.company = st.company;
    st.cheque.chequePicture = data + QStringLiteral("csekk.jpg");
    st.cheque.yellowSample = data + QStringLiteral("sargacsekk_minta.jpg");
    // The cheque and the invoice share one today, so every date derived from it agrees between
    // them.
    st.cheque.today = today;
    st.today = today;
    return st;
}

// The first text item of the page that starts with `prefix` (nullptr when none).
inline const print::TextItem *textStarting(const print::Page &p, const QString &prefix) {
    for (const print::Item &it : p.items)
        if (const auto *t = std::get_if<print::TextItem>(&it); t && t->text.startsWith(prefix))
            return t;
    return nullptr;
}

// Counts exact whole-text matches over every page, so a text that merely contains the search
// string is not counted.
inline int countText(const print::PageJob &job, const QString &text) {
    int n = 0;
    for (const print::Page &p : job.pages())
        for (const print::TextItem &t : p.texts())
            n += t.text == text ? 1 : 0;
    return n;
}

// Writes the page as PNG into KTV_TEST_PNG_DIR when that is set, for looking at.
inline void keepPng(const print::PageJob &job, int page, const QString &name) {
    // Without KTV_TEST_PNG_DIR nothing is written. When it is set, the directory is created if
    // missing, and the page is rendered at 300 dpi.
    const QString dir = qEnvironmentVariable("KTV_TEST_PNG_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    print::savePagePng(job, page, QDir(dir).filePath(name + QStringLiteral(".png")), 300);
}

} // namespace ktv::test
