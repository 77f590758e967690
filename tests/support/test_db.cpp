/*
 * Supplies the test server's connection settings, and per-test databases and contexts built on
 * them. serverSettings reads the KTV_TEST_* environment variables, falling back to defaults.
 * TestDb opens an admin connection and creates three uniquely named databases, which its
 * destructor drops. TestEnv builds a Context pointed at the main one and connects it. useServer
 * and useTestTicketServer only store settings, one in the context and one in its ini file, and
 * open nothing.
 */
#include "support/test_db.h"

#include "core/sql.h"

#include <QCoreApplication>
#include <QSettings>
#include <QUuid>
#include <gtest/gtest.h>
#include <unistd.h>

namespace ktv::test {

void useServer(Context &ctx, const ConnectionSettings &s, const QString &database)
{
    ctx.st.CSERVER = s.host;
    ctx.st.CPORT = s.port;
    ctx.st.CUSER = s.user;
    ctx.st.CPASSWORD = s.password;
    ctx.st.CDATABASE = database;
}

ConnectionSettings serverSettings()
{
    ConnectionSettings s;
    s.host = qEnvironmentVariable("KTV_TEST_HOST", QStringLiteral("127.0.0.1"));
    // A non-numeric KTV_TEST_PORT converts to 0.
    s.port = qEnvironmentVariable("KTV_TEST_PORT", QStringLiteral("3306")).toInt();
    s.user = qEnvironmentVariable("KTV_TEST_USER", QStringLiteral("ktv"));
    s.password = qEnvironmentVariable("KTV_TEST_PASSWORD", QStringLiteral("ktv"));
    return s;
}

// The process id plus 8 characters of a random UUID keep names apart across parallel test
// processes and across TestDbs in one process.
static QString uniqueSuffix()
{
    return QString::number(getpid()) + QLatin1Char('_') +
           QUuid::createUuid().toString(QUuid::Id128).left(8);
}

TestDb::TestDb(const QString &tag)
{
    QString sfx = tag + QLatin1Char('_') + uniqueSuffix();
    // All three names share the suffix, e.g. tag pay gives ktvt_pay_…, ktvn_pay_… and ktvk_pay_….
    name_ = QStringLiteral("ktvt_") + sfx;
    netphone_ = QStringLiteral("ktvn_") + sfx;
    ticket_ = QStringLiteral("ktvk_") + sfx;
    ConnectionSettings adminSettings = serverSettings();
    adminSettings.multiStatements = true; // fixtures send several statements at once
    if (!admin_.open(adminSettings)) {
        // On this path no database is created and admin_ stays closed, so the destructor does
        // nothing.
        ADD_FAILURE() << "cannot reach the test server: " << admin_.lastError().toStdString();
        return;
    }
    for (const QString &db : {name_, netphone_, ticket_}) {
        Result r = admin_.query(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 "
                                               "COLLATE utf8mb4_unicode_ci")
                                    .arg(db));
        if (r.error())
            ADD_FAILURE() << r.errorText().toStdString();
    }
    // Leaves the admin connection on the main database, so statements sent through exec() without
    // a database name land there.
    admin_.selectDatabase(name_);
}

TestDb::~TestDb()
{
    if (!admin_.isOpen())
        return;
    for (const QString &db : {name_, netphone_, ticket_})
        admin_.query(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(db));
}

void TestDb::exec(const QString &sql)
{
    Result r = admin_.query(sql);
    // Only the first 500 characters are echoed, since fixture scripts can be long.
    if (r.error())
        ADD_FAILURE() << "statement failed: " << r.errorText().toStdString() << "\n"
                      << sql.left(500).toStdString();
}

// dialogs and dir are declared before db, so they already exist when ctx is made from them.
TestEnv::TestEnv(const QString &tag) : db(tag)
{
    ctx = std::make_unique<Context>(dialogs, dir.path());
    ctx->setUserSettingsFile(dir.filePath(QStringLiteral("user.ini")));
    ConnectionSettings s = serverSettings();
    ctx->st.CSERVER = s.host;
    ctx->st.CPORT = s.port;
    ctx->st.CUSER = s.user;
    ctx->st.CPASSWORD = s.password;
    ctx->st.CDATABASE = db.name();
    ctx->st.LDEV = true;
    ctx->netphoneDb = db.netphoneName();
    ctx->ticketDbOverride = db.ticketName();
    // A failed connection is not reported here; loadSchema fails the test later when OSERVER is
    // not open.
    if (SQL_CONNECT(*ctx))
        SQL_DATABASE_CONNECT(*ctx);
}

void TestEnv::setUser(const QString &name, int admin)
{
    ctx->st.AUSER = User{1, name, QString(), QString(), QString(), admin, true};
    // Skipped without a connection; the name is escaped before it goes into the statement.
    if (ctx->OSERVER)
        ctx->OSERVER->query(QStringLiteral("SET @username='%1'").arg(escapeSqlText(name)));
}

void useTestTicketServer(Context &ctx)
{
    const ConnectionSettings s = serverSettings();
    auto ini = ctx.ini();
    ini->setValue("TicketLoginDev/Server", s.host);
    ini->setValue("TicketLoginDev/Port", s.port);
    ini->setValue("TicketLoginDev/User", s.user);
    ini->setValue("TicketLoginDev/Password", s.password);
    ini->sync();
}

} // namespace ktv::test
