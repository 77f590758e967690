// Two offices holding the same bank statement file import it and save their working lists at
// the same time, on two nodes of the cluster: every line is stored once, every deposit posted
// once, and the receipt numbers run on without a gap or a repeat.
#include "cluster.h"
#include "payments/bank_fixture.h"

#include <gtest/gtest.h>
#include <thread>

using namespace ktv;
using namespace ktv::test;

namespace {

QStringList statement(int items) {
    QStringList lines{stmHeaderLine(QStringLiteral("Kerlai kirendeltseg"), QDate(2024, 3, 15))};
    for (int i = 1; i <= items; ++i) {
        StmItem s;
        s.txId = QStringLiteral("KER%1").arg(i, 12, 10, QLatin1Char('0'));
        s.forints = 1000 + i;
        s.remittance = i % 3 == 0   ? QStringLiteral("ismeretlen")
                       : i % 3 == 1 ? QStringLiteral("IDS9004711")
                                    : QStringLiteral("IDS5000098");
        lines << stmItemLine(s);
    }
    return lines;
}

struct Office {
    payments::ImportRun import;
    payments::SaveResult save;
    int listed = 0;
    bool ready = false;
};

} // namespace

TEST(ClusterBank, TwoOfficesImportAndSaveTheSameFileAtOnce) {
    if (!galera::available()) GTEST_SKIP() << "no cluster (scripts/test starts one)";
    BankFixture f(QStringLiteral("gbank"));
    galera::causalReads(f.ctx);
    constexpr int kItems = 150;
    galera::Station a(f.env.db.name(), {2}, QStringLiteral("iroda2"));
    galera::Station b(f.env.db.name(), {3}, QStringLiteral("iroda3"));
    ASSERT_TRUE(a.connected() && b.connected());
    for (galera::Station *s : {&a, &b}) {
        ASSERT_TRUE(
            writeBankFile(s->ctx->path(QStringLiteral("Bank/marc.stm")), statement(kItems)));
        // The fixture's subscribers are on the office's node before it starts.
        galera::causalReads(*s->ctx);
        SQL(*s->ctx, QStringLiteral("SELECT COUNT(*) FROM subs"));
        s->ctx->OSERVER->query(QStringLiteral("SET SESSION wsrep_sync_wait = 0"));
    }

    Office oa, ob;
    auto importing = [](galera::Station &s, Office &o) {
        o.import = payments::importBankFiles(*s.ctx, payments::FILLFILELISTGRID(*s.ctx));
    };
    std::thread ia(importing, std::ref(a), std::ref(oa)), ib(importing, std::ref(b), std::ref(ob));
    ia.join();
    ib.join();
    EXPECT_EQ(oa.import.files + ob.import.files, 2);
    EXPECT_EQ(oa.import.inserted + ob.import.inserted, kItems);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM bank_deposits"), kItems);
    EXPECT_EQ(f.count("SELECT COUNT(DISTINCT stm_record_id) FROM bank_deposits"), kItems);

    auto saving = [](galera::Station &s, Office &o, bool fromTheBottom) {
        // Both lists are read once every node has both imports.
        galera::causalReads(*s.ctx);
        payments::BankWorkList list;
        o.ready = payments::GRIDFILL_BANKDEPOSITSTABLE(*s.ctx, list);
        o.listed = int(list.rows.size());
        if (fromTheBottom) std::reverse(list.rows.begin(), list.rows.end());
        payments::SaveOptions opt;
        opt.blockRows = 7;
        o.save = payments::postWorkList(*s.ctx, list, opt);
    };
    std::thread sa(saving, std::ref(a), std::ref(oa), false);
    std::thread sb(saving, std::ref(b), std::ref(ob), true);
    sa.join();
    sb.join();
    ASSERT_TRUE(oa.ready && ob.ready);
    EXPECT_EQ(oa.listed, kItems);
    EXPECT_EQ(ob.listed, kItems);
    EXPECT_TRUE(oa.save.ok) << oa.save.error.toStdString();
    EXPECT_TRUE(ob.save.ok) << ob.save.error.toStdString();

    const int identified = kItems - kItems / 3;
    EXPECT_EQ(oa.save.posted + ob.save.posted, identified);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM invoices WHERE jel = 'B'"), identified);
    EXPECT_EQ(f.count("SELECT COUNT(DISTINCT biz) FROM invoices WHERE jel = 'B'"), identified);
    EXPECT_EQ(f.scalar("SELECT Ertek FROM rendszer WHERE Azonositonev = 'BizSzam'"),
              QString::number(500 + identified));
    EXPECT_EQ(f.count("SELECT MIN(biz) FROM invoices WHERE jel = 'B'"), 501);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM bank_deposits WHERE status = 'identified'"),
              identified);
    EXPECT_EQ(f.count("SELECT COUNT(DISTINCT invoice_id) FROM bank_deposits WHERE status = "
                      "'identified'"),
              identified);
    // Each payment is the one its deposit names, for the deposit's subscriber and amount.
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM bank_deposits d JOIN invoices i ON i.id = "
                      "d.invoice_id AND i.biz = d.biz AND i.sub_id = d.sub_id AND i.ft = d.amount"),
              identified);
}
