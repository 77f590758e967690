#include "ledger/credit_note.h"

#include "ledger/invoice_records.h"
#include "ledger/save_failure.h"
#include "ledger/counters.h"
#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/transaction.h"

#include <QHash>
#include <QMutex>

namespace ktv::payments {

namespace {

// The table's columns in their order, without the key: new columns are copied too. Read once
// per database and table; a failed read is not kept.
QStringList columnsOf(Context &ctx, const QString &table)
{
    static QMutex mutex;
    static QHash<QString, QStringList> known;
    const QString key = ctx.st.CDATABASE.toLower() + QLatin1Char('.') + table;
    {
        QMutexLocker lock(&mutex);
        if (known.contains(key))
            return known.value(key);
    }
    Result r = SQL(ctx, QStringLiteral("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE "
                                       "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ") +
                            sqlStr(table) + QStringLiteral(" ORDER BY ORDINAL_POSITION"));
    QStringList out;
    for (int i = 1; i <= r.rowCount(); ++i) {
        const QString c = r.row(i).value(1).toString();
        if (c.compare(QLatin1String("id"), Qt::CaseInsensitive) != 0)
            out << c;
    }
    if (!r.error() && !out.isEmpty()) {
        QMutexLocker lock(&mutex);
        known.insert(key, out);
    }
    return out;
}

// INSERT INTO table (cols) SELECT <override or column> FROM table WHERE condition.
QString copyStatement(const QString &table, const QStringList &columns,
                      const QHash<QString, QString> &overrides, const QString &condition)
{
    QStringList names, values;
    for (const QString &c : columns) {
        names << sqlIdent(c);
        values << overrides.value(c.toLower(), sqlIdent(c));
    }
    return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE %4 ORDER BY id")
        .arg(table, names.join(QLatin1Char(',')), values.join(QLatin1Char(',')), condition);
}

// Why the invoice whose lines (sub_id, storno) are locked in `lines` cannot be credited: it is
// cancelled, or a live credit note of it exists already (a credit note always cancels the
// whole amount). Read with a locking read so that a credit note committed by another clerk
// while this one waited for the lines is seen.
QString creditRefusal(Context &ctx, const QString &biz, const Result &lines)
{
    for (int i = 1; i <= lines.rowCount(); ++i)
        if (!lines.row(i).str(QStringLiteral("storno")).isEmpty())
            return QStringLiteral("A(z) ") + biz.trimmed() +
                   QStringLiteral(" számú számla sztornózott, nem írható jóvá!");
    Result credit = SQL(ctx, QStringLiteral("SELECT biz FROM invoices WHERE sub_id = %1 AND jel = "
                                            "'S' AND storno = ' ' AND tipus = 'JOVAIR' AND "
                                            "megj = %2 ORDER BY id LIMIT 1 LOCK IN SHARE MODE")
                                 .arg(sqlInt(lines.row(1).integer(QStringLiteral("sub_id"))),
                                      sqlStr(biz + QStringLiteral(" sz. számla jóváírása"))));
    if (credit.rowCount() > 0)
        return QStringLiteral("A(z) ") + biz.trimmed() +
               QStringLiteral(" számú számla már jóvá van írva (") +
               credit.row(1).str(QStringLiteral("biz")) +
               QStringLiteral(" számú jóváíró számla)!");
    return {};
}

} // namespace

QString JOVAIR(Context &ctx, const QString &biz, const QDate &today, UnitOutcome *outcome,
               QString *refused)
{
    const QString lit = sqlStr(biz);
    const QString remark = sqlStr(biz + QStringLiteral(" sz. számla jóváírása"));
    QString result;
    // The column lists are read before the unit: the unit holds the invoice counter from its
    // first write, and a dictionary read there would hold it longer (on a cluster, a unit that
    // another node's commit aborts while it reads the dictionary can leave that node's table
    // cache unusable).
    // A unit of its own, so that a cluster node's passing error in opening the tables (an
    // unreadable trigger) is met by reading again on a new connection.
    QStringList lineColumns, headerColumns;
    runUnit(ctx, [&](Transaction &tx) {
        lineColumns = columnsOf(ctx, QStringLiteral("invoices"));
        headerColumns = columnsOf(ctx, QStringLiteral("invoiceheaders"));
        return tx.ok() && !lineColumns.isEmpty() && !headerColumns.isEmpty();
    });
    if (lineColumns.isEmpty() || headerColumns.isEmpty()) {
        if (outcome)
            *outcome = {false, 0, 0, ctx.lastErrorText};
        ctx.st.LSQLERROR = true;
        return QString();
    }
    UnitOptions uo;
    // After a COMMIT that lost its connection: the credit note is there when its number
    // carries a credit-note header.
    uo.wasWritten = [&] {
        if (result.isEmpty() || result == QLatin1String("0"))
            return result == QLatin1String("0"); // nothing was to be written
        Result r = SQL(ctx, QStringLiteral("SELECT COUNT(*) FROM invoiceheaders WHERE jel = 'S' "
                                           "AND tipus = 'JOVAIR' AND bizszam = ") +
                                sqlInt(result.toLongLong()));
        return r.row(1).value(1).integer() > 0;
    };
    QString refusal;
    const UnitOutcome done = runUnit(ctx, [&](Transaction &tx) {
        result.clear();
        refusal.clear();
        // The credited invoice's lines stay locked until the credit note is written: a second
        // clerk crediting the same invoice waits here and then finds this credit note.
        Result lines = SQL(ctx, QStringLiteral("SELECT sub_id, storno FROM invoices WHERE jel = "
                                               "'S' AND biz = ") +
                                    lit + QStringLiteral(" ORDER BY id FOR UPDATE"));
        if (!tx.ok())
            return false;
        if (lines.rowCount() == 0) {
            result = QStringLiteral("0");
            return true; // nothing written, no number taken
        }
        refusal = creditRefusal(ctx, biz, lines);
        if (!tx.ok())
            return false;
        if (!refusal.isEmpty()) {
            result = QStringLiteral("0");
            return true; // nothing written, no number taken
        }
        const qint64 number = nextCounterValue(ctx, QStringLiteral("SzamlaSzam"));
        if (!number)
            return false;
        const QString num = QString::number(number);
        SQL(ctx, copyStatement(QStringLiteral("invoices"), lineColumns,
                               {{QStringLiteral("biz"), sqlStr(num)},
                                {QStringLiteral("datum"), sqlDate(today)},
                                {QStringLiteral("db"), QStringLiteral("-`db`")},
                                {QStringLiteral("tipus"), QStringLiteral("'JOVAIR'")},
                                {QStringLiteral("megj"), remark},
                                {QStringLiteral("nyomtatva"), QStringLiteral("0")}},
                               QStringLiteral("jel = 'S' AND biz = ") + lit));
        SQL(ctx, copyStatement(QStringLiteral("invoiceheaders"), headerColumns,
                               {{QStringLiteral("bizszam"), sqlInt(number)},
                                {QStringLiteral("db"), QStringLiteral("-`db`")},
                                {QStringLiteral("netto"), QStringLiteral("-`netto`")},
                                {QStringLiteral("brutto"), QStringLiteral("-`brutto`")},
                                {QStringLiteral("tipus"), QStringLiteral("'JOVAIR'")},
                                {QStringLiteral("megjegyzes"), remark},
                                {QStringLiteral("nyomtatva"), QStringLiteral("0")}},
                               QStringLiteral("jel = 'S' AND bizszam = ") + lit));
        result = num;
        return tx.ok();
    }, uo);
    if (outcome)
        *outcome = done;
    if (refused)
        *refused = done.ok ? refusal : QString();
    if (!done.ok) {
        ctx.st.LSQLERROR = true;
        return QString();
    }
    return result;
}

QString creditSelectedInvoice(Context &ctx, const QString &biz, const QDate &today)
{
    const QString number = biz.trimmed();
    const billing::DocumentDate at = billing::documentDate(ctx, QStringLiteral("S"), number);
    if (number.isEmpty() || at.place == billing::DocumentPlace::None) {
        ctx.dialogs().stop(QStringLiteral("Válassz számlát!"), QStringLiteral("Hiba"));
        return QStringLiteral("0");
    }
    if (at.place == billing::DocumentPlace::Archive || at.date.year() != today.year()) {
        ctx.dialogs().message(QStringLiteral("Az ARCHIVBAN nem javíthat!"));
        return QStringLiteral("0");
    }
    if (!ctx.dialogs().ask(QStringLiteral("A jelenlegi alapján jóváíró számla készítése"),
                           QStringLiteral("?")))
        return QStringLiteral("0");
    UnitOutcome done;
    QString refused;
    const QString made = JOVAIR(ctx, number, today, &done, &refused);
    if (!refused.isEmpty())
        ctx.dialogs().stop(refused, QStringLiteral("Hiba"));
    if (made.isEmpty())
        ctx.dialogs().stop(billing::saveFailureText(done, QStringLiteral("A jóváíró számla")),
                           QStringLiteral("Hiba"));
    return made;
}

} // namespace ktv::payments
