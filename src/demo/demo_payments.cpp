// Demo data: the payments of the invoices.
#include "demo/demo_builder.h"

namespace ktv::demo {

// A payment of the invoice according to the subscriber's payment discipline, in the way the
// subscriber pays.
void DemoBuilder::addPayment(InvoiceRows &rows, const Sub &s, const QDate &kelt, double brutto)
{
    // fizStatus holds the grade as text. Grades 1 to 4 map to a pay chance of 100, 90, 70 and 40
    // percent, and any other value, including text that does not parse and so gives 0, gets 10
    // percent.
    const int grade = s.fizStatus.toInt();
    const int payChance = grade == 1   ? 100
                          : grade == 2 ? 90
                          : grade == 3 ? 70
                          : grade == 4 ? 40
                                       : 10;
    // The payment falls 2 to 25 days after kelt. A date after today_ drops the payment, so the
    // newest invoices stay unpaid.
    const QDate paid = kelt.addDays(rnd_.between(2, 25));
    if (!rnd_.chance(payChance) || paid > today_)
        return;
    const double amount = std::round(brutto);
    QString tipus, comment;
    double kerekites = 0;
    if (s.fizmod == QLatin1String("BANK")) {
        comment = s.bankId == 6 ? QStringLiteral("UGIRO OTP") : QStringLiteral("UGIRO KERLA");
        // OTP direct-debit payers (bank 6) get the type UGROTP. Others get the first six
        // characters of their comment.
        tipus = s.bankId == 6 ? QStringLiteral("UGROTP") : comment.left(6);
    } else if (s.fizmod == QLatin1String("Készpénz")) {
        tipus = QStringLiteral("PTAR");
        comment = QStringLiteral("PÉNZTÁRI BEFIZETÉS");
        // Cash totals are rounded to a multiple of 5 and the difference is kept. Example: 1238 / 5
        // = 247.6, which rounds to 248 and gives 1240, so kerekites is +2.
        kerekites = std::round(amount / 5.0) * 5.0 - amount;
    } else if (s.fizmod == QLatin1String("Átutalás")) {
        tipus = QStringLiteral("OTP");
        comment = QStringLiteral("OTP");
    } else if (s.kezb == QLatin1String("SargaCsekk")) {
        tipus = QStringLiteral("SCSEKK");
        comment = QStringLiteral("SÁRGA CSEKK");
    } else {
        // The desk is chosen from a randomly picked bank name. Its first six characters, MOHÁCS or
        // KERLAI, become the type.
        comment = QString::fromUtf8(pick(kBanks).name).contains(QStringLiteral("Mohács"))
                      ? QStringLiteral("MOHÁCS TKSZ")
                      : QStringLiteral("KERLAI TKSZ");
        tipus = comment.left(6);
    }
    ++receiptNo_;
    QStringList v = {I(++lineId_),
                     I(s.id),
                     QStringLiteral("NULL"),
                     QStringLiteral("NULL"),
                     S(""),
                     S(QString::number(receiptNo_)),
                     D(paid),
                     N(1),
                     N(amount),
                     QStringLiteral("NULL"),
                     S(comment),
                     QStringLiteral("NULL"),
                     QStringLiteral("NULL"),
                     S(""),
                     S("B"),
                     S(tipus),
                     S(" "),
                     S(""),
                     S(""),
                     S("")};
    // The values are positional: 20 above, 16 blanks and 4 after make one value for each column of
    // the lines Inserter.
    for (int k = 0; k < 16; ++k)
        v << S("");
    v += {S("admin"), QStringLiteral("NULL"), I(0), N(kerekites)};
    rows.lines.add(v);
    sum_.payments++;
}

} // namespace ktv::demo
