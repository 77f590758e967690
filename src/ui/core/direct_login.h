#pragma once
#include "core/context.h"
namespace ktv::ui {
// Connects straight to the database of ktv.ini [Direct] (Server, Port, Database, User; the
// password from KTV_DB_PASSWORD) and loads the company data. Used while no login window is
// registered.
bool directLogin(Context &ctx);
} // namespace ktv::ui
