/*
 * Looks up, creates and uses the middleware node rows in digit_nodes for a subscriber's location.
 * Each lookup goes through nodeRowJoin, so every caller picks the same row: the newest (highest
 * id) for that subscriber and location. VANNODEID reuses a found node or asks the middleware for a
 * new one through ADDNODEUSER, which stores the returned nodeId under the current subscriber. Card
 * calls (addDevice, removeDevice) go through SOAPFUNC. Their answers are judged by judgeAnswer
 * with the configured result tag; judgeAddDevice checks the answer's "message" elements first.
 */
#include "digitaltv/nodes.h"

#include "core/event_log.h"
#include "core/sql.h"
#include "core/sql_literal.h"
#include "digitaltv/middleware_settings.h"
#include "digitaltv/soap_answer.h"
#include "digitaltv/soap_client.h"

namespace ktv::digitaltv {

// The subquery takes MAX(id). With rows 4 and 9 for the same subscriber and location, row 9 is
// joined. Being a LEFT JOIN, a location without a node keeps its row with a NULL nodehash. Both
// expressions are pasted in as they are, so callers pass quoted literals (sqlStr) or column names.
QString nodeRowJoin(const QString &subIdExpr, const QString &locationExpr) {
    return QStringLiteral("LEFT JOIN digit_nodes ON digit_nodes.id = (SELECT MAX(chosen.id) FROM "
                          "digit_nodes chosen WHERE chosen.sub_id = ") +
           subIdExpr + QStringLiteral(" AND chosen.provlocation_id = ") + locationExpr +
           QStringLiteral(") ");
}

QString HELYNODEID(Context &ctx, const QString &subId, const QString &locationId, bool *failed) {
    // The one-row derived table gives the statement a row to join onto even when no node exists. A
    // missing node then arrives as a NULL nodehash from the LEFT JOIN rather than as a missing
    // row.
    Result r =
        SQL(ctx, QStringLiteral("SELECT digit_nodes.nodehash FROM (SELECT 1 AS k) one_row ") +
                     nodeRowJoin(sqlStr(subId.trimmed()), sqlStr(locationId.trimmed())));
    // `failed` is set before the empty check, so a caller can tell a query error from a location
    // without a node; both return "".
    if (failed) *failed = r.error();
    if (r.error() || r.rowCount() == 0) return {};
    return r.row(1).str(QStringLiteral("nodehash"));
}

QStringList subscriberNodes(Context &ctx, const QString &subId, bool *failed) {
    QStringList out;
    Result r = SQL(ctx, QStringLiteral("SELECT nodehash FROM digit_nodes WHERE sub_id = ") +
                            sqlStr(subId.trimmed()) +
                            QStringLiteral(" AND IFNULL(nodehash, '') <> '' ORDER BY id"));
    if (failed) *failed = r.error();
    for (int i = 1; i <= r.rowCount(); ++i)
        out << r.row(i).str(QStringLiteral("nodehash"));
    return out;
}

QString ADDNODEUSER(Context &ctx, const QString &locationId) {
    const QString answer = SOAPFUNC(ctx, QStringLiteral("createNode"));
    // Nothing is stored unless the answer passes judgeAnswer and its first nodeId is non-empty
    // after trimming; otherwise "" is returned.
    if (!judgeAnswer(answer, middlewareSettings(ctx).resultTag).ok) return {};
    const QStringList ids = XMLERTEK(answer, QStringLiteral("nodeId"));
    const QString node = ids.isEmpty() ? QString() : ids.first().trimmed();
    if (node.isEmpty()) return {};
    // The row goes under ctx.st.AKTPARTID, the current subscriber, not under a passed id. If the
    // insert gives no positive id, "" is returned even though the middleware already answered with
    // a node.
    const qint64 id = SQLINSERT(
        ctx,
        QStringLiteral("INSERT INTO digit_nodes (sub_id, provlocation_id, nodehash) VALUES (") +
            sqlStr(ctx.st.AKTPARTID.trimmed()) + QLatin1Char(',') + sqlStr(locationId.trimmed()) +
            QLatin1Char(',') + sqlStr(node) + QLatin1Char(')'));
    return id > 0 ? node : QString();
}

bool VANNODEID(Context &ctx, const QString &locationId) {
    bool failed = false;
    // A lookup error blocks creation: with `failed` set, no createNode request is sent and false
    // is returned.
    if (!HELYNODEID(ctx, ctx.st.AKTPARTID, locationId, &failed).isEmpty()) return true;
    return !failed && !ADDNODEUSER(ctx, locationId).isEmpty();
}

QString ADDNODEDEVICE(Context &ctx, const QString &node, const QString &serial) {
    return SOAPFUNC(ctx, QStringLiteral("addDevice"), {node, serial});
}

AddDeviceVerdict judgeAddDevice(const QString &answer, const QString &resultTag) {
    AddDeviceVerdict out;
    const QStringList messages = XMLERTEK(answer, QStringLiteral("message"));
    // Only the first message is compared with "OK", and this check comes before the result code.
    // An answer whose first message is anything else fails with all messages joined, even if
    // judgeAnswer would pass it. With no messages, or "OK" first, judgeAnswer alone decides.
    if (!messages.isEmpty() && messages.first().trimmed() != QLatin1String("OK")) {
        out.ok = false;
        out.reason = messages.join(QStringLiteral("; "));
        out.shown = QStringLiteral("Hiba: \n");
        for (const QString &m : messages)
            out.shown += m + QLatin1Char('\n');
        return out;
    }
    const AnswerVerdict v = judgeAnswer(answer, resultTag);
    if (!v.ok) {
        out.ok = false;
        out.reason = v.reason;
        out.shown = QStringLiteral("Hiba: \n") + v.reason + QLatin1Char('\n');
    }
    return out;
}

void removeCardFromNode(Context &ctx, const QString &module, const QString &subId,
                        const QString &locationId, const QString &node, const QString &serial) {
    if (node.trimmed().isEmpty()) return; // never on a node: nothing to take off
    const QString answer = SOAPFUNC(ctx, QStringLiteral("removeDevice"), {node, serial});
    const AnswerVerdict v = judgeAnswer(answer, middlewareSettings(ctx).resultTag);
    // Only a failed removal leaves an event; a successful one is silent.
    if (v.ok) return;
    ESEMENYNAPLO(ctx, module,
                 QStringLiteral("HFC-ERROR: #HFC-RemoveDevice-ERROR# SubID: ") + subId +
                     QStringLiteral(", Helykód: ") + locationId + QStringLiteral(", NodeHASH: ") +
                     node + QStringLiteral(", Serial: ") + serial + QStringLiteral(", Hiba: ") +
                     v.reason,
                 subId, QStringLiteral("error"));
}

} // namespace ktv::digitaltv
