/*
 * Draws invoices onto a page job. SZLAFEJLEC puts the header on each page, and InvoiceDrawing lays
 * out one invoice by moving a vertical cursor down the page; when the cursor passes a limit it
 * breaks to a new page that repeats the header. While it draws the body it sums the gross total
 * and the per-rate net and gross, and in the newer layout it sets telephone traffic lines aside,
 * so the totals, VAT summary, traffic summary and telephone detail must come after the body.
 * drawInvoice picks the earlier or newer layout by invoice date, and invoiceStationery gathers the
 * company data, logos, footers and cheque forms that every page shares.
 */
#include "billing/invoice_layout.h"

#include "ledger/amount_in_words.h"
#include "ledger/amounts.h"
#include "billing/print_numbers.h"
#include "core/text_conv.h"
#include "documents/letterhead.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>

namespace ktv::billing {

using print::Align;
using print::Font;
using print::PageJob;

namespace {

// Classification codes of telephone traffic: summed per calling number on the invoice and
// listed in the telephone detail.
bool isTrafficCode(QString itj) {
    // A leading "SZJ " prefix is dropped and blanks are trimmed before the exact match, so "SZJ
    // 64.20.11" and "64.20.11" both count while "64.20.111" does not.
    if (itj.startsWith(QLatin1String("SZJ "))) itj = itj.mid(4);
    itj = itj.trimmed();
    static const QStringList codes{QStringLiteral("64.20.11"),   QStringLiteral("64.20.11.0"),
                                   QStringLiteral("64.20.12.1"), QStringLiteral("64.20.12.2"),
                                   QStringLiteral("64.20.2"),    QStringLiteral("64.20.28")};
    return codes.contains(itj);
}

// The values of one invoice line, exact: gross and VAT at kBalanceScale (quantity x price),
// net unit price and net value in fillér, each rounded as printed.
struct LineValues {
    qint64 gross = 0, netUnit = 0, net = 0, vat = 0;
};
// Fillér has two decimals and balances have five, so a fillér value times 1000 is on the balance
// scale.
constexpr qint64 kCentsToBalance = 1000; // fillér -> kBalanceScale

// Gross comes straight from quantity x price. The net unit price is the gross price backed out of
// VAT, the net value is quantity x net unit, and VAT is what remains. Example with the quantity in
// thousandths: price 12700 fillér at 27% gives netUnit 1270000 / 127 = 10000, and quantity 2000
// gives gross 25400000 (254 Ft), net 20000 fillér and VAT 25400000 - 20000000 = 5400000 (54 Ft).
LineValues lineValues(const InvoiceItem &it) {
    LineValues v;
    v.gross = it.quantity * it.price;
    v.netUnit = roundDiv(__int128(it.price) * 100, 100 + it.rate);
    v.net = roundDiv(__int128(it.quantity) * v.netUnit, pow10(kQuantityScale));
    v.vat = v.gross - v.net * kCentsToBalance;
    return v;
}

// One row of the VAT summary: the lines of one rate, with net summed in fillér from the rounded
// line nets and gross summed on the balance scale.
struct VatEntry {
    int rate = 0;
    qint64 net = 0;   // fillér
    qint64 gross = 0; // kBalanceScale
};

// A traffic line held back from the body together with its computed values, for the traffic
// summary and the telephone detail.
struct TrafficLine {
    QString name, unit, remark;
    qint64 quantity = 0;
    LineValues v;
};

const Font f5 = Font::arial(5);
const Font f6 = Font::arial(6);
const Font f7 = Font::arial(7);
const Font f7b = Font::arial(7, true);
const Font f8 = Font::arial(8);
const Font f8b = Font::arial(8, true);

QString cents(qint64 fillerValue) {
    return groupedCents(fillerValue, kMoneyScale);
}
QString whole(qint64 balanceValue) {
    return groupedWhole(balanceValue, kBalanceScale);
}

// One drawing of an invoice: the cursor, the page number and the sums as the body goes.
class InvoiceDrawing {
public:
    // The invoice, options and stationery are held by reference, so they must outlive the drawing;
    // earlier selects the earlier layout.
    InvoiceDrawing(PageJob &job, const InvoiceDoc &doc, const InvoicePrintOptions &o,
                   const InvoiceStationery &st, bool earlier)
        : job_(job), doc_(doc), o_(o), st_(st), earlier_(earlier) {}

