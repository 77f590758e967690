// bank-import: how fast statement lines are imported, identified and posted. Writes one
// savings-cooperative statement file of N lines into a fresh working folder (ids in every form
// the recognisers read, some unknown, some lines repeated), then runs the import, the working
// list with its identification and the save, as the window and ktv-batch do. Runs against a
// database filled by `ktv-batch demo-data`; the last line is the throughput.
//   bench_bank_import --host H --port P --user U --database D [--lines N]
// The password comes from KTV_DB_PASSWORD.
#include "payments/bank_import.h"
#include "bench_support.h"
#include "core/context.h"
#include "core/scripted_dialogs.h"
#include "core/sql.h"
#include "documents/payer_ids.h"
#include "payments/bank_save.h"
#include "payments/bank_worklist.h"
#include "support/bank_statement_writer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

using namespace ktv;

namespace {

// A remittance text naming the subscriber in one of the forms payers use.
QString remittance(qint64 id, int form) {
    const QString six = QString::number(id).rightJustified(6, QLatin1Char('0'));
    switch (form) {
    case 0:
        return QStringLiteral("havi dij ") + payments::ENCODEBANKDEPOSITID(QString::number(id));
    case 1:
        return QStringLiteral("IDS ") + payments::ENCODEBANKDEPOSITID(QString::number(id)).mid(3);
    case 2:
        return QStringLiteral("elofizetes ID") + six;
    case 3:
        return QStringLiteral("id") + six + QStringLiteral(" marcius");
    default:
        return QStringLiteral("befizetes, azonosito nelkul");
    }
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QHash<QString, QString> opt = bench::options(app.arguments());
    const int lines = opt.value(QStringLiteral("lines"), QStringLiteral("20000")).toInt();
    ConsoleDialogs dialogs(true);
    QTemporaryDir work;
    Context ctx(dialogs, work.path());
    const QList<qint64> ids = bench::connectToDemo(ctx, opt, "bank-import");
    if (ids.isEmpty()) return 1;
    const qint64 unknownBase = ids.last() + 100000;
    QRandomGenerator rnd(7);
    const QDate day = QDate::currentDate().addDays(-1);
    QStringList file{test::stmHeaderLine(QStringLiteral("Kerlai kirendeltseg"), day)};
    for (int i = 0; i < lines; ++i) {
        if (i > 0 && i % 50 == 0) { // a repeated line: refused by its transaction id
            file << file.at(1 + rnd.bounded(i));
            continue;
        }
        test::StmItem s;
        s.txId = QStringLiteral("B%1").arg(i, 14, 10, QLatin1Char('0'));
        s.forints = 1000 + rnd.bounded(20000);
        s.valueDate = day;
        const int form = rnd.bounded(10);
        const qint64 id = form == 9 ? unknownBase + i : ids.at(rnd.bounded(int(ids.size())));
        s.remittance = remittance(id, form < 8 ? form % 5 : 4);
        s.payerName = QStringLiteral("Befizető %1").arg(i);
        file << test::stmItemLine(s);
    }
    if (!test::writeBankFile(ctx.path(QStringLiteral("Bank/bench.stm")), file)) {
        std::fprintf(stderr, "bank-import: cannot write the statement file\n");
        return 1;
    }

    QElapsedTimer clock;
    clock.start();
    const payments::ImportRun run = payments::importBankFiles(ctx, payments::FILLFILELISTGRID(ctx));
    const qint64 imported = clock.elapsed();
    payments::BankWorkList list;
    if (run.failed || !payments::GRIDFILL_BANKDEPOSITSTABLE(ctx, list)) {
        std::fprintf(stderr, "bank-import: the import failed\n");
        return 1;
    }
    int identified = 0;
    for (const payments::DepositRow &r : list.rows)
        identified += r.status == QLatin1String("identified");
    const qint64 loaded = clock.elapsed();
    const payments::SaveResult saved = payments::postWorkList(ctx, list);
    const qint64 total = clock.elapsed();
    if (!saved.ok) {
        std::fprintf(stderr, "bank-import: the save failed: %s\n",
                     saved.error.toUtf8().constData());
        return 1;
    }
    std::fprintf(stderr,
                 "bank-import: %d lines, %d new, %d identified, %d posted, %d already paid; "
                 "import %lld ms, list %lld ms, save %lld ms, total %lld ms\n",
                 run.lines, run.inserted, identified, saved.posted, saved.alreadyPaid, imported,
                 loaded - imported, total - loaded, total);
    std::printf("bank-import: %.0f lines/s\n",
                total > 0 ? run.lines * 1000.0 / double(total) : 0.0);
    return 0;
}
