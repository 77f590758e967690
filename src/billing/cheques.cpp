/*
 * Fills the savings-cooperative cheque and the yellow postal cheque on a print::PageJob, and
 * builds a stand-alone cheque page. chequeForms gathers the company lines, form picture paths and
 * today's date; CSEKKNYOMT and POSTAICSEKKNYOMT then place fixed-position text and pictures from a
 * ChequeData over the form. chequeJob reads the subscriber's customer block and payer, draws the
 * letterhead and then one savings-cooperative cheque. typedAmount turns the amount typed by the
 * user into whole forints before any printing.
 */
#include "billing/cheques.h"

#include "ledger/amount_in_words.h"
#include "ledger/amounts.h"
#include "core/text_conv.h"
#include "documents/letterhead.h"
#include "documents/payer_ids.h"

#include <cmath>

namespace ktv::billing {

using print::Align;
using print::Font;

namespace {

// The id barcode: narrow elements of 0.24 mm (2.5 times as wide for wide ones) keep "ID" and
// six digits within 35 mm, the room the cheque leaves before its "Ügyfélszám" text.
constexpr double kBarNarrow = 0.24;
// Bar height passed to barcode39, in the same page units as the x and y positions.
constexpr double kBarHeight = 7.0;

// An empty dueDate falls back to the forms' today plus 8 days, rendered by dottedDate; a given one
// is printed as it stands.
QString due(const ChequeData &c, const ChequeForms &f) {
    return c.dueDate.isEmpty() ? dottedDate(f.today.addDays(8)) : c.dueDate;
}

} // namespace

// Only copies settings and resolves the two picture file names through ctx.path; nothing is read
// from the database.
ChequeForms chequeForms(Context &ctx, const QDate &today) {
    ChequeForms f;
    f.company = ctx.st.CEGTOMB;
    f.chequePicture = ctx.path(QStringLiteral("csekk.jpg"));
    f.yellowSample = ctx.path(QStringLiteral("sargacsekk_minta.jpg"));
    f.today = today;
    return f;
}

// The barcode encodes payments::idMark(subId), the same text printed after "Ügyfélszám: " on the
// savings cheque.
void drawIdBarcode(print::PageJob &job, double x, double y, const QString &subId) {
    job.barcode39(x, y, payments::idMark(subId), kBarHeight, kBarNarrow, true);
}

// The amount is printed twice, in asterisks at 37 and 100 and in words at 8 and 70, once for each
// section of the form. The payer's name and address are likewise printed at x 8 and x 135, and the
// company's first two lines at 70 and at the foot.
void CSEKKNYOMT(print::PageJob &job, const ChequeData &c, const ChequeForms &f) {
    const QString amount = QString::number(c.amount);
    const Font bold9 = Font::arial(9, true);
    const Font bold8 = Font::arial(8, true);
    const Font plain8 = Font::arial(8);
    job.picture(f.chequePicture, 6, 205, 194, 86);
    const QString stars = QStringLiteral("***") + amount + QStringLiteral(" Ft***");
    job.text(37, 212, stars, bold9, Align::Right);
    job.text(100, 212, stars, bold9, Align::Right);
    const QString words = FTKI(c.amount) + QStringLiteral(" Ft");
    job.text(8, 220, words, Font::arial(7, false, true));
    job.text(70, 220, words, Font::arial(7, false, true));
    job.text(10, 235, due(c, f), Font{});
    drawIdBarcode(job, 70, 232, c.payer.subId);
    job.text(105, 232, QStringLiteral("Ügyfélszám: ") + payments::idMark(c.payer.subId),
             Font::arial(8, true, true));
    job.text(150, 217, QStringLiteral("Megjegyzés:"), plain8);
    job.text(150, 222, c.remark, Font::arial(7));
    job.text(8, 250, c.payer.name, bold9);
    job.text(8, 254, c.payer.name2, bold9);
    job.text(8, 258, c.payer.addressLine1, bold8);
    job.text(8, 262, c.payer.addressLine2, bold8);
    job.text(70, 251, f.company.value(0), bold8);
    job.text(70, 256, f.company.value(1), bold8);
    job.text(135, 256, c.payer.name, bold9);
    job.text(135, 261, c.payer.name2, bold9);
    job.text(135, 265, c.payer.addressLine1, bold8);
    job.text(135, 271, c.payer.addressLine2, bold8);
    job.text(8, 272, f.company.value(0), plain8);
    job.text(8, 276, f.company.value(1), plain8);
}

// The postcode is the first four characters of addressLine1 and the town starts after the
// character at index 4. For example, "1234 Sampletown" gives "1234" and "SAMPLETOWN". Names and
// addresses are printed in upper case.
void POSTAICSEKKNYOMT(print::PageJob &job, const ChequeData &c, const ChequeForms &f) {
    const QString payer = (c.payer.name + QLatin1Char(' ') + c.payer.name2).toUpper();
    const QString postcode = c.payer.addressLine1.left(4);
    const QString town = c.payer.addressLine1.mid(5).toUpper();
    const QString street = c.payer.addressLine2.toUpper();
    const QString payerId = payments::SUBID2LUHN(c.payer.subId);
    // Only the first two pieces of the wording are printed; value() yields an empty string for a
    // missing piece, so a one-piece amount leaves the second line as a lone "*".
    const QStringList words = FTKICSEKK(c.amount);
    const QString id = payments::idMark(c.payer.subId);

    // Printed pages go onto the pre-printed yellow forms; the preview shows the form.
    if (c.mode != 0 && c.mode != 1) job.picture(f.yellowSample, 0, 191, 210, 108);
    const Font big = Font::arial(12);
    const Font bold7 = Font::arial(7, true);
    const Font bold8 = Font::arial(8, true);
    const Font bold9 = Font::arial(9, true);
    const Font plain8 = Font::arial(8);
    // Unlike the savings cheque, the asterisks here carry no " Ft".
    const QString stars = QStringLiteral("***") + QString::number(c.amount) + QStringLiteral("***");
    job.text(4, 200.4, stars, big);
    job.text(69, 200.4, stars, big);
    for (double x : {6.0, 71.0}) {
        job.text(x, 212, QStringLiteral("*") + words.value(0), bold7);
        job.text(x, 218, words.value(1) + QStringLiteral("*"), bold7);
    }
    job.text(36, 231, due(c, f), bold9);
    job.text(37, 235, id, bold8);
    job.text(69, 234, payerId, big);
    for (double x : {8.0, 143.0}) {
        job.text(x, 248, payer, bold8);
        job.text(x, 252, town, bold8);
        job.text(x, 256, street, bold8);
    }
    job.text(10.5, 260, postcode, bold9);
    job.text(143, 264, postcode, bold9);
    job.text(157, 206.3, QStringLiteral("Azon: ") + id, plain8);
    job.text(157, 210.3, QStringLiteral("Fiz.hat: ") + c.dueDate, plain8);
    job.text(157, 214.3, QStringLiteral("Számlaszám: ") + c.invoiceNumber, plain8);
}

// Both reads must succeed before anything is drawn, otherwise nullopt. A payer missing from the
// loaded map comes back default-constructed, so the trimmed id is filled in to keep the barcode
// and id text printed.
std::optional<print::PageJob> chequeJob(Context &ctx, const QString &subId, qint64 amount,
                                        const QDate &today) {
    const std::optional<payments::CustomerBlock> customer = payments::customerBlock(ctx, subId);
    const auto payers = loadPayers(ctx, {subId});
    if (!customer || !payers) return std::nullopt;
    print::PageJob job(QStringLiteral("CSEKK"));
    job.newPage();
    payments::Letterhead head;
    head.company = ctx.st.CEGTOMB;
    head.logoFile = ctx.path(QStringLiteral("ceges.jpg"));
    head.title = QStringLiteral("Csekk");
    payments::CEGFEJLEC(job, head, *customer);
    ChequeData c;
    c.payer = payers->value(subId.trimmed());
    if (c.payer.subId.isEmpty()) c.payer.subId = subId.trimmed();
    c.amount = amount;
    c.dueDate = dottedDate(today.addDays(8));
    CSEKKNYOMT(job, c, chequeForms(ctx, today));
    return job;
}

std::optional<qint64> typedAmount(const QString &text) {
    QString t = text.trimmed();
    // The suffix is removed before the emptiness check, so "Ft" alone becomes empty and gives
    // nullopt. "1500Ft" reaches parseScaled as "1500", with scale 0 for whole forints.
    if (t.endsWith(QLatin1String("Ft"), Qt::CaseInsensitive)) t.chop(2);
    qint64 forints = 0;
    if (t.trimmed().isEmpty() || !parseScaled(t, 0, &forints)) return std::nullopt;
    return forints;
}

} // namespace ktv::billing
