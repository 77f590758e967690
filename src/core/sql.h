#pragma once
// The statement operations of the program: the main connection with its reconnect-and-ask
// loop, the ticketing connection, and the small statement builders.
#include "core/context.h"
#include "core/db_result.h"

#include <QList>
#include <QPair>

namespace ktv {

// Main connection.
bool SQL_CONNECT(Context &ctx);
void SQL_DATABASE_CONNECT(Context &ctx);
void SQL_LOGOUT(Context &ctx);
// Closes the main connection and opens a new one to the server (node) in use, with the same
// database and session settings. Never inside a unit of work.
bool renewMainConnection(Context &ctx);
// Statements on the main connection wait for the long runs' time-out (ctx.runReadTimeoutS)
// instead of the desk's while a guard is open: month-end runs and imports, whose statements
// may legitimately take long, open one around their work. Guards nest.
class LongWork {
public:
    explicit LongWork(Context &ctx) : ctx_(ctx) { ++ctx_.longWorkDepth; }
    ~LongWork() { --ctx_.longWorkDepth; }
    LongWork(const LongWork &) = delete;
    LongWork &operator=(const LongWork &) = delete;

private:
    Context &ctx_;
};

// Sends one statement on the main connection. Sets ctx.st.LSQLERROR (and ctx.lastErrorText
// when it failed). A lost connection is
// mended (with the retry question when it cannot be opened at once) and a read is sent
// again; a write that may have run before the connection broke is not repeated. No
// reconnect happens inside a unit of work (core/transaction.h), with nobody logged in, or
// while another statement is mending the connection. Secrets are masked in every log line,
// message and error text.
Result SQL(Context &ctx, const QString &statement);
// The statement with password and hash values masked, for logs and messages.
QString redactStatement(const QString &statement);
// A server error text about `statement` with the statement's secret values masked wherever the
// server quoted them back (unchanged when the statement carries none).
QString redactErrorText(const QString &errorText, const QString &statement);
// Client error codes that mean the connection is gone (reconnecting may help). A server that
// did not answer within the time-out counts as 2013 (lost during the statement).
bool isConnectionError(unsigned code);
// True for statements that change nothing (SELECT, SHOW, SET ...): safe to send again.
bool isRepeatableStatement(const QString &statement);

// Ticketing connection: settings from ktv.ini ("TicketLogin", or "TicketLoginDev" in the test
// environment), opened for one statement and closed again.
bool SQL_TICKET_CONNECT(Context &ctx);
void SQL_TICKET_DATABASE_CONNECT(Context &ctx);
void SQL_TICKET_LOGOUT(Context &ctx);
Result SQL_TICKET(Context &ctx, const QString &statement);

// The id the last INSERT on the current main connection generated, as text ("0" when none).
QString UTOLSO_ID(Context &ctx);
// Sends an INSERT and returns the id it generated. 0 on failure, also when the statement
// succeeded without generating an id (LSQLERROR is then set and an open unit fails).
qint64 SQLINSERT(Context &ctx, const QString &statement);

using ColumnValues = QList<QPair<QString, Value>>;
// Builds INSERT INTO ... SET (mode "INS") or UPDATE ... SET ... where cond, and sends it.
QString SQLBE_STATEMENT(const QString &mode, const QString &table, const ColumnValues &pairs,
                        const QString &condition);
Result SQLBE(Context &ctx, const QString &mode, const QString &table, const ColumnValues &pairs,
             const QString &condition = {});
// Whether "Select * From table WHERE condition" returns a row. A failed statement is its own
// answer, never "not found": a check that could not be made must not let the caller go on.
// The condition is statement text built by the caller with the literal builders.
enum class Lookup { Absent, Found, Failed };
Lookup SQLKERES(Context &ctx, const QString &table, const QString &condition);
// The Ertek of a rendszer setting (last matching row), trimmed; "" when none.
QString SQLERTEKKER(Context &ctx, const QString &group, const QString &name);
// Group "1" loads the company data into CEGTOMB.
void SQLTOMBTOLT(Context &ctx, const QString &group);

// Asks "Törlöd: <id>  <label>???" and on yes deletes the row by Id. Returns true when the
// row was deleted (the caller removes it from its grid); a failed DELETE keeps the row.
bool DELETE_RECORD(Context &ctx, const QString &table, const QString &id, const QString &label);
// The cell-navigation variant: "Törlöd: <id>  <label>?", deletes by keyColumn; true only when
// the statement succeeded.
bool SQLDELETE_RECORD(Context &ctx, const QString &table, const QString &id,
                      const QString &label, const QString &keyColumn);

// Statement of the generic browser's in-place edit.
QString browseUpdateStatement(const QString &table, const QString &column, const QString &value,
                              const QString &id);
QString browseSelectStatement(const QString &table);

} // namespace ktv
