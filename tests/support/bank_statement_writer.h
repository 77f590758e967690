#pragma once
// Writes bank, direct-debit and post-office files the way the banks do, from the record
// layouts (1-based positions) and independently of the program's readers: the tests and the
// import benchmark feed the import with them. Header only, no test framework needed.
#include <QByteArray>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>

namespace ktv::test {

// A fixed-width record of blanks into which fields are put at 1-based positions.
class Record {
public:
    explicit Record(int length) : text_(length, QLatin1Char(' ')) {}
    // Left-aligned, cut to len.
    Record &put(int pos, int len, const QString &value) {
        const QString v = value.left(len).leftJustified(len, QLatin1Char(' '));
        text_.replace(pos - 1, len, v);
        return *this;
    }
    // Right-aligned, filled with fill.
    Record &right(int pos, int len, const QString &value, QChar fill = QLatin1Char('0')) {
        text_.replace(pos - 1, len, value.right(len).rightJustified(len, fill));
        return *this;
    }
    QString text() const { return text_; }

private:
    QString text_;
};

// STM statement item (933 characters).
struct StmItem {
    QString txType = QStringLiteral("000001");
    QString txId;       // 15 characters
    bool debit = false; // "-" at position 24
    qint64 forints = 0;
    int filler = 0;
    QString payerName = QStringLiteral("Minta Fizető");
    QString remittance;  // Közlemény line 1
    QString remittance2; // Közlemény line 2
    QDate valueDate = QDate(2024, 3, 15);
    QString creditDateRaw; // overrides positions 868-875 when set
    QString debitDateRaw;  // positions 919-926 when set
};

inline QString stmItemLine(const StmItem &i) {
    Record r(933);
    r.put(1, 2, QStringLiteral("12"));
    r.put(3, 6, i.txType);
    r.put(9, 15, i.txId);
    r.put(24, 1, i.debit ? QStringLiteral("-") : QStringLiteral("+"));
    r.right(25, 13, QString::number(i.forints));
    r.right(38, 2, QString::number(i.filler));
    r.put(40, 3, QStringLiteral("HUF"));
    r.put(43, 35, QStringLiteral("Minta Bank Zrt."));
    r.put(183, 35, i.payerName);
    r.put(323, 34, QStringLiteral("11773016-12345678"));
    r.put(357, 35, i.remittance);
    r.put(392, 35, i.remittance2);
    r.put(497, 35, QStringLiteral("Takarékszövetkezet"));
    r.put(637, 35, QStringLiteral("Próba Kábel Kft."));
    r.put(777, 34, QStringLiteral("50800008-00012345"));
    r.put(811, 6, QStringLiteral("000123"));
    r.put(825, 24, QStringLiteral("508000080001234500000000"));
    r.put(849, 3, QStringLiteral("HUF"));
    r.right(852, 16, QString::number(i.forints * 100 + i.filler));
    r.put(868, 8,
          i.creditDateRaw.isNull() ? i.valueDate.toString(QStringLiteral("yyyyMMdd"))
                                   : i.creditDateRaw);
    r.put(876, 24, QStringLiteral("117730161234567800000000"));
    r.put(900, 3, QStringLiteral("HUF"));
    r.right(903, 16, QString::number(i.forints * 100 + i.filler));
    r.put(919, 8, i.debitDateRaw);
    return r.text();
}

// STM header line: the statement date at 86-93 and the bank's name in the text.
inline QString stmHeaderLine(const QString &bankText, const QDate &date) {
    Record r(120);
    r.put(1, 2, QStringLiteral("11"));
    r.put(10, 60, bankText);
    r.put(86, 8, date.toString(QStringLiteral("yyyyMMdd")));
    return r.text();
}

// Direct-debit result item "02" (126 characters).
struct UgiroItem {
    int sequence = 1;
    qint64 forints = 0;
    QDate processed = QDate(2024, 3, 10);
    QString answer = QStringLiteral("00");
    QDate answered = QDate(2024, 3, 12); // blank when the answer is "NO"
    qint64 subId = 0;
};

inline QString ugiroItemLine(const UgiroItem &i) {
    Record r(126);
    r.put(1, 2, QStringLiteral("02"));
    r.right(3, 6, QString::number(i.sequence));
    r.right(9, 10, QString::number(i.forints));
    r.put(19, 8, i.processed.toString(QStringLiteral("yyyyMMdd")));
    r.put(27, 2, i.answer);
    if (i.answer != QLatin1String("NO")) {
        r.put(29, 8, i.answered.toString(QStringLiteral("yyyyMMdd")));
        r.put(45, 29, QStringLiteral("V") + QString::number(i.sequence).rightJustified(10, '0'));
    }
    if (i.answer == QLatin1String("00"))
        r.put(37, 8, i.answered.toString(QStringLiteral("yyyyMMdd")));
    r.put(74, 29, QStringLiteral("B") + QString::number(i.sequence).rightJustified(10, '0'));
    r.put(103, 24, QStringLiteral("ID") + QString::number(i.subId).rightJustified(6, '0'));
    return r.text();
}

inline QString ugiroHeaderLine(const QDate &date) {
    Record r(60);
    r.put(1, 2, QStringLiteral("01"));
    r.put(3, 20, QStringLiteral("CSOPORTOS BESZEDES"));
    r.put(23, 8, date.toString(QStringLiteral("yyyyMMdd")));
    return r.text();
}

inline QString ugiroTrailerLine(int count) {
    Record r(30);
    r.put(1, 2, QStringLiteral("03"));
    r.right(3, 6, QString::number(count));
    return r.text();
}

// Yellow postal cheque settlement record (127 characters).
struct ChequeItem {
    QDate processed = QDate(2024, 3, 20);
    int sequence = 1;
    QString payerField; // 24 characters, right-aligned
    qint64 forints = 0;
    QDate paid = QDate(2024, 3, 18);
    QString uniqueId; // 16 characters
};

inline QString chequeItemLine(const ChequeItem &i) {
    Record r(127);
    r.put(1, 6, i.processed.toString(QStringLiteral("yyMMdd")));
    r.put(7, 24, QStringLiteral("117111111111111111111111"));
    r.right(31, 6, QString::number(i.sequence));
    r.right(37, 24, i.payerField);
    r.put(61, 1, QStringLiteral("0"));
    r.right(62, 9, QString::number(i.forints));
    r.put(71, 4, QStringLiteral("7621"));
    r.put(75, 6, i.paid.toString(QStringLiteral("yyMMdd")));
    r.put(81, 2, QStringLiteral("01"));
    r.put(83, 3, QStringLiteral("001"));
    r.put(86, 8, QStringLiteral("00000042"));
    r.put(94, 2, QStringLiteral("31"));
    r.put(96, 16, i.uniqueId);
    r.put(112, 8, i.processed.toString(QStringLiteral("yyyyMMdd")));
    r.put(120, 8, i.paid.toString(QStringLiteral("yyyyMMdd")));
    return r.text();
}

// The cheque file's first line: 127 characters (length given for the faulty case).
inline QString chequeHeaderLine(const QDate &date, int length = 127) {
    Record r(length);
    r.put(1, 6, date.toString(QStringLiteral("yyMMdd")));
    r.put(7, 20, QStringLiteral("POSTAI ELSZAMOLAS"));
    r.put(length, 1, QStringLiteral("X"));
    return r.text();
}

// Direct-debit authorisation record "03" (209 characters).
struct AuthItem {
    QString operation = QStringLiteral("U");
    qint64 subId = 0;
    QString account;
    QString name = QStringLiteral("Minta Fizető");
    QString start = QStringLiteral("20240301");
    QString end = QStringLiteral("00000000");
    QString signedOn = QStringLiteral("20240215");
    QString limit = QStringLiteral("0000000000");
};

inline QString authItemLine(const AuthItem &i) {
    Record r(209);
    r.put(1, 2, QStringLiteral("03"));
    r.put(3, 8, QStringLiteral("00000001"));
    r.put(11, 1, i.operation);
    r.right(27, 6, QString::number(i.subId));
    r.put(49, 24, i.account);
    r.put(73, 34, i.name);
    r.put(108, 8, i.start);
    r.put(116, 8, i.end);
    r.put(124, 8, i.signedOn);
    r.put(132, 10, i.limit);
    r.put(176, 34, QStringLiteral("7621 Pécs, Fő utca 1."));
    return r.text();
}

// Borota savings-cooperative statement item: the STM item with a blank sign for a credit.
inline QString borotaItemLine(const StmItem &i) {
    QString line = stmItemLine(i);
    if (!i.debit) line[23] = QLatin1Char(' ');
    return line;
}

// OTP direct-debit result line "880": amount 13-26, subscriber id 43-48, result 127-129.
inline QString otpResultLine(const QString &subId, qint64 forints, const QString &code) {
    Record r(140);
    r.put(1, 3, QStringLiteral("880"));
    r.right(4, 9, QStringLiteral("1"));
    r.right(13, 14, QString::number(forints));
    r.put(27, 16, QStringLiteral("11773016"));
    r.put(43, 6, subId);
    r.put(49, 30, QStringLiteral("Minta Fizető"));
    r.put(127, 3, code);
    return r.text();
}

// The bank CSV statements of the group payment entry: a title line, then one line per item.
// Kerla and Mohács: date;amount;account;payer;remittance. Mecsekvidéke: date;x;x;payer;x;amount;
// x;x;remittance.
inline QString bankCsvLine(const QString &date, const QString &amount, const QString &payer,
                           const QString &remittance, bool mecsek = false) {
    if (mecsek)
        return QStringList{date,
                           QStringLiteral("HUF"),
                           QStringLiteral("50800008"),
                           payer,
                           QStringLiteral("J"),
                           amount,
                           QStringLiteral("0"),
                           QStringLiteral("x"),
                           remittance}
            .join(QLatin1Char(';'));
    return QStringList{date, amount, QStringLiteral("11773016-12345678"), payer, remittance}.join(
        QLatin1Char(';'));
}

// Writes lines as Windows-1250, each followed by `eol`, then the raw tail.
inline bool writeTextFile(const QString &path, const QStringList &lines, const QByteArray &eol,
                          const QByteArray &tail = {}) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    QStringEncoder enc("windows-1250");
    QByteArray out;
    for (const QString &l : lines) {
        out += QByteArray(enc.encode(l));
        out += eol;
    }
    out += tail;
    return f.write(out) == out.size();
}

// Writes lines as Windows-1250 with CR LF after each (and an optional tail of raw bytes).
inline bool writeBankFile(const QString &path, const QStringList &lines,
                          const QByteArray &tail = {}) {
    return writeTextFile(path, lines, "\r\n", tail);
}

} // namespace ktv::test
