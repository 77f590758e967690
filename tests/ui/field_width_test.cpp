// Fields and columns show what they hold whole, also on a 1366 pixels wide screen.
#include "desk_fixture.h"
#include "ui/desk/desk_account_tab.h"
#include "ui/desk/subscriber_editor.h"

#include <QHeaderView>
#include <QTableWidget>

using namespace ktv;
using ktv::test::DeskFixture;

namespace {
int textRoom(QLineEdit *e)
{
    // The room the field leaves for its text: its width less what the style draws around it.
    const QFontMetrics fm = e->fontMetrics();
    return e->minimumWidth() -
           (e->sizeHint().width() - 17 * fm.horizontalAdvance(QLatin1Char('x')));
}
} // namespace

TEST(FieldWidth, EditorFieldsHoldTheirLimits)
{
    DeskFixture f;
    ui::SubscriberEditor w(f.ctx, "UJ", 1, {});
    auto *account = DeskFixture::find(&w, "T_Bankszla");
    EXPECT_GE(textRoom(account), account->fontMetrics().horizontalAdvance(QString(24, '0')));
    auto *name = DeskFixture::find(&w, "T_Nev");
    EXPECT_GE(textRoom(name),
              name->fontMetrics().horizontalAdvance("Kovácsné Szabó Erzsébet Mária"));
    auto *mail = DeskFixture::find(&w, "T_Email");
    EXPECT_GE(textRoom(mail),
              mail->fontMetrics().horizontalAdvance("kovacsne.szabo.erzsebet@pelda.hu"));
}

TEST(FieldWidth, DeskColumnsShowWholeAt1366)
{
    DeskFixture f;
    ui::DeskWindow d(f.ctx, nullptr);
    d.open();
    d.resize(1366, 628);
    d.selectTab(3);
    d.show();
    QApplication::processEvents();
    EXPECT_LE(d.width(), 1366);
    QTableWidget *grid = d.grid();
    EXPECT_GE(grid->columnWidth(5), grid->fontMetrics().horizontalAdvance("105 B/1 10/12"));
    // Every column of both account lists inside its list.
    for (QTableWidget *g : {d.accountTab()->payments(), d.accountTab()->invoices()}) {
        const int last = g->columnCount() - 1;
        EXPECT_LE(g->columnViewportPosition(last) + g->columnWidth(last), g->viewport()->width())
            << g->objectName().toStdString();
    }
    QTableWidget *payments = d.accountTab()->payments();
    EXPECT_GE(payments->columnWidth(5),
              payments->fontMetrics().horizontalAdvance("2024.01.15 10:22:33"));
}
