/*
 * Lists and edits the rows of one settings group in a modal table window. RENDSZER logs the
 * opening, returns unless companySettingsAllowed agrees, and loads the group with
 * loadSettingsGroup into a local list that backs the grid row for row. Both are reloaded after
 * every successful add, edit or delete. Adding and editing go through editRow, a small modal form
 * that passes its fields to saveSettingRow and stays open while that returns an error text.
 * RENDSZERADATOKSUDO puts an administrator password check in front of group "1" and afterwards
 * reloads the company data with SQLTOMBTOLT.
 */
#include "ui/core/company_settings_window.h"

#include "core/company_settings.h"
#include "core/event_log.h"
#include "core/sql.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QFormLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ktv::ui {

namespace {

// The edit window WRend. Returns true when a row was saved.
bool editRow(Context &ctx, const QString &group, const SettingRow *row, QWidget *parent)
{
    QDialog d(parent);
    d.setObjectName(QStringLiteral("WRend"));
    d.setWindowTitle(QStringLiteral("Rendszer"));
    auto *lay = new QVBoxLayout(&d);
    auto *form = new QFormLayout;
    auto *name = new QLineEdit(&d);
    name->setObjectName(QStringLiteral("T_Azon"));
    // Length caps are 20 characters for the name, 50 for the value and 30 for the description; the
    // fields refuse longer text as it is typed.
    name->setMaxLength(20);
    auto *value = new QLineEdit(&d);
    value->setObjectName(QStringLiteral("T_AzonErt"));
    value->setMaxLength(50);
    auto *desc = new QLineEdit(&d);
    desc->setObjectName(QStringLiteral("T_Leir"));
    desc->setMaxLength(30);
    // With no row the fields start empty and the save below passes id 0 to saveSettingRow; with a
    // row, its id is passed.
    if (row) {
        name->setText(row->name);
        value->setText(row->value);
        desc->setText(row->description);
    }
    form->addRow(QStringLiteral("Azonosító neve"), name);
    form->addRow(QStringLiteral("Azonosító értéke"), value);
    form->addRow(QStringLiteral("Leírás"), desc);
    lay->addLayout(form);
    auto *buttons = new QHBoxLayout;
    auto *save = new QPushButton(QStringLiteral("Mentem"), &d);
    save->setObjectName(QStringLiteral("Mentem"));
    auto *cancel = new QPushButton(QStringLiteral("Mégsem"), &d);
    cancel->setObjectName(QStringLiteral("Megsem"));
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    lay->addLayout(buttons);
    // Five leading spaces indent the mode text, which says whether the form changes an existing
    // row or adds a new one.
    auto *status = new QLabel(QString(5, QLatin1Char(' ')) +
                                  (row ? QStringLiteral("Módosítás") : QStringLiteral("Új felvitel")),
                              &d);
    lay->addWidget(status);
    QObject::connect(cancel, &QPushButton::clicked, &d, &QDialog::reject);
    // The lambda captures by reference, which holds because d.exec() below blocks until the dialog
    // closes. A non-empty error keeps the dialog open: the message is shown, and the focus goes to
    // the name field when the text mentions "azonosító", otherwise to the value field.
    QObject::connect(save, &QPushButton::clicked, &d, [&] {
        QString err = saveSettingRow(ctx, group, row ? row->id : 0, name->text(), value->text(),
                                     desc->text());
        if (!err.isEmpty()) {
            ctx.dialogs().stop(err, QStringLiteral("Hiba"));
            (err.contains(QStringLiteral("azonosító")) ? name : value)->setFocus();
            return;
        }
        d.accept();
    });
    // True only when a save succeeded and called accept; Mégsem or closing the window gives false,
    // so the caller does not reload.
    return d.exec() == QDialog::Accepted;
}

} // namespace

