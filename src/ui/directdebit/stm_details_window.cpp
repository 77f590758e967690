/*
 * Shows one statement line for a channel as a bold kind heading over a read-only grid of name,
 * value and explanation columns. The line is parsed once by directdebit::GRIDFILL_STMDETAILS in
 * the constructor, and the grid gets one row per parsed field. The window keeps no state
 * afterwards; the Ok button simply accepts it.
 */
#include "ui/directdebit/stm_details_window.h"

#include "directdebit/stm_details.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ktv::ui {

StmDetailsWindow::StmDetailsWindow(int channelId, const QString &line, QWidget *parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("Win_StmDetails"));
    setWindowTitle(QStringLiteral("Banki befizetések rekord részletezése"));
    setModal(true);
    resize(900, 620);
    // The details are computed before any widget exists, so the grid's row count can be fixed up
    // front from d.fields.
    const directdebit::StmDetails d = directdebit::GRIDFILL_STMDETAILS(channelId, line);
    auto *kind = new QLabel(d.kind, this);
    kind->setObjectName(QStringLiteral("Label"));
    QFont bold = kind->font();
    bold.setBold(true);
    kind->setFont(bold);
    // The int cast narrows the container size to QTableWidget's int row count. With no fields the
    // grid shows only its headers.
    auto *grid = new QTableWidget(int(d.fields.size()), 3, this);
    grid->setObjectName(QStringLiteral("Grid"));
    grid->setHorizontalHeaderLabels(
        {QStringLiteral("Megnevezés"), QStringLiteral("Érték"), QStringLiteral("Leírás")});
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->setColumnWidth(0, 260);
    grid->setColumnWidth(1, 260);
    grid->horizontalHeader()->setStretchLastSection(true);
    // Values use a monospace font, so values of equal length line up character by character across
    // rows.
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::Monospace);
    // Each item passed to setItem becomes owned by the grid, so the items need no separate
    // cleanup.
    for (int r = 0; r < d.fields.size(); ++r) {
        const directdebit::StmField &f = d.fields.at(r);
        grid->setItem(r, 0, new QTableWidgetItem(f.name));
        auto *value = new QTableWidgetItem(f.value);
        value->setFont(mono);
        grid->setItem(r, 1, value);
        grid->setItem(r, 2, new QTableWidgetItem(f.explanation));
    }
    auto *ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("Button_1"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(kind);
    lay->addWidget(grid, 1);
    lay->addLayout(buttons);
}

void WIN_STMDETAILS(Context &, int channelId, const QString &line, QWidget *parent) {
    StmDetailsWindow w(channelId, line, parent);
    w.exec();
}

} // namespace ktv::ui
