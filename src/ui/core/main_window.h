#pragma once
// FoAblak: the main window with the main menu. Menu items call operations registered by
// name; an item whose operation has not been registered is shown disabled.
#include "core/context.h"

#include <QHash>
#include <QMainWindow>
#include <functional>

class QLabel;
class QMenu;

namespace ktv::ui {

class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(Context &ctx, QWidget *parent = nullptr);
    ~MainWindow() override;

    Context &context() { return ctx_; }
    // Registers the operation a menu item runs (by its operation name, e.g. "USERS").
    void registerOperation(const QString &name, std::function<void()> op);
    bool hasOperation(const QString &name) const { return ops_.contains(name); }
    // Runs a registered operation without any guard (for windows that chain into another,
    // e.g. the login opening the desk). false when nothing is registered under the name.
    bool runOperation(const QString &name);
    // Runs the login once the window is shown.
    void start();
    // Builds (or rebuilds) the menu from the table and the registered operations.
    void buildMenu();
    // Runs a menu item as a click would, guard included. false when the item is unknown or
    // disabled.
    bool triggerMenuItem(const QString &caption);

    // The rights check used by the invoicing guard: (area, mode) -> 1 allowed, 2 view only,
    // 3 forbidden. Without one, guarded items refuse.
    void setRightsCheck(std::function<int(int, const QString &)> check)
    {
        rightsCheck_ = std::move(check);
    }

    // The login succeeded: the items that need a session work again.
    void sessionStarted();
    // A logout that did not come from "VÉGE" (a connection the clerk gave up on, a failed
    // query): the items that need a session are greyed and a line says why.
    bool sessionLost() const { return sessionLost_; }
    // An item's operation needs a logged-in session (all but the info items and "VÉGE").
    static bool needsSession(const QString &op);

    // Runs after every menu item; the desk uses it to come back on top when the window the
    // item opened has closed.
    void setAfterMenuItem(std::function<void()> after) { afterMenuItem_ = std::move(after); }

    void setAlertVisible(bool visible);
    bool alertVisible() const;
    void setDevLabel(const QString &text);
    void updateCaption();

Q_SIGNALS:
    // "VÉGE": the clerk has logged out and the program ends.
    void exitRequested();

protected:
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *o, QEvent *ev) override;

private:
    void registerCoreOperations();
    void buildSessionLine();
    void runGuarded(const QString &op, const QString &guard);
    void loggedOut();
    void updateSessionItems();
    void exitProgram();

    Context &ctx_;
    QHash<QString, std::function<void()>> ops_;
    QLabel *alert_ = nullptr;
    QLabel *devLabel_ = nullptr;
    QLabel *background_ = nullptr;
    QWidget *strip_ = nullptr;
    QLabel *sessionLine_ = nullptr;
    QWidget *loginAgain_ = nullptr;
    std::function<int(int, const QString &)> rightsCheck_;
    std::function<void()> afterMenuItem_;
    std::function<void()> previousLogout_;
    bool sessionLost_ = false;
    bool exiting_ = false;
};

// Registers the operations of later subsystems; each subsystem's window file adds its own.
void registerSubsystemOperations(MainWindow &w);

} // namespace ktv::ui
