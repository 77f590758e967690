/*
 * Imports the lines of one bank file into bank_deposits inside a transaction unit that may be
 * retried, then archives the file. IMPORTCSVTOTABLE resolves the channel, checks that the file
 * opens, picks a free archive name and runs FileImporter::run through runUnit. run increments the
 * BankImport counter row, skips the header and blank lines, and hands blocks of lines to
 * importBlock. importBlock hashes each stored line, asks once per block which hashes and
 * transaction ids exist already, decides for each line whether it is a duplicate, refused or
 * inserted, and inserts in multi-row statements. The log is written and the file renamed only
 * after the commit; importBankFiles and ACTION_IMPORTCSV loop over the files.
 */
#include "payments/bank_import.h"

#include "ledger/counters.h"
#include "ledger/save_failure.h"
#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/transaction.h"
#include "payments/bank_channels.h"
#include "payments/bank_lines.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>

namespace ktv::payments {

namespace {

// The line as stored: quotes and apostrophes become "#".
QString storedLine(QString line) {
    // The replacement happens before hashing, so the hash and the duplicate check work on exactly
    // the text that is stored.
    line.replace(QLatin1Char('"'), QLatin1Char('#'));
    line.replace(QLatin1Char('\''), QLatin1Char('#'));
    return line;
}

// MD5 of the line as the server computes it on the stored text (UTF-8).
QString md5(const QString &line) {
    return QString::fromLatin1(
        QCryptographicHash::hash(line.toUtf8(), QCryptographicHash::Md5).toHex());
}

// Transaction ids compare as the server compares them: letter case and trailing blanks do
// not count.
QString idKey(const QString &id) {
    // Only trailing spaces are stripped before case folding, so "AB12  " and "ab12" give the same
    // key while leading blanks still count.
    QString k = id;
    while (!k.isEmpty() && k.back() == QLatin1Char(' '))
        k.chop(1);
    return k.toCaseFolded();
}

// One entry per hash, filled by readEarlier and kept for the whole file.
struct Earlier {
    int count = 0; // rows with this hash stored before this file
    QString id;    // one of them, for the log
    QString hash;
};

// One line of the current block, prepared before any decision is taken about it.
struct Pending {
    QString line;
    QString hash;
    int occurrence = 1; // 1 for the first occurrence of the text in this file
    QString stmId;
    bool hasStmId = false;
};

// Reads which of the hashes were imported before (one statement).
bool readEarlier(Context &ctx, const QSet<QString> &hashes, QHash<QString, Earlier> &out) {
    if (hashes.isEmpty()) return true;
    QStringList lits;
    for (const QString &h : hashes) {
        lits << sqlStr(h);
        // Every hash asked for gets an entry with count 0 first, so a hash with no stored rows
        // reads as zero and is never asked again in a later block.
        out.insert(h, Earlier{});
    }
    Result r = SQL(ctx, QStringLiteral("SELECT hash, COUNT(*) AS n, MIN(id) AS first FROM "
                                       "bank_deposits WHERE hash IN (%1) GROUP BY hash")
                            .arg(lits.join(QLatin1Char(','))));
    if (r.error()) return false;
    for (int i = 1; i <= r.rowCount(); ++i) {
        const Row row = r.row(i);
        // The key is lowercased to match md5(), whose hex output is lowercase, whatever case the
        // server returns.
        const QString h = row.str(QStringLiteral("hash")).toLower();
        out[h] = Earlier{int(row.integer(QStringLiteral("n"))), row.str(QStringLiteral("first")),
                         row.str(QStringLiteral("hash"))};
    }
    return true;
}

// Reads which of the transaction ids are stored already (one statement).
bool readKnownIds(Context &ctx, const QHash<QString, QString> &ids, QSet<QString> &known) {
    if (ids.isEmpty()) return true;
    QStringList lits;
    for (const QString &id : ids)
        lits << sqlStr(id);
    Result r = SQL(ctx, QStringLiteral("SELECT DISTINCT stm_record_id FROM bank_deposits WHERE "
                                       "stm_record_id IN (%1)")
                            .arg(lits.join(QLatin1Char(','))));
    if (r.error()) return false;
    // Stored ids are folded with idKey so that they match the keys built from file lines.
    for (int i = 1; i <= r.rowCount(); ++i)
        known.insert(idKey(r.row(i).value(1).text()));
    return true;
}

class FileImporter {
public:
    FileImporter(Context &ctx, const BankFile &file, const BankChannel &channel,
                 const ImportOptions &opt, const QString &archive)
        : ctx_(ctx), file_(file), ch_(channel), opt_(opt), archive_(archive) {}

