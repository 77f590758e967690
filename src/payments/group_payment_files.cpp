// The statement files of the group payment entry: their readers and the subscriber lookup.
#include "core/sql.h"
#include "core/sql_literal.h"
#include "core/text_conv.h"
#include "ledger/amounts.h"
#include "payments/bank_channels.h"
#include "payments/bank_lines.h"
#include "payments/group_payments.h"

#include <QFile>
#include <QFileInfo>

namespace ktv::payments {

// The table is a function-local static, built once on its first call, so the pointers and
// references that groupFormatByName and groupFormatInfo hand out stay valid for the rest of the
// program.
const QList<GroupFormatInfo> &groupFormats() {
    static const QList<GroupFormatInfo> formats{
        {GroupFormat::Kerla, QStringLiteral("CSV Kerla"), QStringLiteral("kerla"), 2, true},
        {GroupFormat::Mecsekv, QStringLiteral("CSV Mecsekv."), QStringLiteral("mecsekv"), 4, true},
        {GroupFormat::Mohacs, QStringLiteral("CSV Mohács"), QStringLiteral("mohacs"), 3, true},
        {GroupFormat::OtpUgiro, QStringLiteral("OTP UGIRO"), QStringLiteral("otp-ugiro"), 2, false},
        {GroupFormat::TkszUgiro, QStringLiteral("Tksz Ugiro"), QStringLiteral("tksz-ugiro"), 2,
         true},
        {GroupFormat::Ticket, QStringLiteral("Ticket"), QStringLiteral("ticket"), 8, true},
        {GroupFormat::Borota, QStringLiteral("Borota STM"), QStringLiteral("borota"), 5, true},
    };
    return formats;
}

// The entry's name field must match exactly, case and accents included. An unknown name gives
// nullptr, which callers must check.
const GroupFormatInfo *groupFormatByName(const QString &name) {
    for (const GroupFormatInfo &f : groupFormats())
        if (f.name == name) return &f;
    return nullptr;
}

const GroupFormatInfo &groupFormatInfo(GroupFormat f) {
    for (const GroupFormatInfo &i : groupFormats())
        if (i.format == f) return i;
    // A format missing from the table falls back to the first entry instead of failing, so the
    // caller always gets a reference.
    return groupFormats().first();
}

QString otpRejectionText(const QString &code) {
    static const QStringList texts{
        QStringLiteral("01 Számlanyitás folyamatban"),
        QStringLiteral("02 Számla felfüggesztve"),
        QStringLiteral("03 Nincs számla"),
        QStringLiteral("04 Összeg nem áll rendelkezésre"),
        QStringLiteral("05 Költség nem megengedett"),
        QStringLiteral("06 Pénznem különbözőség"),
        QStringLiteral("07 Nincs megbízás"),
        QStringLiteral("08 Limit túllépés"),
        QStringLiteral("09 Külső ügyf.azon hiányzik"),
        QStringLiteral("10 Külső ügyf.azon különböző"),
        QStringLiteral("11 Megbízás törölve"),
        QStringLiteral("12 Több megbízás 1 külső ügyfaz"),
        QStringLiteral("13 Az összeg mód. több megbízás"),
        QStringLiteral("14 Sikertelen sztornó"),
        QStringLiteral("15 Csak jóváírás megengedett"),
        QStringLiteral("16 Csak terhelés megengedett"),
        QStringLiteral("42 A megbízás nem aktuális"),
        QStringLiteral("99 Egyéb hibás tételek"),
    };
    // Only a two-character code is looked up. The first text whose leading digits equal it wins,
    // so "03" gives "03 Nincs számla". An unlisted code such as "17" gives "", and parseOtp
    // replaces that with its own generic text.
    if (code.size() != 2) return {};
    for (const QString &t : texts)
        if (t.startsWith(code)) return t;
    return {};
}

QStringList groupFileLines(const QByteArray &bytes) {
    QByteArray text = bytes;
    // Everything from the first 0x1A byte onward is dropped, so whatever follows that byte never
    // becomes lines.
    const qsizetype stop = text.indexOf('\x1A');
    if (stop >= 0) text.truncate(stop);
    // Every usual line end counts, so a file saved with other line ends than its bank's still
    // gives its lines instead of one long line.
    text.replace("\r\n", "\n");
    // CRLF must be folded before lone CRs. The other order would turn each CRLF into two line
    // ends, with an empty line between every pair of real lines.
    text.replace('\r', '\n');
    QStringList out;
    for (const QByteArray &line : text.split('\n'))
        out << fromCp1250(line);
    // Only the single empty entry left by a final line end is removed. "a\r\nb\r\n" becomes
    // "a\nb\n", splits into "a", "b" and "", and yields two lines. Blank lines inside the file are
    // kept.
    if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
    return out;
}

QList<QStringList> CSVTOTOMB(const QByteArray &bytes) {
    QList<QStringList> out;
    // Every ';' splits, so a row has one more field than it has semicolons. Callers read fields
    // through csvField, which tolerates short rows.
    for (const QString &line : groupFileLines(bytes))
        out << line.split(QLatin1Char(';'));
    return out;
}

namespace {

bool allDigits(const QString &s) {
    // An empty string is not all digits, so an empty id is treated as malformed rather than as
    // zero.
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c.isDigit(); });
}