void RENDSZER(Context &ctx, const QString &group, QWidget *parent)
{
    // The opening is logged before the permission check, so a refused opening is logged too.
    ESEMENYNAPLO(ctx, QStringLiteral("Rendszer"), QStringLiteral("Rendszer adatok ablak betöltése"));
    if (!companySettingsAllowed(ctx))
        return;
    QDialog d(parent);
    d.setObjectName(QStringLiteral("Rendszer"));
    d.setWindowTitle(QStringLiteral("Rendszer paraméterek"));
    d.resize(820, 480);
    QPalette pal = d.palette();
    pal.setColor(QPalette::Window, ctx.st.AHATTERSZIN);
    d.setPalette(pal);
    auto *lay = new QVBoxLayout(&d);
    auto *grid = new QTableWidget(&d);
    grid->setObjectName(QStringLiteral("Grid1"));
    grid->setColumnCount(5);
    grid->setHorizontalHeaderLabels({QStringLiteral("Id"), QStringLiteral("Csoport"),
                                     QStringLiteral("Azonosító Neve"), QStringLiteral("Értéke"),
                                     QStringLiteral("Leírás")});
    // Column widths in pixels, in header order: Id, Csoport, name, value, description.
    const int widths[] = {50, 75, 150, 300, 200};
    for (int i = 0; i < 5; ++i)
        grid->setColumnWidth(i, widths[i]);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    lay->addWidget(grid);

    // rows mirrors the grid row for row; selected() returns pointers into it, which stay valid
    // only until the next fill() reassigns the list.
    QList<SettingRow> rows;
    auto fill = [&] {
        rows = loadSettingsGroup(ctx, group);
        grid->setRowCount(int(rows.size()));
        for (int i = 0; i < rows.size(); ++i) {
            const SettingRow &r = rows[i];
            const QString cells[] = {QString::number(r.id), QString::number(r.group), r.name,
                                     r.value, r.description};
            for (int c = 0; c < 5; ++c)
                grid->setItem(i, c, new QTableWidgetItem(cells[c]));
        }
    };
    fill();

    auto *buttons = new QHBoxLayout;
    auto *newBtn = new QPushButton(QStringLiteral("Új"), &d);
    newBtn->setObjectName(QStringLiteral("Uj"));
    auto *editBtn = new QPushButton(QStringLiteral("Módosít"), &d);
    editBtn->setObjectName(QStringLiteral("Modosit"));
    auto *delBtn = new QPushButton(QStringLiteral("Töröl"), &d);
    delBtn->setObjectName(QStringLiteral("Torol"));
    buttons->addWidget(newBtn);
    buttons->addWidget(editBtn);
    buttons->addWidget(delBtn);
    buttons->addStretch();
    lay->addLayout(buttons);

    // A current row can remain after the selection is gone, so an empty selection also counts as
    // nothing chosen; the index is also checked against rows.
    auto selected = [&]() -> const SettingRow * {
        int r = grid->currentRow();
        if (r < 0 || r >= rows.size() || grid->selectedItems().isEmpty())
            return nullptr;
        return &rows[r];
    };
    QObject::connect(newBtn, &QPushButton::clicked, &d, [&] {
        if (editRow(ctx, group, nullptr, &d))
            fill();
    });
    auto edit = [&] {
        const SettingRow *r = selected();
        if (!r) {
            ctx.dialogs().stop(QStringLiteral("Válaszd ki a szerkesztendő sort!"),
                               QStringLiteral("Hiba"));
            return;
        }
        // editRow gets a copy, so the row it edits never lives inside rows, which fill() replaces
        // after a save.
        SettingRow copy = *r;
        if (editRow(ctx, group, &copy, &d))
            fill();
    };
    QObject::connect(editBtn, &QPushButton::clicked, &d, edit);
    QObject::connect(grid, &QTableWidget::cellDoubleClicked, &d, edit);
    QObject::connect(delBtn, &QPushButton::clicked, &d, [&] {
        const SettingRow *r = selected();
        if (!r) {
            ctx.dialogs().stop(QStringLiteral("Válaszd ki a törlendő sort!"), QStringLiteral("Hiba"));
            return;
        }
        // The delete uses r->id before fill(); once fill() reassigns rows, r would point into the
        // old list.
        if (ctx.dialogs().ask(QStringLiteral("Biztosan törli a [") + r->name +
                              QStringLiteral("] sort ?"))) {
            deleteSettingRow(ctx, r->id);
            fill();
        }
    });
    d.exec();
}

void RENDSZERADATOKSUDO(Context &ctx, QWidget *parent)
{
    // Only users whose admin value is 1 must confirm. LSUDO is cleared first, so it is true
    // afterwards only if confirmAdminPassword set it; with no callback installed the window stays
    // closed for them. Other users go straight on.
    if (ctx.st.AUSER.admin == 1) {
        ctx.st.LSUDO = false;
        if (ctx.confirmAdminPassword)
            ctx.confirmAdminPassword();
        if (!ctx.st.LSUDO)
            return;
    }
    // After the window closes, SQLTOMBTOLT reloads the group "1" data.
    RENDSZER(ctx, QStringLiteral("1"), parent);
    SQLTOMBTOLT(ctx, QStringLiteral("1"));
}

} // namespace ktv::ui
