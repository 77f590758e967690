// The filter windows of the printed lists: their controls, what they hand to the list, and
// the menu items that open them.
#include "core/sql.h"
#include "support/test_db.h"
#include "support/test_schema.h"
#include "ui/core/date_field.h"
#include "ui/core/main_window.h"
#include "ui/reports/report_windows.h"
#include "window_shot.h"

#include "reports/statistics.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <gtest/gtest.h>

using namespace ktv;

namespace {

struct ReportWindows : ::testing::Test {
    test::TestEnv env{QStringLiteral("repwin")};
    void SetUp() override {
        ASSERT_TRUE(test::loadSchema(env));
        env.ctx->st.CIKKCSOP = {QStringLiteral("Kábeltelevízió"), QStringLiteral("Internet")};
        env.ctx->st.TIPUSTOMB = {QStringLiteral("Magánszemély"), QStringLiteral("Cég")};
        env.db.exec(QStringLiteral(
            "INSERT INTO cities (id, name) VALUES (1, 'Pécs');"
            "INSERT INTO products (id, csoport, nev, itj, afa, ft) VALUES "
            "(1, 1, 'Alap TV', '61.10.53', 27, 3000);"
            "INSERT INTO invoices (sub_id, product_id, itj, datum, sztelj, db, ft, afa, jel, "
            "storno) VALUES (1, 1, '61.10.53', CURDATE(), CURDATE(), 2, 3000, 27, 'S', ' ')"));
    }
};

} // namespace

TEST_F(ReportWindows, DateFilterPreviewsTheListOrOpensItsSpreadsheet) {
    Context &ctx = *env.ctx;
    auto run = [&ctx](const reports::RunInfo &r, const QDate &from, const QDate &to, bool) {
        return reports::RSZLAKSZAMA(ctx, r, from, to);
    };
    for (const bool sheet : {false, true}) {
        ui::PeriodFilterWindow w(ctx, QStringLiteral("Datumbe"), false, true, run);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Szűrőfeltétel megadása"));
        EXPECT_EQ(w.from()->date(), QDate::currentDate());
        EXPECT_EQ(w.to()->date(), QDate::currentDate());
        ASSERT_NE(w.findChild<QComboBox *>(QStringLiteral("Nyomtval")), nullptr);
        print::PageJob got;
        QString file;
        w.sinks.preview = [&](const print::PageJob &job, const QString &) { got = job; };
        w.sinks.openSheet = [&](const QString &f) { file = f; };
        w.show();
        test::shot(&w, "datumbe");
        w.findChild<QPushButton *>(sheet ? "ButtonTablazat" : "ButtonStart")->click();
        EXPECT_FALSE(w.isVisible());
        if (sheet) {
            EXPECT_TRUE(QFile::exists(file));
            EXPECT_EQ(got.pageCount(), 0);
        } else {
            ASSERT_EQ(got.pageCount(), 1);
            EXPECT_EQ(got.name(), QStringLiteral("Számlák száma, csomagok szerint"));
            EXPECT_NE(got.page(0).findText(QStringLiteral("Összesen: 6 000")), nullptr);
        }
    }
}

TEST_F(ReportWindows, WSzuroPassesTheDateKind) {
    bool issue = true;
    ui::PeriodFilterWindow w(*env.ctx, QStringLiteral("WSzuro"), true, true,
                             [&](const reports::RunInfo &, const QDate &, const QDate &, bool i) {
                                 issue = i;
                                 return std::optional<reports::ReportOutput>();
                             });
    ASSERT_NE(w.issueDate(), nullptr);
    w.start();
    EXPECT_FALSE(issue); // "Teljesítés kelte" is selected at start
    w.issueDate()->setChecked(true);
    w.start();
    EXPECT_TRUE(issue);
}

TEST_F(ReportWindows, SubscriberFilterYieldsTheSharedConditions) {
    ui::SubscriberFilterWindow w(
        *env.ctx, QStringLiteral("ESzur"), ui::SubscriberFilterWindow::Debts, false,
        [](const reports::RunInfo &, const reports::SubscriberFilter &,
           const reports::DebtorFilter &) { return std::optional<reports::ReportOutput>(); });
    w.show();
    test::shot(&w, "eszur");
    reports::SubscriberFilter f = w.filter();
    EXPECT_TRUE(f.type.isEmpty());
    EXPECT_TRUE(f.town.isEmpty());
    EXPECT_EQ(f.states, (QStringList{"A", "S", "M"}));
    EXPECT_FALSE(w.town->isEnabled());
    w.chooseTown->setChecked(true);
    EXPECT_TRUE(w.town->isEnabled());
    w.town->setCurrentText(QStringLiteral("Pécs"));
    w.types.at(1)->setChecked(true);
    w.states.at(0)->setChecked(false);
    w.states.at(3)->setChecked(true);
    f = w.filter();
    EXPECT_EQ(f.type, QStringLiteral("Cég"));
    EXPECT_EQ(f.town, QStringLiteral("Pécs"));
    EXPECT_EQ(f.states, (QStringList{"S", "M", "L"}));
    EXPECT_FALSE(w.debtors().onlyDebtors);
    w.onlyDebtors->setChecked(true);
    w.byMonths->setChecked(true);
    EXPECT_TRUE(w.debtors().onlyDebtors);
    EXPECT_TRUE(w.debtors().byMonths);
    EXPECT_EQ(w.over->toolTip(), QStringLiteral("A tartozás összgét pozitv számként kell megadni"));
}

TEST_F(ReportWindows, MenuItemsOfTheListsAreEnabled) {
    ui::MainWindow mw(*env.ctx);
    for (const char *op :
         {"RSZLAKSZAMA", "RFOGYSTAT", "RDIJCSOM", "RDIJLEJAR", "RDIJCSFALU", "RPROGCSOM",
          "RUGYFDIJCSOM", "RTELLIMIT", "RTELSZLARESZLETES", "RSZOLGVAL"}) {
        QAction *a = mw.findChild<QAction *>(QLatin1String(op));
        ASSERT_NE(a, nullptr) << op;
        EXPECT_TRUE(a->isEnabled()) << op;
    }
}
