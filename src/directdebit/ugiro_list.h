#pragma once
// UGIROKI of the list window: the paper list of the subscribers in arrears who pay in a given
// mode, from all banks, with their accounts and arrears.
#include "core/context.h"
#include "core/print/page_model.h"

#include <QDate>
#include <functional>
#include <optional>

namespace ktv::directdebit {

struct UgiroListLine {
    qint64 subId = 0;
    QString name, town, street, houseNumber, account;
    qint64 arrears = 0; // fillér, positive: the balance with its sign reversed
};

// Active subscribers with an account number whose payment mode is `fizmod`, with their
// balances, ordered by name.
QString ugiroListStatement(const QString &fizmod);
// The subscribers whose balance (unrounded) is negative. nullopt when the statement failed
// (*error gets the server's text).
std::optional<QList<UgiroListLine>> ugiroListLines(Context &ctx, const QString &fizmod,
                                                   QString *error = nullptr);

// The A4 pages: header on every page, a line every 5 mm from row 30, a new page after a line
// below row 270, and the count and total under the amount column.
print::PageJob ugiroListJob(const QString &progName, const QDate &today,
                            const QList<UgiroListLine> &lines,
                            const std::function<void(int)> &progress = {});

} // namespace ktv::directdebit
