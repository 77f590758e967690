#pragma once
// What the printed lists share: the run's output (pages, row count, and for the statistics the
// rows of their spreadsheet), the run's fixed inputs, and the helpers of their statements.
#include "core/context.h"
#include "core/db_result.h"
#include "core/print/page_model.h"
#include "core/value.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

namespace ktv::reports {

// The rows of a statistic for its spreadsheet: heads, text/number cells, and which column
// holds the category and which the amount the chart shows.
struct StatSheet {
    QString title;
    QStringList heads;
    QList<QList<QVariant>> rows;
    // The totals the chart shows: category and amount.
    QList<QPair<QString, double>> chart;
    QString chartTitle;
    // Optional second chart: amounts per category (rows) and series (columns), stacked.
    QStringList seriesNames;
    QList<QPair<QString, QList<double>>> seriesRows;
    QString seriesTitle;
    bool empty() const { return heads.isEmpty(); }
};

// Net, gross and count summed per name, the names kept in order of first appearance.
struct Sums {
    double net = 0, gross = 0, count = 0;
    void add(const Sums &o) {
        net += o.net;
        gross += o.gross;
        count += o.count;
    }
};
class OrderedSums {
public:
    void add(const QString &name, const Sums &s);
    const QStringList &names() const { return names_; }
    // The names in alphabetical order.
    QStringList sortedNames() const;
    Sums at(const QString &name) const { return sums_.value(name); }
    Sums total() const;
    void clear() {
        names_.clear();
        sums_.clear();
    }

private:
    QStringList names_;
    QHash<QString, Sums> sums_;
};

struct ReportOutput {
    print::PageJob job;
    int rows = 0;    // data rows the list printed
    StatSheet sheet; // empty for lists without a spreadsheet
};

// The fixed inputs of a run: the program title and the date/time of the header, and the
// progress callback (percent).
struct RunInfo {
    QString progName;
    QDateTime now = QDateTime::currentDateTime();
    std::function<void(int)> progress;
    void step(int done, int total) const;
};
RunInfo runInfo(Context &ctx, std::function<void(int)> progress = {});

// The product group name of a `products.csoport` value: its entry in CIKKCSOP (1-based);
// `zeroName` for 0 or no product, "ISMERETLEN" for positions outside the list.
QString groupName(const QStringList &groups, const Value &csoport,
                  const QString &zeroName = QStringLiteral("ISMERETLEN"));
// A date as the lists put it into their titles and statements: "yyyy.mm.dd".
QString periodText(const QDate &from, const QDate &to);
// The condition of a current tariff item on `rates` alias r: started (or no start) and
// ending after today.
QString currentRateCondition(const QString &alias = QStringLiteral("r"));
// The invoice-line condition on alias i: jel "S", not cancelled.
QString invoiceLineCondition(const QString &alias = QStringLiteral("i"));

// Town, separator, street, a blank and house number from the columns varos, utca and hsz.
QString addressText(const Row &row, const QString &sep);

// Both ledgers: the statement `select` (which names the table as {T}) once over `invoices` and
// once over `invoices_archive`, joined keeping equal rows.
QString bothLedgers(const QString &select);

// CIKKGYUJT: the distinct product names.
std::optional<QStringList> CIKKGYUJT(Context &ctx);

} // namespace ktv::reports
