#pragma once
// Tab 2 "Szolgáltatások díjtételek": the service tree of the current subscriber.
#include "core/context.h"
#include "ui/desk/desk_hooks.h"

#include <QWidget>

class QCheckBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace ktv::ui {

class DeskTreeTab final : public QWidget {
    Q_OBJECT
public:
    DeskTreeTab(Context &ctx, const DeskHooks &hooks, QWidget *parent = nullptr);

    // TREETOLT for AKTPARTID; rowSelected false: only the root and the message.
    void TREETOLT(bool rowSelected);
    // No subscriber selected: an empty tree, without a message.
    void clearTree();
    // TREEVISSZA: opens the editor of the line's record.
    void TREEVISSZA(QTreeWidgetItem *item);
    // The selected line's text ("" without selection).
    QString selectedLine() const;
    QTreeWidget *tree() const { return tree_; }
    // Re-reads which buttons have a window behind them.
    void updateButtons();

private:
    Context &ctx_;
    const DeskHooks &hooks_;
    QTreeWidget *tree_;
    QCheckBox *showOld_;
    QPushButton *newLocation_, *deleteLocation_, *newTariff_, *deleteTariff_;
    QPushButton *newPhone_, *deletePhone_, *phoneInterface_, *itemisedBill_;
    QPushButton *newBox_, *deleteBox_, *digiPanel_;
    bool lastSelected_ = false;
};

} // namespace ktv::ui
