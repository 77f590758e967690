#pragma once
// Creates the tables, functions and triggers of the working, netphone and ticketing databases
// from the SQL files of the schema folder.
//
// The files follow the mariadb client's DELIMITER convention: a line "DELIMITER $$" makes "$$"
// the statement terminator until "DELIMITER ;". The splitter honours quotes, backquotes and
// comments, so a ';' inside a stored program's body or a string never ends a statement.
#include "core/context.h"

#include <QString>
#include <QStringList>

namespace ktv {

// The schema folder: $KTV_SCHEMA_DIR, else "schema" beside the executable or in the working
// folder, else the installed one (share/ktv/schema) or the source tree's. Empty when none holds main.sql.
QString schemaDir(const Context *ctx = nullptr);

// Splits SQL text into statements (without terminators, comments kept inside statements,
// DELIMITER lines consumed). Empty statements are dropped.
QStringList splitSqlStatements(const QString &text);

// Reads one schema file ("main.sql", ...) split into statements. false with error on failure.
bool readSchemaFile(const QString &dir, const QString &file, QStringList *statements,
                    QString *error);

// Runs statements on a connection with the given database selected, as one multi-statement
// batch. false with the server's error text on failure.
bool applyStatements(Connection &conn, const QString &database, const QStringList &statements,
                     QString *error);

// Name of the ticketing database: ctx.ticketDbOverride, else the Database key of ktv.ini
// ("TicketLoginDev" in the test environment, else "TicketLogin"), else "ticketing".
QString ticketDatabaseName(Context &ctx);

// Creates the three databases when missing (utf8mb4, case-insensitive collation) and applies
// the schema files to them over ctx.OSERVER; the database selected before stays selected.
// Fails when a table already exists. false with a one-line error on failure.
bool createSchema(Context &ctx, const QString &mainDb, const QString &netphoneDb,
                  const QString &ticketDb, QString *error);

} // namespace ktv