    // body fills total_, vat_ and traffic_, which every later section reads, so it must run first.
    // The traffic summary and telephone detail appear only in the newer layout.
    void draw() {
        job_.newPage();
        SZLAFEJLEC(job_, doc_, o_.mode, o_.pdf, st_);
        y_ = 70;
        body();
        if (!earlier_) trafficSummary();
        totals();
        vatSummary();
        if (o_.balanceNotice) balanceNotice();
        footers();
        if (!earlier_) telephoneDetail();
        // The cheque takes the bottom of the page.
        if (y_ >= 200) newPage();
        cheque();
    }

private:
    // Closes the current page with its end-of-page note 10 below the cursor, then starts a new
    // page with the header and a continuation line at 70, leaving the cursor at 74 for the next
    // row.
    void newPage() {
        job_.text(200, y_ + 10,
                  QString::number(page_) +
                      QStringLiteral(". oldal vége, folytatás a következo lapon"),
                  f7, Align::Right);
        job_.newPage();
        SZLAFEJLEC(job_, doc_, o_.mode, o_.pdf, st_);
        y_ = 70;
        ++page_;
        job_.text(8, 70, doc_.number + QStringLiteral(" sz. számla folytatása"), f7);
        y_ += 4;
    }

    // Rates are kept in the order they first appear, so the VAT summary lists them that way; each
    // rate's net and gross are summed apart from the invoice total.
    void addToSums(const LineValues &v, int rate) {
        total_ += v.gross;
        auto it = std::find_if(vat_.begin(), vat_.end(),
                               [rate](const VatEntry &e) { return e.rate == rate; });
        if (it == vat_.end()) {
            vat_.push_back(VatEntry{rate, 0, 0});
            it = vat_.end() - 1;
        }
        it->net += v.net;
        it->gross += v.gross;
    }

    // Draws one row's amount columns at the cursor: the unit is left-aligned and everything else
    // is right-aligned at its column's end.
    void amountColumns(const QString &rate, const QString &quantity, const QString &unit,
                       const QString &netUnit, const QString &net, const QString &vat,
                       const QString &gross) {
        job_.text(90, y_, rate, f7, Align::Right);
        job_.text(105, y_, quantity, f7, Align::Right);
        job_.text(115, y_, unit, f7);
        job_.text(140, y_, netUnit, f7, Align::Right);
        job_.text(160, y_, net, f7, Align::Right);
        job_.text(178, y_, vat, f7, Align::Right);
        job_.text(200, y_, gross, f7, Align::Right);
    }

