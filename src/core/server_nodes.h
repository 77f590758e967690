#pragma once
// The database nodes of one server registry entry. An operator with several offices runs one
// cluster (MariaDB Galera): the entry's host field then names its nodes in the order of
// preference, "host:port,host:port,...", and the program works on one of them at a time,
// moving to the next one when the node in use stops answering.
#include <QList>
#include <QString>

namespace ktv {

struct ServerNode {
    QString host;
    int port = 3306;
    bool operator==(const ServerNode &o) const { return host == o.host && port == o.port; }
};

// The nodes of a host field: "host", "host:port" or several of them separated by commas
// (blanks around the pieces do not count, empty pieces are left out). A port that is not a
// number from 1 to 65535 leaves the piece whole as the host name, on port 3306.
QList<ServerNode> parseServerNodes(const QString &hostField);

// "host:port", as the node is named in messages.
QString nodeText(const ServerNode &node);

} // namespace ktv
