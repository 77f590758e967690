/*
 * Gathers facts about this machine for the INFO menu through POSIX calls and Qt: the IPv4 address
 * of the host name, the UTC time, the domain name standing in as workgroup, and disk space. It
 * also holds the admin test of the ADMIN menu.
 */
#include "core/sysinfo.h"

#include "core/logs.h"
#include "core/program_state.h"

#include <QStorageInfo>
#include <arpa/inet.h>
#include <netdb.h>
#include <unistd.h>

namespace ktv {

QString IPINFO()
{
    char host[256] = {};
    // Passing one byte less than the buffer keeps the last byte zero, so a truncated name still
    // ends in a terminator.
    if (gethostname(host, sizeof host - 1) != 0)
        return QStringLiteral("0.0.0.0");
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo *res = nullptr;
    // Only IPv4 results are requested, and only the first one is used.
    if (getaddrinfo(host, nullptr, &hints, &res) != 0 || !res)
        return QStringLiteral("0.0.0.0");
    char buf[INET_ADDRSTRLEN] = {};
    auto *sin = reinterpret_cast<sockaddr_in *>(res->ai_addr);
    inet_ntop(AF_INET, &sin->sin_addr, buf, sizeof buf);
    // The address is already copied into buf, so the list can be freed before the text is built.
    freeaddrinfo(res);
    return QString::fromLatin1(buf);
}

QDateTime GMT() { return QDateTime::currentDateTimeUtc(); }

QString gmtText() { return GMT().toString(QStringLiteral("yyyy.MM.dd hh:mm:ss")); }

QString MY_WORKGROUP()
{
    char dom[256] = {};
    if (getdomainname(dom, sizeof dom - 1) != 0)
        return {};
    QString d = QString::fromLocal8Bit(dom);
    // Linux reports "(none)" when no domain is set; this is returned as empty.
    return d == QLatin1String("(none)") ? QString() : d;
}

QString workgroupInfoText()
{
    return QStringLiteral("Workgroup: ") + MY_WORKGROUP() + QStringLiteral(" Gépnév: ") +
           machineName() + QStringLiteral(" Felhasználó: ") + osUserName();
}

DiskSpace SZABADHELY_DATA(const QString &path)
{
    QStorageInfo si(path);
    DiskSpace d;
    d.root = si.rootPath();
    qint64 total = si.bytesTotal(), free = si.bytesAvailable();
    // Each division truncates. For 2 048 000 000 000 free bytes: / 1024 = 2 000 000 000, and / 1
    // 000 000 = 2000 units.
    d.usedUnits = (total - free) / 1024 / 1000000;
    d.freeUnits = free / 1024 / 1000000;
    return d;
}

// Either condition is enough. The flag must equal exactly 1.
bool isAdminUser(const User &u) { return u.name == QLatin1String("admin") || u.admin == 1; }

} // namespace ktv
