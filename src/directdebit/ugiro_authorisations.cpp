/*
 * Bank direct-debit authorisation files are applied to the subscriber register. Every "03" line is
 * parsed by its positions. UGIROUGYFELNEW takes each waiting file, collects its records and
 * applies them inside one runUnit call through applyFile. Only after that unit succeeds does it
 * log the records of unknown subscribers and rename the file into the archive folder. applyFile
 * locks the matching subscriber rows first, then updates them per record and writes one event-log
 * entry for each "U" or "T" record.
 */
#include "directdebit/ugiro_authorisations.h"

#include "ledger/save_failure.h"
#include "core/event_log.h"
#include "core/logs.h"
#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/transaction.h"
#include "directdebit/ugiro_banks.h"
#include "payments/bank_files.h"
#include "payments/bank_lines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace ktv::directdebit {

using payments::field;

AuthorisationRecord parseAuthorisationRecord(const QString &line) {
    AuthorisationRecord r;
    r.operation = field(line, 11, 1);
    // The subscriber id is six characters, trimmed. The account and name are trimmed too; the
    // dates keep their eight characters as written.
    r.subId = field(line, 27, 6).trimmed();
    r.account = field(line, 49, 24).trimmed();
    r.name = field(line, 73, 34).trimmed();
    r.start = field(line, 108, 8);
    r.end = field(line, 116, 8);
    r.signedOn = field(line, 124, 8);
    r.limit = field(line, 132, 10).trimmed();
    return r;
}

QString authorisationArchivePath(Context &ctx, const QString &file, const QDateTime &at,
                                 AuthorisationFrom from) {
    // completeBaseName drops only the last extension, so "a.b.FKI" gives "a.b".
    const QString base = QFileInfo(file).completeBaseName();
    // A register-window run produces "<yyyyMMddhhmmss>_<base>_felh.kesz"; a deposit-window run
    // produces "<yyyyMMddhhmmss>_<base>.FKI".
    const QString suffix = from == AuthorisationFrom::RegisterWindow ? QStringLiteral("_felh.kesz")
                                                                     : QStringLiteral(".FKI");
    return ctx.path(QStringLiteral("bank/kesz/ugiro_otp_felh")) + QLatin1Char('/') +
           at.toString(QStringLiteral("yyyyMMddhhmmss")) + QLatin1Char('_') + base + suffix;
}

