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

    void setAlertVisible(bool visible);
    bool alertVisible() const;
    void setDevLabel(const QString &text);
    void updateCaption();

protected:
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *o, QEvent *ev) override;

private:
    void registerCoreOperations();
    void runGuarded(const QString &op, const QString &guard);

    Context &ctx_;
    QHash<QString, std::function<void()>> ops_;
    QLabel *alert_ = nullptr;
    QLabel *devLabel_ = nullptr;
    QLabel *background_ = nullptr;
    QWidget *strip_ = nullptr;
    std::function<int(int, const QString &)> rightsCheck_;
};

// Registers the operations of later subsystems; each subsystem's window file adds its own.
void registerSubsystemOperations(MainWindow &w);

} // namespace ktv::ui
