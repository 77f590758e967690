/*
 * Builds the two dunning filter windows (balance list and payment reminders) and the menu commands
 * that open them. Each window's START callback needs that same window's cut-off date and archive
 * box, so the callback captures a shared slot that is filled with the window's address right after
 * the window is constructed. The callback must therefore not run before that assignment. The
 * balance list passes its detailed flag on, while the reminder command first reads a template
 * chosen by the clerk and then reports how many subscribers the run produced.
 */
#include "ui/collections/dunning_windows.h"

#include "collections/dunning.h"
#include "ui/core/date_field.h"
#include "ui/core/main_window.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>

namespace ktv::ui {

namespace {

// The window's conditions with its cut-off date and "Archiv" box; the window is known once it
// has been made, before START can run.
using WindowRef = std::shared_ptr<SubscriberFilterWindow *>;
// Dereferences the window slot, so it may only be called once the slot holds the window. Any subId
// passed here goes straight into the filter, and the balance list passes 0.
collections::DunningFilter dunningFilter(const reports::SubscriberFilter &s,
                                         const reports::DebtorFilter &d, qint64 subId,
                                         const WindowRef &w) {
    collections::DunningFilter f;
    f.subs = s;
    f.debts = d;
    f.subId = subId;
    f.cutOff = (*w)->cutOff->date();
    f.archive = (*w)->archive->isChecked();
    return f;
}

} // namespace

std::unique_ptr<SubscriberFilterWindow> balanceListWindow(Context &ctx, bool detailed,
                                                          QWidget *parent) {
    // The slot starts as nullptr because the window's address exists only after make_unique
    // returns. Sharing it lets the lambda's copy and this function point to the same slot.
    auto ref = std::make_shared<SubscriberFilterWindow *>(nullptr);
    // ctx is captured by reference, so the Context must outlive the window. The slot is filled
    // right after this call, before the window is returned.
    auto w = std::make_unique<SubscriberFilterWindow>(
        ctx, QStringLiteral("ESzur"), SubscriberFilterWindow::Dunning, false,
        [&ctx, detailed, ref](const reports::RunInfo &run, const reports::SubscriberFilter &s,
                              const reports::DebtorFilter &d) {
            return collections::REGYENLEG(ctx, run, dunningFilter(s, d, 0, ref), detailed);
        },
        parent);
    *ref = w.get();
    return w;
}

std::unique_ptr<SubscriberFilterWindow> reminderWindow(Context &ctx, const QStringList &lines,
                                                       qint64 subId, QWidget *parent) {
    auto ref = std::make_shared<SubscriberFilterWindow *>(nullptr);
    auto w = std::make_unique<SubscriberFilterWindow>(
        ctx, QStringLiteral("ESzur"), SubscriberFilterWindow::Dunning, false,
        [&ctx, lines, subId, ref](const reports::RunInfo &run, const reports::SubscriberFilter &s,
                                  const reports::DebtorFilter &d) {
            auto out = collections::RFELSZ(ctx, run, dunningFilter(s, d, subId, ref), lines);
            // A result shows its row count as the number of clients. For example, 12 rows gives
            // "ÖSSZESEN: 12 Ügyfél". An empty result shows no message and is passed back as it is.
            if (out)
                ctx.dialogs().message(QStringLiteral("ÖSSZESEN: ") + QString::number(out->rows) +
                                      QStringLiteral(" Ügyfél"));
            return out;
        },
        parent);
    *ref = w.get();
    // Only a positive id narrows the window to one subscriber. The default 0 from RFELSZ keeps
    // every filter open.
    if (subId > 0) w->singleSubscriber();
    return w;
}

std::optional<QStringList> chooseReminderTemplate(Context &ctx, QWidget *parent) {
    const QString dir = ctx.path(QStringLiteral("Dokumentumok"));
    // Creating the documents folder lets the dialog open there even on first use. A failed mkpath
    // is not checked.
    QDir().mkpath(dir);
    const QString file = QFileDialog::getOpenFileName(
        parent, QStringLiteral("Nyitás"), dir,
        QStringLiteral("Minden sablon (Szöveges fájlok) (*.txt*);;Minden fájl (*.*)"));
    QFile f(file);
    // A cancelled dialog returns an empty name. Both that case and a file that cannot be opened
    // end with the same message and nullopt.
    if (file.isEmpty() || !f.open(QIODevice::ReadOnly)) {
        ctx.dialogs().message(QStringLiteral("Nem történt választás"), QStringLiteral("!"));
        return std::nullopt;
    }
    // The template's raw bytes are turned into lines together with today's date.
    return collections::reminderLines(f.readAll(), QDate::currentDate());
}

void REGYENLEG(Context &ctx, QWidget *parent, const QString &mode) {
    // Only the mode "R" selects the detailed list, and any other string, including the empty one,
    // gives the plain list. The returned window is a temporary, so it is destroyed as soon as exec
    // returns.
    balanceListWindow(ctx, mode == QLatin1String("R"), parent)->exec();
}

void RFELSZ(Context &ctx, QWidget *parent, qint64 subId) {
    const auto lines = chooseReminderTemplate(ctx, parent);
    // No window opens when no template was read.
    if (!lines) return;
    reminderWindow(ctx, *lines, subId, parent)->exec();
}

void registerDunningOperations(MainWindow &w) {
    w.registerOperation(QStringLiteral("REGYENLEG"),
                        [&w] { REGYENLEG(w.context(), &w, QString()); });
    w.registerOperation(QStringLiteral("REGYENLEG:R"),
                        [&w] { REGYENLEG(w.context(), &w, QStringLiteral("R")); });
    // The menu entry uses the default subId 0, so reminders cover all filtered subscribers.
    w.registerOperation(QStringLiteral("RFELSZ"), [&w] { RFELSZ(w.context(), &w); });
}

} // namespace ktv::ui
