// Scratch: screenshots of the windows on the demo data (not part of the suite).
#include "core/demo_data.h"
#include "core/logs.h"
#include "core/rights.h"
#include "core/sql.h"
#include "masterdata/editor_spec.h"
#include "modal_helper.h"
#include "support/test_schema.h"
#include "ui/core/grid_tools.h"
#include "ui/desk/desk_window.h"
#include "ui/masterdata/master_form.h"
#include "ui/masterdata/master_list_window.h"
#include "ui/print/print_preview.h"
#include "core/grid_print.h"
#include "ui/desk/tariff_window.h"
#include "ui/telephone/phone_line_window.h"
#include "ui/payments/payment_window.h"

#include <QApplication>
#include <QGridLayout>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <cstdio>
#include <gtest/gtest.h>

using namespace ktv;

namespace {
// Pictures are saved to a fixed folder under /tmp, named after n with ".png".
QString out(const QString &n) { return QStringLiteral("/tmp/h12-look/") + n + QStringLiteral(".png"); }
void shot(QWidget *w, const QString &n)
{
    // The 150 ms wait lets pending layout and paint events run before the widget is grabbed.
    QTest::qWait(150);
    w->grab().save(out(n));
}
} // namespace

TEST(Look, Windows)
{
    // Runs only when KTV_LOOK is set, so the normal suite skips it.
    if (qEnvironmentVariableIsEmpty("KTV_LOOK"))
        GTEST_SKIP();
    test::TestEnv env(QStringLiteral("look"));
    ASSERT_TRUE(test::loadSchema(env));
    Context &ctx = *env.ctx;
    DemoOptions opt;
    // 2000 demo subscribers fill the grids with realistic volumes of data.
    opt.subscribers = 2000;
    DemoSummary sum;
    QString err;
    ASSERT_TRUE(generateDemoData(ctx, opt, &sum, &err)) << err.toStdString();
    env.setUser(QStringLiteral("admin"), 1);
    ctx.st.AUSER.rights = rightsText({1, 1});
    ctx.st.AUSER.machine = machineName();
    ctx.st.TIPUSTOMB = {QStringLiteral("Magánszemély"), QStringLiteral("Cég")};
    ctx.st.FIZMODTOMB = {QStringLiteral("KP"), QStringLiteral("BANK")};
    ctx.st.KORLEVELMODOK = {QStringLiteral("Papír"), QStringLiteral("Email")};

    ui::DeskWindow d(ctx, nullptr);
    d.open();
    d.show();
    d.findChild<QLineEdit *>("sName")->setText(QStringLiteral("Kiss"));
    QTest::qWait(100);
    shot(&d, "desk_kiss");
    d.findChild<QPushButton *>("Button_ToClearTheSearchFields")->click();
    // KTV_LOOK_SUB chooses the subscriber shown, and "566" is used when it is unset.
    d.showSubscriber(qEnvironmentVariable("KTV_LOOK_SUB", "566"));
    shot(&d, "desk1");
    d.selectTab(2);
    shot(&d, "desk2");
    d.selectTab(3);
    shot(&d, "desk3");
    {
        // Takes the subscriber of the lowest-id phone that has a subscriber, so the phone tab
        // pictures show a real line.
        const QString phoneSub = SQL(ctx, QStringLiteral("SELECT sub_id FROM phones WHERE sub_id > 0 ORDER BY id LIMIT 1")).row(1).str(QStringLiteral("sub_id"));
        d.findChild<QPushButton *>("Button_ToClearTheSearchFields")->click();
        d.showSubscriber(phoneSub);
        d.selectTab(1);
        shot(&d, "desk_phone1");
        d.findChild<QPushButton *>("Button_InsertPhone")->click();
        shot(&d, "desk_phone_entry");
        d.selectTab(2);
        shot(&d, "desk_phone2");
        d.findChild<QPushButton *>("Button_ToClearTheSearchFields")->click();
    }
    d.selectFilter(6);
    shot(&d, "desk_filter6");
    d.selectFilter(1);
    d.findChild<QPushButton *>("Button_ToClearTheSearchFields")->click();
    d.showSubscriber(qEnvironmentVariable("KTV_LOOK_SUB", "566"));
    d.selectTab(1);

    // Besides the picture, the callback dumps the editor's grid layout rows and every visible
    // widget taller than 24 pixels to stderr, for studying its row heights.
    test::whenModalOpens([&](QWidget *m) {
        shot(m, "editor");
        for (QGridLayout *g : m->findChildren<QGridLayout *>()) {
            std::fprintf(stderr, "grid rows %d vsp %d min %d\n", g->rowCount(), g->verticalSpacing(), g->minimumSize().height());
            for (int r = 0; r < g->rowCount(); ++r) std::fprintf(stderr, "  r%d h%d stretch %d min %d\n", r, g->cellRect(r, 1).height(), g->rowStretch(r), g->rowMinimumHeight(r));
        }
        for (QWidget *c : m->findChildren<QWidget *>())
            if (c->isVisible() && (c->sizeHint().height() > 24 || c->minimumHeight() > 24))
                std::fprintf(stderr, "%s %s min %d hint %d h %d\n", c->metaObject()->className(), qPrintable(c->objectName()), c->minimumSizeHint().height(), c->sizeHint().height(), c->height());
    });
    // An empty id opens the subscriber editor that the watcher above photographs.
    d.ELOFIZETO(QString());

    for (auto spec : {masterdata::banksEditor(), masterdata::devicesEditor()}) {
        // Each list window is created, photographed as "list_" plus the spec's op, and then
        // deleted.
        auto *lw = new ui::MasterListWindow(ctx, spec);
        lw->show();
        shot(lw, QStringLiteral("list_") + spec.op);
        delete lw;
    }
    ui::MasterForm pf(ctx, masterdata::productsEditor(), QStringLiteral("1"), QStringLiteral("1"));
    pf.show();
    shot(&pf, "product_form");
    pf.close();

    // Each watcher is registered before the call that opens its modal window.
    test::whenModalOpens([&](QWidget *m) { shot(m, "tariff"); });
    ui::DIJFEL(ctx, &d, QStringLiteral("UJ"), true);

    test::whenModalOpens([&](QWidget *m) { shot(m, "payment"); });
    ui::BEFIZET(ctx, &d, QStringLiteral("UJ"), QString());

    // A made-up table of 80 rows gives the print preview a long list.
    GridTable t;
    t.headers = QStringList{"Kód", "Név", "Cím"};
    for (int i = 0; i < 80; ++i)
        t.rows << QStringList{QString::number(i), QStringLiteral("Kovács Béla %1").arg(i), QStringLiteral("Pécs, Fő utca %1").arg(i)};
    const print::PageJob job = gridPrintJob(ctx, QStringLiteral("Próba lista"), t);
    // The printer writes to p.pdf in the same folder as the pictures.
    auto printer = ui::makePrinter(job, QString(), QStringLiteral("/tmp/h12-look/p.pdf"));
    auto pv = ui::makePreviewDialog(job, *printer, &d);
    pv->show();
    shot(pv.get(), "preview");
    pv->close();
}
