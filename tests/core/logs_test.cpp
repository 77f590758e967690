/*
 * Exercises the logging helpers against a temporary working folder. SQLLOG, ERRORLOG and ARRAYDUMP
 * write their files there, while SWITCHSQLDEBUG and the redaction functions decide what the SQL
 * log may contain. Each test builds its Context on ScriptedDialogs, so the messages the helpers
 * show can be read back.
 */
#include "core/logs.h"
#include "core/program_info.h"
#include "core/scripted_dialogs.h"
#include "core/sql.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "support/qt_print.h"

using namespace ktv;

namespace {
// Returns an empty string when the file cannot be opened, which the prefix and suffix checks then
// treat as a mismatch.
QString readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
} // namespace

TEST(Logs, SqlLogWritesOnlyInDebugModeOrForced)
{
    QTemporaryDir dir;
    ScriptedDialogs d;
    Context ctx(d, dir.path());
    // With DEBUGMODE off and no option, nothing is written. "Force" writes anyway, with a
    // timestamp, and "NoTime" writes the bare text to the named file.
    SQLLOG(ctx, QStringLiteral("nem"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("sql.log"))));
    SQLLOG(ctx, QStringLiteral("kényszer"), {}, QStringLiteral("Force"));
    ctx.st.DEBUGMODE = true;
    SQLLOG(ctx, QStringLiteral("csak szöveg"), QStringLiteral("egyeb.log"), QStringLiteral("NoTime"));
    const QString log = readFile(dir.filePath(QStringLiteral("sql.log")));
    // Each entry starts with CR LF, so the forced entry is the whole file: CR LF, the date as
    // yyyy.MM.dd, the time, ": " and the text.
    EXPECT_TRUE(log.startsWith(QStringLiteral("\r\n")));
    EXPECT_TRUE(log.contains(QRegularExpression(
        QStringLiteral("^\r\n\\d{4}\\.\\d\\d\\.\\d\\d \\d\\d:\\d\\d:\\d\\d: kényszer$"))));
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("egyeb.log"))), QStringLiteral("\r\ncsak szöveg"));
    ERRORLOG(ctx, QStringLiteral("hiba"));
    // ERRORLOG has its own file, and the text ends it after ": ".
    EXPECT_TRUE(readFile(dir.filePath(QStringLiteral("selvio_error.log"))).endsWith(": hiba"));
}

TEST(Logs, ArrayDumpNestsWithTabsAndTypeTags)
{
    QTemporaryDir dir;
    ScriptedDialogs d;
    Context ctx(d, dir.path());
    // Four list levels inside the dumped list, deep enough to reach the indentation cut-off.
    QVariantList deep{QVariantList{QVariantList{QVariantList{QVariantList{1}}}}};
    // Holds one element for each type tag: [S], [N], [L], [D] and [U]. A one-item list follows,
    // printed as its own brace block.
    QVariantList list{QStringLiteral(" a "), 5, true, QDate(2018, 6, 11), QVariant(),
                      QVariantList{2.5}, deep};
    // Without Force and with DEBUGMODE off, ARRAYDUMP writes nothing.
    ARRAYDUMP(ctx, list, QStringLiteral("Cím"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("array.log"))));
    ARRAYDUMP(ctx, list, QStringLiteral("Cím"), QStringLiteral("Force"));
    // Lines end in CR LF, with one tab per nesting level and a closing CR LF after the outer
    // brace.
    const QString expected = QStringLiteral(
        "\r\nCím{\r\n\t[S] a\r\n\t[N] 5\r\n\t[L] True\r\n\t[D] 2018.06.11\r\n\t[U] Nil"
        "\r\n\t{\r\n\t\t[N] 2.5\r\n\t}"
        // Four levels of indentation at most: a list on the fourth level is not opened.
        "\r\n\t{\r\n\t\t{\r\n\t\t\t{\r\n\t\t\t\tArray...!\r\n\t\t\t}"
        "\r\n\t\t}\r\n\t}\r\n}\r\n");
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("array.log"))), expected);
}

