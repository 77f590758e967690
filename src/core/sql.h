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
// Sends one statement on the main connection. Sets ctx.st.LSQLERROR. A lost connection is
// mended (with the retry question when it cannot be opened at once) and a read is sent
// again; a write that may have run before the connection broke is not repeated. No
// reconnect happens inside a unit of work (core/transaction.h) or with nobody logged in.
// Secrets are masked in every log line and message.
Result SQL(Context &ctx, const QString &statement);
// The statement with password and hash values masked, for the debug log.
QString redactStatement(const QString &statement);
// Client error codes that mean the connection is gone (reconnecting may help).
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
// True when "Select * From table WHERE condition" returns a row. The condition is
// statement text built by the caller with the literal builders.
bool SQLKERES(Context &ctx, const QString &table, const QString &condition);
// The Ertek of a rendszer setting (last matching row), trimmed; "" when none.
QString SQLERTEKKER(Context &ctx, const QString &group, const QString &name);
// Group "1" loads the company data into CEGTOMB.
void SQLTOMBTOLT(Context &ctx, const QString &group);

// Asks "Törlöd: <id>  <label>???" and on yes deletes the row by Id. Returns true when the
// row was deleted (the caller removes it from its grid).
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
