/*
 * Provides the database server registry editor behind an access code. SZERVEREK checks the code,
 * then shows a read-only table of the stored entries with new, edit and delete buttons. Each
 * action works on storage and then reloads the whole list, so the table matches what is stored.
 * serverForm is the entry form for both new and edited entries. It fills a ServerEntry in place
 * and writes back only when OK passes the check that every scrambled value reads back.
 */
#include "ui/core/server_registry_window.h"

#include "ui/core/dialog_buttons.h"
#include "core/server_registry.h"

#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ktv::ui {

namespace {

// The password column never shows the password itself.
const QString kMask = QStringLiteral("********");

// The input form "Szerver adatok". false when cancelled.
bool serverForm(Context &ctx, ServerEntry &e, QWidget *parent)
{
    QDialog d(parent);
    d.setObjectName(QStringLiteral("SzerverAdatok"));
    d.setWindowTitle(QStringLiteral("Szerver adatok"));
    auto *lay = new QVBoxLayout(&d);
    auto *form = new QFormLayout;
    auto field = [&](const char *name, const QString &label, const QString &value, int width,
                     bool secret = false) {
        // The width both limits typing and feeds the hint: a width of 20 shows "20 karakter" in
        // the empty field and as its tooltip.
        auto *le = new QLineEdit(value, &d);
        le->setObjectName(QLatin1String(name));
        le->setMaxLength(width);
        le->setPlaceholderText(QString::number(width) + QStringLiteral(" karakter"));
        le->setToolTip(le->placeholderText());
        if (secret)
            le->setEchoMode(QLineEdit::Password);
        form->addRow(label, le);
        return le;
    };
    // The name is not among the scrambled values checked on OK, and it is saved trimmed.
    QLineEdit *name = field("SzerverNev", QStringLiteral("Szerver neve:"), e.name, 15);
    // A cluster's nodes fit too: "host:port,host:port,..." (the table is widened as needed).
    QLineEdit *host =
        field("SzerverIp", QStringLiteral("Szerver Ip címe:"), e.host, kServerHostWidth);
    QLineEdit *db = field("Adatbazis", QStringLiteral("Adatbázis neve:"), e.database, 20);
    QLineEdit *user = field("User", QStringLiteral("User:"), e.user, 20);
    QLineEdit *pw = field("Jelszava", QStringLiteral("Jelszava"), e.password, 20, true);
    lay->addLayout(form);
    QPushButton *ok = addOkCancelRow(d, lay);
    QObject::connect(ok, &QPushButton::clicked, &d, [&] {
        // A value whose scrambled form starts or ends with a blank byte would not read back.
        const QString key = registryKey(ctx);
        const QList<QPair<QLineEdit *, QString>> scrambled{
            {host, QStringLiteral("Szerver Ip címe")}, {db, QStringLiteral("Adatbázis neve")},
            {user, QStringLiteral("User")}, {pw, QStringLiteral("Jelszava")}};
        for (const auto &[le, label] : scrambled) {
            if (!survivesRegistry(key, le->text())) {
                ctx.dialogs().message(QStringLiteral("A(z) \"") + label +
                                      QStringLiteral("\" értéke így nem tárolható a szerver "
                                                     "táblában, adjon meg másikat!"));
                le->setFocus();
                return;
            }
        }
        d.accept();
    });
    if (d.exec() != QDialog::Accepted)
        return false;
    // The entry changes only after acceptance, so a cancelled form leaves e exactly as it came in.
    e.name = name->text().trimmed();
    e.host = host->text();
    e.database = db->text();
    e.user = user->text();
    e.password = pw->text();
    return true;
}

} // namespace

