/*
 * Turns program paths written in the Windows form into files below an absolute working folder,
 * matching folder and file names regardless of case when no exact match exists. path() converts
 * with localPath and then resolves with resolveCase. ini() and userSettings() return a new
 * QSettings object on each call, and mainSettings() builds the main connection's settings from the
 * program state.
 */
#include "core/context.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

namespace ktv {

// The working folder is made absolute once here, so later changes of the current directory do not
// move resolved paths.
Context::Context(Dialogs &dialogs, const QString &workDir)
    : dialogs_(&dialogs), workDir_(QDir(workDir).absolutePath())
{
}

Context::~Context() = default;

QString localPath(const QString &windowsPath)
{
    QString p = windowsPath;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    // Only a drive letter at the very start is removed, and then every leading slash, so the
    // result is always relative ("C:\\" becomes empty).
    p.remove(drive);
    while (p.startsWith(QLatin1Char('/')))
        p.remove(0, 1);
    return p;
}

// Windows paths were case-insensitive and the program names some folders in both cases
// ("Kepek" and "kepek"): on a miss, match each existing component regardless of case.
static QString resolveCase(const QString &base, const QString &rel)
{
    // An exact hit costs a single lookup, and the per-component search below runs only on a miss.
    QString exact = base + QLatin1Char('/') + rel;
    if (QFileInfo::exists(exact))
        return exact;
    QString cur = base;
    const QStringList parts = rel.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (int i = 0; i < parts.size(); ++i) {
        const QString next = cur + QLatin1Char('/') + parts[i];
        if (QFileInfo::exists(next)) {
            cur = next;
            continue;
        }
        QString found;
        // Takes the first entry that equals the component regardless of case. For "kepek/Logo.png"
        // below a folder "Kepek", this gives workDir/Kepek/Logo.png.
        const QStringList entries = QDir(cur).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        for (const QString &e : entries)
            if (e.compare(parts[i], Qt::CaseInsensitive) == 0) {
                found = e;
                break;
            }
        if (found.isEmpty()) // a new file or folder: keep the rest as given
            return cur + QLatin1Char('/') + parts.mid(i).join(QLatin1Char('/'));
        cur += QLatin1Char('/') + found;
    }
    return cur;
}

QString Context::path(const QString &relative) const
{
    QString rel = localPath(relative);
    // An empty or drive-only path stands for the working folder itself.
    if (rel.isEmpty())
        return workDir_;
    return resolveCase(workDir_, rel);
}

QString Context::iniPath() const { return path(QStringLiteral("ktv.ini")); }

std::unique_ptr<QSettings> Context::ini() const
{
    return std::make_unique<QSettings>(iniPath(), QSettings::IniFormat);
}

std::unique_ptr<QSettings> Context::userSettings() const
{
    // A file set with setUserSettingsFile replaces the native per-user store.
    if (!userSettingsFile_.isEmpty())
        return std::make_unique<QSettings>(userSettingsFile_, QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("Nuvra"), QStringLiteral("KTV"));
}

ConnectionSettings Context::mainSettings() const
{
    ConnectionSettings s;
    s.host = st.CSERVER;
    s.port = st.CPORT;
    s.user = st.CUSER;
    s.password = st.CPASSWORD;
    s.database = st.CDATABASE;
    // The time-out is read when this is called, so settings taken while a LongWork guard is open
    // carry runReadTimeoutS.
    s.readTimeout = statementTimeoutS();
    return s;
}

} // namespace ktv
