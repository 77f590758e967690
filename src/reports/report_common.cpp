/*
 * Holds the helpers shared by the report functions: progress reporting, group names, name-ordered
 * sums, date and address text, and SQL fragments for current tariff items, live invoice lines and
 * the two invoice ledgers.
 */
#include "reports/report_common.h"

#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/text_conv.h"

#include <algorithm>

namespace ktv::reports {

void RunInfo::step(int done, int total) const {
    // An empty result has nothing to count: the bar stays at its end instead of dividing by 0.
    if (progress) progress(total > 0 ? int(qint64(done) * 100 / total) : 100);
}

RunInfo runInfo(Context &ctx, std::function<void(int)> progress) {
    RunInfo r;
    r.progName = ctx.st.PROGNEV;
    r.progress = std::move(progress);
    return r;
}

QString groupName(const QStringList &groups, const Value &csoport, const QString &zeroName) {
    // Text is parsed as a number and truncated to an int position, so "2" selects groups[1]. Text
    // that does not parse reads as 0 and gives zeroName.
    const double n = csoport.isText() ? csoport.toString().toDouble() : csoport.number();
    const int pos = int(n);
    if (csoport.isNone() || pos == 0) return zeroName;
    if (pos < 1 || pos > groups.size()) return QStringLiteral("ISMERETLEN");
    return groups.at(pos - 1);
}

void OrderedSums::add(const QString &name, const Sums &s) {
    auto it = sums_.find(name);
    // The first add of a name fixes its place in names_; later adds merge into the existing sums.
    if (it == sums_.end()) {
        names_ << name;
        sums_.insert(name, s);
    } else {
        it->add(s);
    }
}

QStringList OrderedSums::sortedNames() const {
    QStringList names = names_;
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return QString::localeAwareCompare(a, b) < 0;
    });
    return names;
}

Sums OrderedSums::total() const {
    Sums t;
    for (const Sums &s : sums_)
        t.add(s);
    return t;
}

QString periodText(const QDate &from, const QDate &to) {
    return dottedDate(from) + QLatin1Char('-') + dottedDate(to);
}

QString currentRateCondition(const QString &a) {
    // An item with no start date counts as started. An item whose lej is today is no longer
    // current, because the test is strictly later.
    return QStringLiteral("(%1.kezdete <= CURDATE() OR %1.kezdete IS NULL) AND %1.lej > CURDATE()")
        .arg(a);
}

QString invoiceLineCondition(const QString &a) {
    return QStringLiteral("%1.jel = 'S' AND IFNULL(%1.storno, ' ') <> 'F'").arg(a);
}

QString bothLedgers(const QString &select) {
    // Each copy has every {T} replaced, once with the live table and once with the archive. UNION
    // ALL keeps rows that are equal in both.
    QString live = select, archive = select;
    return live.replace(QStringLiteral("{T}"), QStringLiteral("invoices")) +
           QStringLiteral(" UNION ALL ") +
           archive.replace(QStringLiteral("{T}"), QStringLiteral("invoices_archive"));
}

QString addressText(const Row &row, const QString &sep) {
    return row.str(QStringLiteral("varos")).trimmed() + sep +
           row.str(QStringLiteral("utca")).trimmed() + QLatin1Char(' ') +
           row.str(QStringLiteral("hsz")).trimmed();
}

std::optional<QStringList> CIKKGYUJT(Context &ctx) {
    // GROUP BY gives each product name once, and each name is converted through HU_WIN.
    Result r = SQL(ctx, QStringLiteral("SELECT nev AS CikkNev FROM products GROUP BY nev"));
    if (r.error()) return std::nullopt;
    QStringList out;
    for (int i = 1; i <= r.rowCount(); ++i)
        out << HU_WIN(r.value(i, QStringLiteral("CikkNev")));
    return out;
}

} // namespace ktv::reports
