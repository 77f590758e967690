// ktv-batch group-payments load: the group payment window's loaders and posting for scheduled
// runs: read one statement file, identify its rows and, with --post, post them; --rename marks
// the file done ("...Kesz") once its rows were posted without a failed write.
#include "batch/batch.h"

#include "core/startup.h"
#include "core/text_conv.h"
#include "payments/group_payments.h"

#include <QFileInfo>
#include <cstdio>

namespace ktv::batch {

namespace {

// Every string this file prints goes through printf-style calls, so each is converted to UTF-8
// bytes first.
QByteArray local(const QString &s) {
    return s.toUtf8();
}

} // namespace

// Shared by group-payments load and print group-payments. It resolves the format, sets the list
// date, loads the payment types, connects, loads the file into list and settles list.type. It
// returns 0 when the list is ready, 2 for argument errors and 1 for connection or load failures.
// Callers stop on any non-zero value.
int prepareGroupList(Env &env, const QString &formatName, const QString &file,
                     payments::GroupList &list) {
    const payments::GroupFormatInfo *format = payments::groupFormatByName(formatName);
    if (!format) {
        // An unknown format name is followed by every known name on one stderr line.
        std::fprintf(stderr, "ktv-batch: group-payments: unknown format %s (one of ",
                     local(formatName).constData());
        for (const payments::GroupFormatInfo &f : payments::groupFormats())
            std::fprintf(stderr, "%s ", local(f.name).constData());
        std::fprintf(stderr, ")\n");
        return 2;
    }
    // Defaults to today. --date replaces it only with a valid dotted date.
    list.date = QDate::currentDate();
    if (env.options.contains(QStringLiteral("date"))) {
        list.date = parseDottedDate(env.opt(QStringLiteral("date")));
        if (!list.date.isValid()) {
            std::fprintf(stderr, "ktv-batch: --date needs a date as yyyy.mm.dd\n");
            return 2;
        }
    }
    // The payment types are the office's list Rendszer/Bank.dat in the working folder.
    if (QFileInfo::exists(env.ctx.path(QStringLiteral("Rendszer/Bank.dat"))))
        env.ctx.st.CSOPFIZ = TOMBTOLT(env.ctx, QStringLiteral("Rendszer\\Bank.dat"));
    // Bank.dat is read into CSOPFIZ before this point. A numeric --type below indexes that list,
    // and the list stays empty when the file is absent.
    if (!env.connect()) return 1;
    env.actAsBatchUser();

    // Fills list.rows from the statement file. A load failure returns 1 before --type is even
    // looked at.
    const payments::GroupLoad load = payments::loadGroupFile(env.ctx, format->format, file, list);
    if (!load.ok) {
        std::fprintf(stderr, "ktv-batch: group-payments: %s\n", local(load.error).constData());
        return 1;
    }
    // --type: an entry number of the list, or the type's text.
    if (env.options.contains(QStringLiteral("type"))) {
        const QString t = env.opt(QStringLiteral("type"));
        bool number = false;
        // A numeric --type is a 1-based entry: with three entries, 2 picks index 1 and 4 exits 2.
        // Any non-numeric text becomes the type as written.
        const int entry = t.toInt(&number);
        if (number && (entry < 1 || entry > env.ctx.st.CSOPFIZ.size())) {
            std::fprintf(stderr, "ktv-batch: --type %d: the payment type list has no such entry\n",
                         entry);
            return 2;
        }
        list.type = number ? env.ctx.st.CSOPFIZ.at(entry - 1) : t;
    }
    // Whatever set list.type, the file load or --type, a blank value stops here with 2.
    if (list.type.trimmed().isEmpty()) {
        std::fprintf(stderr, "ktv-batch: group-payments: no payment type (Rendszer/Bank.dat is "
                             "missing; give --type TEXT)\n");
        return 2;
    }
    return 0;
}

namespace {

int groupPaymentsLoad(Env &env) {
    // Exactly two positional words are required: FORMAT, then FILE.
    if (env.args.size() != 2) {
        std::fprintf(stderr, "ktv-batch: group-payments load FORMAT FILE\n");
        return 2;
    }
    const QString file = env.args.at(1);
    payments::GroupList list;
    if (const int code = prepareGroupList(env, env.args.at(0), file, list)) return code;

    // Without --post, posted carries only the total and the pre-counted faulty rows. The summary
    // then shows 0 posted.
    const int rows = int(list.rows.size());
    payments::GroupPostResult posted;
    posted.total = rows;
    for (const payments::GroupRow &r : list.rows)
        if (payments::isFaultyGroupRow(r)) ++posted.faulty;
    // With --post, postGroupList's result replaces the pre-count entirely, including the faulty
    // count.
    if (env.flag(QStringLiteral("post"))) posted = payments::postGroupList(env.ctx, list);
    // What stays in the list: the faulty rows and those whose write failed.
    for (const payments::GroupRow &r : list.rows)
        if (payments::isFaultyGroupRow(r) || env.flag(QStringLiteral("post")))
            std::fprintf(stderr, "group-payments: %s %s %s %s\n", local(r.date).constData(),
                         local(r.subId).constData(), local(r.text).constData(),
                         local(r.amount).constData());
    // A posting with failed writes prints how many rows were not written and why.
    if (!posted.ok())
        std::fprintf(stderr, "ktv-batch: group-payments: %d rows not written: %s\n", posted.failed,
                     local(posted.error).constData());
    // failed decides the exit status. A failed rename can still set it below.
    bool failed = !posted.ok();
    if (env.flag(QStringLiteral("rename"))) {
        // The rename is refused without --post or after a failed write. Only a note is printed,
        // and the exit status is unchanged.
        if (!env.flag(QStringLiteral("post")) || failed) {
            std::fprintf(stderr, "group-payments: %s is renamed only after a complete posting\n",
                         local(file).constData());
        } else {
            QString why;
            if (!payments::renameDone(file, &why)) {
                std::fprintf(stderr, "ktv-batch: group-payments: %s\n", local(why).constData());
                failed = true;
            }
        }
    }
    // The last column adds faulty rows and failed writes: 2 faulty and 1 failed show as 3.
    std::printf("group-payments: %d rows, %d already booked, %d posted, %d faulty\n", rows,
                posted.already, posted.posted, posted.faulty + posted.failed);
    return failed ? 1 : 0;
}

} // namespace

void addGroupPaymentCommands(QList<Command> &out) {
    out.append({QStringLiteral("group-payments load"),
                QStringLiteral("group-payments load FORMAT FILE [--date yyyy.mm.dd] [--type "
                               "ENTRY] [--post] [--rename]   loads a statement file (kerla, "
                               "mohacs, mecsekv, borota, otp-ugiro, tksz-ugiro, ticket) and "
                               "posts it"),
                groupPaymentsLoad});
}

} // namespace ktv::batch
