/*
 * Turns a registry host field into an ordered list of database nodes and names a node as
 * 'host:port'.
 */
#include "core/server_nodes.h"

#include <QStringList>

namespace ktv {

QList<ServerNode> parseServerNodes(const QString &hostField) {
    QList<ServerNode> out;
    for (const QString &raw : hostField.split(QLatin1Char(','))) {
        const QString piece = raw.trimmed();
        if (piece.isEmpty()) continue;
        ServerNode n;
        // The last colon splits off the port, so 'db1:3307' gives db1 on 3307. 'db1:x' or ':3307'
        // (colon at position 0) stays whole as the host on 3306.
        const int colon = int(piece.lastIndexOf(QLatin1Char(':')));
        bool ok = false;
        const int port = colon > 0 ? piece.mid(colon + 1).trimmed().toInt(&ok) : 0;
        if (ok && port > 0 && port <= 65535) {
            n.host = piece.left(colon).trimmed();
            n.port = port;
        } else {
            n.host = piece;
        }
        out << n;
    }
    return out;
}

QString nodeText(const ServerNode &node) {
    return node.host + QLatin1Char(':') + QString::number(node.port);
}

} // namespace ktv
