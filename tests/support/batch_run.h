#pragma once
// Runs the built ktv-batch against a test database, the way an administrator or cron would:
// connection options on the command line, the password in KTV_DB_PASSWORD.
// Header-only: KTV_BIN_DIR is defined for each test program.
#include "support/test_db.h"

#include <QProcess>
#include <QStringList>

namespace ktv::test {

struct BatchRun {
    int code = -1; // -1 when the program crashed or did not finish
    QString out, err;
};

inline BatchRun runKtvBatch(const QString &database, const QString &workdir,
                            const QStringList &args, int timeoutMs = 60000)
{
    const ConnectionSettings s = serverSettings();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KTV_DB_PASSWORD"), s.password);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KTV_BIN_DIR "/ktv-batch"),
            QStringList{"--host", s.host, "--port", QString::number(s.port), "--user", s.user,
                        "--database", database, "--workdir", workdir} +
                args);
    if (!p.waitForFinished(timeoutMs))
        p.kill();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace ktv::test
