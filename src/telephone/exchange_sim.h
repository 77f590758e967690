#pragma once
// A stand-in for the telephone exchange, so that phone lines can be tried end to end: it
// takes the order records out of the queue (netphone.sgnf) in sequence order, checks each
// record's layout, keeps the lines' state in tables of its own in the exchange's database
// (exchange_sim_lines, exchange_sim_orders) and can produce a month of traffic: the
// call-detail file (nfsg), the telephone charges (nf_invoices), the call records and limit
// consumption (cdr_datas, lm_data) and the limit-reached entries (hotlimit) with the lines'
// barred flag. Run by "ktv-batch exchange-sim" and by the tests.
#include "core/context.h"

#include <QDate>
#include <functional>

namespace ktv::telephone {

struct ExchangeSimOptions {
    QString operatorId = QStringLiteral("DELVI");
    QString sipDomain; // empty: any domain is taken
};

// One order record as the exchange reads it.
struct ParsedOrder {
    QString error; // why the record is refused; empty when its layout is right
    QString sequence, operation, type, subId, lineId;
    QDate date;
    QString telszam;                                // VAS, NUM: the national number (without +36)
    QString code, forward;                          // VAS
    QString name, postcode, limit, street, package; // SER
    QString sipUri, password;                       // NUM
    bool ok() const { return error.isEmpty(); }
};
// Checks the layout of a record that arrived under `filename`.
ParsedOrder parseOrder(const QString &record, const QString &filename,
                       const ExchangeSimOptions &options);

class ExchangeSim {
public:
    ExchangeSim(Context &ctx, ExchangeSimOptions options);

    // Creates the simulator's tables when missing and takes over the lines the program shows
    // active that it does not know yet (as already provisioned). false with *error.
    bool prepare(QString *error = nullptr);

    struct Pass {
        int done = 0;
        int rejected = 0;
        bool failed = false; // the queue could not be read or written
        QString error;
    };
    // Takes every queued order in sequence order; log gets one line per order.
    Pass processQueue(const std::function<void(const QString &)> &log = {});

private:
    Context &ctx_;
    ExchangeSimOptions opt_;
};

struct TrafficOptions {
    QString month;         // "YYYY-MM"
    int callsPerLine = 12; // calls per active line (at most)
    quint64 seed = 1;
};
struct TrafficResult {
    bool ok = false;
    bool alreadyThere = false; // a call-detail file of the month exists: nothing done
    int lines = 0, calls = 0, barred = 0;
    QString error;
};
// One month of traffic for the lines active at the simulated exchange, written in one unit.
TrafficResult produceTraffic(Context &ctx, const TrafficOptions &options,
                             const std::function<void(const QString &)> &log = {});

} // namespace ktv::telephone
