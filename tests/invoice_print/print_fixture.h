/*
 * Builds on LedgerFixture a month of invoices to print, all dated ten days back. Batches 1 and 2
 * of that month are both marked to print, with invoice lines and headers for three delivery modes,
 * plus older invoices and payments that make up sub 1's balance. line, header and payment each
 * insert one row by assembling an SQL statement from their arguments, so tests can add their own
 * notes, lines or receipts after construction. Sub 4 lives in Kisbár and every other sub in Pécs,
 * which decides the towns that print jobs and archive files are grouped by. tool runs an outside
 * program and returns its standard output for checks on the generated PDFs.
 */
#pragma once
// A small ledger with invoices to print: two billing batches of one month, invoices of three
// delivery modes (one header without lines), older invoices and payments for the balance.
#include "doc_builder.h"
#include "support/ledger_fixture.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace ktv::test {

// Runs a command-line tool (pdftotext, pdfinfo ...) and returns what it printed.
inline QString tool(const QString &program, const QStringList &args) {
    // Waits up to a minute and keeps only standard output, so a tool that fails shows up as empty
    // or partial text plus a failed expectation.
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

struct PrintFixture : LedgerFixture {
    QDate issued; // the invoices' date: ten days ago

    explicit PrintFixture(const QString &tag) : LedgerFixture(tag) {
        ensureGuiApp();
        issued = today.addDays(-10);
        const QString d = day(-10);
        // Batches 1 and 2 belong to cities 1 and 2, have status 1 and are marked to print; tests
        // clear to_print to leave a batch out.
        env.db.exec(
            "INSERT INTO cities_for_invoices (id, city_id, year, month, status, to_print) VALUES "
            "(1, 1, " +
            QString::number(issued.year()) + ", " + QString::number(issued.month()) +
            ", 1, 1), (2, 2, " + QString::number(issued.year()) + ", " +
            QString::number(issued.month()) + ", 1, 1)");
        // Invoice 2001 has three lines: 2 × 1270, then 100 minutes at 5.72, then 10 at 25.27,
        // which adds up to 2540 + 572 + 252.7 = 3364.7.
        line("2001", 1, 10, "Alap TV", "2", "1270", "61.10", "hó", "tv megj", d);
        line("2001", 1, 10, "0672555111 Belföldi hívások", "100", "5.72", "64.20.11", "Perc",
             "(2026.10.01-2026.10.31)", d);
        line("2001", 1, 10, "0672555111 Mobil hívások", "10", "25.27", "64.20.11", "Perc",
             "(2026.10.01-2026.10.31)", d);
        line("2002", 2, 20, "Net 100", "1", "5000", "64.20.18", "hó", "", d);
        line("2003", 4, 40, "Alap TV", "1", "3000", "61.10", "hó", "", d);
        // The last argument is the batch id: 2001, 2002 and 2004 fall in batch 1, and 2003 in
        // batch 2.
        header("2001", 1, "Posta", 1);
        header("2002", 2, "SargaCsekk", 1);
        header("2003", 4, "Posta", 2);
        header("2004", 1, "Posta", 1); // no lines
        // Sub 1's history: an older invoice, a cancelled one, receipts before and after the
        // invoice date, a void one, and one in the archive.
        line("1990", 1, 10, "Alap TV", "1", "1000", "61.10", "hó", "", day(-40));
        line("1991", 1, 10, "Alap TV", "1", "9999", "61.10", "hó", "", day(-40), "F");
        // Two receipts share the number 501 and together come to 500.
        payment("501", 1, "300", day(-15));
        payment("501", 1, "200", day(-15));
        payment("502", 1, "999", day(-3));
        payment("503", 1, "777", day(-12), "F");
        payment("400", 1, "100", day(-100), " ", "invoices_archive");
    }

    // Values follow the column order of the INSERT below: product 100, afa 27, fizmod Csekk, jel
    // S, tipus SZAMLA, forras N and nyomtatva 0. Name, zip and town follow from sub, so sub 4
    // gives Kisbár 7900 and any other sub gives Pécs 7621. date, db and ft go in unquoted, so the
    // caller must pass text that is already valid SQL.
    void line(const QString &biz, int sub, int loc, const QString &name, const QString &db,
              const QString &ft, const QString &itj, const QString &me, const QString &comment,
              const QString &date, const QString &storno = QStringLiteral(" ")) {
        auto q = [](const QString &t) { return "'" + t + "'"; };
        const QStringList values{
            QString::number(sub),
            QString::number(loc),
            "100",
            q(name),
            q(biz),
            date,
            db,
            ft,
            "27",
            "'November'",
            date,
            date,
            "'Csekk'",
            "'S'",
            "'SZAMLA'",
            q(storno),
            q(itj),
            q(me),
            "'N'",
            q(sub == 1 ? QStringLiteral("Kovács Anna") : QStringLiteral("Ügyfél")),
            q(sub == 4 ? QStringLiteral("7900") : QStringLiteral("7621")),
            q(sub == 4 ? QStringLiteral("Kisbár") : QStringLiteral("Pécs")),
            "'Fő utca'",
            "'12'",
            comment.isEmpty() ? QStringLiteral("NULL") : q(comment),
            "0"};
        env.db.exec(QStringLiteral("INSERT INTO invoices (sub_id, provlocation_id, product_id, "
                                   "cikk, biz, datum, db, ft, afa, megj, sztelj, szhido, fizmod, "
                                   "jel, tipus, storno, itj, me, forras, nev, irsz, varos, utca, "
                                   "hsz, comment, nyomtatva) VALUES (") +
                    values.join(',') + ')');
    }

    // Inserts an unprinted but finished header. arg(sub) fills %1 and the three-argument arg fills
    // %2 to %4, which leaves %5 for the batch and %6 for the delivery mode. The zip is 7621 even
    // for a Kisbár header.
    void header(const QString &biz, int sub, const QString &mode, int batch) {
        env.db.exec(
            QStringLiteral("INSERT INTO invoiceheaders (sub_id, bizszam, kelt, varos, "
                           "irsz, jel, tipus, nyomtatva, finished, "
                           "cities_for_invoices_id, szla_kezbesites, keszites_mod) "
                           "VALUES (%1, %2, %3, '%4', '7621', 'S', 'SZAMLA', 0, 1, %5, "
                           "'%6', 'csoportos')")
                .arg(sub)
                .arg(biz, day(-10), sub == 4 ? QStringLiteral("Kisbár") : QStringLiteral("Pécs"))
                .arg(batch)
                .arg(mode));
    }

    // Inserts a receipt row with jel B and tipus PTAR and quantity 1; table lets the same row go
    // into invoices_archive instead.
    void payment(const QString &biz, int sub, const QString &ft, const QString &date,
                 const QString &storno = QStringLiteral(" "),
                 const QString &table = QStringLiteral("invoices")) {
        env.db.exec(QStringLiteral("INSERT INTO %1 (sub_id, biz, datum, db, ft, jel, tipus, "
                                   "storno) VALUES (%2, '%3', %4, 1, %5, 'B', 'PTAR', '%6')")
                        .arg(table)
                        .arg(sub)
                        .arg(biz, date, ft, storno));
    }

    // Returns the highest nyomtatva among the rows of table matching where, or 0 when no row
    // matches, because MAX over no rows yields NULL.
    qint64 printed(const QString &table, const QString &where) {
        return count(QStringLiteral("SELECT IFNULL(MAX(nyomtatva), 0) FROM ") + table +
                     QStringLiteral(" WHERE ") + where);
    }
};

} // namespace ktv::test
