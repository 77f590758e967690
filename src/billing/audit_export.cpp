/*
 * Writes the tax-authority audit export of the live invoices that match a filter. NAVSTART checks
 * the filter, reads one header per invoice number, collects the issuer's problems, then reads
 * items for kChunk invoices per statement. It checks each invoice and writes it through
 * NavXmlWriter into a QSaveFile. The file is committed only when no problem was found anywhere;
 * otherwise nothing appears at the target path. navHeaders and navItems are the two SQL readers,
 * and SZLANAVFORG reads the items of a single invoice.
 */
#include "billing/audit_export.h"

#include "core/sql.h"
#include "core/sql_literal.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace ktv::billing {

namespace {

// Invoices whose items are read with one statement.
constexpr int kChunk = 500;
// Problems listed in the message; the rest are counted.
constexpr int kShownProblems = 20;

// Keeps rows whose jel is 'S' and whose storno is not 'F'. A NULL storno counts as ' ', so it
// passes.
constexpr const char *kLive = "i.jel = 'S' AND IFNULL(i.storno, ' ') <> 'F'";

} // namespace

// Missing positions in CEGTOMB or ACEG give empty strings through value(). Empty issuer data is
// then left for navIssuerProblems to report.
NavIssuer navIssuer(const Context &ctx)
{
    const QStringList &c = ctx.st.CEGTOMB;
    const QStringList &a = ctx.st.ACEG;
    return {c.value(2), c.value(0), a.value(0), a.value(1), a.value(2), a.value(3), a.value(4)};
}

// One row per invoice number, with MIN collapsing the columns repeated on each line. Sorting by
// length and then by text puts numeric numbers in numeric order, so "99" comes before "100". The
// first and last rows then give the header's range.
QString navHeadersStatement(const NavFilter &f)
{
    // The public-place name and type come from the subscriber's current street; the rest from
    // the lines. Left joins keep an invoice whose subscriber or street is gone, so it is
    // reported instead of silently missing from the file.
    return QStringLiteral(
               "SELECT i.biz, MIN(i.datum) AS datum, MIN(i.sztelj) AS sztelj, "
               "MIN(i.adoszam) AS adoszam, MIN(i.nev) AS nev, MIN(i.irsz) AS irsz, "
               "MIN(i.varos) AS varos, MIN(i.kerulet) AS kerulet, "
               "MIN(st.kozterulet_neve) AS kozterulet_neve, "
               "MIN(st.kozterulet_tipusa) AS kozterulet_tipusa, MIN(i.hazszam) AS hazszam, "
               "MIN(i.epulet) AS epulet, MIN(i.lepcsohaz) AS lepcsohaz, MIN(i.szint) AS szint, "
               "MIN(i.ajto) AS ajto FROM invoices i LEFT JOIN subs s ON s.id = i.sub_id "
               "LEFT JOIN streets st ON st.id = s.street_id WHERE ") +
           QLatin1String(kLive) + QStringLiteral(" AND ") + navFilterCondition(f) +
           QStringLiteral(" GROUP BY i.biz ORDER BY CHAR_LENGTH(i.biz), i.biz");
}

// On an SQL error the result is nullopt, and the error text goes to *error when a pointer is
// given.
std::optional<QList<NavInvoice>> navHeaders(Context &ctx, const NavFilter &f, QString *error)
{
    Result r = SQL(ctx, navHeadersStatement(f));
    if (r.error()) {
        if (error)
            *error = r.errorText();
        return std::nullopt;
    }
    QList<NavInvoice> out;
    out.reserve(r.rowCount());
    // Result rows are numbered from 1.
    for (int n = 1; n <= r.rowCount(); ++n) {
        const Row row = r.row(n);
        auto s = [&](const char *name) { return row.str(QLatin1String(name)); };
        NavInvoice inv;
        inv.number = s("biz");
        inv.issued = row.date(QStringLiteral("datum"));
        inv.performed = row.date(QStringLiteral("sztelj"));
        inv.taxNumber = s("adoszam");
        inv.name = s("nev");
        inv.postcode = s("irsz");
        inv.town = s("varos");
        inv.district = s("kerulet");
        inv.placeName = s("kozterulet_neve");
        inv.placeType = s("kozterulet_tipusa");
        inv.houseNumber = s("hazszam");
        inv.building = s("epulet");
        inv.staircase = s("lepcsohaz");
        inv.floor = s("szint");
        inv.door = s("ajto");
        out.append(inv);
    }
    return out;
}

