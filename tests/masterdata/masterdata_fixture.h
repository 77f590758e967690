/*
 * Gives each test a fresh TestEnv named "md" with the schema loaded and the context's code lists
 * filled in. Tests then reach the database through ctx(), exec, scalar and count. SetUp must
 * succeed before any helper is used, because the helpers dereference env.ctx and query tables that
 * loadSchema creates.
 */
#pragma once
// A fresh working database with the full schema and the code lists the editors offer.
#include "core/sql.h"
#include "support/test_schema.h"

#include <gtest/gtest.h>

namespace ktv::test {

class MasterDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal assertion in SetUp stops the test before its body runs, so a missing server or a
        // failed schema load reports here instead of as confusing query failures later.
        ASSERT_TRUE(env.ctx->OSERVER) << "no test database server";
        ASSERT_TRUE(loadSchema(env));
        auto &st = env.ctx->st;
        // The order of CIKKCSOP matters to the product tests: group 0 shows the first name, and
        // the filter list puts "Mind" before these names, so picker position 9 lands on the eighth
        // entry, "Akciós csomagok".
        st.CIKKCSOP = {QStringLiteral("Kábeltelevízió"), QStringLiteral("Internet"),
                       QStringLiteral("Egyszeri díjak"), QStringLiteral("Telefon"),
                       QStringLiteral("Eszközbérlet"), QStringLiteral("Kedvezmények"),
                       QStringLiteral("Egyéb"), QStringLiteral("Akciós csomagok"),
                       QStringLiteral("Digitális csomagok")};
        // The device-type test stores a kind missing from this list on purpose, to show that a
        // stored kind survives even when the list does not offer it.
        st.DIGITTYPE = {QStringLiteral("Set-top box"), QStringLiteral("Smart kártya"),
                        QStringLiteral("Kábelmodem")};
        st.MERTEKEGYSEG = {QStringLiteral("hó"), QStringLiteral("db")};
    }

    Context &ctx() { return *env.ctx; }
    // Runs straight on env.db and ignores the result, which suits multi-statement setup scripts
    // and table renames; use scalar when the outcome must be checked.
    void exec(const QString &sql) { env.db.exec(sql); }
    QString scalar(const QString &sql)
    {
        Result r = SQL(ctx(), sql);
        EXPECT_FALSE(r.error()) << r.errorText().toStdString();
        // Row and column indexes of Result are 1-based here, so this reads the first column of the
        // first row; it gives an empty string when there is no row.
        return r.row(1).value(1).toString();
    }
    // The where text is pasted into the statement as it stands; the default "1=1" counts every row
    // of the table.
    int count(const QString &table, const QString &where = QStringLiteral("1=1"))
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table +
                      QStringLiteral(" WHERE ") + where)
            .toInt();
    }

    // Each test gets its own instance of the fixture, so each test gets its own TestEnv.
    TestEnv env{QStringLiteral("md")};
};

} // namespace ktv::test