    // A location heading is drawn whenever the location id differs from the previous line's, so a
    // location that comes back after another one gets a second heading. Every line goes into the
    // sums, including traffic lines that are not drawn here.
    void body() {
        QString lastLocation;
        bool first = true;
        for (const InvoiceItem &it : doc_.items) {
            const LineValues v = lineValues(it);
            addToSums(v, it.rate);
            if (first || it.locationId != lastLocation) {
                QString where = QStringLiteral("Szolgáltatás helye: ") + it.locationText;
                if (!earlier_) where += QLatin1Char(' ') + it.pole;
                job_.text(8, y_, where.trimmed(), Font::arial(7, false, true));
                y_ += 4;
                lastLocation = it.locationId;
                first = false;
            }
            // In the newer layout traffic lines are not drawn as rows; trafficSummary draws them
            // after the body, summed per calling number.
            if (!earlier_ && isTrafficCode(it.itj)) {
                traffic_.append(TrafficLine{it.name, it.unit, it.comment, it.quantity, v});
            } else {
                job_.text(8, y_, it.itj, f6);
                // Rows advance 4 in the earlier layout and 3 in the newer, plus 3 more when the
                // remark wraps; the earlier layout never shows the remark.
                double advance = earlier_ ? 4 : 3;
                if (earlier_ || it.comment.isEmpty()) {
                    job_.text(25, y_, it.name, f6);
                } else if (it.name.size() + it.comment.size() < 50) {
                    job_.text(25, y_,
                              it.name + QStringLiteral(" (") + it.comment + QLatin1Char(')'), f6);
                } else {
                    // The remark takes the next row; the following line starts below it.
                    job_.text(25, y_, it.name, f6);
                    job_.text(25, y_ + 3, QLatin1Char('(') + it.comment + QLatin1Char(')'), f6);
                    advance += 3;
                }
                amountColumns(QString::number(it.rate), plainQuantity(it.quantity, kQuantityScale),
                              it.unit, cents(v.netUnit), cents(v.net),
                              groupedCents(v.vat, kBalanceScale), whole(v.gross));
                y_ += advance;
            }
            // The limit, 260 in the earlier layout and 245 in the newer, is checked after each
            // line, so the last row on a page can sit a few units past it.
            if (y_ > (earlier_ ? 260 : 245)) newPage();
        }
    }

    // Traffic lines summed per calling number (the first ten characters of the name).
    void trafficSummary() {
        // Each group keeps the remark of its first traffic line, and its sums stay exact until the
        // row is printed.
        struct Group {
            QString number, remark;
            qint64 net = 0, vat = 0, gross = 0;
        };
        QList<Group> groups;
        for (const TrafficLine &t : traffic_) {
            // Lines whose names share their first ten characters fall into one group, and groups
            // appear in the order of each number's first line.
            const QString number = t.name.left(10);
            auto g = std::find_if(groups.begin(), groups.end(),
                                  [&number](const Group &x) { return x.number == number; });
            if (g == groups.end()) {
                groups.append(Group{number, t.remark});
                g = groups.end() - 1;
            }
            g->net += t.v.net;
            g->vat += t.v.vat;
            g->gross += t.v.gross;
        }
        for (const Group &g : groups) {
            job_.text(8, y_, QStringLiteral("64.20"), f6);
            job_.text(25, y_, QStringLiteral("Telefon forgalmi díj - ") + g.number, f6);
            job_.text(60, y_, g.remark, f6);
            // Every group shows rate 27, quantity 1 and unit "HÓ", with the net value repeated as
            // the unit price.
            amountColumns(QStringLiteral("27"), QStringLiteral("1"), QStringLiteral("HÓ"),
                          cents(g.net), cents(g.net), groupedCents(g.vat, kBalanceScale),
                          whole(g.gross));
            y_ += 3;
        }
    }

    // A rule under the rows above it. Text is placed by the top of its line on every output,
    // so PDF pages take the printed pages' position (2 mm higher would cut through the last
    // row's letters).
    void rule(double x2, double width) { job_.line(8, y_, x2, y_, width); }

    // The total is printed from total_ on the balance scale and spelled out by FTKI from its
    // whole-forint value. Under it, the heading row of the VAT summary gets a short rule ending
    // under the gross column.
    void totals() {
        rule(200, 0.2);
        const qint64 total = wholeForints(total_, kBalanceScale);
        const Font big = Font::arial(11, true, true);
        job_.text(150, y_ + 2, QStringLiteral("Számla összege:"), big);
        job_.text(200, y_ + 2, whole(total_) + QStringLiteral(" Ft"), big, Align::Right);
        job_.text(200, y_ + 8, QStringLiteral("Azaz, ") + FTKI(total) + QStringLiteral(" Ft"),
                  Font::arial(7, false, true), Align::Right);
        // The earlier layout spells the heading with a plain "o" at the end, the newer one with
        // "ő".
        job_.text(8, y_ + 2,
                  earlier_ ? QStringLiteral("Számlaösszesíto") : QStringLiteral("Számlaösszesítő"),
                  f7);
        job_.text(40, y_ + 2, QStringLiteral("Nettó Ár"), f7, Align::Right);
        job_.text(55, y_ + 2, QStringLiteral("ÁFA Érték"), f7, Align::Right);
        job_.text(70, y_ + 2, QStringLiteral("Bruttó Ár"), f7, Align::Right);
        y_ += 5;
        rule(70, 0.1);
        y_ += 2;
    }

