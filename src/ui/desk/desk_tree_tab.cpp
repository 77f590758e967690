/*
 * Builds the service tab, with a monospaced tree of the current subscriber's services on the left
 * and a column of eleven action buttons on the right. Loading always goes through TREETOLT, which
 * asks desk::TREETOLT for a TreeNode hierarchy and mirrors it into the widget. lastSelected_
 * remembers whether the last load was for a selected subscriber, and every reload after an editor,
 * a delete or the old-items checkbox reuses it. Each button and double-click calls a DeskHooks
 * function. An empty hook disables its button and makes the action do nothing, and a hook
 * returning true triggers a reload.
 */
#include "ui/desk/desk_tree_tab.h"

#include "desk/desk_sheet.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ktv::ui {

namespace {
// Copies the hierarchy depth first, keeping child order. Only each node's text is used. The root's
// own text is placed by the caller, so this starts at its children.
void addChildren(QTreeWidgetItem *parent, const desk::TreeNode &node)
{
    for (const desk::TreeNode &c : node.children) {
        auto *item = new QTreeWidgetItem(parent, {c.text});
        addChildren(item, c);
    }
}
} // namespace

DeskTreeTab::DeskTreeTab(Context &ctx, const DeskHooks &hooks, QWidget *parent)
    : QWidget(parent), ctx_(ctx), hooks_(hooks)
{
    setObjectName(QStringLiteral("TabSzolgaltatasok"));
    auto *outer = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    outer->addLayout(left, 1);
    tree_ = new QTreeWidget(this);
    tree_->setObjectName(QStringLiteral("Tree1"));
    tree_->setHeaderHidden(true);
    // Tree lines are text laid out by the desk layer, so equal-width characters keep them aligned.
    // Courier New is tried first, then Liberation Mono, then the system fixed font's family.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"),
                       fixed.family()});
    tree_->setFont(fixed);
    // Columns size to their content without stretching, so a long line widens the tree instead of
    // being cut to the viewport.
    tree_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tree_->header()->setStretchLastSection(false);
    left->addWidget(tree_);
    showOld_ = new QCheckBox(QStringLiteral("Régi tételek mutatása"), this);
    showOld_->setObjectName(QStringLiteral("cb_showOlds"));
    // Checked by default, so the first load includes old items.
    showOld_->setChecked(true);
    showOld_->setToolTip(QStringLiteral("Még nincs teljesen kész, de már működik!"));
    left->addWidget(showOld_);
    // ONCHANGE_CBSHOWOLDS
    connect(showOld_, &QCheckBox::toggled, this, [this] { TREETOLT(lastSelected_); });
    // A double-click opens the editor for that line's record through TREEVISSZA.
    connect(tree_, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { TREEVISSZA(item); });

    auto *buttons = new QGridLayout;
    outer->addLayout(buttons);
    auto mk = [this](const QString &caption, const char *name) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    newLocation_ = mk(QStringLiteral("Új hely"), "Button_UjHely");
    deleteLocation_ = mk(QStringLiteral("Hely törlés"), "Button_HelyTorles");
    newTariff_ = mk(QStringLiteral("Új díjcsomag"), "Button_UjDijcsomag");
    deleteTariff_ = mk(QStringLiteral("Díjtétel törlés"), "Button_DijtetelTorles");
    newPhone_ = mk(QStringLiteral("Új telefon"), "Button_UjTelefon");
    deletePhone_ = mk(QStringLiteral("Telefon törlés"), "Button_TelefonTorles");
    phoneInterface_ = mk(QStringLiteral("Interfész"), "Button_Interfesz");
    itemisedBill_ = mk(QStringLiteral("Részletes számla"), "Button_ReszletesSzamla");
    newBox_ = mk(QStringLiteral("Új Digitális"), "Button_UjDigitalis");
    deleteBox_ = mk(QStringLiteral("Digitális törlés"), "Button_DigitalisTorles");
    digiPanel_ = mk(QStringLiteral("Digi-Fész"), "Button_DigiFesz");
    // r counts grid rows. After the eleven buttons r is 11, and the stretch on row 11 pushes the
    // buttons to the top.
    int r = 0;
    buttons->addWidget(newLocation_, r++, 0);
    buttons->addWidget(deleteLocation_, r++, 0);
    buttons->addWidget(newTariff_, r++, 0);
    buttons->addWidget(deleteTariff_, r++, 0);
    for (QPushButton *b : {newPhone_, deletePhone_, phoneInterface_, itemisedBill_})
        buttons->addWidget(b, r++, 0);
    for (QPushButton *b : {newBox_, deleteBox_, digiPanel_})
        buttons->addWidget(b, r++, 0);
    buttons->setRowStretch(r, 1);
    connect(newLocation_, &QPushButton::clicked, this, [this] {
        if (!hooks_.locationEditor)
            return;
        // "UJ" asks for a new location, with seven empty field values. The editor's result is not
        // used, so the tree reloads every time.
        hooks_.locationEditor(ctx_, this, QStringLiteral("UJ"), QStringList(7, QString()));
        TREETOLT(lastSelected_);
    });
    connect(deleteLocation_, &QPushButton::clicked, this, [this] {
        if (!hooks_.deleteLocation)
            return;
        // The current line's full text is passed, or "" without a current item. The hook decides
        // what to do with it, and true reloads the tree.
        if (hooks_.deleteLocation(ctx_, this, selectedLine()))
            TREETOLT(lastSelected_);
    });
    connect(newTariff_, &QPushButton::clicked, this, [this] {
        if (hooks_.tariffEditor &&
            hooks_.tariffEditor(ctx_, this, QStringLiteral("UJ"), lastSelected_))
            TREETOLT(lastSelected_);
    });
    connect(deleteTariff_, &QPushButton::clicked, this, [this] {
        if (hooks_.deleteTariff && hooks_.deleteTariff(ctx_, this, selectedLine()))
            TREETOLT(lastSelected_);
    });
    connect(newPhone_, &QPushButton::clicked, this, [this] {
        // A new phone gets both the current line and lastSelected_. The tree reloads only when the
        // editor returns true.
        if (hooks_.phoneEditor &&
            hooks_.phoneEditor(ctx_, this, QStringLiteral("UJ"), selectedLine(), lastSelected_))
            TREETOLT(lastSelected_);
    });
    // An empty mode string, rather than "UJ" or a record id, is what separates the interface call
    // from a new phone in the same editor hook.
    connect(phoneInterface_, &QPushButton::clicked, this, [this] {
        // TELINTERFESZ: the line is the selected "P" line.
        if (hooks_.phoneEditor &&
            hooks_.phoneEditor(ctx_, this, QString(), selectedLine(), lastSelected_))
            TREETOLT(lastSelected_);
    });
    connect(deletePhone_, &QPushButton::clicked, this, [this] {
        if (hooks_.deletePhone && hooks_.deletePhone(ctx_, this, selectedLine()))
            TREETOLT(lastSelected_);
    });
    // The result is not checked here and no reload follows.
    connect(itemisedBill_, &QPushButton::clicked, this, [this] {
        if (hooks_.itemisedBill)
            hooks_.itemisedBill(ctx_, this, selectedLine());
    });
    connect(newBox_, &QPushButton::clicked, this, [this] {
        if (hooks_.boxEditor && hooks_.boxEditor(ctx_, this, QStringLiteral("UJ"), lastSelected_))
            TREETOLT(lastSelected_);
    });
    connect(deleteBox_, &QPushButton::clicked, this, [this] {
        if (hooks_.deleteBox && hooks_.deleteBox(ctx_, this, selectedLine()))
            TREETOLT(lastSelected_);
    });
    connect(digiPanel_, &QPushButton::clicked, this, [this] {
        if (hooks_.digiPanel)
            hooks_.digiPanel(ctx_, this, lastSelected_);
    });
    // The enabled state comes from the hooks at construction. If hooks are filled in later,
    // updateButtons must be called again.
    updateButtons();
}