bool SZERVEREK(Context &ctx, QWidget *parent)
{
    const std::optional<QString> code = ctx.dialogs().input(
        QStringLiteral("Jelszó kontroll"), QStringLiteral("Kérem a jelszót:"), {}, true);
    // A cancelled prompt counts as a wrong code and gets the same message.
    if (!code || *code != registryAccessCode(ctx)) {
        ctx.dialogs().message(QStringLiteral("Hibás a jelszó!"));
        return false;
    }
    QDialog d(parent);
    d.setObjectName(QStringLiteral("Form_Szerver"));
    d.setWindowTitle(QStringLiteral("Adatbázis szerver adatok"));
    QPalette pal = d.palette();
    pal.setColor(QPalette::Window, ctx.st.CHATTER);
    d.setPalette(pal);
    d.setAutoFillBackground(true);
    auto *lay = new QVBoxLayout(&d);
    auto *grid = new QTableWidget(&d);
    grid->setObjectName(QStringLiteral("GridSzerver"));
    grid->setColumnCount(6);
    grid->setHorizontalHeaderLabels({QStringLiteral("Id"), QStringLiteral("Szervernév"),
                                     QStringLiteral("IP / Név"), QStringLiteral("Adatbázis"),
                                     QStringLiteral("User"), QStringLiteral("Jelszó")});
    // The six widths follow the six columns set above, in order.
    const int widths[] = {45, 160, 120, 150, 150, 160};
    for (int c = 0; c < 6; ++c)
        grid->setColumnWidth(c, widths[c]);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    lay->addWidget(grid);
    auto *buttons = new QHBoxLayout;
    auto button = [&](const char *name, const QString &text) {
        auto *b = new QPushButton(text, &d);
        b->setObjectName(QLatin1String(name));
        buttons->addWidget(b);
        return b;
    };
    QPushButton *newBtn = button("Uj", QStringLiteral("Új"));
    QPushButton *editBtn = button("Javit", QStringLiteral("Javít"));
    QPushButton *delBtn = button("Torles", QStringLiteral("Törlés"));
    lay->addLayout(buttons);
    d.resize(820, 360);

    QList<ServerEntry> servers;
    // SZERVERGRIDFRISSIT
    auto refresh = [&] {
        servers = SZERVERLISTAFRISSIT(ctx);
        // Rows are rebuilt from scratch on each refresh, and the selection returns to the first
        // row. After a save or delete, the cursor therefore does not stay on the entry just
        // touched.
        grid->setRowCount(int(servers.size()));
        for (int r = 0; r < servers.size(); ++r) {
            const ServerEntry &e = servers[r];
            const QStringList cells{QString::number(e.id), e.name, e.host, e.database, e.user,
                                    e.password.isEmpty() ? QString() : kMask};
            for (int c = 0; c < cells.size(); ++c)
                grid->setItem(r, c, new QTableWidgetItem(cells[c]));
        }
        if (!servers.isEmpty())
            grid->selectRow(0);
    };
    auto selected = [&]() -> const ServerEntry * {
        const int r = grid->currentRow();
        // currentRow can stay valid while nothing is selected, so hasSelection is required too.
        // The returned pointer into servers lasts only until the next refresh.
        return (r >= 0 && r < servers.size() && grid->selectionModel()->hasSelection())
                   ? &servers[r]
                   : nullptr;
    };
    // SZERVER_FEL
    auto edit = [&](bool isNew) {
        // A new entry starts default-constructed. An edit rereads the entry by id instead of using
        // the listed copy, and if that read fails, no form opens.
        ServerEntry e;
        if (!isNew) {
            const ServerEntry *s = selected();
            if (!s)
                return;
            std::optional<ServerEntry> stored = readServerEntry(ctx, s->id);
            if (!stored)
                return;
            e = *stored;
        }
        // Cancel shows "Megszakítva" and saves nothing.
        if (!serverForm(ctx, e, &d)) {
            ctx.dialogs().message(QStringLiteral("Megszakítva"), QStringLiteral("Üzenet"));
            return;
        }
        saveServerEntry(ctx, e);
        refresh();
    };
    QObject::connect(newBtn, &QPushButton::clicked, &d, [&] { edit(true); });
    QObject::connect(editBtn, &QPushButton::clicked, &d, [&] { edit(false); });
    // A double-click does the same as the Javít button.
    QObject::connect(grid, &QTableWidget::cellDoubleClicked, &d, [&] { edit(false); });
    // SZERVER_DEL
    QObject::connect(delBtn, &QPushButton::clicked, &d, [&] {
        const ServerEntry *s = selected();
        if (!s) {
            ctx.dialogs().message(QStringLiteral("Válasszon szervert!"));
            return;
        }
        // The name is shown so the clerk can confirm the deletion; answering no leaves everything
        // as it was.
        if (!ctx.dialogs().ask(QStringLiteral("Biztosan törli: ") + s->name + QStringLiteral(" ?")))
            return;
        deleteServerEntry(ctx, s->id);
        refresh();
    });
    refresh();
    d.exec();
    // Returns true whenever the code was right, whether or not anything changed.
    return true;
}

} // namespace ktv::ui
