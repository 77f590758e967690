/*
 * Lists the alert events that need attention in a modal grid and lets the user close them.
 * GRIDFILL_EVENTALERTS loads the rows into rows_, which backs the grid row for row, and ends by
 * running ONCHANGE_GRIDEVENTS. That shows the close button only for an unresolved current row.
 * Closing one alert, auto-closing duplicates and toggling the solved filter each refill the grid.
 * WINEVENTSALERT runs the window and then refreshes the main window's alert indicator through
 * checkAlertIndicator.
 */
#include "ui/core/event_alerts_window.h"

#include "ui/core/main_window.h"

#include <QCheckBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ktv::ui {

namespace {
// Column heading, width in pixels, and whether the cell text is left-aligned rather than centred.
struct Column {
    const char *title;
    int width;
    bool left;
};
const Column kColumns[] = {
    {"SysId", 5, false},   {"SubId", 65, false},  {"Name", 100, true},  {"Cím", 200, true},
    {"Dátum", 140, false}, {"Modul", 120, false}, {"Üzenet", 270, true}, {"User", 60, false},
    {"Típus", 100, false}, {"Megoldva", 110, false}, {"Megoldó", 80, false},
};
// Index of the Megoldva column in kColumns; an empty cell there means the alert is still open.
constexpr int kResolvedColumn = 9;
} // namespace

