#pragma once
// The parts of the demo-data generator: statement helpers, the row collector, the generated
// records and the builder. Its steps are defined in the demo/*.cpp files, one kind of data each;
// they all draw from the builder's one random stream in the order run() calls them.
#include "core/sql_literal.h"
#include "core/text_conv.h"
#include "demo/demo_catalogue.h"
#include "demo/demo_data.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace ktv::demo {

inline QString S(const QString &t) { return sqlStr(t); }
inline QString S(const char *t) { return sqlStr(QString::fromUtf8(t)); }
inline QString I(qint64 n) { return sqlInt(n); }
inline QString N(double n) { return sqlNum(n); }
inline QString D(const QDate &d) { return d.isValid() ? sqlStr(dottedDate(d)) : QStringLiteral("NULL"); }
inline QString DT(const QDate &d, const char *time)
{
    return d.isValid() ? sqlStr(dottedDate(d) + QLatin1Char(' ') + QLatin1String(time))
                       : QStringLiteral("NULL");
}
inline double round2(double v) { return std::round(v * 100.0) / 100.0; }

// Collects rows of one table into multi-row INSERTs of about half a megabyte.
class Inserter {
public:
    Inserter(Connection &c, const QString &table, const QString &columns, QString *error)
        : conn_(c), head_(QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(table, columns)),
          error_(error)
    {
    }
    void add(const QStringList &values)
    {
        if (!ok_)
            return;
        buf_ += buf_.isEmpty() ? head_ : QStringLiteral(",");
        buf_ += QLatin1Char('(') + values.join(QLatin1Char(',')) + QLatin1Char(')');
        ++rows_;
        if (buf_.size() > 500000)
            flush();
    }
    bool flush()
    {
        if (ok_ && !buf_.isEmpty()) {
            Result r = conn_.query(buf_);
            if (r.error()) {
                ok_ = false;
                if (error_ && error_->isEmpty())
                    *error_ = r.errorText();
            }
            buf_.clear();
        }
        return ok_;
    }
    int rows() const { return rows_; }

private:
    Connection &conn_;
    QString head_, buf_;
    QString *error_;
    int rows_ = 0;
    bool ok_ = true;
};

struct Sub {
    int id;
    QString name, name2;
    int city, street;
    QString hazszam, hsz, epulet, lepcsohaz, szint, ajto, hrsz;
    QChar status;
    QString tipus, tipus2, fizmod, kezb, adoszam, fizStatus;
    double nyitoft;
    int bankId;
    QDate szerzdat, endDate;
};
struct Loc {
    int id, sub, city, street;
    QString hsz;
};
struct Rate {
    int id, loc, product, db;
    double eft;
    QDate kezdete, lej;
};
struct Line {
    int loc, product;
    QString name;
    double db, ft;
    int afa;
    QString itj, me, forras, comment;
};

// The tables written while the services of the locations are made.
struct ServiceRows {
    Inserter rates, phones, digits, nodes, states;
};

// The tables written by the monthly invoicing.
struct InvoiceRows {
    Inserter lines, headers, charges, batches;
};

// The dates and the comment shared by every invoice of one billing month.
struct BillingMonth {
    QDate month, kelt, fizhat, periodEnd;
    QString megj;
};

// Batch row of one billing month and town, counted while its invoices are made.
struct Batch {
    int id = 0;
    int subs = 0, invoices = 0;
    int st[4] = {0, 0, 0, 0};
    int mode[9] = {};
};

inline bool flushAll(std::initializer_list<Inserter *> inserters)
{
    bool ok = true;
    for (Inserter *ins : inserters)
        ok = ins->flush() && ok;
    return ok;
}

// One run of the generator. The steps run in a fixed order and draw from one random stream,
// so a seed always gives the same rows; each step keeps what the later steps point at.
class DemoBuilder {
public:
    DemoBuilder(Connection &c, const DemoOptions &opt)
        : c_(c), opt_(opt), rnd_(opt.seed),
          today_(opt.today.isValid() ? opt.today : QDate::currentDate())
    {
    }
    // Writes everything in one transaction; false with the first error (rolled back).
    bool run(QString *error);
    const DemoSummary &summary() const { return sum_; }

private:
    bool begin();
    bool insertReferenceData();
    bool insertSubscribers();
    bool insertLocations();
    bool insertServices();
    bool insertInvoices();
    bool insertFaultTickets();
    bool insertCompanyRows();
    bool finish();

    Sub makeSubscriber(int id);
    QStringList subscriberRow(const Sub &s);

    void addLocationServices(ServiceRows &rows, const Sub &s, const Loc &l);
    void addRate(ServiceRows &rows, const Loc &l, int product, const QDate &from, const QDate &to,
                 bool loyalty);
    void addPhoneLine(ServiceRows &rows, const Sub &s, const Loc &l, int product,
                      const QDate &start, const QDate &end);
    void addDigitalDevices(ServiceRows &rows, const Sub &s, const Loc &l, const QDate &start,
                           int extraPackage);
    void addStock(ServiceRows &rows);
    QString newNumber(const QString &area);
    QString mac();

    void addInvoiceMonth(InvoiceRows &rows, const QDate &month);
    std::vector<Line> invoiceLines(InvoiceRows &rows, const Sub &s, const BillingMonth &bm);
    void addRateLines(std::vector<Line> &lines, const Loc &l, const QDate &kelt);
    void addBundleLines(std::vector<Line> &lines, const Loc &l, const QDate &kelt);
    void addTrafficLines(InvoiceRows &rows, std::vector<Line> &lines, const Sub &s, const Loc &l,
                         const BillingMonth &bm);
    double addInvoice(InvoiceRows &rows, const Sub &s, const std::vector<Line> &lines,
                      const BillingMonth &bm, Batch &b);
    void addPayment(InvoiceRows &rows, const Sub &s, const QDate &kelt, double brutto);
    void addPendingTraffic(InvoiceRows &rows);
    QStringList addressCols(const Sub &s) const;
    bool current(const Rate &r, const QDate &d) const { return r.kezdete <= d && r.lej > d; }

    template <typename T, size_t N> const T &pick(const T (&arr)[N])
    {
        return arr[rnd_.below(int(N))];
    }

    Connection &c_;
    const DemoOptions &opt_;
    DemoRandom rnd_;
    const QDate today_;
    const QDate open_ = QDate(2099, 12, 31); // end date of a rate that runs on
    QString err_;
    DemoSummary sum_;

    QHash<int, const ProductDef *> products_;
    std::vector<Sub> subs_;
    std::vector<Loc> locs_;
    std::vector<Rate> rates_;
    QHash<int, QList<int>> locsOfSub_;       // sub id -> loc indexes
    QHash<int, QList<QString>> phonesOfLoc_; // loc id -> numbers
    QHash<int, QList<int>> ratesOfLoc_;      // loc id -> rate indexes
    QHash<int, QList<const BundleDef *>> bundleParts_;
    QHash<QString, int> usedNumbers_;
    int phoneId_ = 0, digitId_ = 0;
    qint64 invoiceNo_ = 10000, receiptNo_ = 50000;
    int lineId_ = 0, headerId_ = 0, batchId_ = 0;
};

} // namespace ktv::demo
