#include "ui/desk/desk_log_tabs.h"

#include "desk/desk_sheet.h"
#include "ui/core/grid_tools.h"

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
    // The work-sheet and fault-ticket windows join with their subsystem.
    const QList<QPair<QString, const char *>> captions{
        {QStringLiteral("Munkalap nyomtatás"), "Button_Munkalap"},
        {QStringLiteral("Hiba felvétel"), "Button_HibaFelvetel"},
        {QStringLiteral("Felvételt javít"), "Button_FelvetelJavit"},
        {QStringLiteral("Elhárítás"), "Button_Elharitas"},
        {QStringLiteral("Töröl"), "Button_HibaTorol"}};
    for (const auto &c : captions) {
        auto *b = new QPushButton(c.first, this);
        b->setObjectName(QLatin1String(c.second));
        b->setEnabled(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
}

void DeskFaultsTab::USEREVENTS() { fillTextGrid(grid_, desk::USEREVENTS(ctx_, ctx_.st.AKTPARTID)); }

} // namespace ktv::ui