// Returns each invoice number's live lines in id order. Numbers that have no live lines are absent
// from the hash.
std::optional<QHash<QString, QList<NavItem>>> navItems(Context &ctx, const QStringList &numbers,
                                                       QString *error)
{
    QHash<QString, QList<NavItem>> out;
    // An empty list returns early, because "IN ()" would not be valid SQL.
    if (numbers.isEmpty())
        return out;
    QStringList lits;
    lits.reserve(numbers.size());
    for (const QString &n : numbers)
        lits << sqlStr(n);
    Result r = SQL(ctx, QStringLiteral("SELECT i.biz, i.cikk, i.db, i.me, i.afa, i.ft "
                                       "FROM invoices i WHERE ") +
                            QLatin1String(kLive) + QStringLiteral(" AND i.biz IN (") +
                            lits.join(QLatin1Char(',')) + QStringLiteral(") ORDER BY i.biz, i.id"));
    if (r.error()) {
        if (error)
            *error = r.errorText();
        return std::nullopt;
    }
    for (int n = 1; n <= r.rowCount(); ++n) {
        const Row row = r.row(n);
        NavItem item;
        item.name = row.str(QStringLiteral("cikk"));
        // db is read as thousandths and ft as fillér, to match the scales of NavItem.
        item.quantity = toThousandths(row.num(QStringLiteral("db")));
        item.unit = row.str(QStringLiteral("me"));
        item.rate = int(row.integer(QStringLiteral("afa")));
        item.grossUnit = toHundredths(row.num(QStringLiteral("ft")));
        out[row.str(QStringLiteral("biz"))].append(item);
    }
    return out;
}

// A read error also gives an empty list, the same result as an invoice without items.
QList<NavItem> SZLANAVFORG(Context &ctx, const QString &number)
{
    auto items = navItems(ctx, {number});
    return items ? items->value(number) : QList<NavItem>();
}

// At most kShownProblems lines are listed. For example, 25 problems give 20 lines plus "... és
// további 5 hiba.".
static QString problemsText(const QStringList &problems)
{
    QString text = QStringLiteral("Az adatfájl nem készült el, mert az adóhatósági formátum "
                                  "kötelező adatai hiányoznak vagy hibásak:");
    for (int i = 0; i < problems.size() && i < kShownProblems; ++i)
        text += QLatin1Char('\n') + problems[i];
    if (problems.size() > kShownProblems)
        text += QStringLiteral("\n... és további ") +
                QString::number(problems.size() - kShownProblems) + QStringLiteral(" hiba.");
    return text;
}

