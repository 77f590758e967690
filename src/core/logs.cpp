/*
 * Appends diagnostic text to log files in the working folder. SQL traces and array dumps are
 * written only while DEBUGMODE is on unless a forcing mode is given; errors are always written.
 * Each entry opens the file, appends UTF-8 text that begins with CRLF and closes it again, so
 * every entry starts a new line and an entry for a file that cannot be opened is lost without
 * notice. ARRAYDUMP writes through ARRAYSAVE and turns nested lists into indented blocks.
 */
#include "core/logs.h"

#include "core/text_conv.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QSysInfo>
#include <QVariant>

namespace ktv {

static void appendEntry(Context &ctx, const QString &file, const QString &text,
                        const QString &mode)
{
    QFile f(ctx.path(file));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    QString entry = QStringLiteral("\r\n");
    if (mode == QLatin1String("NoTime")) {
        entry += text;
    } else if (mode == QLatin1String("ForceDateTime")) {
        entry += DATETIME() + text;
    } else {
        // Any other mode, including the empty default and "Force", stamps the entry with the local
        // date and time.
        QDateTime now = QDateTime::currentDateTime();
        entry += now.toString(QStringLiteral("yyyy.MM.dd")) + QLatin1Char(' ') +
                 now.toString(QStringLiteral("hh:mm:ss")) + QStringLiteral(": ") + text;
    }
    f.write(entry.toUtf8());
}

void SQLLOG(Context &ctx, const QString &text, const QString &file, const QString &mode)
{
    bool force = mode == QLatin1String("Force") || mode == QLatin1String("ForceDateTime");
    if (!ctx.st.DEBUGMODE && !force)
        return;
    appendEntry(ctx, file.isEmpty() ? QStringLiteral("sql.log") : file, text, mode);
}

void ERRORLOG(Context &ctx, const QString &text, const QString &mode)
{
    appendEntry(ctx, QStringLiteral("selvio_error.log"), text, mode);
}

void ARRAYSAVE(Context &ctx, const QString &text)
{
    QFile f(ctx.path(QStringLiteral("array.log")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    f.write((QStringLiteral("\r\n") + text).toUtf8());
}

static Value toValue(const QVariant &v)
{
    // Every numeric type becomes a double Value. Other valid types fall back to their string form,
    // and an invalid variant becomes a default Value.
    switch (v.typeId()) {
    case QMetaType::QDate:
        return Value(v.toDate());
    case QMetaType::Bool:
        return Value(v.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return Value(v.toDouble());
    case QMetaType::QString:
        return Value(v.toString());
    default:
        return v.isValid() ? Value(v.toString()) : Value();
    }
}

static QString typeTag(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QDate:
        return QStringLiteral("[D]");
    case QMetaType::Bool:
        return QStringLiteral("[L]");
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return QStringLiteral("[N]");
    case QMetaType::QString:
        return QStringLiteral("[S]");
    default:
        return v.isValid() ? QStringLiteral("[-]") : QStringLiteral("[U]");
    }
}

static void dumpLevel(Context &ctx, const QVariantList &list, int level)
{
    const QString indent(level, QLatin1Char('\t'));
    for (const QVariant &v : list) {
        if (v.typeId() == QMetaType::QVariantList) {
            // ARRAYDUMP starts at level 1, so lists nested up to three deep inside the dumped list
            // are written out, and a fourth level is replaced by a marker line.
            if (level >= 4) {
                ARRAYSAVE(ctx, indent + QStringLiteral("Array...!"));
                continue;
            }
            ARRAYSAVE(ctx, indent + QStringLiteral("{"));
            dumpLevel(ctx, v.toList(), level + 1);
            ARRAYSAVE(ctx, indent + QStringLiteral("}"));
        } else {
            // Each plain value is written as its type tag followed by its text; for example, a
            // bool appears as "[L]" and then ANY2STR's text.
            ARRAYSAVE(ctx, indent + typeTag(v) + QLatin1Char(' ') + ANY2STR(toValue(v)));
        }
    }
}

void ARRAYDUMP(Context &ctx, const QVariantList &list, const QString &title, const QString &mode)
{
    if (!ctx.st.DEBUGMODE && mode != QLatin1String("Force"))
        return;
    ARRAYSAVE(ctx, title + QStringLiteral("{"));
    dumpLevel(ctx, list, 1);
    ARRAYSAVE(ctx, QStringLiteral("}"));
    // Writes an empty line that separates this dump from the next one.
    ARRAYSAVE(ctx, QString());
}

QString machineName() { return QSysInfo::machineHostName(); }

QString osUserName()
{
    // USER is tried first, then USERNAME, then LOGNAME; the result is empty when none is set.
    QString u = qEnvironmentVariable("USER");
    if (u.isEmpty())
        u = qEnvironmentVariable("USERNAME");
    if (u.isEmpty())
        u = qEnvironmentVariable("LOGNAME");
    return u;
}

} // namespace ktv
