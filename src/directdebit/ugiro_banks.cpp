/*
 * Reads the bank list and decides, for each list position, whether that bank takes a collection
 * file of one kind or the other. ugiroBanks loads the rows once. ugiroBankKind and ugiroBankIndex
 * then work on that list together with the ini settings, so positions depend on the name order of
 * the statement. The remaining helpers map a bank to subs.bank_id values, folders and file names
 * for UGIROKI.
 */
#include "directdebit/ugiro_banks.h"

#include "core/sql.h"
#include "core/text_conv.h"
#include "directdebit/ugiro_records.h"

#include <QSettings>

namespace ktv::directdebit {

std::optional<QList<UgiroBank>> ugiroBanks(Context &ctx)
{
    Result r = SQL(ctx, QStringLiteral("Select Id as BankId, Name as BNev, Bankszla as BSzla, "
                                       "BankUgiro as BUgiro From banks Order By Name"));
    if (r.error())
        return std::nullopt;
    QList<UgiroBank> out;
    // Result rows are numbered from 1 here, while the returned list is 0-based, and
    // ugiroBankKind's index refers to the list.
    for (int i = 1; i <= r.rowCount(); ++i) {
        const Row row = r.row(i);
        out.append({row.integer(QStringLiteral("BankId")), row.str(QStringLiteral("BNev")),
                    row.str(QStringLiteral("BSzla")), row.str(QStringLiteral("BUgiro"))});
    }
    return out;
}

// The configured bank id of a kind; 0 when the key is missing or empty.
static qint64 configuredId(Context &ctx, const char *key)
{
    auto ini = ctx.ini();
    const QString value = ini->value(QStringLiteral("Ugiro/") + QLatin1String(key)).toString();
    // A non-numeric value also gives 0, and the callers treat any value not above 0 as unset.
    return value.trimmed().toLongLong();
}

UgiroKind ugiroBankKind(Context &ctx, const QList<UgiroBank> &banks, int index)
{
    if (index < 0 || index >= banks.size())
        return UgiroKind::None;
    const qint64 tksz = configuredId(ctx, "TkszBankId");
    const qint64 otp = configuredId(ctx, "OtpBankId");
    const qint64 id = banks[index].id;
    // The savings-cooperative test comes first, so a bank configured under both keys counts as
    // Tksz. With TkszBankId unset and OtpBankId set to 7, the bank at index 0 is Tksz and only the
    // bank with id 7 is Otp.
    if (tksz > 0 ? id == tksz : index == 0)
        return UgiroKind::Tksz;
    if (otp > 0 ? id == otp : index == 5)
        return UgiroKind::Otp;
    return UgiroKind::None;
}

int ugiroBankIndex(Context &ctx, const QList<UgiroBank> &banks, UgiroKind kind)
{
    for (int i = 0; i < banks.size(); ++i)
        if (ugiroBankKind(ctx, banks, i) == kind)
            return i;
    return -1;
}

qint64 ugiroSubscriberBankId(const UgiroBank &bank) { return bank.id; }

qint64 ugiroSubscriberBankIdFromFileValue(qint64 fileValue) { return fileValue - 1; }

qint64 ugiroAuthorisationBankId() { return ugiroSubscriberBankIdFromFileValue(11); }

QString ugiroDefaultFolder(const Context &ctx, UgiroKind kind)
{
    return ctx.path(kind == UgiroKind::Otp ? QStringLiteral("OTP\\IMPORT")
                                           : QStringLiteral("UGIRO"));
}

QString ugiroFileName(UgiroKind kind, const UgiroBank &bank, const QDate &created)
{
    return kind == UgiroKind::Otp ? ugiroOtpFileName(created)
                                  : ugiroTkszFileName(bank.account, created);
}

QString ugiroBankNotSupportedText()
{
    return QStringLiteral("Pillanatnyilag csak KERLA TKSZ vagy OTP lehet a kiválasztott bank! Az "
                          "indítás gomb csak akkor jelenik meg, ha ezen bankok közül választ "
                          "egyet.");
}

} // namespace ktv::directdebit
