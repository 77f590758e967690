/*
 * Builds the desk's event-log and fault-ticket tabs; both are list grids filled for the current
 * subscriber, AKTPARTID. The event tab only shows desk::SYSTEMEVENTS. The fault tab adds five
 * buttons that call the fault-ticket windows with the selected ticket's id. Afterwards it refills
 * the grid and selects the ticket again by id through refillAndSelect, so the selection follows
 * the ticket rather than a row number.
 */
#include "ui/desk/desk_log_tabs.h"

#include "desk/desk_sheet.h"
#include "ui/core/grid_tools.h"
#include "ui/worksheets/fault_windows.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ktv::ui {

DeskEventsTab::DeskEventsTab(Context &ctx, QWidget *parent) : QWidget(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("TabEsemenynaplo"));
    auto *l = new QVBoxLayout(this);
    grid_ = makeListGrid(this, "Grid_SystemEvents",
                         {QStringLiteral("Dátum"), QStringLiteral("Modul"), QStringLiteral("User"),
                          QStringLiteral("Esemény")},
                         {140, 140, 100, 400}, {.stretchLast = true});
    l->addWidget(grid_);
}

void DeskEventsTab::SYSTEMEVENTS() { fillTextGrid(grid_, desk::SYSTEMEVENTS(ctx_, ctx_.st.AKTPARTID)); }

DeskFaultsTab::DeskFaultsTab(Context &ctx, QWidget *parent) : QWidget(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("TabHibajegyek"));
    auto *l = new QHBoxLayout(this);
    grid_ = makeListGrid(this, "Grid_UserEvents",
                         {QStringLiteral("Id"), QStringLiteral("Dátum"), QStringLiteral("Időpont"),
                          QStringLiteral("Panasz"), QStringLiteral("Panasz kat."),
                          QStringLiteral("Hiba leírás"), QStringLiteral(" Elhárítás")},
                         {60, 85, 70, 200, 100, 250, 200}, {.stretchLast = true});
    l->addWidget(grid_, 1);
    auto *buttons = new QVBoxLayout;
    l->addLayout(buttons);
    // Each entry holds a caption, an object name and a slot, so the five buttons are created and
    // connected in one loop, stacked in this order.
    struct Action {
        QString caption;
        const char *name;
        void (DeskFaultsTab::*slot)();
    };
    const Action actions[] = {
        {QStringLiteral("Munkalap nyomtatás"), "Button_Munkalap", &DeskFaultsTab::ONCLICK_MUNKALAP},
        {QStringLiteral("Hiba felvétel"), "Button_HibaFelvetel",
         &DeskFaultsTab::ONCLICK_HIBAFELVET},
        {QStringLiteral("Felvételt javít"), "Button_FelvetelJavit",
         &DeskFaultsTab::ONCLICK_FELVETELJAVIT},
        {QStringLiteral("Elhárítás"), "Button_Elharitas", &DeskFaultsTab::ONCLICK_ELHARITAS},
        {QStringLiteral("Töröl"), "Button_HibaTorol", &DeskFaultsTab::ONCLICK_HIBATOROL}};
    for (const Action &a : actions) {
        auto *b = new QPushButton(a.caption, this);
        b->setObjectName(QLatin1String(a.name));
        // A focused button does not become the window's default button for Enter.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, a.slot);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    // A double click opens the selected ticket for correction, as "Felvételt javít" does; the
    // lambda drops the row and column arguments.
    connect(grid_, &QTableWidget::cellDoubleClicked, this,
            [this] { ONCLICK_FELVETELJAVIT(); });
}

void DeskFaultsTab::USEREVENTS() { fillTextGrid(grid_, desk::USEREVENTS(ctx_, ctx_.st.AKTPARTID)); }

QString DeskFaultsTab::selectedId() const
{
    const int r = grid_->currentRow();
    // A current row alone is not enough, since it can remain with nothing selected; an empty
    // selection also gives "".
    if (r < 0 || r >= grid_->rowCount() || !grid_->item(r, 0) ||
        grid_->selectionModel()->selectedRows().isEmpty())
        return {};
    return grid_->item(r, 0)->text().trimmed();
}

void DeskFaultsTab::refillAndSelect(const QString &id)
{
    USEREVENTS();
    // Both ids are trimmed before comparing; when the ticket is no longer listed, the grid is
    // refilled and no row is selected.
    for (int r = 0; r < grid_->rowCount(); ++r)
        if (grid_->item(r, 0) && grid_->item(r, 0)->text().trimmed() == id.trimmed()) {
            grid_->setCurrentCell(r, 0);
            grid_->selectRow(r);
            return;
        }
}

void DeskFaultsTab::ONCLICK_MUNKALAP() { MUNKALAP(ctx_, this, selectedId()); }

void DeskFaultsTab::ONCLICK_HIBAFELVET()
{
    // A new ticket needs a current subscriber. A non-empty id from HIBAFELVET means a ticket was
    // saved, and the grid is refilled with that ticket selected.
    if (ctx_.st.AKTPARTID.trimmed().isEmpty()) {
        ctx_.dialogs().message(QStringLiteral("Válaszd ki az ügyfelet!"));
        return;
    }
    const QString id = HIBAFELVET(ctx_, this, QString(), QString());
    if (!id.isEmpty())
        refillAndSelect(id);
}

void DeskFaultsTab::ONCLICK_FELVETELJAVIT()
{
    const QString selected = selectedId();
    // Mode "J" with the selected id. The grid is always refilled, selecting the returned id or,
    // when none comes back, the ticket that was selected before.
    const QString id = HIBAFELVET(ctx_, this, QStringLiteral("J"), selected);
    refillAndSelect(id.isEmpty() ? selected : id);
}

void DeskFaultsTab::ONCLICK_ELHARITAS()
{
    const QString selected = selectedId();
    // Refills when HIBELHARIT returns true, and also whenever a ticket was selected even if it
    // returns false.
    if (HIBELHARIT(ctx_, this, selected) || !selected.isEmpty())
        refillAndSelect(selected);
}

void DeskFaultsTab::ONCLICK_HIBATOROL()
{
    const QString selected = selectedId();
    const int r = grid_->currentRow();
    // Column 1 is the ticket's date, passed as the label; it is empty when no ticket is selected.
    // The grid is refilled only when HIBATOROL returns true.
    const QString label = selected.isEmpty() || !grid_->item(r, 1) ? QString()
                                                                    : grid_->item(r, 1)->text();
    if (HIBATOROL(ctx_, selected, label))
        USEREVENTS();
}

} // namespace ktv::ui
