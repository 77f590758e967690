/*
 * Builds the tickets tab, with a toolbar of refresh, subscriber-ticket-site and open-ticket
 * buttons and a location combo above a nine-column ticket grid. Every data and URL call goes
 * through a desk:: function keyed by ctx_.st.AKTPARTID, so the grid and combo show whichever
 * subscriber is current when GRIDFILL_TICKETS and COMBOFILL_OPENTONETADMIN are called. Links leave
 * through open_, which starts as desktopOpener() and can be swapped by setOpener; an empty opener
 * makes every link a no-op.
 */
#include "ui/desk/desk_tickets_tab.h"

#include "desk/desk_sheet.h"
#include "ui/core/grid_tools.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ktv::ui {

DeskTicketsTab::DeskTicketsTab(Context &ctx, QWidget *parent)
    : QWidget(parent), ctx_(ctx), open_(desktopOpener())
{
    setObjectName(QStringLiteral("TabUjHibajegyek"));
    auto *l = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    l->addLayout(top);
    auto mk = [this](const QString &caption, const char *name) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    auto *refresh = mk(QStringLiteral("Frissítés !!!"), "Button_TicketFrissites");
    auto *site = mk(QStringLiteral("Előfiz.hibajegy old."), "Button_TicketSite");
    auto *open = mk(QStringLiteral("<- Ticket megnyitás"), "Button_TicketOpen");
    top->addWidget(refresh);
    top->addWidget(site);
    top->addWidget(open);
    top->addSpacing(20);
    top->addWidget(new QLabel(QStringLiteral("NetAdmin-hoz szolg.hely:"), this));
    netAdmin_ = new QComboBox(this);
    netAdmin_->setObjectName(QStringLiteral("Combo_OpenNetAdmin"));
    netAdmin_->setMinimumContentsLength(40);
    top->addWidget(netAdmin_, 1);
    // Headers and widths pair by position: nine captions, nine widths. With stretchLast the
    // "Lezárva" column takes any spare width.
    grid_ = makeListGrid(this, "GridTickets",
                         {QStringLiteral("#id"), QStringLiteral("Leírás"), QStringLiteral("Tulaj"),
                          QStringLiteral("Nyitó"), QStringLiteral("Állapot"),
                          QStringLiteral("Váró sor"), QStringLiteral("Szolg.-ok"),
                          QStringLiteral("Nyitva"), QStringLiteral("Lezárva")},
                         {50, 250, 90, 90, 90, 90, 150, 120, 120}, {.stretchLast = true});
    l->addWidget(grid_);
    connect(refresh, &QPushButton::clicked, this, &DeskTicketsTab::GRIDFILL_TICKETS);
    connect(site, &QPushButton::clicked, this, &DeskTicketsTab::ONCLICK_OPEN_TICKETSITE);
    connect(open, &QPushButton::clicked, this, &DeskTicketsTab::ONCLICK_TICKETGRID_OPEN_TICKET);
    // A double-click runs the same handler as the button. The handler reads the grid's current
    // row, not the clicked cell's arguments.
    connect(grid_, &QTableWidget::cellDoubleClicked, this,
            &DeskTicketsTab::ONCLICK_TICKETGRID_OPEN_TICKET);
    // activated is emitted only for a user's choice, so the programmatic setCurrentIndex(0) in the
    // refill never opens a link.
    connect(netAdmin_, &QComboBox::activated, this, &DeskTicketsTab::ONCHANGE_COMBOOPENNETADMIN);
}

void DeskTicketsTab::GRIDFILL_TICKETS()
{
    fillTextGrid(grid_, desk::GRIDFILL_TICKETS(ctx_, ctx_.st.AKTPARTID));
}

void DeskTicketsTab::COMBOFILL_OPENTONETADMIN()
{
    // Blocks every combo signal while the list is cleared and refilled, so the index changes this
    // causes reach no connected slot.
    QSignalBlocker block(netAdmin_);
    netAdmin_->clear();
    netAdmin_->addItems(desk::COMBOFILL_OPENTONETADMIN(ctx_, ctx_.st.AKTPARTID));
    // Index 0 acts as a placeholder, because the handler ignores it. On an empty list the index
    // stays -1, which the handler also skips.
    netAdmin_->setCurrentIndex(0);
}

void DeskTicketsTab::ONCHANGE_COMBOOPENNETADMIN()
{
    // This skips the placeholder (0) and an empty combo (-1).
    if (netAdmin_->currentIndex() <= 0)
        return;
    // The location number is the first six characters of the item, e.g. "001234…" gives 1234. A
    // prefix that is not a number gives 0.
    const qint64 location = netAdmin_->currentText().left(6).toLongLong();
    openLink(desk::netAdminUrl(ctx_, location));
}

void DeskTicketsTab::ONCLICK_TICKETGRID_OPEN_TICKET()
{
    const int r = grid_->currentRow();
    // A current row alone is not enough, because it can outlive a cleared selection. The id cell
    // and a non-empty selection are both required.
    if (r < 0 || !grid_->item(r, 0) || grid_->selectedItems().isEmpty()) {
        ctx_.dialogs().message(QStringLiteral("Előbb válassz hibajegyet!"));
        return;
    }
    // The "#id" cell text is passed unchanged to build the ticket URL.
    openLink(desk::ticketUrl(ctx_, grid_->item(r, 0)->text()));
}

void DeskTicketsTab::ONCLICK_OPEN_TICKETSITE()
{
    openLink(desk::subscriberTicketsUrl(ctx_, ctx_.st.AKTPARTID));
}

void DeskTicketsTab::openLink(const QString &url)
{
    // Without an opener the URL is dropped silently.
    if (open_)
        open_(QUrl(url));
}

} // namespace ktv::ui