// A date written yyyy.mm.dd, yyyy-mm-dd, yyyy/mm/dd (a trailing dot allowed) or yyyymmdd, as
// yyyy.mm.dd; anything else is kept as written (and the row is not posted).
QString normalDate(const QString &text) {
    const QString t = text.trimmed();
    QString digits;
    // Separators are ignored by collecting only the digits, so eight digits are always read as
    // yyyymmdd. A day-first text such as dd.mm.20yy yields month 20, an invalid date, and is
    // returned trimmed but otherwise unchanged.
    for (QChar c : t)
        if (c.isDigit()) digits += c;
    if (digits.size() == 8) {
        const QDate d(digits.left(4).toInt(), digits.mid(4, 2).toInt(), digits.mid(6, 2).toInt());
        if (d.isValid()) return dottedDate(d);
    }
    return t;
}

// Forints as text from an amount field ("" when it is no number).
QString amountText(const QString &text) {
    qint64 cents = 0;
    // The text is parsed into a scaled integer and printed back, so every accepted amount ends up
    // in the one form scaledText writes, whatever form the file used.
    if (!billing::parseScaled(text.trimmed(), billing::kMoneyScale, &cents)) return {};
    return billing::scaledText(cents, billing::kMoneyScale);
}

// The digits of the six characters after the "ID" at `at`, zero-filled to six.
QString idAfter(const QString &text, qsizetype at) {
    QString digits;
    for (QChar c : text.mid(at + 2, 6))
        if (c.isDigit()) digits += c;
    // No digits give toLongLong 0 and so "000000", which later counts as no subscriber. "ID12x34"
    // gives the digits 1234 and so "001234". Only six characters are read, so a longer number is
    // cut to its first six.
    return QString::number(digits.toLongLong()).rightJustified(6, QLatin1Char('0'));
}

QString csvField(const QStringList &f, int n) {
    // Fields are numbered from 1. A row with fewer fields than n gives "" instead of an
    // out-of-range access.
    return n <= f.size() ? f.at(n - 1).trimmed() : QString();
}

// Kerla and Mohács (date 1, amount 2, payer 4, remittance 5, first "ID") and Mecsekvidéke
// (date 1, amount 6, payer 4, remittance 9, last "ID").
QList<ParsedGroupRow> parseBankCsv(const QByteArray &bytes, bool mecsek) {
    QList<ParsedGroupRow> out;
    const QList<QStringList> rows = CSVTOTOMB(bytes);
    // Row 0 is the header and is skipped. Rows with an empty first field are skipped as well.
    for (int i = 1; i < rows.size(); ++i) {
        const QStringList &f = rows.at(i);
        if (csvField(f, 1).isEmpty()) continue;
        const QString amount = amountText(csvField(f, mecsek ? 6 : 2));
        qint64 cents = 0;
        // Only positive amounts pass, so debit and zero lines of these statements never reach the
        // list. The normalised amount is parsed again here to test its sign.
        if (amount.isEmpty() || !billing::parseScaled(amount, billing::kMoneyScale, &cents) ||
            cents <= 0)
            continue;
        ParsedGroupRow r;
        r.date = normalDate(csvField(f, 1));
        r.amount = amount;
        const QString remittance = csvField(f, mecsek ? 9 : 5);
        // Kerla and Mohács take the first "ID" of the remittance and Mecsekvidéke the last, both
        // matched case-insensitively. A remittance with no "ID" at all marks the row with
        // kGroupNoId.
        const qsizetype at =
            mecsek ? remittance.lastIndexOf(QLatin1String("ID"), -1, Qt::CaseInsensitive)
                   : remittance.indexOf(QLatin1String("ID"), 0, Qt::CaseInsensitive);
        r.subId = at < 0 ? kGroupNoId : idAfter(remittance, at);
        // Payer and remittance are kept so that a row whose subscriber cannot be found still shows
        // who paid.
        r.unknownText = csvField(f, 4) + QLatin1Char(' ') + remittance;
        out << r;
    }
    return out;
}

