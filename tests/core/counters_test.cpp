// The document counters of rendszer: the stored text read as a number, and the settings rows
// that hold them.
#include "core/company_settings.h"
#include "ledger/counters.h"
#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/transaction.h"
#include "support/test_schema.h"

#include <gtest/gtest.h>

using namespace ktv;
using ktv::test::TestEnv;

namespace {

// Reads Ertek of one rendszer row as text. IFNULL turns NULL into the text 'NULL', so it cannot be
// confused with an empty value. Rows and columns are addressed from 1.
QString stored(Context &ctx, const QString &name)
{
    return SQL(ctx, QStringLiteral("SELECT IFNULL(Ertek, 'NULL') FROM rendszer WHERE "
                                   "Azonositonev = ") +
                        sqlStr(name))
        .row(1)
        .value(1)
        .toString();
}

} // namespace

TEST(Counters, StoredTextReadsAsANumber)
{
    TestEnv env(QStringLiteral("counters"));
    ktv::test::loadSchema(env);
    Context &ctx = *env.ctx;
    // A nullptr value stores SQL NULL. "1041.0" reads as 1041, so the next value is 1042; " 77 "
    // reads as 77 and "12abc" as its leading 12. An empty value, "abc", NULL and "0" all give 1.
    struct Case {
        const char *value; // nullptr: NULL
        qint64 next;
    } cases[] = {{"1041", 1042}, {"", 1},      {"1041.0", 1042}, {" 77 ", 78},
                 {"abc", 1},     {"12abc", 13}, {nullptr, 1},     {"0", 1}};
    for (const Case &c : cases) {
        const QString value = c.value ? sqlStr(QString::fromUtf8(c.value)) : QStringLiteral("NULL");
        // Both counters are reset to the same stored value for each case, so the single step and
        // the block start from the same state.
        env.db.exec(QStringLiteral("DELETE FROM rendszer; INSERT INTO rendszer (Csoport, "
                                   "Azonositonev, Ertek) VALUES (1, 'SzamlaSzam', ") +
                    value + QStringLiteral("), (1, 'BizSzam', ") + value + QStringLiteral(")"));
        SCOPED_TRACE(c.value ? c.value : "NULL");
        {
            // The single step runs inside a committed Transaction. The check after the scope shows
            // that the new value was written back as plain digits.
            Transaction tx(ctx);
            EXPECT_EQ(nextCounterValue(ctx, QStringLiteral("SzamlaSzam")), c.next);
            EXPECT_TRUE(tx.commit());
        }
        EXPECT_EQ(stored(ctx, QStringLiteral("SzamlaSzam")), QString::number(c.next));
        // A block of three from the same value ends three further on.
        EXPECT_EQ(nextCounterBlock(ctx, QStringLiteral("BizSzam"), 3), c.next + 2);
        EXPECT_EQ(stored(ctx, QStringLiteral("BizSzam")), QString::number(c.next + 2));
        // None of the odd stored texts made a statement fail.
        EXPECT_FALSE(ctx.st.LSQLERROR);
    }
}

TEST(Counters, SettingsWindowStoresNumbersOnly)
{
    TestEnv env(QStringLiteral("countset"));
    ktv::test::loadSchema(env);
    Context &ctx = *env.ctx;
    // The company rows of an empty table: the counters start at 0, the first number is 1.
    ASSERT_EQ(loadSettingsGroup(ctx, QStringLiteral("1")).size(), 8);
    EXPECT_EQ(stored(ctx, QStringLiteral("SzamlaSzam")), "0");
    EXPECT_EQ(stored(ctx, QStringLiteral("BizSzam")), "0");
    EXPECT_EQ(stored(ctx, QStringLiteral("CegNev")), "");
    EXPECT_EQ(nextCounterValue(ctx, QStringLiteral("SzamlaSzam")), 1);

    // The Id of the BizSzam row, passed so that each save targets that row. CegNev is saved with
    // Id 0.
    const qint64 id = SQL(ctx, QStringLiteral("SELECT Id FROM rendszer WHERE "
                                              "Azonositonev='BizSzam'"))
                          .row(1)
                          .value(1)
                          .integer();
    const QString refused =
        QStringLiteral("A számláló értéke csak egész szám lehet (számjegyek, legfeljebb 18)!");
    // Each case gives a name, the new text and the expected returned message, where an empty
    // message means the value was saved. Decimals, trailing letters, a negative, exponent notation
    // and nineteen digits are all refused, including for KSA_req_id.
    struct Case {
        QString name, value, message;
    } cases[] = {{"BizSzam", "1041.0", refused},
                 {"BizSzam", "12abc", refused},
                 {"bizszam", "-5", refused},
                 {"KSA_req_id", "1e3", refused},
                 {"BizSzam", "1234567890123456789", refused},
                 {"BizSzam", "", "Hiányzó érték!"},
                 {"BizSzam", "2500", ""},
                 {"CegNev", "Kábel Kft.", ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE((c.name + QLatin1Char('=') + c.value).toStdString());
        EXPECT_EQ(saveSettingRow(ctx, QStringLiteral("1"), c.name == "CegNev" ? 0 : id, c.name,
                                 c.value, QString()),
                  c.message);
    }
    // Only the accepted 2500 reached the table; each refused save left the row as it was.
    EXPECT_EQ(stored(ctx, QStringLiteral("BizSzam")), "2500");
}
