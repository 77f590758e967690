/*
 * Builds the user administration windows. USERS lists the users in a grid that its fill lambda
 * rebuilds from USERS_FILL. A double click opens userForm to edit a user, or deletes the user when
 * the click is in the Töröl column. userForm collects its fields into a UserForm for SET_RECORD,
 * and its Jogok... button opens JOGFELVISZ, which edits the rights text as one radio group per
 * rights area. Every window is a modal QDialog on the stack whose lambdas capture locals by
 * reference, which holds only because they run inside exec().
 */
#include "ui/core/users_window.h"

#include "core/rights.h"
#include "core/server_registry.h"
#include "core/text_conv.h"
#include "core/users.h"
#include "ui/core/text_width.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ktv::ui {

namespace {

// Sets the Window role of the palette and turns on background filling, so the colour is drawn
// behind the widget's children.
void paint(QWidget &w, const QColor &c)
{
    QPalette pal = w.palette();
    pal.setColor(QPalette::Window, c);
    w.setPalette(pal);
    w.setAutoFillBackground(true);
}

// The button is owned by the dialog, so it is destroyed with the stack dialog when the calling
// function returns.
QPushButton *addButton(QDialog &d, QHBoxLayout *row, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, &d);
    b->setObjectName(QLatin1String(name));
    row->addWidget(b);
    return b;
}