namespace {

// yyyymmdd to a date; "00000000" and anything else that is not a date give none.
QDate fileDate(const QString &yyyymmdd) {
    // The parse is strict: "00000000" and any impossible date return an invalid QDate.
    return QDate::fromString(yyyymmdd, QStringLiteral("yyyyMMdd"));
}

QString isoOrEmpty(const QDate &d) {
    return d.isValid() ? d.toString(Qt::ISODate) : QString();
}

struct FileOutcome {
    int processed = 0;
    QStringList missing; // log lines of records without a subscriber
};

// Applies one file's records inside the open unit.
bool applyFile(Context &ctx, Transaction &tx, const QList<AuthorisationRecord> &records,
               const QString &archivePath, FileOutcome &out) {
    // Starts from an empty outcome so counts from an earlier call never carry over.
    out = FileOutcome{};
    QStringList ids;
    for (const AuthorisationRecord &r : records)
        ids << sqlInt(r.subId.toLongLong());
    QHash<qint64, QString> accounts; // existing subscribers and their stored account
    if (!ids.isEmpty()) {
        // FOR UPDATE locks the rows until the unit ends, so the stored accounts used in the "T"
        // check can't change in between.
        Result subs = SQL(ctx, QStringLiteral("SELECT id, bankszla FROM subs WHERE id IN (%1) FOR "
                                              "UPDATE")
                                   .arg(ids.join(QLatin1Char(','))));
        // A failed query shows up in tx; returning false lets runUnit treat the whole file as
        // failed.
        if (!tx.ok()) return false;
        for (int i = 1; i <= subs.rowCount(); ++i)
            accounts.insert(subs.row(i).integer(QStringLiteral("id")),
                            subs.row(i).str(QStringLiteral("bankszla")));
    }
    const QString bankId = sqlInt(ugiroAuthorisationBankId());
    for (const AuthorisationRecord &r : records) {
        const qint64 id = r.subId.toLongLong();
        // Records of unknown subscribers change nothing; they are only collected for the error
        // log.
        if (!accounts.contains(id)) {
            out.missing << QStringLiteral("Missing sub_id: #") + r.subId +
                               QStringLiteral(" - (Renewed) File: ") + archivePath;
            continue;
        }
        ++out.processed;
        const QDate start = fileDate(r.start), end = fileDate(r.end), on = fileDate(r.signedOn);
        // An invalid signing date is shown as "-" in the event text.
        const QString signedOn = on.isValid() ? on.toString(Qt::ISODate) : QStringLiteral("-");
        const qint64 n = r.limit.toLongLong();
        QString limit = r.limit, note;
        // A limit of 0 is written as "0" with the "no limit" note. A value of 999999 or more is
        // capped at 999999 with the "secret limit" note. Otherwise the text stays as written:
        // "0000050000" is stored as 50000 but logged with its zeros.
        if (n == 0) {
            limit = QStringLiteral("0");
            note = QStringLiteral("NINCS LIMIT!");
        } else if (n >= 999999) {
            limit = QStringLiteral("999999");
            note = QStringLiteral("TITKOS LIMIT!");
        }
        // The SET part shared by both operations: bank id, limit and the validity dates.
        const QString common =
            QStringLiteral("bank_id = %1, ugiro_limit = %2, ugiro_start_date = "
                           "%3, ugiro_end_date = %4")
                .arg(bankId, sqlInt(limit.toLongLong()), sqlDate(start), sqlDate(end));
        const QString where = QStringLiteral(" WHERE id = ") + sqlInt(id);
        const QString period = QStringLiteral(" Ft.; ") + note + QStringLiteral("; Kezd.: ") +
                               isoOrEmpty(start) + QStringLiteral("; Vég: ") + isoOrEmpty(end);
        // "U" switches the subscriber to bank collection and stores the new account.
        if (r.operation == QLatin1String("U")) {
            SQL(ctx, QStringLiteral("UPDATE subs SET fizmod = 'BANK', bankszla = %1, ")
                             .arg(sqlStr(r.account)) +
                         common + where);
            ESEMENYNAPLO(ctx, QStringLiteral("ugirougyfel"),
                         QStringLiteral("UGIRO-FKI: Bankszámla átírva erre: ") + r.account +
                             QStringLiteral("; Művelet: ") + r.operation +
                             QStringLiteral("; Limit= ") + limit + period +
                             QStringLiteral("; Felhat.dátum: ") + signedOn + QLatin1Char(';'),
                         QString::number(id));
        } else if (r.operation == QLatin1String("T")) {
            // Only the authorisation of the account on record is cancelled.
            if (accounts.value(id).trimmed() == r.account)
                SQL(ctx, QStringLiteral("UPDATE subs SET fizmod = 'CSEKK', ") + common + where);
            ESEMENYNAPLO(ctx, QStringLiteral("ugirougyfel"),
                         QStringLiteral("UGIRO-FKI: Művelet: ") + r.operation +
                             QStringLiteral("; Limit= ") + limit + period +
                             QStringLiteral("; Felhat.dátum:") + signedOn + QLatin1Char(';'),
                         QString::number(id));
        }
        // Stopping at the first failure makes the whole file fail; processed records of a failed
        // file are not added to the run.
        if (!tx.ok()) return false;
    }
    return tx.ok();
}

} // namespace

QStringList authorisationBankEntries(Context &ctx) {
    // One entry per distinct bank name, carrying the lowest id of that name.
    Result r = SQL(ctx, QStringLiteral("SELECT Name AS BankNev, MIN(Id) AS Kod FROM banks GROUP BY "
                                       "Name ORDER BY Name"));
    QStringList out;
    for (int i = 1; i <= r.rowCount(); ++i)
        out << r.row(i).str(QStringLiteral("BankNev")) +
                   r.row(i).str(QStringLiteral("Kod")).rightJustified(6, QLatin1Char(' '));
    return out;
}

