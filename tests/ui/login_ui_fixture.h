#pragma once
// Login window tests: a database whose name fits the server registry's 20-character field,
// with the users, rendszer and system_events tables, and helpers to drive nested windows.
#include "core/password_hash.h"
#include "core/server_registry.h"
#include "core/sql_literal.h"
#include "support/test_db.h"
#include "support/test_schema.h"

#include <QApplication>
#include <QPushButton>
#include <QElapsedTimer>
#include <QWidget>
#include <QTimer>
#include <QUuid>
#include <gtest/gtest.h>
#include <unistd.h>

namespace ktv::test {

// A named child of a window; fails the test when it is missing.
template <class T> T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QLatin1String(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}
inline void click(QWidget *w, const char *name)
{
    if (auto *b = child<QPushButton>(w, name))
        b->click();
}

class ShortDb {
public:
    explicit ShortDb(TestEnv &env) : env_(env)
    {
        name_ = QStringLiteral("kl%1_%2")
                    .arg(getpid())
                    .arg(QUuid::createUuid().toString(QUuid::Id128).left(5));
        exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 COLLATE "
                            "utf8mb4_unicode_ci").arg(name_));
        // The whole schema, so that the desk opening after the login finds its tables.
        EXPECT_TRUE(loadSchema(*env.ctx, name_, env.db.netphoneName(), env.db.ticketName()));
        exec(QStringLiteral("INSERT INTO `%1`.rendszer (Csoport, Azonositonev, Ertek) VALUES "
                            "(1,'CegNev','Kábel Kft.')")
                 .arg(name_));
    }
    ~ShortDb() { exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name_)); }

    const QString &name() const { return name_; }

    void exec(const QString &sql)
    {
        Connection c;
        ASSERT_TRUE(c.open(serverSettings()));
        Result r = c.query(sql);
        ASSERT_FALSE(r.error()) << r.errorText().toStdString();
    }
    QString scalar(const QString &sql)
    {
        Connection c;
        c.open(serverSettings());
        c.selectDatabase(name_);
        return c.query(sql).row(1).value(1).toString();
    }
    void addUser(const QString &name, const QString &password, const QString &pwUpdate,
                 int admin = 0)
    {
        const QString hash = passwordHash(QString::fromLatin1(kDefaultSalt), password);
        exec(QStringLiteral("INSERT INTO `%1`.users (usernev, jelszo, sha512, jog, admin, "
                            "pw_update) VALUES (%2, %3, %3, '00110011', %4, %5)")
                 .arg(name_, sqlStr(name), sqlStr(hash))
                 .arg(admin)
                 .arg(pwUpdate));
    }
    // The registry entry of this database in the context's working folder.
    void register_(Context &ctx, const QString &label = QStringLiteral("Demo"))
    {
        const ConnectionSettings s = serverSettings();
        ServerEntry e{0, label, s.host + QLatin1Char(':') + QString::number(s.port), name_,
                      s.user, s.password};
        ASSERT_GT(saveServerEntry(ctx, e), 0);
    }

private:
    TestEnv &env_;
    QString name_;
};

// Lets modal watchers left running by earlier tests run out, so they cannot close this test's
// windows.
// The longest watcher waits 5 s; the first call of a file waits that long, later ones briefly.
// One per test file (internal linkage): each suite waits once.
static void drainModalWatchers()
{
    static bool first = true;
    const int ms = first ? 5200 : 400;
    first = false;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Runs action once the modal window with this objectName is the active one.
inline void whenWindowOpens(const QString &name, std::function<void(QWidget *)> action,
                            int timeoutMs = 8000)
{
    auto *timer = new QTimer;
    auto waited = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [=] {
        *waited += 20;
        QWidget *m = QApplication::activeModalWidget();
        const bool found = m && m->isVisible() && m->objectName() == name;
        if (!found && *waited < timeoutMs)
            return;
        timer->stop();
        timer->deleteLater();
        if (found)
            action(m);
        else
            ADD_FAILURE() << "window did not open: " << name.toStdString();
    });
    timer->start(20);
}

} // namespace ktv::test
