#pragma once
// Group payment entry ("Csoportos Befizetés"): a working list of payments loaded from a bank,
// savings-cooperative, direct-debit or ticketing statement file (or typed in), checked and
// completed by the operator, then posted as payment rows with receipt numbers. Only the
// posted payments are stored; the list lives while the window (or the batch run) lasts.
//
// Posting writes blocks of whole subscribers, each block one unit of work: the subscribers
// are locked, their payments of the same type counted inside the unit, and a list row is
// booked only as far as the list holds more equal payments (same subscriber, day, type and
// amount) than the ledger. So posting one list twice, or from two workstations at once,
// books it once, while two real equal payments in one list are both booked. Receipt numbers
// are taken inside the unit: a failed block gives them back and its rows stay in the list.
#include "core/context.h"
#include "core/print/page_model.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <functional>
#include <optional>

namespace ktv::payments {

inline const QString kGroupUnknown = QStringLiteral("ISMERETLEN");
inline const QString kGroupNoId = QStringLiteral("HIBÁS!");
inline const QString kGroupBadId = QStringLiteral("HIBÁS");

// One row of the working list (Grid_BeFiz).
struct GroupRow {
    QString date;   // yyyy.mm.dd
    QString subId;  // six digits, or "HIBÁS" / "HIBÁS!" when not identified
    QString text;   // subscriber text, or "ISMERETLEN" + the payer's data
    QString amount; // forints as text; "0" for rejected items
};

// A statement file loaded since the last posting: renamed "...Kesz" after a posting without
// failures (asked first unless its format renames without asking).
struct GroupSource {
    QString path;
    bool ask = true;
};

struct GroupList {
    QList<GroupRow> rows;
    QDate date;                 // BefDat
    QString type;               // FizTip: the entry of CSOPFIZ shown
    QList<GroupSource> sources; // files loaded since the last posting
    QString sourceName;         // name of the last file loaded (header of the printed list)
};

// Amount of a row in fillér (0 when it is not a number).
qint64 groupRowCents(const GroupRow &r);
// The sum of the rows' amounts in fillér, and "Összesen: " + that sum in the FTPIC picture.
qint64 groupListCents(const GroupList &list);
QString groupSumLabel(const GroupList &list);

// A row that is never posted: its text begins "ISMERETLEN", its amount is 0 or no number,
// its id is no number or its date no date.
bool isFaultyGroupRow(const GroupRow &r);

// ---- statement files ----

enum class GroupFormat { Kerla, Mohacs, Mecsekv, Borota, OtpUgiro, TkszUgiro, Ticket };

struct GroupFormatInfo {
    GroupFormat format;
    QString button; // loader button caption
    QString name;   // word of the batch command
    int typeEntry;  // 1-based entry of CSOPFIZ the loader selects
    bool askRename; // false: renamed without asking (OTP)
};
const QList<GroupFormatInfo> &groupFormats();
const GroupFormatInfo *groupFormatByName(const QString &name);
const GroupFormatInfo &groupFormatInfo(GroupFormat f);

// The text of an OTP direct-debit rejection by its two-digit code ("" when unlisted).
QString otpRejectionText(const QString &code);

// A row read from a file before the subscriber lookup.
struct ParsedGroupRow {
    QString date;        // yyyy.mm.dd; empty: the list's date (BefDat)
    QString subId;       // six digits, or a "HIBÁS" marker
    QString amount;      // forints as text
    QString unknownText; // shown after "ISMERETLEN" when the subscriber is not found
    QString suffix;      // appended to the subscriber text (rejections)
};

// The lines of a Windows-1250 text: split at CR LF, CR or LF; 0x1A ends the text.
QStringList groupFileLines(const QByteArray &bytes);
// CSVTOTOMB: the lines of a CSV text split into fields at ";".
QList<QStringList> CSVTOTOMB(const QByteArray &bytes);

// Reads the rows of a statement file's bytes; no database needed. `befDat` is the list's date
// for formats that carry none.
QList<ParsedGroupRow> parseGroupFile(GroupFormat f, const QByteArray &bytes, const QDate &befDat);

struct GroupLoad {
    bool ok = false;
    QString error;
    int rows = 0; // rows added to the list
};
// Loads a statement file into the list: reads it, identifies the subscribers (one lookup per
// few thousand ids), appends the rows, selects the format's payment type and remembers the
// file for the rename after posting. The CSV formats leave BefDat on the last row's date.
GroupLoad loadGroupFile(Context &ctx, GroupFormat f, const QString &path, GroupList &list);

// The subscriber text of the list ("name town street house"), by id; ids not found are absent.
// nullopt when the lookup failed.
std::optional<QHash<qint64, QString>> groupSubscriberTexts(Context &ctx, const QSet<qint64> &ids);

// "...Kesz": the file name with its last three characters replaced. Renames the file;
// false (with the reason) when it cannot.
QString doneFileName(const QString &path);
bool renameDone(const QString &path, QString *error = nullptr);

// ---- customer search (AbUgyfker) ----

struct GroupCustomerFilter {
    QString id, name, town, street, house;
};
struct GroupCustomer {
    QString id, name, town, street, house;
    QString text() const; // the subscriber text of the list
};
// At most 100 subscribers: id equal, name contains, town, street and house number begin
// with; ordered by name, town, street, house number. nullopt when the statement failed.
std::optional<QList<GroupCustomer>> searchGroupCustomers(Context &ctx,
                                                         const GroupCustomerFilter &f);
// "Felvisz" of the search: a new row dated BefDat.
GroupRow enteredRow(const GroupList &list, const GroupCustomer &hit, const QString &amount);

// ---- posting (FELVISZ) ----

struct GroupPostOptions {
    int blockRows = 1000;
    std::function<void(int done, int total)> progress;
};

struct GroupPostResult {
    int total = 0;   // rows of the list
    int already = 0; // found booked and dropped
    int posted = 0;  // booked now
    int faulty = 0;  // never posted (stay in the list)
    int failed = 0;  // their write failed (stay in the list)
    QString error;   // the first failure
    bool ok() const { return failed == 0; }
};

// Posts the list with the type list.type and leaves only the faulty and failed rows in it.
GroupPostResult postGroupList(Context &ctx, GroupList &list, const GroupPostOptions &opt = {});
// The four (five with failures) lines of the summary.
QString groupPostSummary(const GroupPostResult &r);

// FELVISZ: the question, the posting, the summary (caption "Info"); after a posting without
// failures the loaded files are offered for the rename (OTP files renamed without asking).
// nullopt when declined.
std::optional<GroupPostResult> FELVISZ(Context &ctx, GroupList &list);

// ---- the printed list ("Lista") ----
print::PageJob groupListJob(const QString &progName, const GroupList &list, const QDate &today);

} // namespace ktv::payments