// Form1: the new-user / edit form. Returns the saved user's id, "" when nothing was saved.
QString userForm(Context &ctx, const UserRow *row, QWidget *parent)
{
    // row is null for a new user. Every later row-> access is guarded either by isNew or by
    // expired, and expired is false for a new user.
    const bool isNew = row == nullptr;
    QDialog d(parent);
    d.setObjectName(QStringLiteral("Form1"));
    d.setWindowTitle(isNew ? QStringLiteral("Új tétel") : QStringLiteral("Módosít"));
    paint(d, ctx.st.CHATTER);
    auto *lay = new QVBoxLayout(&d);
    auto *form = new QFormLayout;
    // fitLineEdit with no count takes the 30 from maxLength, so each field is wide enough for 30
    // Text characters plus the style's frame.
    auto field = [&](const char *name, const QString &label, const QString &value) {
        auto *le = new QLineEdit(value, &d);
        le->setObjectName(QLatin1String(name));
        le->setMaxLength(30);
        fitLineEdit(le);
        auto *l = new QLabel(label, &d);
        l->setStyleSheet(QStringLiteral("color: white"));
        form->addRow(l, le);
        return le;
    };
    // The id is never typed. For a new user it stays empty, and the id comes back from SET_RECORD.
    QLineEdit *t1 = field("T1", QStringLiteral("Id"), isNew ? QString() : row->id);
    t1->setReadOnly(true);
    QLineEdit *t2 = field("T2", QStringLiteral("User Név"), isNew ? QString() : row->name);
    // The login name can be set only when creating a user; when editing it is read-only.
    t2->setReadOnly(!isNew);
    QLineEdit *t3 = field("T3", QStringLiteral("Jelszó"), QString());
    // A password is entered only for a new user. When editing, t3 stays empty and hidden, so
    // f.password is "" then.
    if (!isNew) {
        form->labelForField(t3)->hide();
        t3->hide();
    }
    QLineEdit *t4 = field("T4", QStringLiteral("Teljes név"), isNew ? QString() : row->fullName);
    QLineEdit *t5 = field("T5", QStringLiteral("Telefonmellék"), isNew ? QString() : row->phone);
    QLineEdit *t6 = field("T6", QStringLiteral("E-mail"), isNew ? QString() : row->email);
    QLineEdit *t7 = field("T7", QStringLiteral("Gépnév"), isNew ? QString() : row->machine);
    // Rights are changed only through the Jogok... button, which replaces this text with what
    // JOGFELVISZ returns.
    QLineEdit *t8 = field("T8", QStringLiteral("Jogok"), isNew ? QString() : row->rights);
    t8->setReadOnly(true);
    auto *c9 = new QCheckBox(QStringLiteral("Engedélyezett a belépése"), &d);
    c9->setObjectName(QStringLiteral("C9"));
    // A new user starts enabled and without admin rights. An existing user's boxes are checked
    // only when the stored flag is exactly 1.
    c9->setChecked(isNew || row->enabled == 1);
    auto *c10 = new QCheckBox(QStringLiteral("Admin jogokkal rendelkezik"), &d);
    c10->setObjectName(QStringLiteral("C10"));
    c10->setChecked(!isNew && row->admin == 1);
    for (QCheckBox *c : {c9, c10}) {
        c->setStyleSheet(QStringLiteral("color: white"));
        form->addRow(QString(), c);
    }
    lay->addLayout(form);
    const bool expired = !isNew && row->expired;
    if (expired) {
        auto *note = new QLabel(QStringLiteral("Több mint 200 napja lépett be! A 'Beléphet...' "
                                               "gombbal megujíthatja az engedélyét!"),
                                &d);
        note->setObjectName(QStringLiteral("Label_Lejart"));
        note->setStyleSheet(QStringLiteral("color: yellow"));
        note->setWordWrap(true);
        lay->addWidget(note);
    }
    auto *buttons = new QHBoxLayout;
    QPushButton *ok = addButton(d, buttons, "but_ok", QStringLiteral("Ok"));
    QPushButton *rights = addButton(d, buttons, "but_jogok", QStringLiteral("Jogok..."));
    QPushButton *enable = addButton(d, buttons, "but_belephet", QStringLiteral("Beléphet..."));
    // Beléphet... is shown only for an expired existing user, so row is never null when its
    // handler runs.
    enable->setVisible(expired);
    QPushButton *cancel = addButton(d, buttons, "but_megsem", QStringLiteral("Mégsem"));
    lay->addLayout(buttons);

    QString savedId;
    // Cancelling the rights dialog returns the text it was given, so the field is left as it was.
    QObject::connect(rights, &QPushButton::clicked, &d,
                     [&] { t8->setText(JOGFELVISZ(ctx, t8->text(), &d)); });
    QObject::connect(enable, &QPushButton::clicked, &d,
                     [&] { ENABLELOGIN(ctx, row->id, row->name); });
    // Ok saves the form through SET_RECORD. An empty returned id keeps the dialog open with the
    // input as typed; a non-empty id closes it and is returned to the caller.
    QObject::connect(ok, &QPushButton::clicked, &d, [&] {
        UserForm f;
        f.isNew = isNew;
        f.id = t1->text();
        f.name = t2->text();
        f.password = t3->text();
        f.fullName = t4->text();
        f.phone = t5->text();
        f.email = t6->text();
        f.machine = t7->text();
        f.rights = t8->text();
        f.enabled = c9->isChecked();
        f.admin = c10->isChecked();
        savedId = SET_RECORD(ctx, f);
        if (!savedId.isEmpty())
            d.accept();
    });
    QObject::connect(cancel, &QPushButton::clicked, &d, &QDialog::reject);
    d.exec();
    // savedId stays "" when the dialog is cancelled or closed before a save succeeds.
    return savedId;
}

} // namespace

