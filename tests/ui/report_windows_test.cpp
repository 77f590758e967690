// The filter windows of the printed lists: their controls, what they hand to the list, and
// the menu items that open them.
#include "core/sql.h"
#include "support/test_db.h"
#include "support/test_schema.h"
#include "ui/core/date_field.h"
#include "ui/core/main_window.h"
#include "ui/reports/association_windows.h"
#include "ui/reports/invoice_list_windows.h"
#include "ui/reports/payment_report_window.h"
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

// Each test gets a database named "repwin" with the schema loaded, one city, one product and one
// invoice dated today.
struct ReportWindows : ::testing::Test {
    test::TestEnv env{QStringLiteral("repwin")};
    void SetUp() override {
        ASSERT_TRUE(test::loadSchema(env));
        // Fills CIKKCSOP and TIPUSTOMB with two entries each; "Cég", the second type, is what the
        // subscriber filter reports when its second type box is ticked.
        env.ctx->st.CIKKCSOP = {QStringLiteral("Kábeltelevízió"), QStringLiteral("Internet")};
        env.ctx->st.TIPUSTOMB = {QStringLiteral("Magánszemély"), QStringLiteral("Cég")};
        // The invoice is for 2 pieces at 3000 each, so a period of just today adds up to 2 × 3000
        // = 6000, the "Összesen: 6 000" expected below.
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
    // Adapts RSZLAKSZAMA to the window's run signature; the trailing date-kind bool is ignored
    // here.
    auto run = [&ctx](const reports::RunInfo &r, const QDate &from, const QDate &to, bool) {
        return reports::RSZLAKSZAMA(ctx, r, from, to);
    };
    // A new window is built for each pass because a click on either button hides the window.
    for (const bool sheet : {false, true}) {
        ui::PeriodFilterWindow w(ctx, QStringLiteral("Datumbe"), false, true, run);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Szűrőfeltétel megadása"));
        EXPECT_EQ(w.from()->date(), QDate::currentDate());
        EXPECT_EQ(w.to()->date(), QDate::currentDate());
        ASSERT_NE(w.findChild<QComboBox *>(QStringLiteral("Nyomtval")), nullptr);
        print::PageJob got;
        QString file;
        // The sinks are replaced so the preview's page job and the spreadsheet's path are captured
        // instead of being shown.
        w.sinks.preview = [&](const print::PageJob &job, const QString &) { got = job; };
        w.sinks.openSheet = [&](const QString &f) { file = f; };
        w.show();
        test::shot(&w, "datumbe");
        // ButtonTablazat writes a spreadsheet file and hands its path to openSheet without a
        // preview, so got stays empty; ButtonStart hands a one-page job to preview.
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

// With the third constructor argument true the window offers the date-kind choice, and run
// receives its state as the last bool.
TEST_F(ReportWindows, WSzuroPassesTheDateKind) {
    bool issue = true;
    ui::PeriodFilterWindow w(*env.ctx, QStringLiteral("WSzuro"), true, true,
                             [&](const reports::RunInfo &, const QDate &, const QDate &, bool i) {
                                 issue = i;
                                 return std::optional<reports::ReportOutput>();
                             });
    ASSERT_NE(w.issueDate(), nullptr);
    // start() runs the list directly, without a button click.
    w.start();
    EXPECT_FALSE(issue); // "Teljesítés kelte" is selected at start
    w.issueDate()->setChecked(true);
    w.start();
    EXPECT_TRUE(issue);
}

// The run callback returns nothing; only what filter() and debtors() report is checked.
TEST_F(ReportWindows, SubscriberFilterYieldsTheSharedConditions) {
    ui::SubscriberFilterWindow w(
        *env.ctx, QStringLiteral("ESzur"), ui::SubscriberFilterWindow::Debts, false,
        [](const reports::RunInfo &, const reports::SubscriberFilter &,
           const reports::DebtorFilter &) { return std::optional<reports::ReportOutput>(); });
    w.show();
    test::shot(&w, "eszur");
    reports::SubscriberFilter f = w.filter();
    // A fresh window gives an empty type and town, with states A, S and M ticked.
    EXPECT_TRUE(f.type.isEmpty());
    EXPECT_TRUE(f.town.isEmpty());
    EXPECT_EQ(f.states, (QStringList{"A", "S", "M"}));
    // The town combo stays disabled until chooseTown is ticked.
    EXPECT_FALSE(w.town->isEnabled());
    w.chooseTown->setChecked(true);
    EXPECT_TRUE(w.town->isEnabled());
    w.town->setCurrentText(QStringLiteral("Pécs"));
    w.types.at(1)->setChecked(true);
    // Unticking the first state box and ticking the fourth turns A,S,M into S,M,L, so the boxes
    // run A, S, M, L in that order.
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
    // The tooltip is compared character for character.
    EXPECT_EQ(w.over->toolTip(), QStringLiteral("A tartozás összgét pozitv számként kell megadni"));
}

// Each list's menu action is looked up by its object name; the name is streamed into any failure
// message.
TEST_F(ReportWindows, MenuItemsOfTheListsAreEnabled) {
    ui::MainWindow mw(*env.ctx);
    for (const char *op :
         {"RSZLAKSZAMA", "RFOGYSTAT", "RDIJCSOM", "RDIJLEJAR", "RDIJCSFALU", "RPROGCSOM",
          "RUGYFDIJCSOM", "RTELLIMIT", "RTELSZLARESZLETES", "RSZOLGVAL", "RBEFIZNEW", "RSZLALISTA",
          "RSZLANONYOMTATVA", "RNINCSSZLA", "RDIJCSFALU1", "REP_POSTAIFELADOJEGYZEK"}) {
        QAction *a = mw.findChild<QAction *>(QLatin1String(op));
        ASSERT_NE(a, nullptr) << op;
        EXPECT_TRUE(a->isEnabled()) << op;
    }
}

TEST_F(ReportWindows, PaymentFilterBoxesAndTheirSwitch) {
    // Two payments dated today: 4000 of type PTAR and 900 of type OTP.
    env.db.exec(QStringLiteral(
        "INSERT INTO invoices (sub_id, biz, datum, db, ft, jel, tipus, storno) VALUES "
        "(1, '77', CURDATE(), 1, 4000, 'B', 'PTAR', ' '), (1, '78', CURDATE(), 1, 900, 'B', "
        "'OTP', ' ')"));
    ui::PaymentFilterWindow w(*env.ctx);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Befizetés szűrőfeltételeinek megadása - ver:2.0"));
    // The window has 19 type boxes; the one at index 17 is named C18.
    ASSERT_EQ(w.typeBoxes.size(), 19);
    EXPECT_EQ(w.typeBoxes.at(17)->objectName(), QStringLiteral("C18"));
    EXPECT_EQ(w.typeBoxes.at(17)->text(), QStringLiteral("Sárga csekk"));
    EXPECT_EQ(w.typeBoxes.at(18)->text(), QStringLiteral("Egyéb"));
    // "Összes ki/be jelölése" sets every type box and both summary boxes to its own state.
    w.changeAll->setChecked(false);
    for (QCheckBox *c : w.typeBoxes)
        EXPECT_FALSE(c->isChecked());
    EXPECT_FALSE(w.summary->isChecked());
    EXPECT_FALSE(w.monthly->isChecked());
    // Ticking changeAll again also ticks monthly, which is then unticked by hand.
    w.changeAll->setChecked(true);
    EXPECT_TRUE(w.monthly->isChecked());
    w.monthly->setChecked(false);
    // Unticking C16 drops it from the filter's boxes, while summary stays ticked from the
    // changeAll step.
    w.findChild<QCheckBox *>(QStringLiteral("C16"))->setChecked(false);
    const reports::PaymentFilter f = w.filter();
    EXPECT_FALSE(f.boxes.contains(QStringLiteral("C16")));
    EXPECT_TRUE(f.summary);
    print::PageJob got;
    w.sinks.preview = [&](const print::PageJob &job, const QString &) { got = job; };
    w.show();
    test::shot(&w, "befszurnew");
    // Button_1 previews the list, which totals 4 000 alone rather than 4 900.
    w.findChild<QPushButton *>(QStringLiteral("Button_1"))->click();
    ASSERT_EQ(got.pageCount(), 1);
    // Only the cash payment: the OTP box was unticked.
    EXPECT_NE(got.page(0).findText(QStringLiteral("ÖSSZESEN: 4 000")), nullptr);
}

TEST_F(ReportWindows, GroupFilterAndTheMonthOnlyDateWindow) {
    // Two active subscribers in Pécs, a company and a private person.
    env.db.exec(QStringLiteral(
        "INSERT INTO subs (id, name, city_id, aktiv, tipus) VALUES (1, 'Kovács Anna', 1, 'A', "
        "'Cég'), (2, 'Nagy Béla', 1, 'A', 'Magánszemély')"));
    ui::GroupFilterWindow w(*env.ctx);
    // The type combo stays disabled until chooseType is ticked.
    EXPECT_FALSE(w.type->isEnabled());
    w.chooseType->setChecked(true);
    EXPECT_TRUE(w.type->isEnabled());
    w.type->setCurrentText(QStringLiteral("Magánszemély"));
    EXPECT_EQ(w.filter().type, QStringLiteral("Magánszemély"));
    print::PageJob got;
    w.sinks.preview = [&](const print::PageJob &job, const QString &) { got = job; };
    w.show();
    test::shot(&w, "csopszur");
    w.findChild<QPushButton *>(QStringLiteral("ButtonStart"))->click();
    EXPECT_FALSE(w.isVisible());
    ASSERT_EQ(got.pageCount(), 1);
    // Subscriber 1 is invoiced today and is a company anyway.
    EXPECT_NE(got.page(0).findText(QStringLiteral("Nagy Béla")), nullptr);
    EXPECT_NE(got.page(0).findText(QStringLiteral("ÖSSZESEN: 1 Ügyfél")), nullptr);

    // The postal list's period starts on the first of a month and ends on a day whose next day is
    // a first, that is, on the last day of a month.
    ui::PostalListWindow postal(*env.ctx);
    EXPECT_EQ(postal.from->date().day(), 1);
    EXPECT_EQ(postal.to->date().addDays(1).day(), 1);
}
