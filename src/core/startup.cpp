#include "core/startup.h"

#include "core/text_conv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace ktv {

QStringList splitCodeList(const QByteArray &bytes)
{
    QStringList out;
    int start = 0;
    for (;;) {
        int at = bytes.indexOf("\r\n", start);
        if (at < 0) {
            out << fromCp1250(bytes.mid(start));
            break;
        }
        out << fromCp1250(bytes.mid(start, at - start));
        start = at + 2;
    }
    return out;
}

QStringList TOMBTOLT(Context &ctx, const QString &path)
{
    QFile f(ctx.path(path));
    if (!f.open(QIODevice::ReadOnly)) {
        ctx.dialogs().stop(QStringLiteral("Rendszerhiba! Hiányzó állomány: ") + path);
        return {};
    }
    return splitCodeList(f.readAll());
}

void loadCodeLists(Context &ctx)
{
    ProgramState &s = ctx.st;
    const QString dir = QStringLiteral("Rendszer\\");
    s.TIPUSTOMB = TOMBTOLT(ctx, dir + QStringLiteral("Tipus.dat"));
    s.FIZMODTOMB = TOMBTOLT(ctx, dir + QStringLiteral("Fizmod.dat"));
    s.MERTEKEGYSEG = TOMBTOLT(ctx, dir + QStringLiteral("Mertekegyseg.dat"));
    s.CSOPFIZ = TOMBTOLT(ctx, dir + QStringLiteral("Bank.dat"));
    s.TPANASZ = TOMBTOLT(ctx, dir + QStringLiteral("Panasz.dat"));
    s.TKAT = TOMBTOLT(ctx, dir + QStringLiteral("Panaszkat.dat"));
    s.CIKKCSOP = TOMBTOLT(ctx, dir + QStringLiteral("CikkCsop.dat"));
    s.DIGITTYPE = TOMBTOLT(ctx, dir + QStringLiteral("DigitType.dat"));
    s.KORLEVELMODOK = TOMBTOLT(ctx, dir + QStringLiteral("KorlevelModok.dat"));
}

QStringList workingFolders()
{
    return {QStringLiteral("Ugiro"),    QStringLiteral("Import"), QStringLiteral("Dokumentumok"),
            QStringLiteral("Szerződések"), QStringLiteral("Rendszer"), QStringLiteral("Xml"),
            QStringLiteral("Xml/KSA")};
}

void createWorkingFolders(Context &ctx)
{
    for (const QString &folder : workingFolders()) {
        QFileInfo fi(ctx.path(folder));
        QDir parent = fi.dir();
        bool present = false;
        if (parent.exists()) {
            const QStringList entries =
                parent.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
            for (const QString &e : entries)
                if (e.startsWith(fi.fileName(), Qt::CaseInsensitive)) {
                    present = true;
                    break;
                }
        }
        if (!present)
            QDir().mkpath(fi.absoluteFilePath());
    }
}

bool startProgram(Context &ctx, const QString &firstArgument)
{
    // The password-hash key is a setting; its default is the key every existing database's
    // hashes were made with.
    ctx.st.CSALT =
        ctx.ini()->value(QStringLiteral("Security/Salt"), QString::fromLatin1(kDefaultSalt)).toString();
    loadCodeLists(ctx);
    // No barcode font check: the page renderers draw Code 39 bars themselves, so printed
    // ids never depend on an installed font.
    createWorkingFolders(ctx);
    return firstArgument != QLatin1String("CreateMonthlyPdf");
}

} // namespace ktv
