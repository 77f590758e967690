// The group payment window: a statement loaded into the grid with its sum and type, a row
// identified and one entered through the customer search, the posting from the window.
#include "modal_helper.h"
#include "payments/bank_fixture.h"
#include "ui/core/date_field.h"
#include "ui/payments/group_payment_window.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace ktv;
using namespace ktv::test;

namespace {

template <typename T> T *child(QWidget *w, const QString &name) {
    T *c = w->findChild<T *>(name);
    EXPECT_NE(c, nullptr) << name.toStdString();
    return c;
}

QStringList gridRows(QTableWidget *g) {
    QStringList out;
    for (int r = 0; r < g->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < g->columnCount(); ++c)
            cells << (g->item(r, c) ? g->item(r, c)->text() : QString());
        out << cells.join('|');
    }
    return out;
}

// Fills the search of the open modal window, searches, and takes the first hit.
void pickInSearch(QWidget *m, const QString &filter, const QString &text,
                  const QString &amount = {}) {
    child<QLineEdit>(m, filter)->setText(text);
    child<QPushButton>(m, "Keres")->click();
    auto *grid = child<QTableWidget>(m, "GridUgyfel");
    ASSERT_GT(grid->rowCount(), 0);
    grid->selectRow(0);
    if (!amount.isEmpty()) child<QLineEdit>(m, "Osszeg")->setText(amount);
    child<QPushButton>(m, "Felvisz")->click();
}

} // namespace

TEST(GroupPaymentWindow, LoadIdentifyEnterAndPost) {
    BankFixture f(QStringLiteral("grpui"));
    f.ctx.st.CSOPFIZ = {"PÉNZTÁR", "KERLAI TKSZ", "MOHÁCS TKSZ", "MECSEKVIDÉKE TKSZ"};
    ASSERT_TRUE(writeTextFile(f.path("Import/m0315.csv"),
                              {"fej", bankCsvLine("2024.03.15", "2000", "Kiss", "x", true),
                               bankCsvLine("2024.03.16", "3000", "Nagy", "dij ID000098", true)},
                              "\n"));
    ui::CsopBefiz w(f.ctx);
    w.loadFile(payments::GroupFormat::Mecsekv, f.path("Import/m0315.csv"));
    auto *grid = child<QTableWidget>(&w, "Grid_BeFiz");
    EXPECT_EQ(gridRows(grid), (QStringList{"2024.03.15|HIBÁS!|ISMERETLEN Kiss x|2000",
                                           "2024.03.16|000098|Nagy Béla Pécs Fő utca 14|3000"}));
    EXPECT_EQ(child<QLabel>(&w, "Label_Sum")->text(), "Összesen: 5 000");
    EXPECT_EQ(child<QComboBox>(&w, "FizTip")->currentText(), "MECSEKVIDÉKE TKSZ");
    EXPECT_EQ(child<ui::DateField>(&w, "BefDat")->date(), QDate(2024, 3, 16));

    // Nothing selected.
    child<QPushButton>(&w, "Button_2")->click();
    EXPECT_EQ(f.env.dialogs.messages().last(), "Válassz tételt");

    // The unknown row gets its subscriber in selection mode.
    grid->selectRow(0);
    whenModalOpens([](QWidget *m) { pickInSearch(m, "SzuroId", "4711"); });
    child<QPushButton>(&w, "Button_7")->click();
    EXPECT_EQ(gridRows(grid).first(), "2024.03.15|004711|Kovács Anna Pécs Fő utca 12|2000");

    // A new item typed in: dated BefDat.
    whenModalOpens([](QWidget *m) { pickInSearch(m, "SzuroNev", "Szabó", "750"); });
    child<QPushButton>(&w, "Button_1")->click();
    EXPECT_EQ(gridRows(grid).last(), "2024.03.16|012345|Szabó Éva Pécs Fő utca 16|750");
    EXPECT_EQ(child<QLabel>(&w, "Label_Sum")->text(), "Összesen: 5 750");

    f.env.dialogs.queueAnswer(true);  // post
    f.env.dialogs.queueAnswer(false); // keep the file name
    child<QPushButton>(&w, "FELVISZ")->click();
    EXPECT_EQ(grid->rowCount(), 0);
    EXPECT_EQ(f.count("SELECT COUNT(*) FROM invoices WHERE jel = 'B' AND tipus = 'MECSEK'"), 3);
    EXPECT_TRUE(f.env.dialogs.sawText("Bekönyvelve : 3"));
    EXPECT_TRUE(QFile::exists(f.path("Import/m0315.csv")));
}