    // Each rate's net and gross are turned into whole forints first and its VAT is taken as their
    // difference, so on every row net plus VAT equals gross. The bold totals are sums of these
    // rounded rows.
    void vatSummary() {
        qint64 sumNet = 0, sumVat = 0, sumGross = 0;
        for (const VatEntry &e : vat_) {
            const qint64 net = wholeForints(e.net, kMoneyScale);
            const qint64 gross = wholeForints(e.gross, kBalanceScale);
            job_.text(8, y_, QString::number(e.rate) + QStringLiteral("%-os ÁFA:"), f7);
            job_.text(40, y_, groupedWhole(net, 0), f7, Align::Right);
            job_.text(55, y_, groupedWhole(gross - net, 0), f7, Align::Right);
            job_.text(70, y_, groupedWhole(gross, 0), f7, Align::Right);
            sumNet += net;
            sumVat += gross - net;
            sumGross += gross;
            y_ += 4;
        }
        rule(70, 0.1);
        y_ += 2;
        job_.text(40, y_, groupedWhole(sumNet, 0), f7b, Align::Right);
        job_.text(55, y_, groupedWhole(sumVat, 0), f7b, Align::Right);
        job_.text(70, y_, groupedWhole(sumGross, 0), f7b, Align::Right);
    }

    void balanceNotice() {
        y_ += 4;
        // Without a recorded payment, the date and amount print empty.
        const QString date = doc_.lastPayment ? dottedDate(doc_.lastPayment->date) : QString();
        const QString amount =
            doc_.lastPayment ? groupedWhole(doc_.lastPayment->amount, kMoneyScale) : QString();
        job_.text(8, y_,
                  QStringLiteral("Utolsó befizetés dátuma:  ") + date +
                      QStringLiteral("  Összege: ") + amount + QStringLiteral(" Ft  Köszönjük! "),
                  f8b);
        // The earlier layout always prints the balance; the newer one prints it only when the
        // invoice is dated today.
        if (earlier_ || doc_.date == st_.today) {
            const qint64 b = doc_.balance;
            // A positive balance is printed as overpayment, and a zero or negative one as the
            // amount due, always shown as its absolute value: a balance of minus 500 Ft is printed
            // as 500 Ft due.
            job_.text(
                200, y_,
                QStringLiteral("Aktuális egyenleg, ") +
                    (b > 0 ? QStringLiteral("túlfizetés: ") : QStringLiteral("befizetendo: ")) +
                    whole(b < 0 ? -b : b) + QStringLiteral(" Ft"),
                f8b, Align::Right);
        }
        y_ += 3;
    }

    // The first footer comes from SZAMLA.TXT at the layout's row step. The second, from
    // SZAMLA2.TXT, uses a larger font and gets extra space above and below, but only when it has
    // lines.
    void footers() {
        const double step = earlier_ ? 4 : 3;
        y_ += 4;
        for (const QString &line : st_.footer1) {
            job_.text(8, y_, line, f7);
            y_ += step;
        }
        if (!st_.footer2.isEmpty()) {
            y_ += 1;
            const Font big = Font::arial(earlier_ ? 14 : 12);
            for (const QString &line : st_.footer2) {
                job_.text(8, y_, line, big);
                y_ += step;
            }
            y_ += 3;
        }
    }