    // The body of the unit: reads the whole file again on every attempt.
    bool run(Transaction &tx, FileImport &out) {
        // Counters and every cache are reset because runUnit may call run again; hashes or ids
        // remembered from an attempt that was rolled back would otherwise mark lines as
        // duplicates.
        out.lines = out.inserted = out.duplicates = out.refused = out.repeats = 0;
        log_.clear();
        seen_.clear();
        earlier_.clear();
        knownIds_.clear();
        checkedIds_.clear();
        // Updating the BankImport row first, inside the unit, touches the row that serialises
        // imports before any deposit is written.
        SQL(ctx_, QStringLiteral("UPDATE rendszer SET Ertek = ") +
                      counterNumberSql(QStringLiteral("Ertek")) +
                      QStringLiteral(" + 1 WHERE Azonositonev = 'BankImport'"));
        if (!tx.ok()) return false;
        BankLineReader reader(QDir(file_.folder).filePath(file_.name));
        if (!reader.open()) {
            tx.fail(QStringLiteral("FILE NYITÁSI HIBA!"));
            return false;
        }
        QString line;
        bool header = true;
        QList<QString> block;
        while (reader.next(line)) {
            // The first line is the header already read for the file list; it is never imported.
            if (header) {
                header = false;
                continue;
            }
            if (line.trimmed().isEmpty()) continue;
            block.append(line);
            // Blocks of blockLines lines bound the size of the IN lists and the inserts; the last
            // partial block is handled after the loop.
            if (block.size() >= opt_.blockLines) {
                if (!importBlock(tx, block, out)) return false;
                block.clear();
            }
        }
        // A read that breaks off fails the whole unit instead of committing part of the file.
        if (reader.failed()) {
            tx.fail(QStringLiteral("a file olvasása megszakadt"));
            return false;
        }
        if (!block.isEmpty() && !importBlock(tx, block, out)) return false;
        return tx.ok();
    }

    const QStringList &logLines() const { return log_; }

private:
    // Log suffix: archive name, channel, one earlier stored id and hash, then the stored line.
    QString tail(const Pending &p) const {
        const Earlier e = earlier_.value(p.hash);
        return archive_ + QStringLiteral(" - ") + ch_.name + QStringLiteral(" - #ID: ") + e.id +
               QStringLiteral(" - HASH: ") + e.hash + QStringLiteral(" CSV: ") + p.line;
    }

