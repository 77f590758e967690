#pragma once
// NAVSTART: selects the live invoices of the filter and writes them into "Szamla.xml" in the
// chosen folder. The file is written under a temporary name and appears only when complete;
// data the format cannot take is reported before, and then no file is written.
#include "billing/audit_filter.h"
#include "billing/audit_xml.h"
#include "core/context.h"

#include <QHash>
#include <functional>
#include <optional>

namespace ktv::billing {

inline constexpr const char *kNavFileName = "Szamla.xml";

// The issuer: tax number and name from CEGTOMB, seat address from ACEG.
NavIssuer navIssuer(const Context &ctx);

// One header row per invoice number (live lines, the filter), ordered by number.
QString navHeadersStatement(const NavFilter &f);
std::optional<QList<NavInvoice>> navHeaders(Context &ctx, const NavFilter &f,
                                            QString *error = nullptr);
// The live lines of the given invoices, by invoice number, in line order.
std::optional<QHash<QString, QList<NavItem>>> navItems(Context &ctx, const QStringList &numbers,
                                                       QString *error = nullptr);
// SZLANAVFORG: the items of one invoice.
QList<NavItem> SZLANAVFORG(Context &ctx, const QString &number);

struct NavExportResult {
    bool written = false;
    QString file;        // full path
    int count = 0;       // invoices written
    qint64 gross = 0;    // sum of the invoices' gross totals, fillér
    qint64 net = 0;
    QStringList problems; // what kept the file from being written
};

// Shows the filter messages, the problems or "A fájl exportálva lett!" with the file's path
// through the dialogs.
// `folder` empty means the working folder. `progress` gets 0..100.
NavExportResult NAVSTART(Context &ctx, const NavFilter &filter, const QString &folder,
                         const QDate &today = QDate::currentDate(),
                         const std::function<void(int)> &progress = {});

} // namespace ktv::billing
