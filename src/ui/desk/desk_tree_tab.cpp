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
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"),
                       fixed.family()});
    tree_->setFont(fixed);
    tree_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tree_->header()->setStretchLastSection(false);
    left->addWidget(tree_);
    showOld_ = new QCheckBox(QStringLiteral("Régi tételek mutatása"), this);
    showOld_->setObjectName(QStringLiteral("cb_showOlds"));
    showOld_->setChecked(true);
    showOld_->setToolTip(QStringLiteral("Még nincs teljesen kész, de már működik!"));
    left->addWidget(showOld_);
    // ONCHANGE_CBSHOWOLDS
    connect(showOld_, &QCheckBox::toggled, this, [this] { TREETOLT(lastSelected_); });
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
    // The windows of phone lines, the itemised bill and the digital devices join with their
    // subsystems; until then their buttons stay disabled.
    const QList<QPushButton *> later{mk(QStringLiteral("Új telefon"), "Button_UjTelefon"),
                                     mk(QStringLiteral("Telefon törlés"), "Button_TelefonTorles"),
                                     mk(QStringLiteral("Interfész"), "Button_Interfesz"),
                                     mk(QStringLiteral("Részletes számla"), "Button_ReszletesSzamla"),
                                     mk(QStringLiteral("Új Digitális"), "Button_UjDigitalis"),
                                     mk(QStringLiteral("Digitális törlés"), "Button_DigitalisTorles"),
                                     mk(QStringLiteral("Digi-Fész"), "Button_DigiFesz")};
    int r = 0;
    buttons->addWidget(newLocation_, r++, 0);
    buttons->addWidget(deleteLocation_, r++, 0);
    buttons->addWidget(newTariff_, r++, 0);
    buttons->addWidget(deleteTariff_, r++, 0);
    for (QPushButton *b : later) {
        b->setEnabled(false);
        buttons->addWidget(b, r++, 0);
    }
    buttons->setRowStretch(r, 1);
    connect(newLocation_, &QPushButton::clicked, this, [this] {
        if (!hooks_.locationEditor)
            return;
        hooks_.locationEditor(ctx_, this, QStringLiteral("UJ"), QStringList(7, QString()));
        TREETOLT(lastSelected_);
    });
    connect(deleteLocation_, &QPushButton::clicked, this, [this] {
        if (!hooks_.deleteLocation)
            return;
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
    updateButtons();
}

void DeskTreeTab::updateButtons()
{
    newLocation_->setEnabled(bool(hooks_.locationEditor));
    deleteLocation_->setEnabled(bool(hooks_.deleteLocation));
    newTariff_->setEnabled(bool(hooks_.tariffEditor));
    deleteTariff_->setEnabled(bool(hooks_.deleteTariff));
}

void DeskTreeTab::TREETOLT(bool rowSelected)
{
    lastSelected_ = rowSelected;
    const QString id = rowSelected ? ctx_.st.AKTPARTID : QString();
    const desk::TreeNode root = desk::TREETOLT(ctx_, id, showOld_->isChecked());
    tree_->clear();
    auto *top = new QTreeWidgetItem(tree_, {root.text});
    addChildren(top, root);
    tree_->expandAll();
}

QString DeskTreeTab::selectedLine() const
{
    QTreeWidgetItem *item = tree_->currentItem();
    return item ? item->text(0) : QString();
}

void DeskTreeTab::TREEVISSZA(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const desk::TreeKey key = desk::treeKey(item->text(0));
    if (key.letter == QLatin1Char('H') && hooks_.locationEditor) {
        hooks_.locationEditor(ctx_, this, key.id, QStringList(7, QString()));
        TREETOLT(lastSelected_);
    } else if (key.letter == QLatin1Char('C') && hooks_.tariffEditor) {
        if (hooks_.tariffEditor(ctx_, this, key.id, lastSelected_))
            TREETOLT(lastSelected_);
    }
    // "P" (TELFEL) and "B" (BOXFEL) open the editors of their subsystems once those are part
    // of the program.
}

} // namespace ktv::ui
