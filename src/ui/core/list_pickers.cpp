/*
 * Builds the modal Tv picker behind TOMBVAL and FTOMBVAL: a table with one row per text, plus a
 * tick column in the multi form. Row r of the grid always stands for items_[r], and both forms map
 * a selection or tick back to its text through that index. In the single form, choose() stores the
 * selected row's text in chosen_ and accepts; a double click does the same. In the multi form,
 * ticks are toggled by a double click or set all at once by "++" and "--", the search field jumps
 * to the first entry that begins with the typed capitals, and "Kész" sets done_ so that ticked()
 * reports the ticks.
 */
#include "ui/core/list_pickers.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ktv::ui {

// In the multi form the ticks take column 0 and the text moves to column 1.
static const int kTickColumn = 0;

Tv::Tv(Context &ctx, const QStringList &items, const QString &current, bool multi,
       QWidget *parent)
    : QDialog(parent), ctx_(ctx), items_(items), multi_(multi), chosen_(current)
{
    setObjectName(QStringLiteral("Tv"));
    setWindowTitle(QStringLiteral("Válassz"));
    setModal(true);
    resize(multi ? 420 : 380, 460);

    // One row per item; two columns (tick and text) in the multi form, only the text in the single
    // form.
    grid_ = new QTableWidget(int(items.size()), multi ? 2 : 1, this);
    grid_->setObjectName(QStringLiteral("GridTv"));
    grid_->setHorizontalHeaderLabels(multi ? QStringList{QString(), QStringLiteral("Megnevezés")}
                                           : QStringList{QStringLiteral("Megnevezés")});
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setStretchLastSection(true);
    const int textCol = multi ? 1 : 0;
    for (int r = 0; r < items.size(); ++r) {
        grid_->setItem(r, textCol, new QTableWidgetItem(items[r]));
        if (multi) {
            auto *tick = new QTableWidgetItem;
            // There is no ItemIsEditable flag, so the tick changes only through its check box,
            // toggle() or tickAll().
            tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            tick->setCheckState(Qt::Unchecked);
            grid_->setItem(r, kTickColumn, tick);
        }
    }
    if (multi)
        grid_->setColumnWidth(kTickColumn, 28);

    auto *buttons = new QHBoxLayout;
    auto addButton = [this, buttons](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // With auto-default off, the Enter key does not press any of these buttons as the dialog's
        // default.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };

    if (multi) {
        search_ = new QLineEdit(this);
        search_->setObjectName(QStringLiteral("VKer"));
        search_->setMaxLength(6);
        search_->setMaximumWidth(90);
        // The field takes capitals only: it finds the entry that begins with the typed text,
        // letter case included.
        connect(search_, &QLineEdit::textEdited, this, [this](const QString &t) {
            // Lower-case input is turned to capitals in place. The cursor position is saved and
            // restored because setText moves the cursor to the end.
            if (t != t.toUpper()) {
                int pos = search_->cursorPosition();
                search_->setText(t.toUpper());
                search_->setCursorPosition(pos);
            }
        });
        connect(search_, &QLineEdit::returnPressed, this, &Tv::search);
        buttons->addWidget(search_);
        connect(addButton("ButtonKeres", QStringLiteral("Keres")), &QPushButton::clicked, this,
                &Tv::search);
        connect(addButton("ButtonAll", QStringLiteral("++")), &QPushButton::clicked, this,
                [this] { tickAll(true); });
        connect(addButton("ButtonNone", QStringLiteral("--")), &QPushButton::clicked, this,
                [this] { tickAll(false); });
        buttons->addStretch();
        connect(addButton("ButtonKesz", QStringLiteral("Kész")), &QPushButton::clicked, this,
                &Tv::choose);
        // In the multi form a double click toggles the row's tick instead of choosing.
        connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { toggle(r); });
        if (!items.isEmpty())
            grid_->selectRow(0);
    } else {
        buttons->addStretch();
        connect(addButton("ButtonMegsem", QStringLiteral("Mégsem")), &QPushButton::clicked, this,
                &QDialog::reject);
        connect(addButton("ButtonValaszt", QStringLiteral("Választ")), &QPushButton::clicked,
                this, &Tv::choose);
        connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int, int) { choose(); });
        // Preselects the row whose text equals current. An unknown or empty current falls back to
        // row 0, and an empty list leaves pre at -1 with nothing selected. For example, items
        // {A,B,C} with current "B" select row 1, and current "X" selects row 0.
        int pre = int(items.indexOf(current));
        if (pre < 0 && !items.isEmpty())
            pre = 0;
        if (pre >= 0)
            grid_->selectRow(pre);
    }

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(grid_);
    lay->addLayout(buttons);
    grid_->setFocus();
}

QStringList Tv::tickedNow() const
{
    QStringList out;
    // Walks the tick cells in row order, so the result keeps list order and not the order of
    // ticking.
    for (int r = 0; r < grid_->rowCount(); ++r)
        if (grid_->item(r, kTickColumn)->checkState() == Qt::Checked)
            out << items_[r];
    return out;
}

void Tv::toggle(int row)
{
    // Does nothing in the single form or for a row outside the grid.
    if (!multi_ || row < 0 || row >= grid_->rowCount())
        return;
    QTableWidgetItem *it = grid_->item(row, kTickColumn);
    it->setCheckState(it->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void Tv::tickAll(bool on)
{
    for (int r = 0; r < grid_->rowCount(); ++r)
        grid_->item(r, kTickColumn)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void Tv::search()
{
    // Only the multi form creates the search field, so in the single form search() does nothing.
    if (!search_)
        return;
    const QString text = search_->text();
    // Takes the first prefix match in list order. With {"ALMA","ALMAFA"}, typing "ALM" selects
    // "ALMA". An empty text matches the first entry, and no match leaves the selection as it was.
    for (int r = 0; r < items_.size(); ++r)
        if (items_[r].startsWith(text, Qt::CaseSensitive)) {
            grid_->selectRow(r);
            grid_->scrollToItem(grid_->item(r, 1));
            grid_->setFocus();
            return;
        }
}

void Tv::choose()
{
    // The multi form closes without requiring any tick; done_ tells ticked() that the list was
    // confirmed.
    if (multi_) {
        done_ = true;
        accept();
        return;
    }
    const QList<QTableWidgetItem *> sel = grid_->selectedItems();
    // With no row selected, the single form stays open and shows a prompt.
    if (sel.isEmpty()) {
        ctx_.dialogs().message(QStringLiteral("Válassz valamit!"));
        return;
    }
    // The selected cell's row indexes items_, so the stored value is the list entry itself.
    chosen_ = items_.value(sel.first()->row());
    accept();
}

QString TOMBVAL(Context &ctx, const QStringList &items, const QString &current, QWidget *parent)
{
    Tv dlg(ctx, items, current, false, parent);
    // Cancelling with "Mégsem" or Esc returns current unchanged.
    return dlg.exec() == QDialog::Accepted ? dlg.chosen() : current;
}

QStringList FTOMBVAL(Context &ctx, const QStringList &items, QWidget *parent)
{
    Tv dlg(ctx, items, QString(), true, parent);
    // The result of exec is not checked: a dialog closed without "Kész" never set done_, so
    // ticked() returns an empty list.
    dlg.exec();
    return dlg.ticked();
}

} // namespace ktv::ui
