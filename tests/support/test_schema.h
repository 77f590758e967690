#pragma once
// One call gives a test a ready database: the full schema (tables, functions, triggers) on the
// TestEnv's working, netphone and ticketing databases.
#include "support/test_db.h"

namespace ktv::test {

// Applies the schema to env's three databases through env.ctx->OSERVER; the working database
// stays selected. Fails the current test (ADD_FAILURE) and returns false on error.
bool loadSchema(TestEnv &env);

// The same for any context and database names (e.g. a second TestDb).
bool loadSchema(Context &ctx, const QString &mainDb, const QString &netphoneDb,
                const QString &ticketDb);

} // namespace ktv::test