QString JOGFELVISZ(Context &ctx, const QString &rights, QWidget *parent)
{
    QDialog d(parent);
    d.setObjectName(QStringLiteral("Form_Jog"));
    d.setWindowTitle(QStringLiteral("Jogosultságok beállítása: ") + ctx.st.CUSER);
    auto *lay = new QVBoxLayout(&d);
    auto *tabs = new QTabWidget(&d);
    auto *page = new QWidget(tabs);
    auto *pl = new QVBoxLayout(page);
    QList<QButtonGroup *> groups;
    // There is one group box per entry of rightsAreas(), and groups is filled in that same order.
    // This is what lines up the levels list passed to rightsText with the areas.
    for (const RightsArea &a : rightsAreas()) {
        auto *box = new QGroupBox(a.name, page);
        box->setObjectName(QStringLiteral("Jog%1").arg(a.number));
        auto *bl = new QHBoxLayout(box);
        auto *g = new QButtonGroup(box);
        const QStringList names = rightsLevelNames();
        // Levels 1 to 3 are also the button ids. Any other value read from the text is shown as
        // level 1.
        int level = rightsLevel(rights, a.number);
        if (level < 1 || level > 3)
            level = 1; // nothing recorded shows as allowed
        for (int l = 1; l <= 3; ++l) {
            // This needs rightsLevelNames() to hold at least three names. The id l given to
            // addButton is what checkedId() reports after saving.
            auto *rb = new QRadioButton(names[l - 1], box);
            rb->setObjectName(QStringLiteral("Jog%1_%2").arg(a.number).arg(l));
            rb->setChecked(l == level);
            g->addButton(rb, l);
            bl->addWidget(rb);
        }
        groups << g;
        pl->addWidget(box);
    }
    auto *note = new QLabel(QStringLiteral("Pont = engedélyezve"), page);
    note->setStyleSheet(QStringLiteral("color: rgb(%1,%2,%3)")
                            .arg(ctx.st.SZIN_ZOLD.red())
                            .arg(ctx.st.SZIN_ZOLD.green())
                            .arg(ctx.st.SZIN_ZOLD.blue()));
    pl->addWidget(note);
    tabs->addTab(page, QStringLiteral("Jogok"));
    lay->addWidget(tabs);
    auto *buttons = new QHBoxLayout;
    QPushButton *save = addButton(d, buttons, "Mentem", QStringLiteral("Mentem"));
    QPushButton *cancel = addButton(d, buttons, "Megsem", QStringLiteral("Mégsem"));
    lay->addLayout(buttons);
    QObject::connect(save, &QPushButton::clicked, &d, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &d, &QDialog::reject);
    // Any close other than Mentem, including Escape, returns the rights text unchanged.
    if (d.exec() != QDialog::Accepted)
        return rights;
    QList<int> levels;
    for (QButtonGroup *g : groups)
        levels << g->checkedId();
    return rightsText(levels);
}

