#include "runtime_dir.h"
#include "billing/monthly_pdf_command.h"
#include "core/context.h"
#include "core/scripted_dialogs.h"
#include "core/startup.h"
#include "ui/core/main_window.h"
#include "ui/core/qt_dialogs.h"
#include "ui/core/qt_translation.h"

#include <QApplication>
#include <QScreen>
#include <QCoreApplication>
#include <QDir>

int main(int argc, char **argv)
{
    ensureRuntimeDir();
    const QString first = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    QString workDir = qEnvironmentVariable("KTV_WORKDIR", QDir::currentPath());
    // The monthly PDF run needs no display.
    if (first == QLatin1String("CreateMonthlyPdf")) {
        QCoreApplication app(argc, argv);
        ktv::ConsoleDialogs dialogs;
        ktv::Context ctx(dialogs, workDir);
        ktv::startProgram(ctx, first);
        return ktv::billing::createMonthlyPdfProgram(ctx, app.arguments().mid(2));
    }
    QApplication app(argc, argv);
    ktv::ui::installQtHungarian(app);
    ktv::ui::QtDialogs dialogs(QStringLiteral("Nuvra Selvio 3.8"));
    ktv::Context ctx(dialogs, workDir);
    ktv::startProgram(ctx, first);
    ktv::ui::MainWindow w(ctx);
    // As large as the desktop (also without a window manager that honours "maximised").
    w.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    w.showMaximized();
    // "VÉGE" ends the program even while other windows are still open.
    QObject::connect(&w, &ktv::ui::MainWindow::exitRequested, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    w.start();
    return app.exec();
}
