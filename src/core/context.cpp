#include "core/context.h"

#include <QDir>
#include <QRegularExpression>
#include <QSettings>

namespace ktv {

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
    p.remove(drive);
    while (p.startsWith(QLatin1Char('/')))
        p.remove(0, 1);
    return p;
}

QString Context::path(const QString &relative) const
{
    QString rel = localPath(relative);
    if (rel.isEmpty())
        return workDir_;
    return workDir_ + QLatin1Char('/') + rel;
}

QString Context::iniPath() const { return path(QStringLiteral("ktv.ini")); }

std::unique_ptr<QSettings> Context::ini() const
{
    return std::make_unique<QSettings>(iniPath(), QSettings::IniFormat);
}

std::unique_ptr<QSettings> Context::userSettings() const
{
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
    return s;
}

} // namespace ktv
