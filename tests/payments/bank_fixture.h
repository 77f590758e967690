#pragma once
// Subscribers whose ids the payers write in the forms the banks carry (4711: IDS9004711,
// ID004711, payer id 10047116; 98: IDS5000098; 12345: payer id 10123453), the receipt
// counter, and helpers to place bank files in the working folder and read the outcome.
#include "core/sql.h"
#include "payments/bank_files.h"
#include "payments/bank_import.h"
#include "payments/bank_save.h"
#include "payments/bank_worklist.h"
#include "support/bank_statement_writer.h"
#include "support/test_schema.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace ktv::test {

struct BankFixture {
    TestEnv env;
    Context &ctx = *env.ctx;

    explicit BankFixture(const QString &tag = QStringLiteral("bank")) : env(tag) {
        loadSchema(env);
        env.setUser(QStringLiteral("kovacs"));
        env.db.exec(QStringLiteral(
            "INSERT INTO rendszer (Csoport, Azonositonev, Ertek) VALUES (1,'BizSzam','500');"
            "INSERT INTO cities (id, name, irsz) VALUES (1,'Pécs','7621');"
            "INSERT INTO streets (id, name) VALUES (5,'Fő utca');"
            "INSERT INTO subs (id, name, name2, city_id, street_id, hazszam, epulet, lepcsohaz, "
            "ajto, kerulet, aktiv, bankszla, fizmod) VALUES "
            "(4711,'Kovács Anna','',1,5,'12','B','2','3','',  'A','11773016-11111111','BANK'),"
            "(98,'Nagy Béla','',1,5,'14','','','','', 'A','', 'Csekk'),"
            "(12345,'Szabó Éva','',1,5,'16','','','','', 'A','', 'Csekk')"));
    }

    QString path(const QString &rel) const { return ctx.path(rel); }
    bool write(const QString &rel, const QStringList &lines, const QByteArray &tail = {}) {
        return writeBankFile(ctx.path(rel), lines, tail);
    }
    qint64 count(const QString &sql) { return SQL(ctx, sql).row(1).value(1).integer(); }
    QString scalar(const QString &sql) { return SQL(ctx, sql).row(1).value(1).toString(); }

    // Lists, imports every file and loads the working list.
    payments::ImportRun importAll() {
        return payments::importBankFiles(ctx, payments::FILLFILELISTGRID(ctx));
    }
    payments::BankWorkList load(const QDate &picked = QDate(2024, 4, 2)) {
        payments::BankWorkList list;
        list.pickedDate = picked;
        EXPECT_TRUE(payments::GRIDFILL_BANKDEPOSITSTABLE(ctx, list));
        return list;
    }
    // The row whose line contains the text.
    static const payments::DepositRow *row(const payments::BankWorkList &l, const QString &part) {
        for (const payments::DepositRow &r : l.rows)
            if (r.line.contains(part)) return &r;
        return nullptr;
    }
    QStringList errorLog() const {
        QFile f(
            QDir(ctx.path(QStringLiteral("Bank/log")))
                .filePath(QDate::currentDate().toString(QStringLiteral("yyyy_MM")) + "_error.log"));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
};

} // namespace ktv::test
