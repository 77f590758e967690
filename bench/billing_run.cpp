// billing-run: the monthly billing run of every town of a database filled by
// `ktv-batch demo-data`, against the floor: the same header and line rows written by plain
// multi-row INSERTs in one transaction on the same server (rolled back afterwards). The last
// line is the run's throughput and its ratio to the floor.
//   bench_billing_run --host H --port P --user U --database D [--group-size N]
// The password comes from KTV_DB_PASSWORD.
#include "billing/billing_run.h"
#include "billing/billing_batches.h"
#include "core/context.h"
#include "core/scripted_dialogs.h"
#include "core/sql.h"
#include "core/sql_literal.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <cstdio>

using namespace ktv;

namespace {

[[noreturn]] void fail(const char *what) {
    std::fprintf(stderr, "billing-run: %s\n", what);
    std::exit(1);
}

// The rows of `table` matching `where` as VALUES tuples, quoted by the server.
QStringList tuples(Context &ctx, const QString &table, const QString &where, QStringList *columns) {
    Result c = SQL(ctx, QStringLiteral("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE "
                                       "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ") +
                            sqlStr(table) +
                            QStringLiteral(" AND COLUMN_NAME <> 'id' ORDER BY ORDINAL_POSITION"));
    QStringList quoted;
    columns->clear();
    for (int i = 1; i <= c.rowCount(); ++i) {
        const QString name = c.row(i).value(1).toString();
        *columns << sqlIdent(name);
        quoted << QStringLiteral("QUOTE(") + sqlIdent(name) + QLatin1Char(')');
    }
    Result r = SQL(ctx, QStringLiteral("SELECT CONCAT('(', CONCAT_WS(',', ") +
                            quoted.join(QLatin1Char(',')) + QStringLiteral("), ')') AS t FROM ") +
                            table + QStringLiteral(" WHERE ") + where);
    if (r.error()) fail("the run's rows cannot be read");
    QStringList out;
    out.reserve(r.rowCount());
    for (int i = 1; i <= r.rowCount(); ++i)
        out << r.row(i).value(1).text();
    return out;
}

// Multi-row INSERT statements of about 1 MB each, as the run sends them.
QStringList statements(const QString &table, const QStringList &columns, const QStringList &rows) {
    QStringList out;
    const QString prefix = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                           columns.join(QLatin1Char(',')) + QStringLiteral(") VALUES ");
    QString s;
    for (const QString &t : rows) {
        if (s.isEmpty())
            s = prefix;
        else
            s += QLatin1Char(',');
        s += t;
        if (s.size() >= (1 << 20)) {
            out << s;
            s.clear();
        }
    }
    if (!s.isEmpty()) out << s;
    return out;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QHash<QString, QString> opt;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2)
        opt.insert(args.at(i).mid(2), args.at(i + 1));
    ConsoleDialogs dialogs(true);
    Context ctx(dialogs, QDir::currentPath());
    ctx.st.CSERVER = opt.value(QStringLiteral("host"), QStringLiteral("127.0.0.1"));
    ctx.st.CPORT = opt.value(QStringLiteral("port"), QStringLiteral("3306")).toInt();
    ctx.st.CUSER = opt.value(QStringLiteral("user"), QStringLiteral("ktv"));
    ctx.st.CPASSWORD = qEnvironmentVariable("KTV_DB_PASSWORD");
    ctx.st.CDATABASE = opt.value(QStringLiteral("database"), QStringLiteral("ktv_bench"));
    if (!SQL_CONNECT(ctx)) fail("cannot connect");
    SQL_DATABASE_CONNECT(ctx);
    ctx.st.AUSER = User{0, QStringLiteral("bench"), {}, {}, {}, 0, true};

    const QDate today = SQL(ctx, QStringLiteral("SELECT CURDATE()")).row(1).value(1).date();
    billing::RunParams p;
    p.performance = p.issue = today;
    p.due = today.addDays(10);
    p.periodText = billing::SETVIDOSZAK(today.month());
    billing::RunOptions o;
    o.groupSize = opt.value(QStringLiteral("group-size"), QStringLiteral("500")).toInt();

    // The run: every town picked and invoiced, as "Összes település..." and "Számlák
    // készítése" do.
    QElapsedTimer t;
    t.start();
    if (billing::pickAllTowns(ctx, today.year(), today.month()) < 0)
        fail("the towns cannot be picked");
    const auto pending = billing::pendingBatches(ctx, today.year(), today.month());
    if (!pending || pending->isEmpty()) fail("nothing to invoice (run ktv-batch demo-data first)");
    QList<qint64> ids;
    for (const billing::BatchRow &b : *pending)
        ids << b.id;
    const billing::RunResult run = billing::runTownBatches(ctx, ids, p, o);
    const double runSeconds = double(t.nsecsElapsed()) / 1e9;
    if (!run.ok() || run.invoices == 0) fail("the run did not close every batch");

    // The floor: the rows the run wrote, sent again as plain multi-row INSERTs.
    QStringList idText;
    for (qint64 id : ids)
        idText << QString::number(id);
    const QString batches = idText.join(QLatin1Char(','));
    QStringList headerCols, lineCols;
    const QStringList headerRows = tuples(
        ctx, QStringLiteral("invoiceheaders"),
        QStringLiteral("cities_for_invoices_id IN (") + batches + QLatin1Char(')'), &headerCols);
    const QStringList lineRows =
        tuples(ctx, QStringLiteral("invoices"),
               QStringLiteral("jel = 'S' AND biz IN (SELECT CAST(bizszam AS CHAR) COLLATE "
                              "utf8mb4_unicode_ci FROM invoiceheaders "
                              "WHERE cities_for_invoices_id IN (") +
                   batches + QStringLiteral("))"),
               &lineCols);
    const QStringList sql = statements(QStringLiteral("invoiceheaders"), headerCols, headerRows) +
                            statements(QStringLiteral("invoices"), lineCols, lineRows);
    SQL(ctx, QStringLiteral("SET @ktv_bulk_load = 1"));
    t.restart();
    SQL(ctx, QStringLiteral("START TRANSACTION"));
    for (const QString &s : sql)
        if (SQL(ctx, s).error()) fail("a floor insert failed");
    const double floorSeconds = double(t.nsecsElapsed()) / 1e9;
    SQL(ctx, QStringLiteral("ROLLBACK"));

    std::printf("billing-run: %lld invoices (%lld header rows, %lld line rows) in %.2f s; floor "
                "%.2f s\n",
                static_cast<long long>(run.invoices), static_cast<long long>(headerRows.size()),
                static_cast<long long>(lineRows.size()), runSeconds, floorSeconds);
    std::printf("billing-run: %.0f invoices/s, %.2fx floor\n", double(run.invoices) / runSeconds,
                runSeconds / floorSeconds);
    return 0;
}
