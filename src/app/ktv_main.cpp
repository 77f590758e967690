/*
 * Starts the desktop program. --help and --version are handled before any Qt object exists.
 * CreateMonthlyPdf runs under a QCoreApplication with console dialogs and returns the exit code of
 * the PDF run. Any other start opens a QApplication with Hungarian Qt texts, Qt dialogs and the
 * maximised main window. Both paths prepare the working folder, then build a Context on it and
 * call startProgram with the first argument before doing their own work.
 */
#include "runtime_dir.h"
#include "billing/monthly_pdf_command.h"
#include "core/context.h"
#include "core/install_dirs.h"
#include "core/scripted_dialogs.h"
#include "core/startup.h"
#include "ui/core/main_window.h"
#include "ui/core/qt_dialogs.h"
#include "ui/core/qt_translation.h"

#include <QApplication>
#include <QScreen>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <cstring>

namespace {

void printHelp()
{
    std::printf(
        "usage: ktv [CreateMonthlyPdf [--server NAME] [--year YYYY --month M] [...]]\n\n"
        "The office program of a cable-TV, internet and telephone provider: the customer desk,\n"
        "billing, payments, bank files and reports on a shared MariaDB database. Without a\n"
        "command it opens the login window; the servers come from the working folder's server\n"
        "registry.\n\n"
        "commands:\n"
        "  CreateMonthlyPdf   writes the month's invoices as PDF files into the archive, without\n"
        "                     a display (for scheduled month-end work)\n\n"
        "environment:\n"
        "  KTV_WORKDIR        the working folder (ktv.ini, code lists, pictures, Ugiro, Import);\n"
        "                     without it the current folder when it holds ktv.ini, else\n"
        "                     ~/.local/share/ktv, filled with the shipped files on first start\n"
        "  KTV_SHARE_DIR      where the shipped schema and data files are (default: beside the\n"
        "                     program, PREFIX/share/ktv)\n\n"
        "options:\n"
        "  --help             prints this help\n"
        "  --version          prints the program version\n");
}

// The working folder; a new one starts with the shipped ini, code lists and pictures.
QString prepareWorkDir()
{
    // The folder is seeded only when it has no ktv.ini. A copy that fails is only reported, and
    // the folder is still returned and used.
    const QString workDir = ktv::defaultWorkDir();
    if (!QFileInfo::exists(QDir(workDir).filePath(QStringLiteral("ktv.ini")))) {
        QString failed;
        ktv::seedWorkDir(workDir, &failed);
        if (!failed.isEmpty())
            std::fprintf(stderr, "ktv: could not copy %s\n", failed.toLocal8Bit().constData());
    }
    return workDir;
}

} // namespace

int main(int argc, char **argv)
{
    ensureRuntimeDir();
    // Help and version need no display and no working folder.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            printHelp();
            return 0;
        }
        if (!std::strcmp(argv[i], "--version")) {
            std::printf("ktv %s\n", KTV_VERSION);
            return 0;
        }
    }
    // Only the first argument can be a command; CreateMonthlyPdf in any later position opens the
    // window.
    const QString first = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // The monthly PDF run needs no display.
    if (first == QLatin1String("CreateMonthlyPdf")) {
        QCoreApplication app(argc, argv);
        const QString workDir = prepareWorkDir();
        ktv::ConsoleDialogs dialogs;
        ktv::Context ctx(dialogs, workDir);
        ktv::startProgram(ctx, first);
        // Everything after the program name and the command word goes to the PDF run, for example
        // ["--year", "2024", "--month", "3"].
        return ktv::billing::createMonthlyPdfProgram(ctx, app.arguments().mid(2));
    }
    // Created only on this path, so the PDF run needs no display server.
    QApplication app(argc, argv);
    const QString workDir = prepareWorkDir();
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
    // Called after the connection above, so an exit requested during start is already routed to
    // quit.
    w.start();
    return app.exec();
}
