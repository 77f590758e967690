// The message boxes of the program.
#include "modal_helper.h"
#include "ui/core/qt_dialogs.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <gtest/gtest.h>

using namespace ktv;

// The hook sees the box once it opens and records its width and title before clicking No, so ask
// returns false and the box's width can then be checked against the width the title needs.
TEST(QtDialogs, AShortQuestionUnderALongTitleGetsAWideEnoughBox)
{
    ui::QtDialogs dialogs(QStringLiteral("KTV"));
    const QString title = QStringLiteral("Nem sikerült csatlakozni az adatbázishoz!");
    // The long title must need more width than a short one, otherwise the width check at the end
    // would prove nothing.
    EXPECT_GT(ui::titleFittingWidth(title), ui::titleFittingWidth(QStringLiteral("Hiba")));
    int width = 0;
    QString shownTitle;
    test::whenModalOpens([&](QWidget *m) {
        width = m->width();
        shownTitle = m->windowTitle();
        if (auto *box = qobject_cast<QMessageBox *>(m))
            box->button(QMessageBox::No)->click();
    });
    EXPECT_FALSE(dialogs.ask(QStringLiteral("Újra?"), title));
    EXPECT_EQ(shownTitle, title);
    EXPECT_GE(width, ui::titleFittingWidth(title));
}