    bool importBlock(Transaction &tx, const QList<QString> &lines, FileImport &out) {
        QList<Pending> block;
        QSet<QString> newHashes;
        QHash<QString, QString> newIds; // key -> id as read
        for (const QString &raw : lines) {
            Pending p;
            p.line = storedLine(raw);
            p.hash = md5(p.line);
            // seen_ lives for the whole file, so occurrences are counted across blocks, not only
            // within one.
            p.occurrence = ++seen_[p.line];
            if (!earlier_.contains(p.hash)) newHashes.insert(p.hash);
            // Channel 14 takes the id from 16 characters at position 96, the others from 15 at
            // position 9; for channel 12 the id is stored but never checked against known ids.
            if (checksTransactionId(ch_.id) || ch_.id == 12) {
                p.stmId = ch_.id == 14 ? field(p.line, 96, 16) : field(p.line, 9, 15);
                p.hasStmId = true;
                // checkedIds_ makes each id key be asked of the database only once per file.
                if (checksTransactionId(ch_.id) && !checkedIds_.contains(idKey(p.stmId))) {
                    newIds.insert(idKey(p.stmId), p.stmId);
                    checkedIds_.insert(idKey(p.stmId));
                }
            }
            block.append(p);
        }
        if (!readEarlier(ctx_, newHashes, earlier_) || !readKnownIds(ctx_, newIds, knownIds_))
            return false;

        QStringList rows;
        // flush reports success when nothing is pending, so the final call after the loop is
        // harmless.
        auto flush = [&]() {
            if (rows.isEmpty()) return true;
            SQL(ctx_, QStringLiteral("INSERT INTO bank_deposits (stm_record_id, bank_id, bank, "
                                     "csvrecord, filename, hash, created, status) VALUES ") +
                          rows.join(QLatin1Char(',')));
            rows.clear();
            return tx.ok();
        };
        const QString common = sqlInt(ch_.id) + QLatin1Char(',') + sqlStr(ch_.name);
        const QString fileLit = sqlStr(archive_);
        for (const Pending &p : block) {
            ++out.lines;
            // Lines stored before count against the occurrences of the same text in this
            // file: a file imported again stores nothing, also where a line repeats in it.
            if (p.occurrence <= earlier_.value(p.hash).count) {
                log_ << QStringLiteral("duplikáció: ") + tail(p);
                ++out.duplicates;
                continue;
            }
            // Ugiro channels keep only lines starting with "02" after trimming; other lines are
            // skipped silently, counted in lines but neither logged nor refused.
            if (isUgiroChannel(ch_.id)) {
                if (!p.line.trimmed().startsWith(QLatin1String("02"))) continue;
            } else if (p.line.trimmed().size() < 10) {
                log_ << QStringLiteral("empty: ") + tail(p);
                ++out.refused;
                continue;
            } else if (checksTransactionId(ch_.id)) {
                const QString key = idKey(p.stmId);
                if (knownIds_.contains(key)) {
                    log_ << QStringLiteral("dupla stm_record_id: ") + p.stmId +
                                QStringLiteral(" - Filename: ") + tail(p);
                    ++out.refused;
                    continue;
                }
                // Adding the key now makes a second line with the same id later in this file
                // refused as well.
                knownIds_.insert(key);
            }
            // Example: a text stored once before that appears three times here has its first
            // occurrence logged as a duplicate, and the second and third are inserted with status
            // 'already_payed'.
            const bool repeat = p.occurrence > 1;
            rows << QLatin1Char('(') + (p.hasStmId ? sqlStr(p.stmId) : QStringLiteral("NULL")) +
                        QLatin1Char(',') + common + QLatin1Char(',') + sqlStr(p.line) +
                        QLatin1Char(',') + fileLit + QLatin1Char(',') + sqlStr(p.hash) +
                        QStringLiteral(",NOW(),") +
                        (repeat ? QStringLiteral("'already_payed'") : QStringLiteral("'new'")) +
                        QLatin1Char(')');
            ++out.inserted;
            if (repeat) ++out.repeats;
            // Flushing every insertRows rows bounds the length of one INSERT.
            if (rows.size() >= opt_.insertRows && !flush()) return false;
        }
        if (!flush()) return false;
        // afterBlock gets the number of lines read so far; returning false aborts the whole unit.
        if (opt_.afterBlock && !opt_.afterBlock(out.lines)) {
            tx.fail(QStringLiteral("az importálás megszakadt"));
            return false;
        }
        return tx.ok();
    }

