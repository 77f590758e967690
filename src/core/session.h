#pragma once
#include "core/context.h"

namespace ktv {

// Ends the login: with a user logged in writes the "Logout" event (only while the main
// connection is open, so it cannot recurse through a reconnect), closes the main connection
// and forgets the user and the server password, so that no statement can reconnect after it.
// With nobody logged in it does nothing. Safe to call twice.
void LOGOUT(Context &ctx);

} // namespace ktv