    // The traffic lines one by one in three columns under "Telefon részletező:".
    void telephoneDetail() {
        // Without traffic lines the whole section, heading included, is skipped and the cursor
        // stays where it was.
        if (traffic_.isEmpty()) return;
        job_.text(8, y_, QStringLiteral("Telefon részletező:"), f8b);
        y_ += 3;
        // The copy is sorted by name so each number's calls come together, while the summary above
        // kept body order; the stable sort keeps equal names in body order.
        QList<TrafficLine> lines = traffic_;
        std::stable_sort(
            lines.begin(), lines.end(),
            [](const TrafficLine &a, const TrafficLine &b) { return a.name < b.name; });
        const double start = y_;
        double lowest = start;
        double row = start;
        int column = -1;
        QString number;
        const Font heading{QStringLiteral("Arial"), 6, true, false, true};
        for (int i = 0; i < lines.size(); ++i) {
            const int c = i < 10 ? 0 : i < 20 ? 1 : 2;
            if (c != column) {
                column = c;
                row = start;
            }
            const double x = c == 0 ? 8 : c == 1 ? 67 : 130;
            const TrafficLine &t = lines.at(i);
            // A number's heading is drawn only when the number changes, so if a number's lines run
            // over into the next column the heading is not repeated there.
            if (t.name.left(10) != number) {
                number = t.name.left(10);
                job_.text(x, row, number, heading);
                row += 3;
            }
            // The call text starts after the first eleven characters, which are the ten-character
            // number and the character after it.
            job_.text(x, row, t.name.mid(11), f5);
            job_.text(x + 38, row, plainQuantity(t.quantity, kQuantityScale), f5, Align::Right);
            job_.text(x + 40, row, t.unit, f5);
            job_.text(x + 55, row, groupedCents(t.v.gross, kBalanceScale), f5, Align::Right);
            row += 3;
            lowest = std::max(lowest, row);
        }
        // Ten rows make a column; a longer one (headings of several numbers, more than twenty
        // lines) pushes what follows below its end instead of under its text.
        y_ = std::max(start + 30, lowest);
    }

    // No cheque is drawn on PDF pages or when cheques are turned off. The newer layout draws one
    // only for kSargaCsekk or kTakszovCsekk, while the earlier layout always draws the CSEKKNYOMT
    // form whatever the type.
    void cheque() {
        if (o_.pdf || o_.chequeOff) return;
        const bool yellow = !earlier_ && o_.chequeType == kSargaCsekk;
        if (!earlier_ && !yellow && o_.chequeType != kTakszovCsekk) return;
        ChequeData c;
        c.payer = doc_.payer;
        // A payer block without a subscriber id falls back to the invoice's subscriber id.
        if (c.payer.subId.isEmpty()) c.payer.subId = doc_.subId;
        c.amount = chequeAmount(doc_, o_.chequeShowsBalance);
        c.remark = doc_.remark;
        c.dueDate = dottedDate(doc_.due);
        // Only the yellow cheque carries the invoice number and the mode.
        if (yellow) {
            c.invoiceNumber = doc_.number;
            c.mode = o_.mode;
            POSTAICSEKKNYOMT(job_, c, st_.cheque);
        } else {
            CSEKKNYOMT(job_, c, st_.cheque);
        }
    }

