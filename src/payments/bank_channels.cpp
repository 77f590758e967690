/*
 * Fixed payment-channel tables and lookups over them. bankChannels, depositStatuses and
 * totalsColumns each build a function-local static list on first call and return it by reference,
 * so the pointers from channelById and channelByName stay valid until exit. The classification
 * predicates test ids directly, not the table, so a new channel has to be added to them by hand.
 * stmChannelFromHeader returns a display name from the table, which channelByName can turn into a
 * channel.
 */
#include "payments/bank_channels.h"

namespace ktv::payments {

const QList<BankChannel> &bankChannels() {
    // The ids are not contiguous (2 to 5, then 11 to 14), and the entries are kept in ascending id
    // order.
    static const QList<BankChannel> channels{
        {2, QStringLiteral("KERLAI TKSZ"), QStringLiteral("kerla"), QStringLiteral("Bank"),
         QStringLiteral("KERLAI")},
        {3, QStringLiteral("MOHÁCS TKSZ"), QStringLiteral("mohacs"), QStringLiteral("Bank"),
         QStringLiteral("MOHÁCS")},
        {4, QStringLiteral("MECSEKVIDÉKE TKSZ"), QStringLiteral("mecsek"), QStringLiteral("Bank"),
         QStringLiteral("MECSEK")},
        {5, QStringLiteral("BOROTA TKSZ"), QStringLiteral("borota"), QStringLiteral("Bank"),
         QStringLiteral("BOROTA")},
        {11, QStringLiteral("UGIRO KERLA"), QStringLiteral("ugiro_kerla"), QStringLiteral("Ugiro"),
         QStringLiteral("UGIRO ")},
        {12, QStringLiteral("OTP"), QStringLiteral("otp"), QStringLiteral("OTP/EXPORT"),
         QStringLiteral("OTP")},
        {13, QStringLiteral("UGIRO OTP"), QStringLiteral("ugiro_otp"), QStringLiteral("OTP/EXPORT"),
         QStringLiteral("UGROTP")},
        {14, QStringLiteral("SÁRGA CSEKK"), QStringLiteral("sarga_csekk"),
         QStringLiteral("OTP/EXPORT"), QStringLiteral("SCSEKK")},
    };
    return channels;
}

// A linear search of the eight entries; the returned pointer points into the static list.
const BankChannel *channelById(int id) {
    for (const BankChannel &c : bankChannels())
        if (c.id == id) return &c;
    return nullptr;
}

// The argument is trimmed but compared exactly, so a name with surrounding blanks matches, while
// the same name in different letter case does not.
const BankChannel *channelByName(const QString &name) {
    const QString n = name.trimmed();
    for (const BankChannel &c : bankChannels())
        if (c.name == n) return &c;
    return nullptr;
}

// Channel 12 counts as STM, while 13 and 14 share its folder but not its kind.
bool isStmChannel(int id) {
    return (id >= 2 && id <= 5) || id == 12;
}
bool isUgiroChannel(int id) {
    return id == 11 || id == 13;
}
bool isChequeChannel(int id) {
    return id == 14;
}
// Differs from isStmChannel only at 12 and 14: channel 14 is checked here, and channel 12 is not.
bool checksTransactionId(int id) {
    return (id >= 2 && id <= 5) || id == 14;
}

// For example, a line containing both "Kerlai kirendeltseg" and "11731180" yields channel 12's
// name, because that test runs last.
QString stmChannelFromHeader(const QString &firstLine) {
    // The tests run in this order; a later match overrides an earlier one.
    QString channel;
    if (firstLine.contains(QLatin1String("Kerlai kirendeltseg")))
        channel = QStringLiteral("KERLAI TKSZ");
    if (firstLine.contains(QStringLiteral("Fókusz Takarékszövet")))
        channel = QStringLiteral("BOROTA TKSZ");
    if (firstLine.contains(QStringLiteral("Mohács")) ||
        firstLine.contains(QLatin1String("Babarc")) ||
        firstLine.contains(QStringLiteral("Dunaszekcső")))
        channel = QStringLiteral("MOHÁCS TKSZ");
    if (firstLine.contains(QStringLiteral("Pécsi Vállalkozói")))
        channel = QStringLiteral("MECSEKVIDÉKE TKSZ");
    if (firstLine.contains(QLatin1String("11731180"))) channel = QStringLiteral("OTP");
    return channel;
}

// Codes are compared exactly, so only the two-character form matches; "5" or "50 " returns "".
QString ugiroAnswerText(const QString &code) {
    static const QList<std::pair<QString, QString>> texts{
        {QStringLiteral("02"), QStringLiteral("02 Nem létező számlaszám")},
        {QStringLiteral("03"), QStringLiteral("03 Megszűnt számlaszám")},
        {QStringLiteral("06"), QStringLiteral("06 Számlaszám nem értelmezhető")},
        {QStringLiteral("10"), QStringLiteral("10 Érvénytelen név")},
        {QStringLiteral("50"), QStringLiteral("50 Fedezethiány")},
        {QStringLiteral("51"), QStringLiteral("51 Nincs felhatalmazás")},
        {QStringLiteral("54"), QStringLiteral("54 Általános visszaküldés")},
        {QStringLiteral("65"), QStringLiteral("65 Összeghatár túllépés")},
        {QStringLiteral("99"), QStringLiteral("99 Egyéb hiba")},
        {QStringLiteral("NO"), QStringLiteral("NO Banktól nem érkezett válasz (Dátum: helyi "
                                              "feldolgozás dátum)")},
    };
    for (const auto &[c, text] : texts)
        if (c == code) return text;
    return {};
}

// The order is fixed because depositStatusEntry returns positions in this list.
const QList<DepositStatus> &depositStatuses() {
    static const QList<DepositStatus> statuses{
        {QStringLiteral("- Új"), QStringLiteral("new")},
        {QStringLiteral("- Azonosított"), QStringLiteral("identified")},
        {QStringLiteral("- Nem azonosított"), QStringLiteral("unknown")},
        {QStringLiteral("+ Idegen"), QStringLiteral("foreign")},
        {QStringLiteral("+ Üres"), QStringLiteral("empty")},
        {QStringLiteral("+ Kifizetés"), QStringLiteral("payment")},
        {QStringLiteral("(- Befizetett)"), QStringLiteral("processed")},
        {QStringLiteral("- Sztornózott befizetés"), QStringLiteral("processedstorno")},
        {QStringLiteral("+ Egyéb"), QStringLiteral("etc")},
        {QStringLiteral("- Kézi azonosítás"), QStringLiteral("manual")},
        {QStringLiteral("+ Későbbre halasztva"), QStringLiteral("pause")},
        {QStringLiteral("- Sztornó"), QStringLiteral("storno")},
        {QStringLiteral("Már befiz. BEFIZ.!"), QStringLiteral("already_payed_but_payin")},
        {QStringLiteral("Már befiz. NEM BEFIZ.!"), QStringLiteral("already_payed_but_no")},
        {QStringLiteral("Már.befiz.ugiro BEFIZ.!"), QStringLiteral("ugiro_payed_but_payin")},
        {QStringLiteral("Már.bef.ugiro NEM BEFIZ.!"), QStringLiteral("ugiro_payed_but_no")},
    };
    return statuses;
}

// Returns the 1-based position of the first matching value, so "identified" gives 2. "ugiro",
// which the totals query counts, is not listed and gives 0.
int depositStatusEntry(const QString &status) {
    const QList<DepositStatus> &all = depositStatuses();
    for (int i = 0; i < all.size(); ++i)
        if (all.at(i).value == status) return i + 1;
    return 0;
}

// Seven of the eight channels: channel 14 has no totals column, so its deposits stay out of the
// monthly totals.
const QList<TotalsColumn> &totalsColumns() {
    static const QList<TotalsColumn> columns{
        {2, QStringLiteral("Kerla")},    {3, QStringLiteral("Mohacs")},
        {4, QStringLiteral("Mecsek")},   {5, QStringLiteral("Borota")},
        {11, QStringLiteral("Ugiro")},   {12, QStringLiteral("OTP")},
        {13, QStringLiteral("OTPUgiro")}};
    return columns;
}

} // namespace ktv::payments