QList<ParsedGroupRow> parseBorota(const QByteArray &bytes) {
    QList<ParsedGroupRow> out;
    for (const QString &line : groupFileLines(bytes)) {
        // Credits only: a blank where a debit carries its sign. A line too short to carry the
        // item's date (the statement's header) is no item.
        if (line.size() < 875 || line.at(23) != QLatin1Char(' ')) continue;
        ParsedGroupRow r;
        r.date = normalDate(field(line, 868, 8));
        // An amount that does not parse is "" here and becomes "0" in parseGroupFile.
        r.amount = amountText(field(line, 26, 12));
        const qsizetype at = line.lastIndexOf(QLatin1String("ID"));
        const QString id = at < 0 ? QString() : line.mid(at + 2, 6);
        // Unlike the CSV readers, this reader requires all six characters after the last "ID" to
        // be digits. A shorter or mixed id is marked kGroupBadId instead of being zero-filled.
        r.subId = id.size() == 6 && allDigits(id) ? id : kGroupBadId;
        r.unknownText =
            field(line, 183, 40).trimmed() + QLatin1Char(' ') + field(line, 357, 40).trimmed();
        out << r;
    }
    return out;
}

QList<ParsedGroupRow> parseOtp(const QByteArray &bytes) {
    QList<ParsedGroupRow> out;
    for (const QString &line : groupFileLines(bytes)) {
        // Only lines starting with "880" are taken as items; every other line is skipped.
        if (!line.startsWith(QLatin1String("880"))) continue;
        // No date is set here, so parseGroupFile gives these rows the list's date.
        ParsedGroupRow r;
        const QString id = field(line, 43, 6).trimmed();
        // A numeric id is zero-filled to six digits, and an empty or non-numeric one becomes
        // kGroupBadId. The raw id is kept as the text shown when no subscriber matches.
        r.subId = allDigits(id) ? id.rightJustified(6, QLatin1Char('0')) : kGroupBadId;
        r.unknownText = id;
        const QString code = field(line, 127, 3);
        // A status code starting with '2' marks a rejected item. Its last two characters pick the
        // rejection text, and the amount is forced to "0", so the row stays in the list as faulty
        // instead of being posted.
        if (code.startsWith(QLatin1Char('2'))) {
            const QString text = otpRejectionText(code.right(2));
            r.suffix = text.isEmpty() ? QStringLiteral("HIBÁS OTP RÖGZíTÉS") : text;
            r.amount = QStringLiteral("0");
        } else {
            r.amount = amountText(field(line, 13, 14));
        }
        out << r;
    }
    return out;
}

QList<ParsedGroupRow> parseTkszUgiro(const QByteArray &bytes) {
    QList<ParsedGroupRow> out;
    for (const QString &line : groupFileLines(bytes)) {
        // Leading spaces are ignored when picking the lines that start with "02".
        if (!line.trimmed().startsWith(QLatin1String("02"))) continue;
        ParsedGroupRow r;
        const QString id = field(line, 105, 6).trimmed();
        r.subId = allDigits(id) ? id.rightJustified(6, QLatin1Char('0')) : kGroupBadId;
        r.date = normalDate(field(line, 29, 8));
        // A date that does not normalise to a valid one is cleared, so parseGroupFile replaces it
        // with the list's date rather than keeping the raw text.
        if (!parseDottedDate(r.date).isValid()) r.date.clear();
        r.unknownText = field(line, 103, 16).trimmed();
        const QString answer = field(line, 27, 2);
        // Only answer "00" carries an amount. Any other answer gets ugiroAnswerText's description,
        // or a generic one when that returns "", and the amount "0", which leaves the row faulty.
        if (answer == QLatin1String("00")) {
            r.amount = amountText(field(line, 9, 10));
        } else {
            const QString text = ugiroAnswerText(answer);
            r.suffix = text.isEmpty() ? QStringLiteral("HIBÁS RÖGZíTÉS") : text;
            r.amount = QStringLiteral("0");
        }
        out << r;
    }
    return out;
}

