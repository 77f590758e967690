/*
 * Finds the schema folder, cuts its SQL files into single statements and runs them on the main
 * connection to build the three databases. createSchema drives the work: schemaDir finds the
 * folder, readSchemaFile splits each file through splitSqlStatements, and applyStatements selects
 * the target database and sends the statements one at a time. The splitter carries the current
 * terminator from DELIMITER lines and skips terminators inside quotes and comments. createSchema
 * remembers the selected database first and selects it again at the end, whether or not a step
 * failed.
 */
#include "core/schema.h"

#include "core/install_dirs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace ktv {

namespace {

bool hasMainSql(const QString &dir)
{
    return !dir.isEmpty() && QFileInfo::exists(QDir(dir).filePath(QStringLiteral("main.sql")));
}

QString quoteIdent(const QString &name)
{
    // Doubles every backquote and wraps the name in backquotes. a`b becomes `a``b`, which stays
    // one identifier in CREATE DATABASE.
    QString n = name;
    n.replace(QLatin1Char('`'), QStringLiteral("``"));
    return QLatin1Char('`') + n + QLatin1Char('`');
}

} // namespace

QString schemaDir(const Context *ctx)
{
    // Candidates are tried in this order and the first one holding main.sql wins, so
    // KTV_SCHEMA_DIR overrides every other place. The executable's folder is asked only when a
    // QCoreApplication exists.
    QStringList candidates;
    const QString env = qEnvironmentVariable("KTV_SCHEMA_DIR");
    if (!env.isEmpty())
        candidates << env;
    if (QCoreApplication::instance())
        candidates << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("schema"));
    if (ctx)
        candidates << QDir(ctx->workDir()).filePath(QStringLiteral("schema"));
    candidates << QDir::current().filePath(QStringLiteral("schema"));
    // Installed: PREFIX/share/ktv/schema; from a build folder: the source tree's.
    const QString share = shareDir();
    if (!share.isEmpty())
        candidates << QDir(share).filePath(QStringLiteral("schema"));
    for (const QString &c : candidates)
        if (hasMainSql(c))
            return QDir(c).absolutePath();
    return {};
}

QStringList splitSqlStatements(const QString &text)
{
    QStringList out;
    QString delimiter = QStringLiteral(";");
    QString cur;
    const int n = int(text.size());
    int i = 0;
    // A statement is kept only when more than blanks remain, so a run of terminators such as ';;'
    // adds nothing.
    auto flush = [&]() {
        QString s = cur.trimmed();
        if (!s.isEmpty())
            out << s;
        cur.clear();
    };
    auto atLineStart = [&](int pos) { return pos == 0 || text[pos - 1] == QLatin1Char('\n'); };
    while (i < n) {
        // A DELIMITER command stands on its own line between statements.
        if (atLineStart(i) && cur.trimmed().isEmpty()) {
            // Checked only while nothing but blanks has been gathered since the last terminator,
            // so a line starting with DELIMITER inside a statement stays statement text.
            int eol = int(text.indexOf(QLatin1Char('\n'), i));
            if (eol < 0)
                eol = n;
            const QString line = text.mid(i, eol - i).trimmed();
            if (line.startsWith(QLatin1String("DELIMITER "), Qt::CaseInsensitive)) {
                // The terminator becomes whatever follows the keyword: 'DELIMITER $$' gives '$$'.
                // The whole line, with its newline, is consumed, along with any blanks gathered
                // before it.
                delimiter = line.mid(10).trimmed();
                if (delimiter.isEmpty())
                    delimiter = QStringLiteral(";");
                cur.clear();
                i = eol + 1;
                continue;
            }
        }
        const QChar c = text[i];
        // Quoted text: copied verbatim up to its closing quote.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            // Inside ' and " a backslash copies the next character unexamined, and a doubled quote
            // stays inside the text. Inside backquotes only doubling applies. An unclosed quote
            // runs to the end of the text.
            cur += c;
            ++i;
            while (i < n) {
                const QChar d = text[i];
                cur += d;
                ++i;
                if (d == QLatin1Char('\\') && c != QLatin1Char('`') && i < n) {
                    cur += text[i];
                    ++i;
                } else if (d == c) {
                    if (i < n && text[i] == c) { // doubled quote
                        cur += text[i];
                        ++i;
                    } else {
                        break;
                    }
                }
            }
            continue;
        }
        // Comments are dropped.
        if (c == QLatin1Char('#') ||
            (c == QLatin1Char('-') && i + 1 < n && text[i + 1] == QLatin1Char('-') &&
             (i + 2 >= n || text[i + 2].isSpace()))) {
            // '#' always starts a comment, but '--' does so only when white space or the end
            // follows, so 'a--b' stays an expression. The newline itself is left in place to be
            // copied.
            int eol = int(text.indexOf(QLatin1Char('\n'), i));
            i = eol < 0 ? n : eol;
            continue;
        }
        // A block comment becomes one blank so the words on either side stay apart. An unclosed
        // one swallows the rest of the text.
        if (c == QLatin1Char('/') && i + 1 < n && text[i + 1] == QLatin1Char('*')) {
            int end = int(text.indexOf(QLatin1String("*/"), i + 2));
            i = end < 0 ? n : end + 2;
            cur += QLatin1Char(' ');
            continue;
        }
        // The terminator may be several characters. After 'DELIMITER $$' a lone ';' stays inside
        // the statement.
        if (text.mid(i, delimiter.size()) == delimiter) {
            flush();
            i += int(delimiter.size());
            continue;
        }
        cur += c;
        ++i;
    }
    flush();
    return out;
}