NavExportResult NAVSTART(Context &ctx, const NavFilter &filter, const QString &folder,
                         const QDate &today, const std::function<void(int)> &progress)
{
    LongWork longWork(ctx); // a month-end run: statements may take long
    NavExportResult result;
    const QString filterError = navFilterError(filter);
    if (!filterError.isEmpty()) {
        ctx.dialogs().stop(filterError);
        return result;
    }
    QString error;
    auto headers = navHeaders(ctx, filter, &error);
    if (!headers) {
        ctx.dialogs().stop(QStringLiteral("NAVSTART SQL hiba: ") + error);
        return result;
    }
    const NavIssuer issuer = navIssuer(ctx);
    // Issuer problems are collected before any invoice. Because writing depends on an empty
    // problem list, an issuer problem keeps every invoice out of the file.
    result.problems = navIssuerProblems(issuer);

    // An empty folder means the working folder; a relative one is resolved through ctx.path.
    QString dir = folder.trimmed();
    if (dir.isEmpty())
        dir = ctx.workDir();
    else if (QDir::isRelativePath(dir))
        dir = ctx.path(dir);
    const QString path = QDir(dir).filePath(QLatin1String(kNavFileName));
    if (!QDir().mkpath(dir)) {
        ctx.dialogs().stop(QStringLiteral("A mappa nem hozható létre: ") +
                           QDir::toNativeSeparators(dir));
        return result;
    }
    // Written under a temporary name: the file appears only complete and only without problems.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        ctx.dialogs().stop(QStringLiteral("A fájl nem írható: ") + QDir::toNativeSeparators(path) +
                           QLatin1Char('\n') + file.errorString());
        return result;
    }

    NavFileHeader head;
    head.exported = today;
    head.count = int(headers->size());
    // With no invoices, the header takes the filter's dates and "0" as both numbers. Any date
    // still invalid becomes today.
    head.firstDate = headers->isEmpty() ? filter.from : headers->first().issued;
    head.lastDate = headers->isEmpty() ? filter.to : headers->last().issued;
    head.firstNumber = headers->isEmpty() ? QStringLiteral("0") : headers->first().number;
    head.lastNumber = headers->isEmpty() ? QStringLiteral("0") : headers->last().number;
    if (!head.firstDate.isValid())
        head.firstDate = today;
    if (!head.lastDate.isValid())
        head.lastDate = today;

    NavXmlWriter xml(&file);
    xml.XMLFEJ(head);
    const int total = int(headers->size());
    // Items are read kChunk invoices at a time. For example, 1200 invoices take three statements:
    // 0–499, 500–999 and 1000–1199.
    for (int start = 0; start < total; start += kChunk) {
        QStringList numbers;
        for (int k = start; k < total && k < start + kChunk; ++k)
            numbers << (*headers)[k].number;
        auto items = navItems(ctx, numbers, &error);
        if (!items) {
            // Discards the partial file, so a failed read leaves no file behind.
            file.cancelWriting();
            ctx.dialogs().stop(QStringLiteral("SZLANAVFORG SQL hiba: ") + error);
            return result;
        }
        for (int k = start; k < total && k < start + kChunk; ++k) {
            NavInvoice &inv = (*headers)[k];
            inv.items = items->value(inv.number);
            const QStringList problems = navInvoiceProblems(inv);
            result.problems += problems;
            // After the first problem, later invoices are still checked so that every problem is
            // collected, but none of them is written or summed.
            if (result.problems.isEmpty()) {
                xml.XMLEGYSZAMLA(issuer, inv);
                const NavTotals t = navTotals(inv.items);
                result.gross += t.gross;
                result.net += t.net;
                ++result.count;
            }
            // For example, after the 250th of 500 invoices, 250 × 100 / 500 = 50. The 100LL keeps
            // the product from overflowing int.
            if (progress)
                progress(int((k + 1) * 100LL / total));
        }
    }
    // Closed even when problems exist; the cancel below then drops what was written.
    xml.finish();

    if (!result.problems.isEmpty()) {
        file.cancelWriting();
        // Reset so that the caller sees no written invoices and no sums when the file is refused.
        result.count = 0;
        result.gross = result.net = 0;
        ctx.dialogs().stop(problemsText(result.problems));
        return result;
    }
    // Without a successful commit the target path is left as it was.
    if (xml.hasError() || !file.commit()) {
        ctx.dialogs().stop(QStringLiteral("A fájl írása nem sikerült: ") +
                           QDir::toNativeSeparators(path) + QLatin1Char('\n') + file.errorString());
        return result;
    }
    if (progress)
        progress(100);
    // The only path that sets written and file.
    result.written = true;
    result.file = path;
    // Where the file went, so that the clerk can hand it on.
    ctx.dialogs().message(QStringLiteral("A fájl exportálva lett!") + QLatin1Char('\n') +
                          QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
    return result;
}

} // namespace ktv::billing
