#pragma once
// The context every operation takes first: program state, connections, working folder,
// settings and the dialogs implementation. No hidden globals.
#include "core/db_connection.h"
#include "core/dialogs.h"
#include "core/program_state.h"
#include "core/server_nodes.h"

#include <QString>
#include <functional>
#include <memory>

class QSettings;

namespace ktv {

class Transaction;

class Context {
public:
    Context(Dialogs &dialogs, const QString &workDir);
    ~Context();
    Context(const Context &) = delete;
    Context &operator=(const Context &) = delete;

    ProgramState st;

    Dialogs &dialogs() { return *dialogs_; }
    void setDialogs(Dialogs &d) { dialogs_ = &d; }

    // The working folder; relative program paths ("Rendszer\\Bank.dat") resolve below it.
    const QString &workDir() const { return workDir_; }
    QString path(const QString &relative) const;

    // "ktv.ini" beside the program (in the working folder). Re-read on every call.
    std::unique_ptr<QSettings> ini() const;
    QString iniPath() const;
    // Per-user preferences (screen settings and last search texts of the windows).
    std::unique_ptr<QSettings> userSettings() const;
    // Tests and parallel runs keep their per-user preferences apart.
    void setUserSettingsFile(const QString &file) { userSettingsFile_ = file; }

    // OSERVER: the main connection, null while closed.
    std::unique_ptr<Connection> OSERVER;
    // The unit of work open on OSERVER (see core/transaction.h), null outside one.
    Transaction *activeTransaction = nullptr;
    // mysql_insert_id of the last INSERT sent through SQL on the current connection (0 after
    // a reconnect: a new connection has inserted nothing).
    quint64 lastInsertId = 0;
    // Error text of the last statement that failed through SQL, secrets masked (batch commands
    // print it as the reason of a failure).
    QString lastErrorText;
    // True while SQL is mending a lost connection (its messages and question may be on screen):
    // a statement sent meanwhile (a timer of a window) fails at once instead of starting a
    // second repair with dialogs of its own.
    bool repairingConnection = false;

    // OTICKETSERVER: opened for one statement at a time.
    std::unique_ptr<Connection> OTICKETSERVER;

    // Names of the telephone-exchange and ticketing databases on the main server; settings so
    // that each test run can have its own.
    QString netphoneDb = QStringLiteral("netphone");
    QString ticketDbOverride; // when set, replaces the Database key of ktv.ini

    // The main connection's settings; host and port are those of the node in use
    // (CSERVER:CPORT).
    ConnectionSettings mainSettings() const;
    // All nodes of the chosen server when its registry entry names several (a cluster), in
    // the order given; the node in use is CSERVER:CPORT. When that node stops answering, the
    // connection is opened again on the next node that does (core/sql.h). Empty or one node:
    // a single server.
    QList<ServerNode> serverNodes;
    // The main connection's server is a node of a Galera cluster (wsrep_on), noted at connect.
    bool onCluster = false;

    // How long a statement of the main connection may wait for the server's answer, seconds
    // (0: no limit). The desk and the windows wait readTimeoutS ([Database] ReadTimeoutS);
    // month-end runs and imports, whose statements may legitimately take long, wait
    // runReadTimeoutS ([Database] RunReadTimeoutS) while a LongWork guard (core/sql.h) is open.
    // A server that stops answering costs at most that long before the program moves on.
    int readTimeoutS = 30;
    int runReadTimeoutS = 600;
    int longWorkDepth = 0;
    int statementTimeoutS() const { return longWorkDepth > 0 ? runReadTimeoutS : readTimeoutS; }

    // GETPASSWDFORSUDO of the rights subsystem: asks the administrator's password again and
    // sets st.LSUDO. Until it is installed, administrators cannot confirm.
    std::function<void()> confirmAdminPassword;

    // Called by LOGOUT after the connection is closed, so the windows can react.
    std::function<void()> onLogout;
    bool inLogout = false;

private:
    Dialogs *dialogs_;
    QString workDir_;
    QString userSettingsFile_;
};

// Converts a program path written in the Windows form to one below the working folder:
// "Xml\\KSA" -> "Xml/KSA", "C:\\Bank" -> "Bank", "\\PDF_SZAMLAK" -> "PDF_SZAMLAK".
QString localPath(const QString &windowsPath);

} // namespace ktv
