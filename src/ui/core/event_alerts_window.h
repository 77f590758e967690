#pragma once
// WinEventsAlert: the events somebody must deal with, and closing them; the alert indicator
// of the main window.
#include "core/context.h"
#include "core/event_alerts.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QPushButton;
class QTableWidget;

namespace ktv::ui {

class MainWindow;

class WinEventsAlert final : public QDialog {
    Q_OBJECT
public:
    // mainWindow may be null (its alert picture is then left alone).
    WinEventsAlert(Context &ctx, MainWindow *mainWindow, QWidget *parent = nullptr);

    // Called with the subscriber id of a double-clicked row; the customer desk connects it
    // to its id search. Unset, a double-click does nothing.
    std::function<void(const QString &subId)> openSubscriber;

    // GRIDFILL_EVENTALERTS
    void GRIDFILL_EVENTALERTS();
    // ONCHANGE_GRIDEVENTS: the close button only for a row not yet solved.
    void ONCHANGE_GRIDEVENTS();
    // ONCLICK_EVENTRESOLVED
    void ONCLICK_EVENTRESOLVED();
    // ONDBCLICK_EVENTGRID
    void ONDBCLICK_EVENTGRID(int row);
    // ONCLICK_TRYALLAUTOSOLVE
    void ONCLICK_TRYALLAUTOSOLVE();

    const QList<EventAlertRow> &rows() const { return rows_; }

private:
    Context &ctx_;
    MainWindow *main_;
    QTableWidget *grid_;
    QCheckBox *showSolved_;
    QPushButton *solved_;
    QList<EventAlertRow> rows_;
};

// WINEVENTSALERT: opens the window modally.
void WINEVENTSALERT(Context &ctx, MainWindow *mainWindow,
                    std::function<void(const QString &)> openSubscriber = {});
// Shows the main window's alert picture while an open alert exists (the desk calls this
// every 10 seconds and when it opens).
void checkAlertIndicator(Context &ctx, MainWindow &mainWindow);
// SETSYSTEMLOGDUPLICATIONS: closes repeated open alerts, keeping the newest of each.
void SETSYSTEMLOGDUPLICATIONS(Context &ctx);

} // namespace ktv::ui
