/*
 * Builds a list dialog entirely from a MasterEditorSpec: a filter row of search edits and tick
 * boxes, a read-only grid and a button row. The grid is filled from listRows on first show and
 * after every filter change. Grid rows are 0-based while the Result kept in rows_ is 1-based, so
 * every lookup into rows_ adds one. New and edit open a modal MasterForm whose saved signal drives
 * afterSave, which refills and reselects by the spec's rule. The filling_ flag stops refills while
 * filter widgets are set from code, and subclasses extend the filter and the post-fill step
 * through currentFilter and afterFill.
 */
#include "ui/masterdata/master_list_window.h"

#include "ui/core/grid_tools.h"
#include "ui/core/sql_browse_window.h"
#include "ui/core/text_width.h"
#include "ui/masterdata/master_form.h"
#include "ui/masterdata/phone_range_window.h"
#include "ui/masterdata/pickers.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ktv::ui {

using namespace ktv::masterdata;

namespace {
// Gives the three known extra-button texts fixed object names; any other text is appended to
// "Button", so "Nyomtat" would give "ButtonNyomtat".
QString buttonName(const QString &text)
{
    if (text == QLatin1String("Browse"))
        return QStringLiteral("ButtonBrowse");
    if (text == QStringLiteral("Új Tartomány"))
        return QStringLiteral("ButtonTartomany");
    if (text == QStringLiteral("Akciók"))
        return QStringLiteral("ButtonAkciok");
    return QStringLiteral("Button") + text;
}
} // namespace

MasterListWindow::MasterListWindow(Context &ctx, MasterEditorSpec spec, QWidget *parent)
    : QDialog(parent), ctx_(ctx), spec_(std::move(spec))
{
    setObjectName(spec_.windowName);
    setWindowTitle(spec_.caption);
    setModal(true);
    applyBackground(ctx, this, spec_.background);
    resize(900, 560);

    // Items go in this order: the search label (only when there is at least one search field), the
    // search edits, the tick boxes, a stretch and the optional hit-count label. ProductsWindow
    // inserts into this row by position, so the order matters.
    filterRow_ = new QHBoxLayout;
    if (!spec_.search.isEmpty())
        filterRow_->addWidget(new QLabel(spec_.searchLabel, this));
    for (const SearchField &sf : spec_.search) {
        auto *e = new QLineEdit(this);
        e->setObjectName(sf.name);
        if (sf.maxLength > 0)
            e->setMaxLength(sf.maxLength);
        e->setMaximumWidth(200);
        // With liveSearch every keystroke refills, otherwise only Return does; the filling_ check
        // lets setSearchText change the text without a query.
        if (spec_.liveSearch)
            connect(e, &QLineEdit::textChanged, this, [this] {
                if (!filling_)
                    refill();
            });
        connect(e, &QLineEdit::returnPressed, this, &MasterListWindow::refill);
        filterRow_->addWidget(e);
        searches_ << e;
    }
    for (const TickFilter &t : spec_.ticks) {
        auto *c = new QCheckBox(t.label, this);
        c->setObjectName(t.name);
        c->setChecked(t.initial);
        // A tick box refills on every toggle unless filling_ is raised.
        connect(c, &QCheckBox::toggled, this, [this] {
            if (!filling_)
                refill();
        });
        filterRow_->addWidget(c);
        ticks_ << c;
    }
    filterRow_->addStretch();
    if (spec_.showCount) {
        count_ = new QLabel(this);
        count_->setObjectName(QStringLiteral("LabelTalalat"));
        filterRow_->addWidget(count_);
    }

    // One grid column per spec column; fitColumn runs after the fixed width is set, for columns
    // that give a digit count.
    grid_ = new QTableWidget(0, int(spec_.columns.size()), this);
    grid_->setObjectName(QStringLiteral("Grid1"));
    QStringList titles;
    for (const GridColumn &c : spec_.columns)
        titles << c.title;
    grid_->setHorizontalHeaderLabels(titles);
    for (int i = 0; i < spec_.columns.size(); ++i) {
        grid_->setColumnWidth(i, spec_.columns[i].width);
        if (spec_.columns[i].fitDigits > 0)
            fitColumn(grid_, i, spec_.columns[i].fitDigits, CharKind::Digits);
    }
    // Whole-row single selection without editing, so the first selected item always names the
    // selected row.
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(22);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] { editSelected(); });

    auto *buttons = new QHBoxLayout;
    // Buttons are not auto-default, so Return in a search edit does not also press a button; slot
    // may be any callable.
    auto add = [this, buttons](const QString &name, const QString &text, auto slot) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    add(QStringLiteral("ButtonUj"), QStringLiteral("Új"), [this] { newRecord(); });
    add(QStringLiteral("ButtonSzerkeszt"), QStringLiteral("Szerkeszt"), [this] { editSelected(); });
    add(QStringLiteral("ButtonTorol"), QStringLiteral("Töröl"), [this] { deleteSelected(); });
    // Extra buttons sit between "Töröl" and the stretch; each lambda keeps its own text for
    // extraButton to dispatch on.
    for (const QString &extra : spec_.extraButtons)
        add(buttonName(extra), extra, [this, extra] { extraButton(extra); });
    buttons->addStretch();
    add(QStringLiteral("ButtonExcel"), QStringLiteral("Excelbe"), [this] { exportExcel(); });
    add(QStringLiteral("ButtonOpenOffice"), QStringLiteral("OpenOffice-ba"),
        [this] { exportCalc(); });
    add(QStringLiteral("ButtonNyomtat"), QStringLiteral("Nyomtat"), [this] { printGrid(); });
    add(QStringLiteral("ButtonKivalaszt"), QStringLiteral("Kiválaszt"), [this] { choose(); });
    add(QStringLiteral("ButtonBezar"), QStringLiteral("Bezár"), [this] { reject(); });

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(filterRow_);
    lay->addWidget(grid_);
    lay->addLayout(buttons);
}

