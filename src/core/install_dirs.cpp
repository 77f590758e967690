/*
 * Finds the folder of shipped files by looking for schema/main.sql, derives its data subfolder,
 * and copies missing data files into a working folder. seedWorkDir reaches shareDir through
 * dataDir and copies nothing when no share folder is found. defaultWorkDir picks the working
 * folder from the environment, the current folder or the user's data location.
 */
#include "core/install_dirs.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace ktv {

namespace {
bool holdsSchema(const QString &dir)
{
    // An empty name is refused outright, because a QDir of an empty path would mean the current
    // folder.
    return !dir.isEmpty() && QFileInfo::exists(QDir(dir).filePath(QStringLiteral("schema/main.sql")));
}
} // namespace

QString shareDir()
{
    // An explicit folder is the only one looked at (a test or an office's own copy).
    if (qEnvironmentVariableIsSet("KTV_SHARE_DIR")) {
        const QString env = qEnvironmentVariable("KTV_SHARE_DIR");
        // If the variable is set but points to a folder without the schema, the result is empty;
        // the other candidates are not tried.
        return holdsSchema(env) ? QDir(env).absolutePath() : QString();
    }
    QStringList candidates;
    // applicationDirPath needs a running application object, so without one only the source tree
    // is tried.
    if (QCoreApplication::instance())
        candidates << QDir(QCoreApplication::applicationDirPath())
                          .filePath(QStringLiteral("../share/ktv"));
#ifdef KTV_SOURCE_DIR
    candidates << QStringLiteral(KTV_SOURCE_DIR);
#endif
    for (const QString &c : candidates)
        if (holdsSchema(c))
            return QDir(c).absolutePath();
    return {};
}

QString dataDir()
{
    const QString share = shareDir();
    if (share.isEmpty())
        return {};
    const QString data = QDir(share).filePath(QStringLiteral("data"));
    return QFileInfo(data).isDir() ? data : QString();
}

int seedWorkDir(const QString &workDir, QString *error)
{
    const QString from = dataDir();
    if (from.isEmpty())
        return 0;
    const QDir source(from);
    const QDir target(workDir);
    int copied = 0;
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString rel = source.relativeFilePath(file);
        const QString dest = target.filePath(rel);
        // Existing files are never overwritten, and a file counts in the result only when it was
        // actually copied.
        if (QFileInfo::exists(dest))
            continue;
        QDir().mkpath(QFileInfo(dest).absolutePath());
        if (!QFile::copy(file, dest)) {
            // Only the first failure is recorded, and only while the caller's text is still empty;
            // copying goes on with the next file.
            if (error && error->isEmpty())
                *error = dest;
            continue;
        }
        // Installed files are read-only; the working folder's copies are the office's own.
        QFile::setPermissions(dest, QFile::permissions(dest) | QFileDevice::WriteOwner);
        ++copied;
    }
    return copied;
}

QString defaultWorkDir()
{
    const QString env = qEnvironmentVariable("KTV_WORKDIR");
    if (!env.isEmpty())
        return env;
    if (QFileInfo::exists(QDir::current().filePath(QStringLiteral("ktv.ini"))))
        return QDir::currentPath();
    QString own = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (own.isEmpty())
        return QDir::currentPath();
    own = QDir(own).filePath(QStringLiteral("ktv"));
    QDir().mkpath(own);
    return own;
}

} // namespace ktv
