#pragma once
// A private database on the test server for one suite (or one test), dropped at the end.
// The server comes from scripts/test: KTV_TEST_HOST, KTV_TEST_PORT, KTV_TEST_USER and
// KTV_TEST_PASSWORD.
#include "core/context.h"
#include "support/qt_print.h"
#include "core/scripted_dialogs.h"

#include <QTemporaryDir>
#include <memory>

namespace ktv::test {

ConnectionSettings serverSettings();
// Points a workstation's session at `database` of server `s` (not yet connected).
void useServer(Context &ctx, const ConnectionSettings &s, const QString &database);
// Points the ticketing connection of ktv.ini ([TicketLoginDev]) at the test server.
void useTestTicketServer(Context &ctx);

// Creates a uniquely named database (and its netphone and ticketing companions when
// asked) and drops them again in the destructor.
class TestDb {
public:
    explicit TestDb(const QString &tag);
    ~TestDb();
    const QString &name() const { return name_; }
    const QString &netphoneName() const { return netphone_; }
    const QString &ticketName() const { return ticket_; }
    // Runs statements as the admin connection on this database; fails the test on error.
    void exec(const QString &sql);

private:
    QString name_, netphone_, ticket_;
    Connection admin_;
};

// A context connected to a TestDb as a logged-in user would be, with scripted dialogs and a
// temporary working folder.
struct TestEnv {
    explicit TestEnv(const QString &tag = QStringLiteral("t"));
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    TestDb db;
    std::unique_ptr<Context> ctx;
    // Logs in a user record (no password check) so @username and events carry a name.
    void setUser(const QString &name, int admin = 0);
};

} // namespace ktv::test