void USERS(Context &ctx, QWidget *parent)
{
    // No window opens when usersWindowAllowed refuses.
    if (!usersWindowAllowed(ctx))
        return;
    QDialog d(parent);
    d.setObjectName(QStringLiteral("Form_Users"));
    d.setWindowTitle(QStringLiteral("Felhasználók"));
    paint(d, ctx.st.CHATTER);
    auto *lay = new QVBoxLayout(&d);
    auto *top = new QHBoxLayout;
    QPushButton *newBtn = addButton(d, top, "but_uj", QStringLiteral("Új felhasználó"));
    QPushButton *quit = addButton(d, top, "but_kilep", QStringLiteral("ESC Kilép"));
    // Enter in the name search filters only: no button of the window takes it as a click.
    newBtn->setAutoDefault(false);
    quit->setAutoDefault(false);
    top->addStretch(1);
    auto *searchLabel = new QLabel(QStringLiteral("Névre keres:"), &d);
    searchLabel->setStyleSheet(QStringLiteral("color: white"));
    top->addWidget(searchLabel);
    auto *search = new QLineEdit(&d);
    search->setObjectName(QStringLiteral("cSearch"));
    search->setMaxLength(40);
    top->addWidget(search);
    lay->addLayout(top);

    auto *grid = new QTableWidget(&d);
    grid->setObjectName(QStringLiteral("Grid1"));
    const QStringList titles{QStringLiteral("Id"),    QStringLiteral("Usernév"),
                             QStringLiteral("Jelszó"), QStringLiteral("Teljes név"),
                             QStringLiteral("Dátum"), QStringLiteral("Töröl"),
                             QStringLiteral(">200 napja"), QStringLiteral("admin")};
    // Pixel widths in the order of titles. Jelszó gets 1 pixel, which only the minimum section
    // size of 1 set below allows, so its hex text is practically hidden.
    const int widths[] = {40, 180, 1, 180, 140, 55, 100, 80};
    grid->setColumnCount(int(titles.size()));
    grid->setHorizontalHeaderLabels(titles);
    grid->horizontalHeader()->setMinimumSectionSize(1);
    for (int c = 0; c < titles.size(); ++c)
        grid->setColumnWidth(c, widths[c]);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    lay->addWidget(grid);
    auto *hint = new QLabel(QStringLiteral("Dupla kattintás: JAVÍT!"), &d);
    hint->setStyleSheet(QStringLiteral("color: white"));
    lay->addWidget(hint);
    d.resize(860, 480);

    QList<UserRow> rows;
    // The key is read once and passed with each user's hash to CRYPT; the resulting bytes are
    // shown as hex in the Jelszó column.
    const QString key = registryKey(ctx);
    // Rebuilds rows and the grid from USERS_FILL using the current search text. Grid rows and rows
    // share indexes, which the double-click handler relies on. selectId picks the row to make
    // current by id; when it is "" or not found, row 0 is current.
    auto fill = [&](const QString &selectId) {
        bool ok = false;
        QList<UserRow> fresh = USERS_FILL(ctx, search->text(), &ok);
        if (!ok)
            return; // a failed query leaves the grid as it was
        rows = fresh;
        grid->setRowCount(int(rows.size()));
        int selectRow = 0;
        for (int r = 0; r < rows.size(); ++r) {
            const UserRow &u = rows[r];
            if (u.id == selectId)
                selectRow = r;
            const QStringList cells{u.id,
                                    u.nameCell(),
                                    QString::fromLatin1(CRYPT(key, u.hash).toHex()),
                                    u.fullName,
                                    u.modified,
                                    QStringLiteral("X"),
                                    u.expiredCell(),
                                    u.adminCell()};
            for (int c = 0; c < cells.size(); ++c) {
                auto *item = new QTableWidgetItem(cells[c]);
                // Column 7 (admin) is drawn in SZIN_PIROS and every other column in SZIN_KEKES.
                // The id is right-aligned, and the columns from Töröl on are centred.
                item->setForeground(c == 7 ? ctx.st.SZIN_PIROS : ctx.st.SZIN_KEKES);
                if (c == 0)
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                else if (c >= 5)
                    item->setTextAlignment(Qt::AlignCenter);
                grid->setItem(r, c, item);
            }
        }
        // The current cell goes in column 1, the name, because the grid selects single items
        // rather than rows.
        if (!rows.isEmpty())
            grid->setCurrentCell(selectRow, 1);
    };
    QObject::connect(search, &QLineEdit::returnPressed, &d, [&] { fill({}); });
    QObject::connect(newBtn, &QPushButton::clicked, &d, [&] {
        // After a new user is saved, the list is refilled with the same search text and the new id
        // is selected. If the filter excludes the new user, row 0 is current instead.
        const QString id = userForm(ctx, nullptr, &d);
        if (!id.isEmpty())
            fill(id);
    });
    QObject::connect(quit, &QPushButton::clicked, &d, &QDialog::reject);
    QObject::connect(grid, &QTableWidget::cellDoubleClicked, &d, [&](int r, int c) {
        // This guards against a cell with no matching entry in rows.
        if (r < 0 || r >= rows.size())
            return;
        // u is a copy, so it stays valid whatever fill() later does to rows.
        const UserRow u = rows[r];
        // A double click in Töröl deletes the user, and the list is refilled only when DELETE_USER
        // reports success. A double click in any other column opens the edit form.
        if (c == 5) {
            if (DELETE_USER(ctx, u.id, u.name))
                fill({});
            return;
        }
        const QString id = userForm(ctx, &u, &d);
        if (!id.isEmpty())
            fill(id);
    });
    // The first fill runs before exec, so the window opens with the whole list, because the search
    // field is still empty.
    fill({});
    d.exec();
}

} // namespace ktv::ui
