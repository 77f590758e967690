#include "loyalty/loyalty_forms.h"

#include <QRegularExpression>

namespace ktv::loyalty {

namespace {

// Form "H": the group columns with the fields (2-based positions) they sum, weighted by the
// position of the box inside its group.
struct Group {
    const char *column;
    int first, last;
};
const Group kGroups[] = {{"TvAD", 2, 3},
                         {"TvBeallitas", 4, 5},
                         {"TvAkcioNelkul", 6, 8},
                         {"TvAkcios", 9, 11},
                         {"PluszHD1", 12, 12},
                         {"InternetAkcioNelkul", 13, 16},
                         {"InternetAkcios", 17, 20},
                         {"Telefon", 21, 25},
                         {"MaxiAkcio", 26, 33},
                         {"PluszHD2", 34, 34}};

} // namespace

const QStringList &tickColumnsH() {
    static const QStringList columns{"cbTvAnalog",
                                     "cbTvDigitalis",
                                     "cbTvBeallitastKer",
                                     "cbTvBeallitastNemKer",
                                     "cbTvMiniAlapCsomagAkcioNelkul",
                                     "cbTvCsaladiCsomagAkcioNelkul",
                                     "cbTvBovitettCsomagAkcioNelkul",
                                     "cbTvMiniAlapCsomagAkcios",
                                     "cbTvCsaladiCsomagAkcios",
                                     "cbTvBovitettCsomagAkcios",
                                     "cbPluszHDCsomag1",
                                     "cbInternetMiniCsomagAkcioNelkul",
                                     "cbInternetMidiCsomagAkcioNelkul",
                                     "cbInternetMaxiCsomagAkcioNelkul",
                                     "cbInternetExtraCsomagAkcioNelkul",
                                     "cbInternetMiniCsomagAkcios",
                                     "cbInternetMidiCsomagAkcios",
                                     "cbInternetMaxiCsomagAkcios",
                                     "cbInternetExtraCsomagAkcios",
                                     "cbTelefonSolo",
                                     "cbTelefonDuo",
                                     "cbTelefonLebeszelheto1200",
                                     "cbTelefonCsevely",
                                     "cbTelefonExtraCsevely",
                                     "cbMaxiAkcioMaxiDuo",
                                     "cbMaxiAkcioMaxiKombo",
                                     "cbMaxiAkcioMaxiTrio1",
                                     "cbMaxiAkcioMaxiTrio2",
                                     "cbExtraAkcioMaxiDuo",
                                     "cbExtraAkcioMaxiKombo",
                                     "cbExtraAkcioMaxiTrio1",
                                     "cbExtraAkcioMaxiTrio2",
                                     "cbPluszHDCsomag2"};
    return columns;
}

const QStringList &tickColumnsHkn() {
    static const QStringList columns{"cbAkcioNelkulKtvNelkulNetMini",
                                     "cbAkcioNelkulKtvNelkulNetMidi",
                                     "cbAkcioNelkulKtvNelkulNetMaxi",
                                     "cbAkcioNelkulKtvNelkulNetExtra",
                                     "cbAkciosKtvNelkulNetMini",
                                     "cbAkciosKtvNelkulNetMidi",
                                     "cbAkciosKtvNelkulNetMaxi",
                                     "cbAkciosKtvNelkulNetExtra",
                                     "cbAkciosKtvNelkulTelefonszolgaltatas"};
    return columns;
}

bool isTickColumn(const QString &column) {
    return tickColumnsH().contains(column) || tickColumnsHkn().contains(column);
}

bool validSubId(const QString &field) {
    static const QRegularExpression re(QStringLiteral("^[0-9]{1,9}$"));
    return re.match(field.trimmed()).hasMatch() && field.trimmed().toLongLong() > 0;
}

bool isHknFileName(const QString &fileName) {
    return fileName.section(QLatin1Char('-'), 2, 2)
               .compare(QLatin1String("HKN"), Qt::CaseInsensitive) == 0;
}

ScannedForm readForm(const QStringList &fields, bool hkn) {
    ScannedForm f;
    f.hkn = hkn;
    f.subId = fields.value(0).trimmed();
    const QStringList &columns = hkn ? tickColumnsHkn() : tickColumnsH();
    bool shortLine = fields.size() < columns.size() + 1, badValue = false;
    for (int i = 0; i < columns.size(); ++i) {
        bool ok = true;
        const QString text = fields.value(i + 1).trimmed();
        const int v = text.isEmpty() ? 0 : text.toInt(&ok);
        if (!ok || v < 0 || v > 127) badValue = true;
        f.ticks << (ok && v >= 0 && v <= 127 ? v : 0);
    }
    auto field = [&f](int n) { return f.ticks.value(n - 2); };
    if (!hkn)
        for (const Group &g : kGroups) {
            int sum = 0;
            for (int n = g.first; n <= g.last; ++n)
                sum += (n - g.first + 1) * field(n);
            f.columns.append(qMakePair(QString::fromLatin1(g.column), sum));
        }
    for (int i = 0; i < columns.size(); ++i)
        f.columns.append(qMakePair(columns[i], f.ticks[i]));
    checkTicks(f);
    if (shortLine || badValue) {
        f.error = true;
        f.errorText = (f.errorText + QLatin1Char(' ') +
                       (shortLine ? QStringLiteral("Hiányos sor: %1 mező! ").arg(fields.size())
                                  : QStringLiteral("Hibás mezőérték! ")))
                          .trimmed();
    }
    return f;
}

void checkTicks(ScannedForm &form) {
    auto f = [&form](int n) { return form.ticks.value(n - 2); };
    auto sum = [&f](int first, int last) {
        int s = 0;
        for (int n = first; n <= last; ++n)
            s += f(n);
        return s;
    };
    QString text;
    bool error = false;
    auto add = [&](bool fires, const char *finding) {
        if (!fires) return;
        error = true;
        text += QString::fromUtf8(finding);
    };
    auto replace = [&](bool fires) {
        if (!fires) return;
        error = true;
        text = QStringLiteral("Nézd át az X-eléseket! ");
    };
    if (form.hkn) {
        add(sum(2, 5) > 1, "Több X: Hűség nélküli KTV nélküli internetnél! ");
        add(sum(6, 9) > 1, "Több X: Akció & hűség idős KTV nélküli internetnél! ");
        add(f(10) > 1, "Több X: KTV nélküli telefonnál! ");
    } else {
        const int A = sum(6, 8), B = sum(9, 11), C = f(12), D = sum(13, 16), E = sum(17, 20),
                  F = sum(21, 25), G = sum(26, 33), H = f(34);
        add(A > 1, "Több X: TV Akció nélkül! ");
        add(B > 1, "Több X: TV Akciós! ");
        add(D > 1, "Több X: Internet akció nélkül! ");
        add(E > 1, "Több X: Internet akciós! ");
        add(F > 1, "Több X: Telefon! ");
        add(G > 1, "Több X: Maxi akciós! ");
        add(A + E > 1, "Kereszt X: TV+Net! ");
        add(B + D > 1, "Kereszt X: TV+Net! ");
        replace(D + E >= 1 && A + B == 0);
        replace(F > 0 && A + B == 0);
        replace(F > 0 && A > 0);
        replace(C == 1 && H == 1);
        replace(A + B == 0 && C == 1);
        replace(G > 1 && C == 1);
        replace(A + B == 0 && H == 1);
    }
    form.error = error;
    form.errorText = text.trimmed();
}

} // namespace ktv::loyalty