// Fills lazily on the first show: a refill in the base constructor would run before a subclass is
// built and use the base currentFilter. Later shows keep the grid as it is.
void MasterListWindow::showEvent(QShowEvent *e)
{
    if (!filled_)
        refill();
    QDialog::showEvent(e);
}

// One search text per search edit and one flag per tick box, both in spec order.
ListFilter MasterListWindow::currentFilter() const
{
    ListFilter f;
    for (QLineEdit *e : searches_)
        f.search << e->text();
    for (QCheckBox *c : ticks_)
        f.ticks << c->isChecked();
    return f;
}

// filled_ is set before the query so showEvent does not query again. Dropping the row count to 0
// first deletes every old item before the new rows are created.
void MasterListWindow::refill()
{
    filled_ = true;
    rows_ = listRows(ctx_, spec_, currentFilter());
    grid_->setRowCount(0);
    grid_->setRowCount(rows_.rowCount());
    for (int r = 0; r < rows_.rowCount(); ++r) {
        const Row row = rows_.row(r + 1);
        for (int c = 0; c < spec_.columns.size(); ++c)
            grid_->setItem(r, c, new QTableWidgetItem(cellText(ctx_, spec_.columns[c], row)));
    }
    if (count_)
        count_->setText(QStringLiteral("Találat: ") + QString::number(rows_.rowCount()));
    // The first row is selected when there are rows; afterFill runs last, after the count label
    // and selection are updated.
    if (rows_.rowCount() > 0)
        selectRow(0);
    afterFill();
}

int MasterListWindow::selectedRow() const
{
    const QList<QTableWidgetItem *> sel = grid_->selectedItems();
    return sel.isEmpty() ? -1 : sel.first()->row();
}

QString MasterListWindow::selectedId() const
{
    const int r = selectedRow();
    // Key field of the selected row; empty when nothing is selected.
    return r < 0 ? QString() : rows_.row(r + 1).str(spec_.keyField);
}

void MasterListWindow::selectRow(int row)
{
    // Out-of-range rows, including -1 and any row of an empty grid, leave the selection unchanged.
    if (row < 0 || row >= grid_->rowCount())
        return;
    grid_->selectRow(row);
    grid_->scrollToItem(grid_->item(row, 0));
}

void MasterListWindow::selectId(const QString &id)
{
    // Compares each row's key with the trimmed id; the first match wins, and no match leaves the
    // selection refill made.
    for (int r = 0; r < rows_.rowCount(); ++r)
        if (rows_.row(r + 1).str(spec_.keyField) == id.trimmed()) {
            selectRow(r);
            return;
        }
}

// The text is set with filling_ raised so a live-search edit does not refill; the caller refills
// when it needs to. An index outside the search edits does nothing.
void MasterListWindow::setSearchText(int field, const QString &text)
{
    if (field < 0 || field >= searches_.size())
        return;
    filling_ = true;
    searches_[field]->setText(text);
    filling_ = false;
}