AuthorisationRun UGIROUGYFELNEW(Context &ctx, AuthorisationFrom from, const QDateTime &at) {
    AuthorisationRun run;
    const QStringList files = payments::authorisationFiles(ctx);
    // With no files, none is set, files stays 0 and only the message appears.
    if (files.isEmpty()) {
        run.none = true;
        ctx.dialogs().message(QStringLiteral("Nincs feltöltendő adat"));
        return run;
    }
    run.files = int(files.size());
    const bool deposits = from == AuthorisationFrom::DepositWindow;
    // A deposit-window run first announces that authorisations exist, then shows the wait text.
    if (deposits) ctx.dialogs().message(QStringLiteral("Vannak banki felhatalmazások!"));
    ctx.dialogs().wait(deposits ? QStringLiteral("Banki felhatalmazások feldolgozása...")
                                : QStringLiteral("Adatok feldolgozása..."));
    for (const QString &file : files) {
        payments::BankLineReader reader(file);
        // An unopenable file is skipped: it is not archived or counted as applied, and failed
        // stays false.
        if (!reader.open()) {
            ctx.dialogs().stop(QStringLiteral("NYITÁSI HIBA"), QStringLiteral("Hiba"));
            continue;
        }
        QList<AuthorisationRecord> records;
        QString line;
        // Only lines starting with "03" are records; all other lines are ignored.
        while (reader.next(line))
            if (line.startsWith(QLatin1String("03")))
                records.append(parseAuthorisationRecord(line));
        const QString archive = authorisationArchivePath(ctx, file, at, from);
        FileOutcome outcome;
        const UnitOutcome done = runUnit(
            ctx, [&](Transaction &tx) { return applyFile(ctx, tx, records, archive, outcome); });
        // A failed unit leaves the file where it is; its missing records are not logged and its
        // counts are not added.
        if (!done.ok) {
            run.failed = true;
            ctx.dialogs().stop(
                billing::saveFailureText(done, QStringLiteral("A felhatalmazások (") +
                                                   QFileInfo(file).fileName() + QLatin1Char(')')),
                QStringLiteral("Hiba"));
            continue;
        }
        // Missing subscribers are logged only for files whose unit succeeded.
        for (const QString &m : outcome.missing)
            SQLLOG(ctx, m, QStringLiteral("UGIRO_ERROR.log"), QStringLiteral("Force"));
        run.processed += outcome.processed;
        run.errors += int(outcome.missing.size());
        QDir().mkpath(QFileInfo(archive).absolutePath());
        // A failed rename leaves the already applied file in place and keeps it out of applied.
        if (QFile::rename(file, archive))
            ++run.applied;
        else
            ctx.dialogs().stop(QStringLiteral("A file archiválása nem sikerült: ") + file,
                               QStringLiteral("Hiba"));
    }
    ctx.dialogs().wait(QString());
    QString text;
    // errors counts only records of missing subscribers. The file count is the number found, not
    // the number applied.
    if (run.errors > 0) {
        text = QStringLiteral("HIBA! HIBA! HIBA!\nA feldolgozás során hiba lépett fel a hiányzó "
                              "ügyfél számok miatt! Kérlek ellenőrizd az UGIRO_ERROR.log "
                              "fileban!\n") +
               QString::number(run.errors) + QStringLiteral(" rekord. Fileok száma: ") +
               QString::number(run.files);
        ctx.dialogs().message(text, QStringLiteral("---- HIBA! ----"));
    } else {
        text = QStringLiteral("UGIRO felhatalmazások feldolgozása KÉSZ! Feldolgozott tételek "
                              "száma: ") +
               QString::number(run.processed) + QStringLiteral(" rekord. Fileok száma: ") +
               QString::number(run.files);
        ctx.dialogs().message(text);
    }
    // Only deposit-window runs add the summary to UGIRO.log.
    if (deposits) SQLLOG(ctx, text, QStringLiteral("UGIRO.log"), QStringLiteral("Force"));
    return run;
}

} // namespace ktv::directdebit
