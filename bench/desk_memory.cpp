// desk-memory: the resident memory of the desktop program with the customer desk open on the
// benchmark database, as a clerk has it after logging in (main window, desk, its list filled
// and a subscriber shown). Prints "desk-memory: <MB> MB".
//   bench_desk_memory --host H --port P --user U --database D
// The password comes from KTV_DB_PASSWORD; it needs a display (scripts/bench runs it on Xvfb).
#include "bench_support.h"
#include "core/context.h"
#include "core/server_nodes.h"
#include "core/sql.h"
#include "ui/core/main_window.h"
#include "ui/core/qt_dialogs.h"
#include "ui/desk/desk_window.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

using namespace ktv;

namespace {

// VmRSS of /proc/self/status in megabytes.
double residentMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QHash<QString, QString> opt = bench::options(app.arguments());
    ui::QtDialogs dialogs(QStringLiteral("desk-memory"));
    Context ctx(dialogs, QDir::currentPath());
    bench::setServer(ctx, opt);
    // The desk's own connections (lists, alerts) open to the nodes of the session.
    ctx.serverNodes = {ServerNode{ctx.st.CSERVER, ctx.st.CPORT}};
    if (!SQL_CONNECT(ctx)) {
        std::fprintf(stderr, "desk-memory: cannot connect\n");
        return 1;
    }
    SQL_DATABASE_CONNECT(ctx);
    ctx.st.AUSER.name = QStringLiteral("admin");
    ui::MainWindow w(ctx);
    w.show();
    ui::DeskWindow *desk = ui::openDesk(w);
    if (!desk) {
        std::fprintf(stderr, "desk-memory: the desk did not open\n");
        return 1;
    }
    settle(1500);
    desk->showSubscriber(QStringLiteral("1"));
    settle(1500);
    std::printf("desk-memory: %.0f MB\n", residentMb());
    std::fflush(stdout);
    std::_Exit(0);
}
