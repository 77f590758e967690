#pragma once
#include "core/context.h"

namespace ktv {

// Ends the login: with a user logged in writes the "Logout" event (only while the main
// connection is open, so it cannot recurse through a reconnect) and closes the main
// connection. With nobody logged in it does nothing. Safe to call twice.
void LOGOUT(Context &ctx);

} // namespace ktv