WinEventsAlert::WinEventsAlert(Context &ctx, MainWindow *mainWindow, QWidget *parent)
    : QDialog(parent), ctx_(ctx), main_(mainWindow)
{
    setObjectName(QStringLiteral("WinEventsAlert"));
    setWindowTitle(QStringLiteral("Események, amelyekkel foglalkozni kell"));
    setModal(true);
    resize(1356, 626);

    grid_ = new QTableWidget(0, int(std::size(kColumns)), this);
    grid_->setObjectName(QStringLiteral("Grid_Events"));
    QStringList titles;
    for (const Column &c : kColumns)
        titles << QString::fromUtf8(c.title);
    grid_->setHorizontalHeaderLabels(titles);
    for (int c = 0; c < int(std::size(kColumns)); ++c)
        grid_->setColumnWidth(c, kColumns[c].width);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->hide();

    showSolved_ = new QCheckBox(QStringLiteral("Megoldottak is jelenjenek meg"), this);
    showSolved_->setObjectName(QStringLiteral("Check_ShowSolved"));
    solved_ = new QPushButton(QStringLiteral("A kijelölt bejegyzést megoldottam"), this);
    solved_->setObjectName(QStringLiteral("Button_EventSolved"));
    auto *autoSolve = new QPushButton(QStringLiteral("Próbálja automatikusan megoldani"), this);
    autoSolve->setObjectName(QStringLiteral("Button_2"));
    auto *close = new QPushButton(QStringLiteral("Bezár"), this);
    close->setObjectName(QStringLiteral("Button_1"));
    for (QPushButton *b : {solved_, autoSolve, close})
        b->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(showSolved_);
    buttons->addStretch();
    buttons->addWidget(solved_);
    buttons->addWidget(autoSolve);
    buttons->addWidget(close);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(grid_);
    lay->addLayout(buttons);

    connect(showSolved_, &QCheckBox::toggled, this, [this] { GRIDFILL_EVENTALERTS(); });
    connect(grid_, &QTableWidget::itemSelectionChanged, this, [this] { ONCHANGE_GRIDEVENTS(); });
    connect(grid_, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { ONDBCLICK_EVENTGRID(row); });
    connect(solved_, &QPushButton::clicked, this, [this] { ONCLICK_EVENTRESOLVED(); });
    connect(autoSolve, &QPushButton::clicked, this, [this] { ONCLICK_TRYALLAUTOSOLVE(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    // Centres the window on its screen's available area.
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
    GRIDFILL_EVENTALERTS();
}

void WinEventsAlert::GRIDFILL_EVENTALERTS()
{
    auto rows = eventAlertRows(ctx_, showSolved_->isChecked());
    // A failed query gives an empty grid; setting the row count to 0 first drops the old items.
    rows_ = rows.value_or(QList<EventAlertRow>());
    grid_->setRowCount(0);
    grid_->setRowCount(int(rows_.size()));
    for (int r = 0; r < rows_.size(); ++r) {
        const EventAlertRow &e = rows_[r];
        const QString cells[] = {e.id,    e.subId, e.name, e.address, e.date,    e.modul,
                                 e.msg,   e.user,  e.type, e.resolved, e.resolver};
        for (int c = 0; c < int(std::size(kColumns)); ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(Qt::AlignVCenter |
                                   (kColumns[c].left ? Qt::AlignLeft : Qt::AlignHCenter));
            grid_->setItem(r, c, item);
        }
    }
    // The first row is selected when there are rows. The indicator is switched off only when the
    // query succeeded and returned nothing, so a failed query leaves it as it was.
    if (!rows_.isEmpty()) {
        grid_->selectRow(0);
        grid_->setFocus();
    } else if (main_ && rows) {
        main_->setAlertVisible(false);
    }
    ONCHANGE_GRIDEVENTS();
}

void WinEventsAlert::ONCHANGE_GRIDEVENTS()
{
    const int row = grid_->currentRow();
    // item(row, kResolvedColumn) is never null here, because GRIDFILL_EVENTALERTS sets an item in
    // every cell of every row.
    const bool open = row >= 0 && row < rows_.size() &&
                      grid_->item(row, kResolvedColumn)->text().isEmpty();
    solved_->setVisible(open);
}

void WinEventsAlert::ONCLICK_EVENTRESOLVED()
{
    const int row = grid_->currentRow();
    if (row < 0 || row >= rows_.size())
        return;
    // The row is copied before the question box. The grid is refilled whether or not the user
    // agrees.
    const EventAlertRow e = rows_[row];
    if (ctx_.dialogs().ask(closeAlertQuestion(e.msg)))
        closeAlert(ctx_, e.id.toLongLong());
    GRIDFILL_EVENTALERTS();
}

void WinEventsAlert::ONDBCLICK_EVENTGRID(int row)
{
    if (row < 0 || row >= rows_.size())
        return;
    const QString subId = rows_[row].subId.trimmed();
    // An empty or "0" subscriber id, or no openSubscriber callback, leaves the window open.
    // Otherwise the subscriber is opened and the window is accepted.
    if (subId.isEmpty() || subId == QLatin1String("0") || !openSubscriber)
        return;
    openSubscriber(subId);
    accept();
}

void WinEventsAlert::ONCLICK_TRYALLAUTOSOLVE()
{
    if (!ctx_.dialogs().ask(QStringLiteral("Próbáljam automatikusan megoldani a listázott hibákat?")))
        return;
    // A negative count is not reported, and the grid is refilled in any case.
    const int closed = closeDuplicateAlerts(ctx_);
    if (closed >= 0)
        ctx_.dialogs().message(QStringLiteral("Lezárt ismétlődő bejegyzések: ") +
                               QString::number(closed));
    GRIDFILL_EVENTALERTS();
}

void WINEVENTSALERT(Context &ctx, MainWindow *mainWindow,
                    std::function<void(const QString &)> openSubscriber)
{
    WinEventsAlert w(ctx, mainWindow, mainWindow);
    w.openSubscriber = std::move(openSubscriber);
    w.exec();
    // The indicator is rechecked after the window closes, since alerts may have been closed in it.
    if (mainWindow)
        checkAlertIndicator(ctx, *mainWindow);
}

void checkAlertIndicator(Context &ctx, MainWindow &mainWindow)
{
    // Without ctx.OSERVER the indicator is left unchanged.
    if (!ctx.OSERVER)
        return;
    mainWindow.setAlertVisible(openAlertExists(ctx));
}

void SETSYSTEMLOGDUPLICATIONS(Context &ctx)
{
    if (!ctx.dialogs().ask(QStringLiteral("Az ismétlődő, nyitott riasztások közül csak a "
                                          "legújabb maradjon nyitva?")))
        return;
    // Does the same duplicate closing as the window's auto-solve button, but without the window; a
    // negative count shows nothing.
    const int closed = closeDuplicateAlerts(ctx);
    if (closed >= 0)
        ctx.dialogs().message(QStringLiteral("Lezárt ismétlődő bejegyzések: ") +
                              QString::number(closed));
}

} // namespace ktv::ui