    PageJob &job_;
    const InvoiceDoc &doc_;
    const InvoicePrintOptions &o_;
    const InvoiceStationery &st_;
    const bool earlier_;
    // The cursor starts at 70, just under the header's rule at 68.
    double y_ = 70;
    int page_ = 1;
    // The gross total of all lines on the balance scale.
    qint64 total_ = 0;
    std::vector<VatEntry> vat_;
    QList<TrafficLine> traffic_;
};

// An empty path tells SZLAFEJLEC to draw no logo.
QString existing(const QString &file) {
    return QFileInfo::exists(file) ? file : QString();
}

} // namespace

// An unreadable or empty file gives no lines. A trailing CR LF leaves a final empty line, which
// the footers draw as an empty row.
QStringList footerLines(const QString &file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringDecoder decode("windows-1250");
    const QString text = decode(f.readAll());
    if (text.isEmpty()) return {};
    return text.split(QStringLiteral("\r\n"));
}

// Paths are resolved by ctx.path: missing logos become empty paths and missing footer files become
// empty lists.
InvoiceStationery invoiceStationery(Context &ctx, const QDate &today) {
    InvoiceStationery st;
    st.company = ctx.st.CEGTOMB;
    st.logoPrint = existing(ctx.path(QStringLiteral("ceges.jpg")));
    st.logoPdf = existing(ctx.path(QStringLiteral("ceges.png")));
    st.footer1 = footerLines(ctx.path(QStringLiteral("SZAMLA.TXT")));
    st.footer2 = footerLines(ctx.path(QStringLiteral("SZAMLA2.TXT")));
    st.cheque = chequeForms(ctx, today);
    st.today = today;
    return st;
}

// An invalid date always takes the newer layout.
bool usesEarlierLayout(const QDate &invoiceDate) {
    return invoiceDate.isValid() && invoiceDate <= QDate(2015, 2, 23);
}

void SZLAFEJLEC(PageJob &job, const InvoiceDoc &doc, int mode, bool pdf,
                const InvoiceStationery &st) {
    // Printed pages use the JPG logo and PDF pages the PNG.
    const QString logo = pdf ? st.logoPdf : st.logoPrint;
    // The logo ends before the company lines (column 32 printed, 37 in the PDF); 27 x 30 mm, or
    // in the same proportion where the column comes sooner.
    if (!logo.isEmpty()) {
        if (pdf)
            job.picture(logo, 8, 5, 27, 30);
        else
            job.picture(logo, 6, 5, 25, 27.8);
    }
    // Only ModePrint is titled as an invoice; preview and desk PDF are marked as a trial.
    job.text(200, 8, mode == ModePrint ? QStringLiteral("S z á m l a") : QStringLiteral("Próba"),
             Font::arial(15, true, true), Align::Right);
    // The count is padded to two digits and only a count of 1 is called the original: 1 gives "01.
    // eredeti példány", 3 gives "03. példány/másolat".
    job.text(200, 15,
             QStringLiteral("Példányszám: ") +
                 QString::number(doc.printCount).rightJustified(2, QLatin1Char('0')) +
                 (doc.printCount == 1 ? QStringLiteral(". eredeti példány")
                                      : QStringLiteral(". példány/másolat")),
             Font::arial(9, false, true), Align::Right);
    job.text(200, 20, QStringLiteral("Számlaszám: ") + doc.number, Font::arial(10, true, true),
             Align::Right);

    const double companyX = pdf ? 37 : 32;
    // Company rows sit lower on PDF pages. QStringList::value gives an empty string for a missing
    // entry, so a short CEGTOMB list prints bare labels.
    const double rows[2][5] = {{5, 10, 15, 19, 23}, {8, 12, 16, 20, 24}};
    const double *row = rows[pdf ? 1 : 0];
    const Font nameFont = Font::arial(8, true, true);
    job.text(companyX, row[0], st.company.value(0), nameFont);
    job.text(companyX, row[1], st.company.value(1), nameFont);
    job.text(companyX, row[2], QStringLiteral("Adószám: ") + st.company.value(2), f8);
    job.text(companyX, row[3], QStringLiteral("Bankszámla: ") + st.company.value(3), f8);
    job.text(companyX, row[4], QStringLiteral("E-mail: ") + st.company.value(4), f8);
    job.text(8, 35, QStringLiteral("Ügyfélszolgálat: ") + st.company.value(5), f8);

    const Font customer = Font::arial(9, true, true);
    QString who = QStringLiteral("Ügyfél: ");
    // The tax number joins the customer label only when the invoice has one.
    if (!doc.taxNumber.isEmpty())
        who += QStringLiteral("( Adószáma: ") + doc.taxNumber + QStringLiteral(" )");
    job.text(110, 40, who, customer);
    job.text(110, 45, doc.name, customer);
    job.text(110, 50, doc.name2, customer);
    job.text(110, 55, doc.postcode + QStringLiteral(", ") + doc.town, customer);
    job.text(110, 60, doc.street + QLatin1Char(' ') + doc.houseNumber, customer);

    job.text(8, 39, QStringLiteral("Ügyfélszám:"), f8);
    job.text(34, 39, payments::idMark(doc.subId), f8b);
    // The barcode sits lower on PDF pages than on printed ones.
    drawIdBarcode(job, 60, pdf ? 48 : 42, doc.subId);
    const std::pair<QString, QString> dates[] = {
        {QStringLiteral("Fizetés módja:"), doc.paymentMode},
        {QStringLiteral("Teljesítés ideje:"), dottedDate(doc.performance)},
        {QStringLiteral("Számla kelte:"), dottedDate(doc.date)},
        {QStringLiteral("Fizetés határideje:"), dottedDate(doc.due)}};
    // The four labelled values take rows 43, 47, 51 and 55.
    double y = 43;
    for (const auto &[label, value] : dates) {
        job.text(8, y, label, f8);
        job.text(34, y, value, f8);
        y += 4;
    }
    job.text(8, 59, QStringLiteral("Megjegyzés: "), f8);
    job.text(25, 59, doc.remark, f8b);

    // The column heads are one text padded with blanks, as the columns below them are set.
    const QString heads =
        QStringLiteral("SzJ.").leftJustified(22) + QStringLiteral("Megnevezés").leftJustified(75) +
        QStringLiteral("Áfa %").leftJustified(16) +
        QStringLiteral("Mennyiség").leftJustified(pdf ? 36 : 38) +
        QStringLiteral("Egységár").leftJustified(pdf ? 16 : 18) +
        QStringLiteral("Nettó érték").leftJustified(19) + QStringLiteral("Áfa összeg");
    job.text(8, 64, heads, f7b);
    // The last head ends at the right margin with the gross amounts under it (after the padded
    // heads it would run past the margin).
    job.text(200, 64, QStringLiteral("Bruttó érték"), f7b, Align::Right);
    // Below the column heads on every output (at 66 the rule would cut their descenders).
    job.line(8, 68, 200, 68, 0.2);
}

void SZLANYOM(PageJob &job, const InvoiceDoc &doc, const InvoicePrintOptions &o,
              const InvoiceStationery &st) {
    // An invoice without lines, such as a number found in neither table, adds no page at all.
    if (doc.items.isEmpty()) return;
    InvoiceDrawing(job, doc, o, st, false).draw();
}

void SZLANYOM2014(PageJob &job, const InvoiceDoc &doc, const InvoicePrintOptions &o,
                  const InvoiceStationery &st) {
    if (doc.items.isEmpty()) return;
    InvoiceDrawing(job, doc, o, st, true).draw();
}

void drawInvoice(PageJob &job, const InvoiceDoc &doc, const InvoicePrintOptions &o,
                 const InvoiceStationery &st) {
    if (usesEarlierLayout(doc.date))
        SZLANYOM2014(job, doc, o, st);
    else
        SZLANYOM(job, doc, o, st);
}

// Quantity in thousandths times price in fillér lands on the balance scale: 2000 x 12700 =
// 25400000, which is 254 Ft.
qint64 invoiceTotal(const InvoiceDoc &doc) {
    qint64 total = 0;
    for (const InvoiceItem &it : doc.items)
        total += it.quantity * it.price;
    return total;
}

qint64 chequeAmount(const InvoiceDoc &doc, bool chequeShowsBalance) {
    if (!chequeShowsBalance) return wholeForints(invoiceTotal(doc), kBalanceScale);
    // An overpayment gives a zero cheque and so does a zero balance; a debt gives its whole-forint
    // amount.
    return doc.balance > 0 ? 0 : wholeForints(-doc.balance, kBalanceScale);
}

} // namespace ktv::billing
