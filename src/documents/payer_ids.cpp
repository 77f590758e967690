#include "documents/payer_ids.h"

#include "core/dialogs.h"
#include "core/text_conv.h"

#include <QFile>
#include <QFileInfo>

namespace ktv::payments {

namespace {

int digitValue(QChar c) { return isAsciiDigit(c) ? c.unicode() - '0' : 0; }

// The id as six characters: zero-filled, rightmost six kept.
QString sixDigits(const QString &subId)
{
    return (QStringLiteral("00000000") + subId.trimmed()).right(6);
}

QString withoutLeadingZeros(const QString &s)
{
    int i = 0;
    while (i < s.size() && s[i] == QLatin1Char('0'))
        ++i;
    return s.mid(i);
}

// Characters read as a number (non-digits count as 0), as text.
QString asNumberText(const QString &s)
{
    qint64 n = 0;
    for (QChar c : s)
        n = n * 10 + digitValue(c);
    return QString::number(n);
}

int weightedSum(const QString &six)
{
    int s = 0;
    for (int i = 0; i < six.size() && i < 6; ++i)
        s += digitValue(six[i]) * (i % 2 == 0 ? 1 : 7);
    return s;
}

int checkFor(int sum) { return sum % 10 == 0 ? 0 : 10 - sum % 10; }

// 1-based position of the first occurrence of what at or after from (1-based); 0 when none.
int findFrom(const QString &t, const QString &what, int from)
{
    int at = t.indexOf(what, std::max(0, from - 1));
    return at < 0 ? 0 : at + 1;
}

// 1-based position of the last occurrence starting at or after from; 0 when none.
int findLastFrom(const QString &t, const QString &what, int from)
{
    int at = t.lastIndexOf(what);
    return (at >= 0 && at + 1 >= from) ? at + 1 : 0;
}

// n characters of t from 1-based position p (0 means from the first character).
QString window(const QString &t, int p, int n) { return t.mid(std::max(0, p - 1), n); }

} // namespace

QString LUHN(const QString &digits)
{
    int sum = 0;
    for (int pos = 1; pos <= digits.size(); ++pos) {
        int d = digitValue(digits[digits.size() - pos]);
        if (pos % 2 == 1) {
            d *= 2;
            if (d >= 10)
                d -= 9;
        }
        sum += d;
    }
    return digits + QString::number(checkFor(sum));
}

bool CHECKLUHN(const QString &withCheck)
{
    return !withCheck.isEmpty() && LUHN(withCheck.chopped(1)) == withCheck;
}

QString GETNUMFROMLUHN(const QString &withCheck)
{
    return LUHN(withCheck.isEmpty() ? QString() : withCheck.chopped(1));
}

QString SUBID2LUHN(const QString &subId) { return LUHN(QStringLiteral("1") + sixDigits(subId)); }

QString GETIDFROMLUHN(const QString &payerId) { return asNumberText(payerId.mid(1, 6)); }

QString LUHN2POSTAICSEKK(const QString &digits)
{
    // The post office's 24-character field is the payer id right-aligned behind zeros, its
    // last character the check digit of the whole field. Leading zeros do not change a Luhn
    // digit, so a payer id keeps its own check digit: sixteen zeros + the payer id.
    return GETNUMFROMLUHN(digits.rightJustified(24, QLatin1Char('0'), true));
}

QString GETIDFROMPOSTCHEQUE(const QString &text)
{
    int at = text.indexOf(QStringLiteral("10"));
    if (at < 0)
        return QStringLiteral("NotFound");
    QString cand = text.mid(at, 8);
    if (cand.size() != 8 || !CHECKLUHN(cand))
        return QStringLiteral("NotFound");
    return asNumberText(cand.mid(1, 6));
}

QString ENCODEBANKDEPOSITID(const QString &subId)
{
    QString six = sixDigits(subId);
    return QStringLiteral("IDS") + QString::number(checkFor(weightedSum(six))) + six;
}

QString DECODEBANKDEPOSITID(const QString &candidate)
{
    const QString t = candidate.trimmed();
    if (t.size() != 10 || !t.startsWith(QLatin1String("IDS")))
        return QStringLiteral("error");
    for (int i = 3; i < 10; ++i)
        if (!isAsciiDigit(t[i]))
            return QStringLiteral("error");
    const int c = digitValue(t[3]);
    const int s = weightedSum(t.mid(4, 6));
    const bool valid = (c == 0 && s % 10 == 0) || (c > 0 && (s + c) % 10 == 0);
    if (!valid)
        return QStringLiteral("error");
    return withoutLeadingZeros(t.mid(4, 6));
}

QString GETIDSFROMCSVRECORD(const QString &line)
{
    const QString t = line.trimmed();
    const int at = t.indexOf(QLatin1String("IDS"));
    QString candidate;
    if (at >= 0) {
        const QString w = t.mid(at, 11);
        candidate = QStringLiteral("IDS");
        for (QChar c : w.mid(3))
            if (isAsciiDigit(c))
                candidate += c;
    }
    return DECODEBANKDEPOSITID(candidate);
}

QString GETIDFROMCSVRECORD(const QString &line)
{
    const QString t = line.trimmed().toUpper();
    const QString id = QStringLiteral("ID");
    auto third = [](const QString &w) { return w.size() >= 3 ? w[2] : QChar(); };

    int p = findFrom(t, id, 1);
    QString w = window(t, p, 12);
    if (third(w) != QLatin1Char('0')) {
        p = findLastFrom(t, id, p + 2);
        w = window(t, p, 12);
        if (third(w) != QLatin1Char('0')) {
            p = findLastFrom(t, id, p + 2);
            const QString eight = window(t, p, 8);
            w.clear();
            for (QChar c : eight) {
                if (c == QLatin1Char('I') || c == QLatin1Char('D') || isAsciiDigit(c))
                    w += c;
                else
                    break;
            }
        }
    }
    if (w.size() >= 9 && isAsciiDigit(w[8]))
        return {};
    const QString d = w.mid(2, 6);
    if (d.size() < 6)
        return {};
    for (QChar c : d)
        if (!isAsciiDigit(c))
            return {};
    return withoutLeadingZeros(d);
}

QString idFromStatementLine(const QString &line)
{
    const QString ids = GETIDSFROMCSVRECORD(line);
    if (!ids.isEmpty() && ids != QLatin1String("0") && ids != QLatin1String("error"))
        return ids;
    // The plain-mark recogniser falls back to the first characters of the text when its "ID"
    // windows fail; on a statement record those are the record and transaction type, so an id
    // it finds there is no id: only an id written after "ID" counts.
    const QString id = GETIDFROMCSVRECORD(line);
    if (id.isEmpty())
        return id;
    return line.contains(QStringLiteral("ID") + sixDigits(id), Qt::CaseInsensitive) ? id
                                                                                     : QString();
}

QStringList EXTRACTCSVRECORD(const QString &line, const QString &separator)
{
    const QString sep = separator.isEmpty() ? QStringLiteral(";") : separator;
    const QString t = line.trimmed();
    QStringList fields;
    QString current;
    for (int i = 0; i < t.size();) {
        if (t.mid(i, sep.size()) == sep) {
            fields << current;
            current.clear();
            i += int(sep.size());
        } else {
            current += t[i++];
        }
    }
    fields << current;
    return fields;
}

QString lastCsvLine(const QByteArray &bytes)
{
    QByteArray current, last;
    bool first = true;
    for (char ch : bytes) {
        if (ch == 0x1A)
            break;
        if (ch == '\r')
            continue;
        if (ch == '\n') {
            if (!first) {
                current.replace('"', '#');
                current.replace('\'', '#');
            }
            last = current;
            current.clear();
            first = false;
            continue;
        }
        current += ch;
    }
    return fromCp1250(last);
}

QString IMPORTCSVRECORD(Dialogs &dialogs, const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        dialogs.stop(QStringLiteral("(1) FILE NYITÁSI HIBA! File: ") + path, QStringLiteral("Hiba:"));
        return {};
    }
    dialogs.wait(QStringLiteral("TÜRELEM! Adatok legyujtése: ") + QFileInfo(path).fileName());
    QString line = lastCsvLine(f.readAll());
    dialogs.wait(QString());
    return line;
}

} // namespace ktv::payments