    Context &ctx_;
    const BankFile &file_;
    const BankChannel &ch_;
    const ImportOptions &opt_;
    QString archive_;
    QStringList log_;
    QHash<QString, int> seen_;
    QHash<QString, Earlier> earlier_;
    QSet<QString> knownIds_;
    QSet<QString> checkedIds_;
};

// The row that serialises imports; created once, outside any unit.
void ensureImportRow(Context &ctx) {
    SQL(ctx, QStringLiteral("INSERT INTO rendszer (Csoport, Azonositonev, Ertek, Leiras) SELECT "
                            "0, 'BankImport', '0', 'Banki importok száma' FROM DUAL WHERE NOT "
                            "EXISTS (SELECT 1 FROM rendszer WHERE Azonositonev = 'BankImport')"));
}

} // namespace

FileImport IMPORTCSVTOTABLE(Context &ctx, const BankFile &file, const ImportOptions &options) {
    FileImport out;
    // An unknown channel returns NoChannel without any dialog.
    const BankChannel *ch = channelByName(file.channel);
    if (!ch) {
        out.status = ImportStatus::NoChannel;
        return out;
    }
    const QString path = QDir(file.folder).filePath(file.name);
    {
        // The file is opened once before the wait dialog and the unit, so an unreadable file stops
        // with a message and nothing is written.
        QFile probe(path);
        if (!probe.open(QIODevice::ReadOnly)) {
            ctx.dialogs().stop(QStringLiteral("FILE NYITÁSI HIBA!"), QStringLiteral("Hiba:"));
            out.status = ImportStatus::OpenFailed;
            out.error = QStringLiteral("FILE NYITÁSI HIBA!");
            return out;
        }
    }
    // A name not taken yet in the archive folder (two imports within one second).
    QDateTime at = options.now.isValid() ? options.now : QDateTime::currentDateTime();
    const QString folder = archiveFolder(ctx, ch->tag);
    do {
        out.archiveName = archiveName(at, ch->tag, file.name);
        out.archivePath = QDir(folder).filePath(out.archiveName);
        // Each try moves one second on: if the name for 12:00:00 exists, the one for 12:00:01 is
        // tried next.
        at = at.addSecs(1);
    } while (QFile::exists(out.archivePath));

    ctx.dialogs().wait(QStringLiteral("TÜRELEM! Adatok legyujtése: ") + path +
                       QStringLiteral(" (") + file.channel + QLatin1Char(')'));
    ensureImportRow(ctx);
    FileImporter importer(ctx, file, *ch, options, out.archiveName);
    UnitOptions uo;
    // After a COMMIT that lost its connection: the file is in when rows carry its archive name
    // (chosen before the unit). A file that stored no row is simply read again: it stores
    // nothing the second time either.
    uo.wasWritten = [&] {
        // With no row inserted it reports false, so the unit is run again; rereading stores
        // nothing new.
        if (out.inserted == 0)
            return false;
        Result r = SQL(ctx, QStringLiteral("SELECT COUNT(*) FROM bank_deposits WHERE filename = ") +
                                sqlStr(out.archiveName));
        return r.row(1).value(1).integer() > 0;
    };
    const UnitOutcome done =
        runUnit(ctx, [&](Transaction &tx) { return importer.run(tx, out); }, uo);
    ctx.dialogs().wait(QString());
    if (!done.ok) {
        out.status = ImportStatus::Failed;
        out.error = done.errorText;
        ctx.dialogs().stop(billing::saveFailureText(done, QStringLiteral("A file importálása (") +
                                                              file.name + QLatin1Char(')')),
                           QStringLiteral("Hiba:"));
        return out;
    }
    out.status = ImportStatus::Imported;
    // The log is written only after success, so lines from attempts that were rolled back are
    // never logged.
    BANKDEPOSITERRORLOG(ctx, importer.logLines());
    // Archived only now: until the commit the file stays where the next import finds it.
    QDir().mkpath(folder);
    // A failed rename still leaves the status Imported: the file stays in its folder, and a later
    // import finds all its lines already stored as duplicates.
    out.archived = QFile::rename(path, out.archivePath);
    if (!out.archived)
        ctx.dialogs().stop(QStringLiteral("A file archiválása nem sikerült: ") + path +
                               QStringLiteral(" -> ") + out.archivePath,
                           QStringLiteral("Hiba:"));
    return out;
}

ImportRun importBankFiles(Context &ctx, const QList<BankFile> &files,
                          const ImportProgress &progress, const ImportOptions &options) {
    // The LongWork object lasts for the whole run over all files.
    LongWork longWork(ctx); // a month-end run: statements may take long
    ImportRun run;
    run.started = true;
    QList<BankFile> todo;
    for (const BankFile &f : files)
        if (!f.name.trimmed().isEmpty() && !f.channel.trimmed().isEmpty()) todo.append(f);
    for (int i = 0; i < todo.size(); ++i) {
        const FileImport r = IMPORTCSVTOTABLE(ctx, todo.at(i), options);
        if (r.status == ImportStatus::Imported) {
            ++run.files;
            run.lines += r.lines;
            run.inserted += r.inserted;
        } else {
            ++run.failed;
        }
        // Progress is reported after each file with a 1-based index and the filtered total.
        if (progress) progress(i + 1, int(todo.size()), todo.at(i), r);
    }
    return run;
}

ImportRun ACTION_IMPORTCSV(Context &ctx, const QList<BankFile> &files,
                           const std::function<void()> &applyAuthorisations,
                           const ImportProgress &progress) {
    // Declining returns a default ImportRun without importing anything.
    if (!ctx.dialogs().ask(QStringLiteral("Indulhat a CSV fileok importálása?"))) return {};
    ImportRun run = importBankFiles(ctx, files, progress);
    // Authorisations are applied when .FKI files are waiting and a callback is given, whether or
    // not some imports failed.
    if (!authorisationFiles(ctx).isEmpty() && applyAuthorisations) applyAuthorisations();
    ctx.dialogs().message(QStringLiteral("Importálás befejezodött! Most átváltok FELDOLGOZÁS "
                                         "fülre!!!"),
                          QStringLiteral("!"));
    return run;
}

} // namespace ktv::payments
