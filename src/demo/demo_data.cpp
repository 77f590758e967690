/*
 * Drives the demo-data load. generateDemoData checks the connection and the options, and refuses a
 * database that already has subscribers. It then runs the builder and, only if that succeeds,
 * addReportDemoData. DemoBuilder::run chains its steps inside one transaction with the bulk-load
 * session flag set and stops at the first failing step. On failure it rolls back and clears the
 * flag. finish clears the flag, runs the two refresh procedures and commits. DemoRandom is the
 * splitmix64 step, so the rows depend only on the seed and options.
 */
#include "demo/demo_data.h"

#include "demo/demo_builder.h"
#include "demo/demo_report_data.h"

namespace ktv {

quint64 DemoRandom::next()
{
    // Each call advances the state by a fixed increment and scrambles that value with shifts and
    // multiplies. The sequence is therefore fixed by the seed alone.
    quint64 z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

namespace {

// Gives up the run: nothing of it stays, and the session's triggers work per row again.
void rollbackBulkLoad(Connection &c)
{
    c.query(QStringLiteral("ROLLBACK"));
    c.query(QStringLiteral("SET @ktv_bulk_load = 0"));
}

} // namespace

namespace demo {

bool DemoBuilder::run(QString *error)
{
    // && short-circuits, so a step that returns false skips every later step, and finish with its
    // COMMIT is never reached.
    const bool ok = begin() && insertReferenceData() && insertSubscribers() && insertLocations() &&
                    insertServices() && insertInvoices() && insertFaultTickets() &&
                    insertCompanyRows() && finish();
    if (!ok) {
        rollbackBulkLoad(c_);
        *error = err_.isEmpty() ? QStringLiteral("demo data failed") : err_;
    }
    return ok;
}

// The per-row upkeep of the ledger and name-piece triggers is skipped during the load and done
// once at the end (finish).
bool DemoBuilder::begin()
{
    // The flag is set before the transaction starts. If either statement fails, err_ takes the
    // server text and run stops here.
    Result r = c_.query(QStringLiteral("SET @ktv_bulk_load = 1"));
    if (!r.error())
        r = c_.query(QStringLiteral("START TRANSACTION"));
    if (r.error())
        err_ = r.errorText();
    return !r.error();
}

bool DemoBuilder::finish()
{
    // Each statement runs only if the previous one succeeded. COMMIT comes last, so a failing
    // procedure leaves an open transaction for run to roll back.
    Result r = c_.query(QStringLiteral("SET @ktv_bulk_load = 0"));
    if (!r.error())
        r = c_.query(QStringLiteral("CALL P_ft_status_frissites()"));
    if (!r.error())
        r = c_.query(QStringLiteral("CALL P_subs_name_grams_frissites()"));
    if (!r.error())
        r = c_.query(QStringLiteral("COMMIT"));
    if (r.error())
        err_ = r.errorText();
    return !r.error();
}

// Company data and counters matching the generated numbers.
bool DemoBuilder::insertCompanyRows()
{
    Inserter rs(c_, QStringLiteral("rendszer"),
                QStringLiteral("Csoport, Azonositonev, Ertek, Leiras"), &err_);
    rs.add({I(1), S("CegNev"), S("Mecsekháti Kábeltelevízió Kft."), S("Cég neve")});
    rs.add({I(1), S("CegCim"), S("7621 Pécs, Rákóczi út 17."), S("Cég címe")});
    rs.add({I(1), S("CegAdoSzam"), S("12345678-2-02"), S("Adószám")});
    rs.add({I(1), S("CegBankSzla"), S("11731180-20012345-00000000"), S("Bankszámla")});
    rs.add({I(1), S("CegEmail"), S("ugyfelszolgalat@mecsekhati-kabel.example"), S("E-mail")});
    rs.add({I(1), S("CegTel"), S("+36 72 555 010"), S("Ügyfélszolgálat")});
    // These counters come from sum_, which insertInvoices fills, so this step must run after that
    // one.
    rs.add({I(1), S("SzamlaSzam"), S(QString::number(sum_.lastInvoiceNumber)),
            S("Utolsó számlaszám")});
    rs.add({I(1), S("BizSzam"), S(QString::number(sum_.lastReceiptNumber)),
            S("Utolsó bizonylatszám")});
    rs.add({I(2), S("KSA_req_id"), S("0"), S("Számadatbázis kérés")});
    // Nine rows stay far below the 500000-character limit, so this flush sends the only INSERT.
    return rs.flush();
}

} // namespace demo

bool generateDemoData(Context &ctx, const DemoOptions &opt, DemoSummary *summary, QString *error)
{
    auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    // fail copies the text only when error is non-null and always returns false.
    if (!ctx.OSERVER || !ctx.OSERVER->isOpen())
        return fail(QStringLiteral("no database connection"));
    // months = 0 is allowed and gives no invoiced months, while at least one subscriber is
    // required.
    if (opt.subscribers < 1 || opt.months < 0)
        return fail(QStringLiteral("invalid subscriber or month count"));
    Connection &c = *ctx.OSERVER;
    Result cnt = c.query(QStringLiteral("SELECT COUNT(*) AS n FROM subs"));
    if (cnt.error())
        return fail(cnt.errorText());
    // Any existing subscriber refuses the run, so the generated ids never collide with existing
    // rows.
    if (cnt.row(1).integer(QStringLiteral("n")) > 0)
        return fail(QStringLiteral("the database already holds subscribers"));

    demo::DemoBuilder builder(c, opt);
    QString err;
    // Both stages report into the same err. The summary is copied only when both succeed.
    if (!builder.run(&err) || !addReportDemoData(ctx, opt, &err))
        return fail(err);
    if (summary)
        *summary = builder.summary();
    return true;
}

} // namespace ktv