// A result that carries a search text puts it in the first search edit before the refill, so the
// refill uses it. The spec's after-new or after-edit rule then picks the row: SelectSaved looks up
// r.id, SelectFirst takes row 0, SelectSame and Keep go back to previousRow, which selectRow
// ignores when it no longer exists.
void MasterListWindow::afterSave(const SaveResult &r, bool isNew, int previousRow)
{
    if (r.search)
        setSearchText(0, *r.search);
    refill();
    switch (isNew ? spec_.afterNew : spec_.afterEdit) {
    case AfterSave::SelectSaved:
        selectId(r.id);
        break;
    case AfterSave::SelectFirst:
        selectRow(0);
        break;
    case AfterSave::SelectSame:
    case AfterSave::Keep:
        selectRow(previousRow);
        break;
    }
}

// The row selected before the form opens is captured for SelectSame and Keep. The form may emit
// saved more than once while it stays open for the next record, and each emission refills.
void MasterListWindow::newRecord()
{
    const int previous = selectedRow();
    MasterForm form(ctx_, spec_, QStringLiteral("UJ"), {}, this);
    connect(&form, &MasterForm::saved, this,
            [this, previous](const SaveResult &r, bool isNew) { afterSave(r, isNew, previous); });
    form.exec();
}

void MasterListWindow::editSelected()
{
    const int row = selectedRow();
    // Without a selection the spec's message is shown only when it has one.
    if (row < 0) {
        if (!spec_.editNoSelectionMessage.isEmpty())
            ctx_.dialogs().message(spec_.editNoSelectionMessage);
        return;
    }
    MasterForm form(ctx_, spec_, QStringLiteral("MOD"), selectedId(), this);
    connect(&form, &MasterForm::saved, this,
            [this, row](const SaveResult &r, bool isNew) { afterSave(r, isNew, row); });
    form.exec();
}

// With no selection the id and label are empty and are passed on as they are. After a delete the
// same index is reselected, clamped to the last row: deleting index 4 of 5 rows selects index 3,
// and an emptied grid gives -1, which selectRow ignores.
void MasterListWindow::deleteSelected()
{
    const int row = selectedRow();
    const QString id = selectedId();
    const QString label = row < 0 ? QString() : rows_.row(row + 1).str(spec_.deleteLabelField);
    if (deleteRecord(ctx_, spec_, id, label)) {
        refill();
        selectRow(std::min(row, grid_->rowCount() - 1));
    }
}

// A refusal from pickRow is shown and keeps the window open; otherwise the values are kept and the
// dialog accepted, so picked() has a value only after this path.
void MasterListWindow::choose()
{
    const int row = selectedRow();
    if (row < 0) {
        ctx_.dialogs().message(spec_.noSelectionMessage);
        return;
    }
    PickResult p = pickRow(ctx_, spec_, rows_.row(row + 1));
    if (!p.refusal.isEmpty()) {
        ctx_.dialogs().message(p.refusal);
        return;
    }
    picked_ = p.values;
    accept();
}

// Dispatches on the same texts buttonName maps. Browse always refills afterwards, the range dialog
// only when accepted, and "Akciók" needs a selected row and passes its id and "Nev" column. Any
// other text does nothing.
void MasterListWindow::extraButton(const QString &name)
{
    if (name == QLatin1String("Browse")) {
        SQL_BROWSE(ctx_, spec_.table, this);
        refill();
    } else if (name == QStringLiteral("Új Tartomány")) {
        AbTel range(ctx_, this);
        if (range.exec() == QDialog::Accepted)
            refill();
    } else if (name == QStringLiteral("Akciók")) {
        const int row = selectedRow();
        if (row < 0) {
            ctx_.dialogs().message(QStringLiteral("Válassz terméket"));
            return;
        }
        AKCIORECEPT(ctx_, selectedId(), rows_.row(row + 1).str(QStringLiteral("Nev")), this);
    }
}

// Exports and prints the grid as it is shown, using the window title as caption.
void MasterListWindow::exportExcel() { GRID_TOEXCEL(ctx_, this, grid_, windowTitle()); }
void MasterListWindow::exportCalc() { GRID_TOOPENOFFICE(ctx_, this, grid_); }
void MasterListWindow::printGrid() { GRID_NYOMTAT(ctx_, windowTitle(), this, grid_); }

} // namespace ktv::ui
