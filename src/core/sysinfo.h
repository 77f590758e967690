#pragma once
// Facts about this computer shown by the INFO menu.
#include <QDateTime>
#include <QString>

namespace ktv {

// First IPv4 address the machine's own host name resolves to; "0.0.0.0" when none.
QString IPINFO();
// Current date and time in UTC, as the menu shows it.
QDateTime GMT();
QString gmtText();
// The workgroup (NIS/DNS domain on this platform); empty when none.
QString MY_WORKGROUP();
// "Workgroup: <wg> Gépnév: <machine> Felhasználó: <user>"
QString workgroupInfoText();

struct DiskSpace {
    QString root;
    qint64 usedUnits = 0; // bytes / 1024 / 1 000 000, truncated
    qint64 freeUnits = 0;
};
DiskSpace SZABADHELY_DATA(const QString &path);

// The admin guard of the ADMIN menu: user "admin" or admin flag 1.
struct User;
bool isAdminUser(const User &u);

} // namespace ktv