QList<ParsedGroupRow> parseTicket(const QByteArray &bytes) {
    QList<ParsedGroupRow> out;
    const QList<QStringList> rows = CSVTOTOMB(bytes);
    // Row 0 is the header, and rows with no id in the first column are skipped.
    for (int i = 1; i < rows.size(); ++i) {
        const QStringList &f = rows.at(i);
        const QString id = csvField(f, 1);
        if (id.isEmpty()) continue;
        ParsedGroupRow r;
        r.subId = allDigits(id) ? id.rightJustified(6, QLatin1Char('0')) : kGroupBadId;
        // The first character of the trimmed second field is skipped, and the next ten characters
        // are taken as the date.
        r.date = normalDate(csvField(f, 2).mid(1, 10));
        r.amount = amountText(csvField(f, 3));
        r.unknownText = id;
        out << r;
    }
    return out;
}

} // namespace

// The readers leave the date and amount empty where a file gives none. The loop below fills them,
// so every row reaches the list in the form isFaultyGroupRow expects.
QList<ParsedGroupRow> parseGroupFile(GroupFormat f, const QByteArray &bytes, const QDate &befDat) {
    QList<ParsedGroupRow> rows;
    switch (f) {
    case GroupFormat::Kerla:
    case GroupFormat::Mohacs:
        rows = parseBankCsv(bytes, false);
        break;
    case GroupFormat::Mecsekv:
        rows = parseBankCsv(bytes, true);
        break;
    case GroupFormat::Borota:
        rows = parseBorota(bytes);
        break;
    case GroupFormat::OtpUgiro:
        rows = parseOtp(bytes);
        break;
    case GroupFormat::TkszUgiro:
        rows = parseTkszUgiro(bytes);
        break;
    case GroupFormat::Ticket:
        rows = parseTicket(bytes);
        break;
    }
    for (ParsedGroupRow &r : rows) {
        // befDat is the list's date at load time, so rows without their own date are dated like
        // the list.
        if (r.date.isEmpty()) r.date = dottedDate(befDat);
        // An empty amount becomes "0", which counts as faulty and so is never posted.
        if (r.amount.isEmpty()) r.amount = QStringLiteral("0");
    }
    return rows;
}

std::optional<QHash<qint64, QString>> groupSubscriberTexts(Context &ctx, const QSet<qint64> &ids) {
    QHash<qint64, QString> out;
    // Ids are sorted and sent in chunks of at most 2000 per IN list. An empty set sends no query
    // and returns an empty hash.
    QList<qint64> all(ids.begin(), ids.end());
    std::sort(all.begin(), all.end());
    constexpr int kChunk = 2000;
    for (qsizetype at = 0; at < all.size(); at += kChunk) {
        QStringList lits;
        for (qsizetype i = at; i < std::min<qsizetype>(at + kChunk, all.size()); ++i)
            lits << sqlInt(all.at(i));
        Result r = SQL(ctx, QStringLiteral("SELECT s.id, s.name, c.name AS varos, st.name AS utca, "
                                           "s.hazszam FROM subs s LEFT JOIN cities c ON c.id = "
                                           "s.city_id LEFT JOIN streets st ON st.id = s.street_id "
                                           "WHERE s.id IN (%1)")
                                .arg(lits.join(QLatin1Char(','))));
        // A failed chunk discards what earlier chunks found and returns nullopt, so the caller
        // never works with a partial lookup.
        if (r.error()) return std::nullopt;
        // Result rows are numbered from 1. Ids the database does not return are simply absent from
        // the hash. The text joins name, town, street and house number with spaces.
        for (int i = 1; i <= r.rowCount(); ++i) {
            const Row s = r.row(i);
            out.insert(s.integer(QStringLiteral("id")),
                       s.str(QStringLiteral("name")) + QLatin1Char(' ') +
                           s.str(QStringLiteral("varos")) + QLatin1Char(' ') +
                           s.str(QStringLiteral("utca")) + QLatin1Char(' ') +
                           s.str(QStringLiteral("hazszam")));
        }
    }
    return out;
}

