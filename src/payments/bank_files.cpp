/*
 * Lists the bank files waiting in fixed folders below the working folder, reads each file's first
 * line to set its channel and date, and builds the archive names and the monthly error log used
 * after an import. filesIn feeds the add helper of FILLFILELISTGRID, which records the absolute
 * folder, reads the header line and lets a lambda for each group fill the channel and date. Groups
 * are appended in call order, so the list keeps that order with each group sorted by name.
 * archiveFolder and archiveName tell where an imported file goes, and BANKDEPOSITERRORLOG appends
 * timestamped lines to the log of a month.
 */
#include "payments/bank_files.h"

#include "payments/bank_channels.h"
#include "payments/bank_lines.h"

#include <QDir>
#include <QFile>

namespace ktv::payments {

namespace {

// A folder that does not exist yields an empty list, so a missing bank folder adds no files
// instead of failing.
QStringList filesIn(Context &ctx, const QString &folder, const QString &pattern) {
    QDir dir(ctx.path(folder));
    if (!dir.exists()) return {};
    dir.setNameFilters({pattern});
    // Name filters ignore letter case, as the file system of the bank PCs did.
    dir.setFilter(QDir::Files | QDir::NoDotAndDotDot);
    // Name sorting gives the name order inside each group that the listing promises.
    dir.setSorting(QDir::Name);
    return dir.entryList();
}

// Statement headers carry their date in the 8-character field at position 86; dottedFileDate
// formats it.
QString stmDate(const QString &head) {
    return dottedFileDate(field(head, 86, 8));
}
QString ugiroDate(const QString &head) {
    return dottedFileDate(field(head, 23, 8));
}

} // namespace

QList<BankFile> FILLFILELISTGRID(Context &ctx) {
    QList<BankFile> out;
    // Each matching file becomes one BankFile; fill gets the file's first line, so a file is
    // opened once here for its header only.
    auto add = [&](const QString &folder, const QString &pattern,
                   const std::function<void(BankFile &, const QString &head)> &fill) {
        const QString abs = ctx.path(folder);
        for (const QString &name : filesIn(ctx, folder, pattern)) {
            BankFile f;
            f.name = name;
            f.folder = abs;
            fill(f, readHeaderLine(QDir(abs).filePath(name)));
            out.append(f);
        }
    };
    add(QStringLiteral("Bank"), QStringLiteral("*.stm"), [](BankFile &f, const QString &head) {
        f.channel = stmChannelFromHeader(head);
        f.date = stmDate(head);
    });
    add(QStringLiteral("OTP/EXPORT"), QStringLiteral("*.CHQ"),
        [](BankFile &f, const QString &head) {
            f.channel = QStringLiteral("SÁRGA CSEKK");
            const QString yymmdd = field(head, 1, 6);
            // The six characters at position 1 are read as yymmdd and get "20" put in front before
            // formatting; a header too short to give six characters leaves the date empty.
            f.date = yymmdd.size() == 6 ? dottedFileDate(QStringLiteral("20") + yymmdd) : QString();
            // A faulty cheque header does not drop the file: it stays listed with
            // kChequeHeaderError appended to its name.
            if (head.trimmed().size() != 127) f.name += kChequeHeaderError;
        });
    add(QStringLiteral("Ugiro"), QStringLiteral("*.142"), [](BankFile &f, const QString &head) {
        f.channel = QStringLiteral("UGIRO KERLA");
        f.date = ugiroDate(head);
    });
    add(QStringLiteral("OTP/EXPORT"), QStringLiteral("*.STM"),
        [](BankFile &f, const QString &head) {
            // A header without this digit string leaves the channel empty, and importBankFiles
            // skips files whose channel is blank.
            f.channel =
                head.contains(QLatin1String("11731180")) ? QStringLiteral("OTP") : QString();
            f.date = stmDate(head);
        });
    add(QStringLiteral("OTP/EXPORT"), QStringLiteral("*.FIN"),
        [](BankFile &f, const QString &head) {
            f.channel = QStringLiteral("UGIRO OTP");
            f.date = ugiroDate(head);
        });
    return out;
}

// Same folder and name-ordered listing as FILLFILELISTGRID, but returned as absolute paths.
QStringList authorisationFiles(Context &ctx) {
    const QString abs = ctx.path(QStringLiteral("OTP/EXPORT"));
    QStringList out;
    for (const QString &name : filesIn(ctx, QStringLiteral("OTP/EXPORT"), QStringLiteral("*.FKI")))
        out << QDir(abs).filePath(name);
    return out;
}

QString archiveFolder(Context &ctx, const QString &tag) {
    return ctx.path(QStringLiteral("Bank/kesz/") + tag);
}

// For example tag X and file a.stm give yyyyMMdd_hhmmss_X_a.stm, so archived files sort by import
// time.
QString archiveName(const QDateTime &at, const QString &tag, const QString &fileName) {
    return at.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('_') +
           at.toString(QStringLiteral("hhmmss")) + QLatin1Char('_') + tag + QLatin1Char('_') +
           fileName;
}

QString bankErrorLogPath(Context &ctx, const QDate &month) {
    return ctx.path(QStringLiteral("Bank/log/") + month.toString(QStringLiteral("yyyy_MM")) +
                    QStringLiteral("_error.log"));
}

void BANKDEPOSITERRORLOG(Context &ctx, const QStringList &texts, const QDateTime &at) {
    // An empty list neither creates the folder nor opens the file.
    if (texts.isEmpty()) return;
    const QString path = bankErrorLogPath(ctx, at.date());
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // An open failure returns silently, so the import that calls this carries on.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    const QString stamp = at.toString(QStringLiteral("yyyy.MM.dd hh:mm:ss")) + QStringLiteral(": ");
    // All lines are collected into one UTF-8 buffer with CRLF endings and written with a single
    // write call.
    QByteArray out;
    for (const QString &t : texts)
        out += (stamp + t + QStringLiteral("\r\n")).toUtf8();
    f.write(out);
}

} // namespace ktv::payments