bool readSchemaFile(const QString &dir, const QString &file, QStringList *statements,
                    QString *error)
{
    QFile f(QDir(dir).filePath(file));
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1").arg(f.fileName());
        return false;
    }
    *statements = splitSqlStatements(QString::fromUtf8(f.readAll()));
    return true;
}

bool applyStatements(Connection &conn, const QString &database, const QStringList &statements,
                     QString *error)
{
    // The database is selected first, so unqualified names in the statements land in it. Sending
    // stops at the first failing statement, and the error carries its first 200 characters.
    if (!conn.selectDatabase(database)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(database, conn.lastError());
        return false;
    }
    // One statement per round trip: the main connection refuses multi-statement batches.
    for (const QString &st : statements) {
        Result r = conn.query(st);
        if (r.error()) {
            if (error)
                *error = QStringLiteral("%1: %2 | %3").arg(database, r.errorText(), st.left(200));
            return false;
        }
    }
    return true;
}

QString ticketDatabaseName(Context &ctx)
{
    // A non-empty override wins. Otherwise LDEV picks the ini group, and a blank Database key
    // falls back to 'ticketing'.
    if (!ctx.ticketDbOverride.isEmpty())
        return ctx.ticketDbOverride;
    auto ini = ctx.ini();
    ini->beginGroup(ctx.st.LDEV ? QStringLiteral("TicketLoginDev") : QStringLiteral("TicketLogin"));
    QString db = ini->value(QStringLiteral("Database")).toString().trimmed();
    ini->endGroup();
    return db.isEmpty() ? QStringLiteral("ticketing") : db;
}

bool createSchema(Context &ctx, const QString &mainDb, const QString &netphoneDb,
                  const QString &ticketDb, QString *error)
{
    auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    // The connection, the folder and the names are all checked before anything is created, so a
    // failure here leaves the server untouched.
    if (!ctx.OSERVER || !ctx.OSERVER->isOpen())
        return fail(QStringLiteral("no database connection"));
    const QString dir = schemaDir(&ctx);
    if (dir.isEmpty())
        return fail(QStringLiteral("schema folder not found (set KTV_SCHEMA_DIR)"));

    struct Step {
        QString db;
        QStringList files;
    };
    // Each database is created and filled before the next one. main.sql's statements run before
    // main_routines.sql's because both files are joined into one list.
    const QList<Step> steps = {
        {mainDb, {QStringLiteral("main.sql"), QStringLiteral("main_routines.sql")}},
        {netphoneDb, {QStringLiteral("netphone.sql")}},
        {ticketDb, {QStringLiteral("ticketing.sql")}},
    };
    for (const Step &s : steps)
        if (s.db.trimmed().isEmpty())
            return fail(QStringLiteral("a database name is empty"));

    Connection &conn = *ctx.OSERVER;
    Result cur = conn.query(QStringLiteral("SELECT DATABASE() AS db"));
    // Stays empty when the query fails or no database is selected; then nothing is selected again
    // at the end.
    const QString before = cur.error() ? QString() : cur.row(1).str(QStringLiteral("db"));

    QString err;
    bool ok = true;
    for (const Step &s : steps) {
        Result r = conn.query(QStringLiteral("CREATE DATABASE IF NOT EXISTS %1 CHARACTER SET "
                                             "utf8mb4 COLLATE utf8mb4_unicode_ci")
                                  .arg(quoteIdent(s.db)));
        if (r.error()) {
            err = QStringLiteral("%1: %2").arg(s.db, r.errorText());
            ok = false;
            break;
        }
        QStringList all;
        for (const QString &f : s.files) {
            QStringList part;
            if (!readSchemaFile(dir, f, &part, &err)) {
                ok = false;
                break;
            }
            all += part;
        }
        if (!ok || !applyStatements(conn, s.db, all, &err)) {
            ok = false;
            break;
        }
    }
    if (!before.isEmpty())
        conn.selectDatabase(before);
    return ok ? true : fail(err);
}

} // namespace ktv
