/*
 * Builds and fills the tables that the login tests use. createLoginTables creates users,
 * system_events and rendszer and adds two settings rows, addUser inserts one user with a hashed
 * password, and scalar reads one cell. createLoginTables must run first. addUser writes through
 * env.db but reads the new id back through the context's connection, so both must reach the same
 * database.
 */
#pragma once
// The tables the login, user and rights tests need, as in schema/main.sql.
#include "core/password_hash.h"
#include "core/sql_literal.h"
#include "support/test_db.h"

namespace ktv::test {

inline void createLoginTables(TestEnv &env)
{
    // All the statements go in one string joined by semicolons. The unique key on usernev makes a
    // second user with the same name fail.
    env.db.exec(QStringLiteral(
        "CREATE TABLE users (id INT NOT NULL AUTO_INCREMENT, usernev VARCHAR(30) NULL, "
        "jelszo VARCHAR(128) NULL, sha512 VARCHAR(128) NULL, teljesnev VARCHAR(30) NULL, "
        "telefonmellek VARCHAR(30) NULL, emailcim VARCHAR(30) NULL, gepnev VARCHAR(30) NULL, "
        "jog VARCHAR(30) NULL, enabled TINYINT NOT NULL DEFAULT 1, admin TINYINT NOT NULL "
        "DEFAULT 0, pw_update DATE NULL, modositva DATETIME NULL DEFAULT CURRENT_TIMESTAMP ON "
        "UPDATE CURRENT_TIMESTAMP, PRIMARY KEY (id), UNIQUE KEY ux_users_usernev (usernev)) "
        "ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;"
        "CREATE TABLE system_events (id INT NOT NULL AUTO_INCREMENT, `date` DATETIME NULL "
        "DEFAULT CURRENT_TIMESTAMP, modul VARCHAR(100) NULL, msg TEXT NULL, `user` VARCHAR(50) "
        "NULL, sub_id VARCHAR(20) NULL, `type` VARCHAR(20) NOT NULL DEFAULT 'info', resolved "
        "DATETIME NULL, resolver VARCHAR(50) NULL, PRIMARY KEY (id)) ENGINE=InnoDB DEFAULT "
        "CHARSET=utf8mb4;"
        "CREATE TABLE rendszer (Id INT UNSIGNED NOT NULL AUTO_INCREMENT, Csoport SMALLINT NULL, "
        "Azonositonev VARCHAR(20) NULL, Ertek VARCHAR(50) NULL, Leiras VARCHAR(30) NULL, "
        "PRIMARY KEY (Id)) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;"
        "INSERT INTO rendszer (Csoport, Azonositonev, Ertek) VALUES (1, 'CegNev', 'Kábel Kft.'),"
        "(1, 'CegCim', 'Pécs, Fő u. 1.')"));
}

// Adds a user whose password was last changed daysAgo days ago (negative: never).
inline qint64 addUser(TestEnv &env, const QString &name, const QString &password, int daysAgo,
                      int admin = 0, const QString &rights = QStringLiteral("00110011"),
                      const QString &machine = {}, int enabled = 1)
{
    // pw goes into the SQL unquoted, so it is either NULL or a date the server computes. A daysAgo
    // of 180 gives today minus 180 days by the server's clock.
    const QString pw = daysAgo < 0 ? QStringLiteral("NULL")
                                   : QStringLiteral("DATE_SUB(CURDATE(), INTERVAL %1 DAY)")
                                         .arg(daysAgo);
    // The same hash fills both jelszo and sha512, which is why %2 appears twice below.
    const QString hash = passwordHash(QString::fromLatin1(kDefaultSalt), password);
    // Texts are quoted by sqlStr. The later arg calls fill the remaining %5, %6 and %7 in that
    // order.
    env.db.exec(QStringLiteral("INSERT INTO users (usernev, jelszo, sha512, gepnev, jog, "
                               "enabled, admin, pw_update) VALUES (%1, %2, %2, %3, %4, %5, %6, "
                               "%7)")
                    .arg(sqlStr(name), sqlStr(hash), sqlStr(machine), sqlStr(rights))
                    .arg(enabled)
                    .arg(admin)
                    .arg(pw));
    Result r = env.ctx->OSERVER->query(QStringLiteral("SELECT id FROM users WHERE usernev=") +
                                       sqlStr(name));
    return r.row(1).integer(QStringLiteral("id"));
}

// Returns the first column of the first row as text, so a DATEDIFF of 0 reads back as "0".
inline QString scalar(TestEnv &env, const QString &sql)
{
    Result r = env.ctx->OSERVER->query(sql);
    return r.row(1).value(1).toString();
}

} // namespace ktv::test
