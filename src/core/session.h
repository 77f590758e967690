#pragma once
#include "core/context.h"

namespace ktv {

// Ends the login: with a user logged in writes the "Logout" event (only while the main
// connection is open, so it cannot recurse through a reconnect), closes the main connection
// and forgets the user and the server password, so that no statement can reconnect after it.
// With nobody logged in it does nothing. Safe to call twice.
void LOGOUT(Context &ctx);

// True once a lost connection has ended the session: nobody is logged in and no connection is
// open (the connection's own messages and question have told the user).
bool sessionEnded(const Context &ctx);
// A failed statement the user must hear of: shows `message`, unless the failure has ended the
// session already (then the user has had one message for it).
void reportFailure(Context &ctx, const QString &message);
// A query a window cannot work without failed: reports it as above and logs out.
void failAndLogout(Context &ctx, const QString &message);

} // namespace ktv
