#include "core/startup.h"

#include "core/text_conv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace ktv {

QStringList splitCodeList(const QByteArray &bytes)
{
    // Lines end in CR LF; a file saved with bare LF line ends (an editor of another system)
    // is read as lines too.
    QStringList out;
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        out << fromCp1250(line);
    }
    return out;
}

namespace {
enum class CodeListFile { Read, Missing, Unreadable };

QStringList readCodeList(Context &ctx, const QString &path, CodeListFile *state)
{
    QFile f(ctx.path(path));
    if (!f.exists()) {
        *state = CodeListFile::Missing;
        return {};
    }
    if (!f.open(QIODevice::ReadOnly)) {
        *state = CodeListFile::Unreadable;
        return {};
    }
    *state = CodeListFile::Read;
    return splitCodeList(f.readAll());
}

bool hasEntries(const QStringList &list)
{
    for (const QString &e : list)
        if (!e.trimmed().isEmpty())
            return true;
    return false;
}
} // namespace

QStringList TOMBTOLT(Context &ctx, const QString &path)
{
    CodeListFile state;
    QStringList list = readCodeList(ctx, path, &state);
    if (state == CodeListFile::Missing)
        ctx.dialogs().stop(QStringLiteral("Rendszerhiba! Hiányzó állomány: ") + path);
    return list;
}

void loadCodeLists(Context &ctx)
{
    ProgramState &s = ctx.st;
    const QString dir = QStringLiteral("Rendszer\\");
    const std::pair<QStringList *, const char *> lists[] = {
        {&s.TIPUSTOMB, "Tipus.dat"},
        {&s.FIZMODTOMB, "Fizmod.dat"},
        {&s.MERTEKEGYSEG, "Mertekegyseg.dat"},
        {&s.CSOPFIZ, "Bank.dat"},
        {&s.TPANASZ, "Panasz.dat"},
        {&s.TKAT, "Panaszkat.dat"},
        {&s.CIKKCSOP, "CikkCsop.dat"},
        {&s.DIGITTYPE, "DigitType.dat"},
        {&s.KORLEVELMODOK, "KorlevelModok.dat"}};
    // A list that is there but gives no entry would leave its pickers silently empty: such
    // lists are named together in one message once everything was read.
    QStringList unusable;
    for (const auto &[list, file] : lists) {
        const QString path = dir + QLatin1String(file);
        CodeListFile state;
        *list = readCodeList(ctx, path, &state);
        if (state == CodeListFile::Missing)
            ctx.dialogs().stop(QStringLiteral("Rendszerhiba! Hiányzó állomány: ") + path);
        else if (state == CodeListFile::Unreadable || !hasEntries(*list))
            unusable << path;
    }
    if (!unusable.isEmpty())
        ctx.dialogs().stop(QStringLiteral("Rendszerhiba! Üres vagy nem olvasható kódlista: ") +
                           unusable.join(QStringLiteral(", ")));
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
