#pragma once
// Pult: the customer desk. The upper half finds subscribers (filter, search fields, list,
// history); the lower half (Tab_2) shows the current subscriber AKTPARTID from seven angles.
// Other windows steer it through showSubscriber, selectFilter, selectTab and selectRow.
#include "core/context.h"
#include "desk/desk_search.h"
#include "ui/desk/desk_hooks.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTimer;
class QVBoxLayout;

namespace ktv::ui {

class MainWindow;
class DeskSheetTab;
class DeskTreeTab;
class DeskAccountTab;
class DeskEventsTab;
class DeskFaultsTab;
class DeskTicketsTab;
class DeskDocumentsTab;

class DeskWindow final : public QWidget {
    Q_OBJECT
public:
    // mainWindow may be null (tests); it receives the caption and the alert picture.
    DeskWindow(Context &ctx, MainWindow *mainWindow, DeskHooks hooks = defaultDeskHooks(),
               QWidget *parent = nullptr);
    ~DeskWindow() override;

    // PULT steps after building: clear the search fields (fills the list), row 1, history,
    // alert check.
    void open();

    // ---- steering by other windows ----
    // Puts the id into sId (refilling the list) and selects row 1.
    void showSubscriber(const QString &subId);
    // Filter 1..16 (refills the list).
    void selectFilter(int filter);
    // Tab 1..7.
    void selectTab(int tab);
    // Selects the 1-based row (PULTGRID_CHANGED) and focuses the list; false when absent.
    bool selectRow(int row);
    // A row of GridPart is selected (the "selection value" is not 0).
    bool rowSelected() const;
    // Status cell of the selected row ("" without selection).
    QString selectedStatus() const;
    void setSelectedStatus(const QString &code);

    // ---- operations of the desk ----
    void PULTGRID_FILL();
    void PULTGRID_CHANGED();
    void ONACTION_CLEARTHESEARCHFIELDS();
    void SZLASZAMKER();
    void PARTHISTORYNEW();
    void COMBO_PARTHISTORY_FILLNEW();
    void ONCHANGE_COMBO_HISTORY();
    void EVENTS_ALERT();
    void PULTTAB_CHANGED();
    void STATUSZCSERE();
    void ELOFIZETO(const QString &mode);

    const DeskHooks &hooks() const { return hooks_; }
    DeskHooks &hooks() { return hooks_; }
    QTableWidget *grid() const { return grid_; }
    DeskSheetTab *sheetTab() const { return sheet_; }
    DeskTreeTab *treeTab() const { return tree_; }
    DeskAccountTab *accountTab() const { return account_; }
    DeskTicketsTab *ticketsTab() const { return tickets_; }
    DeskDocumentsTab *documentsTab() const { return documents_; }
    // Number of list fills run (each keystroke in a search field runs one).
    int fillCount() const { return fills_; }

protected:
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    QHBoxLayout *buildTopRow();
    QVBoxLayout *buildList();
    QWidget *buildActionColumn();
    QTabWidget *buildTabs();
    void buildTimers();
    // The timers work only between the clerk's actions (no window or box open, no connection
    // being mended).
    bool timersMayRun() const;
    // The logout ended the session: timers stop and the desk closes once nothing runs on it.
    void endSession();
    void closeWhenIdle();
    // Gives the logout back to whoever had it before this desk, once.
    void releaseLogoutHandler();

    desk::DeskSearch search() const;
    void colourHsz();
    // The list has no selected row: no current subscriber, and the tabs show nobody's data.
    void clearSubscriber();
    void layoutProportions();
    bool alive() const { return !loggedOut_; }

    Context &ctx_;
    QPointer<MainWindow> main_;
    DeskHooks hooks_;
    std::function<void()> previousLogout_;
    bool loggedOut_ = false;
    bool handlerReleased_ = false;
    bool filling_ = false;
    int fills_ = 0;

    QComboBox *filter_;
    QComboBox *history_;
    QSpinBox *limit_;
    QTableWidget *grid_;
    QLineEdit *sState_, *sId_, *sName_, *sVaros_, *sUtca_, *sHsz_, *sKieg_;
    QPushButton *campaign_;
    QTabWidget *tabs_;
    QWidget *rightColumn_;
    DeskSheetTab *sheet_;
    DeskTreeTab *tree_;
    DeskAccountTab *account_;
    DeskEventsTab *events_;
    DeskFaultsTab *faults_;
    DeskTicketsTab *tickets_;
    DeskDocumentsTab *documents_;
    QTimer *historyTimer_;
    QTimer *eventsTimer_;
};

// PULT: builds the desk on top of the main window and opens it (non-modal; it lives until
// logout). Returns the window, which deletes itself when closed.
DeskWindow *PULT(Context &ctx, MainWindow *mainWindow, const DeskHooks &hooks = defaultDeskHooks());

// Opens the desk of the main window after a login (closing an earlier one).
DeskWindow *openDesk(MainWindow &w);
// The open desk of the main window, or null.
DeskWindow *deskOf(MainWindow &w);

// Registers "PULT" (openDesk) and lets the alert window show a subscriber on the desk.
void registerDeskOperations(MainWindow &w);

} // namespace ktv::ui