GroupLoad loadGroupFile(Context &ctx, GroupFormat f, const QString &path, GroupList &list) {
    GroupLoad out;
    QFile file(path);
    // Both a failed open and a read error after opening give the same message and leave the list
    // unchanged.
    if (!file.open(QIODevice::ReadOnly)) {
        out.error = QStringLiteral("Az állomány nem olvasható: ") + path;
        return out;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        out.error = QStringLiteral("Az állomány nem olvasható: ") + path;
        return out;
    }
    // The list's date before this file is loaded serves as the default date for undated rows.
    const QList<ParsedGroupRow> parsed = parseGroupFile(f, bytes, list.date);
    QSet<qint64> ids;
    for (const ParsedGroupRow &r : parsed)
        if (allDigits(r.subId) && r.subId.toLongLong() > 0) ids.insert(r.subId.toLongLong());
    const auto found = groupSubscriberTexts(ctx, ids);
    // On a lookup failure the list is left as it was, and the message carries the context's last
    // error text.
    if (!found) {
        out.error = QStringLiteral("Az ügyfelek nem olvashatók: ") + ctx.lastErrorText;
        return out;
    }
    const QHash<qint64, QString> &texts = *found;
    const bool csv =
        f == GroupFormat::Kerla || f == GroupFormat::Mohacs || f == GroupFormat::Mecsekv;
    // Rows are appended, so loading several files builds one list. A row whose id was not found
    // shows kGroupUnknown followed by the file's own text, and that prefix is also what makes
    // isFaultyGroupRow reject it.
    for (const ParsedGroupRow &p : parsed) {
        GroupRow r;
        r.date = p.date;
        r.subId = p.subId;
        r.amount = p.amount;
        const auto it =
            allDigits(p.subId) ? texts.constFind(p.subId.toLongLong()) : texts.constEnd();
        if (it != texts.constEnd())
            r.text = *it;
        else
            r.text = kGroupUnknown + QLatin1Char(' ') + p.unknownText.trimmed();
        if (!p.suffix.isEmpty()) r.text += QLatin1Char(' ') + p.suffix;
        list.rows << r;
        // The CSV statements move the list's date along their rows.
        if (csv && parseDottedDate(p.date).isValid()) list.date = parseDottedDate(p.date);
    }
    // The format's entry is read as a 1-based index into CSOPFIZ. An entry outside that list
    // leaves the list's type as it was.
    const int entry = groupFormatInfo(f).typeEntry;
    if (entry >= 1 && entry <= ctx.st.CSOPFIZ.size()) list.type = ctx.st.CSOPFIZ.at(entry - 1);
    const QString abs = QFileInfo(path).absoluteFilePath();
    // Sources are compared by absolute path, so loading the same file twice records it once for
    // renaming. The ask flag comes from the format table.
    if (std::none_of(list.sources.begin(), list.sources.end(),
                     [&](const GroupSource &s) { return s.path == abs; }))
        list.sources << GroupSource{abs, groupFormatInfo(f).askRename};
    // sourceName keeps only the last loaded file's name, which groupListJob prints as the
    // subtitle.
    list.sourceName = QFileInfo(path).fileName();
    out.ok = true;
    // The count covers all rows read from this file, faulty ones included.
    out.rows = int(parsed.size());
    return out;
}

QString doneFileName(const QString &path) {
    // The last three characters are replaced by "Kesz", so "a.csv" becomes "a.Kesz". A path
    // shorter than three characters becomes "Kesz" alone.
    return path.left(std::max<qsizetype>(0, path.size() - 3)) + QStringLiteral("Kesz");
}

bool renameDone(const QString &path, QString *error) {
    const QString to = doneFileName(path);
    // An existing target is refused up front, so the message names the clash instead of a generic
    // rename failure. The error text is written only when a pointer is given.
    if (QFile::exists(to)) {
        if (error) *error = QStringLiteral("Már létezik: ") + to;
        return false;
    }
    if (!QFile::rename(path, to)) {
        if (error) *error = QStringLiteral("Nem nevezhető át: ") + path;
        return false;
    }
    return true;
}

} // namespace ktv::payments