void DeskTreeTab::updateButtons()
{
    newLocation_->setEnabled(bool(hooks_.locationEditor));
    deleteLocation_->setEnabled(bool(hooks_.deleteLocation));
    newTariff_->setEnabled(bool(hooks_.tariffEditor));
    deleteTariff_->setEnabled(bool(hooks_.deleteTariff));
    newPhone_->setEnabled(bool(hooks_.phoneEditor));
    phoneInterface_->setEnabled(bool(hooks_.phoneEditor));
    deletePhone_->setEnabled(bool(hooks_.deletePhone));
    itemisedBill_->setEnabled(bool(hooks_.itemisedBill));
    newBox_->setEnabled(bool(hooks_.boxEditor));
    deleteBox_->setEnabled(bool(hooks_.deleteBox));
    digiPanel_->setEnabled(bool(hooks_.digiPanel));
}

void DeskTreeTab::TREETOLT(bool rowSelected)
{
    lastSelected_ = rowSelected;
    // Without a selected subscriber the id is empty, and desk::TREETOLT builds only the root and
    // its message.
    const QString id = rowSelected ? ctx_.st.AKTPARTID : QString();
    const desk::TreeNode root = desk::TREETOLT(ctx_, id, showOld_->isChecked());
    // clear() deletes every item, so after any reload there is no current item and selectedLine()
    // returns "" until the user clicks again.
    tree_->clear();
    auto *top = new QTreeWidgetItem(tree_, {root.text});
    addChildren(top, root);
    tree_->expandAll();
}

void DeskTreeTab::clearTree()
{
    // Resetting lastSelected_ makes a later checkbox toggle reload with no subscriber rather than
    // the previous one.
    lastSelected_ = false;
    tree_->clear();
}

QString DeskTreeTab::selectedLine() const
{
    QTreeWidgetItem *item = tree_->currentItem();
    // Only column 0 exists in use, since items are created with a single text.
    return item ? item->text(0) : QString();
}

void DeskTreeTab::TREEVISSZA(QTreeWidgetItem *item)
{
    if (!item)
        return;
    // treeKey splits the line into a record letter and an id. H, C, P and B open the location,
    // tariff, phone and box editors. Any other letter, or a missing hook, does nothing.
    const desk::TreeKey key = desk::treeKey(item->text(0));
    if (key.letter == QLatin1Char('H') && hooks_.locationEditor) {
        // Unlike the new-location button this passes the record id as the mode. The reload happens
        // whatever the editor returns.
        hooks_.locationEditor(ctx_, this, key.id, QStringList(7, QString()));
        TREETOLT(lastSelected_);
    } else if (key.letter == QLatin1Char('C') && hooks_.tariffEditor) {
        if (hooks_.tariffEditor(ctx_, this, key.id, lastSelected_))
            TREETOLT(lastSelected_);
    } else if (key.letter == QLatin1Char('P') && hooks_.phoneEditor) {
        // The phone editor also receives the full line text, as the button paths do.
        if (hooks_.phoneEditor(ctx_, this, key.id, item->text(0), lastSelected_))
            TREETOLT(lastSelected_);
    } else if (key.letter == QLatin1Char('B') && hooks_.boxEditor) {
        if (hooks_.boxEditor(ctx_, this, key.id, lastSelected_))
            TREETOLT(lastSelected_);
    }
}

} // namespace ktv::ui