TEST(Logs, SqlDebugSwitchLogsStatementsWithoutSecrets)
{
    QTemporaryDir dir;
    ScriptedDialogs d;
    Context ctx(d, dir.path());
    // The first call turns the global flag on and reports the log file; the call at the end turns
    // it off again.
    SWITCHSQLDEBUG(ctx);
    EXPECT_TRUE(ctx.st.LGLOBALSQLDEBUG);
    EXPECT_EQ(d.messages().last(), QStringLiteral("SQL debug BE-kapcsolva. Log file: SQL.LOG"));
    // The quoted value after sha512 is masked whole, escaped quote included, as is the literal
    // after IDENTIFIED BY. Other values stay as they are.
    EXPECT_EQ(redactStatement(QStringLiteral("UPDATE users SET sha512='abc\\'d', nev='x' WHERE id=1")),
              QStringLiteral("UPDATE users SET sha512='***', nev='x' WHERE id=1"));
    EXPECT_EQ(redactStatement(QStringLiteral("ALTER USER u IDENTIFIED BY 'titok'")),
              QStringLiteral("ALTER USER u IDENTIFIED BY '***'"));
    // Smart-card PINs and the SIP password of an exchange NUM record are masked too.
    const struct {
        // Pairs each statement with its logged form. pin is masked with or without backquotes, but
        // spin is not, so the match is on the whole column name. In a NUM record, the field after
        // the SIP address is masked, while a VAS record passes unchanged.
        const char *statement, *logged;
    } cases[] = {
        {"UPDATE digits SET pin = '4321' WHERE id = '2'",
         "UPDATE digits SET pin = '***' WHERE id = '2'"},
        {"UPDATE digits SET `pin`='12\\'4' WHERE id = 2",
         "UPDATE digits SET `pin`='***' WHERE id = 2"},
        {"UPDATE x SET spin = '4321'", "UPDATE x SET spin = '4321'"},
        {"INSERT INTO netphone.sgnf_log (`date`, msg) VALUES ('2024-03-07 10:00:00', "
         "'1\tINS\tNUM\t2024-03-07\tDELVI\t1\t42\t+3672200001\t\t\t\t\t\t\t\t"
         "+3672200001@sip.example.hu\tAb3dE6gH')",
         "INSERT INTO netphone.sgnf_log (`date`, msg) VALUES ('2024-03-07 10:00:00', "
         "'1\tINS\tNUM\t2024-03-07\tDELVI\t1\t42\t+3672200001\t\t\t\t\t\t\t\t"
         "+3672200001@sip.example.hu\t***')"},
        {"INSERT INTO netphone.sgnf (datum, filename, file_content) VALUES (NOW(), '0000042', "
         "'0000042\t1\tDEL\tNUM\t2024-03-07\tDELVI\t1\t42\t+3672200001\t\t\t\t\t\t\t\t"
         "+3672200001@sip.example.hu\tx\\'y')",
         "INSERT INTO netphone.sgnf (datum, filename, file_content) VALUES (NOW(), '0000042', "
         "'0000042\t1\tDEL\tNUM\t2024-03-07\tDELVI\t1\t42\t+3672200001\t\t\t\t\t\t\t\t"
         "+3672200001@sip.example.hu\t***')"},
        {"INSERT INTO netphone.sgnf_log (`date`, msg) VALUES ('x', '1\tINS\tVAS\t2024-03-07\t"
         "DELVI\t1\t42\t+3672200001\t\tCLIP')",
         "INSERT INTO netphone.sgnf_log (`date`, msg) VALUES ('x', '1\tINS\tVAS\t2024-03-07\t"
         "DELVI\t1\t42\t+3672200001\t\tCLIP')"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(redactStatement(QString::fromUtf8(c.statement)), QString::fromUtf8(c.logged))
            << c.statement;
    // The error text is redacted using its statement: the secret masked in cases[3] is also masked
    // wherever it appears in the message.
    EXPECT_EQ(redactErrorText(QStringLiteral("Data too long for 'Ab3dE6gH'"),
                              QString::fromUtf8(cases[3].statement)),
              QStringLiteral("Data too long for '***'"));
    SWITCHSQLDEBUG(ctx);
    EXPECT_EQ(d.messages().last(), QStringLiteral("SQL debug KI-kapcsolva"));
}
