#pragma once
#include "core/context.h"
class QWidget;
namespace ktv::ui {
class MainWindow;
// LOGIN: the login window "Bejelentkezés a programba" and the completion of the login (company
// data, login event, forced password change, users.sha512). true when a user is logged in;
// false when the user chose "Mégsem".
bool LOGIN(Context &ctx, QWidget *parent);
// PULT: opens the customer desk on top of the main window after a successful login.
void openDeskAfterLogin(MainWindow &w);
// Registers LOGIN, JELSZOCSERE and USERS with the main window and installs the invoicing
// guard (JOGOSULT).
void registerLoginOperations(MainWindow &w);
} // namespace ktv::ui
