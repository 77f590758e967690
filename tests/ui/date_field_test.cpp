// The shared date field: what it accepts, what it refuses and where the focus goes.
#include "ui/core/date_field.h"

#include "core/scripted_dialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace ktv;
using ui::DateField;

// Each typed string goes through a required field and one built with Empty::Allowed. The two
// differ only on the empty entry, which is acceptable only where empty is allowed, while date()
// stays invalid for it in both. "2024.02.29" passes but "2023.02.29" is refused because 2023 has
// no 29 February. "20210" has only five digits, so the message shows the mask with underscores in
// the places not yet typed.
TEST(DateField, AcceptsRealDatesAndRefusesTheRest)
{
    ScriptedDialogs dialogs;
    QWidget w;
    DateField required(dialogs, &w, QStringLiteral("Req"));
    DateField optional(dialogs, &w, QStringLiteral("Opt"), DateField::Empty::Allowed);
    struct Case {
        const char *typed;
        bool requiredOk, optionalOk;
        QDate date;
        const char *message;
    };
    const Case cases[] = {
        {"2024.02.29", true, true, QDate(2024, 2, 29), ""},
        {"1980.05.17", true, true, QDate(1980, 5, 17), ""},
        {"", false, true, QDate(), "Add meg a dátumot!"},
        {"2021.13.45", false, false, QDate(), "Nincs ilyen dátum: 2021.13.45"},
        {"2023.02.29", false, false, QDate(), "Nincs ilyen dátum: 2023.02.29"},
        {"0198.05.17", false, false, QDate(), "Nincs ilyen dátum: 0198.05.17"},
        {"20210", false, false, QDate(), "Hiányos dátum: 2021.0_.__"},
    };
    for (const Case &c : cases) {
        for (DateField *f : {&required, &optional}) {
            // Clearing and moving the cursor to 0 makes keyClicks fill the input from its first
            // position, so no case inherits text or a cursor place from the one before.
            f->clear();
            f->setCursorPosition(0);
            QTest::keyClicks(f, QString::fromUtf8(c.typed));
            // The expected result comes from the case's column for this field, so one loop body
            // checks both fields.
            const bool ok = f == &required ? c.requiredOk : c.optionalOk;
            EXPECT_EQ(f->acceptable(), ok) << c.typed << " " << f->objectName().toStdString();
            EXPECT_EQ(f->date(), c.date) << c.typed;
            if (!ok) {
                // Only the start of problem() is compared, so any text the field adds after the
                // expected message does not fail the case.
                EXPECT_TRUE(f->problem().startsWith(QString::fromUtf8(c.message)))
                    << f->problem().toStdString();
            }
        }
    }
    // setDate shows the dotted form; an invalid date empties the field.
    optional.setDate(QDate(2020, 1, 2));
    // setDate writes year, month and day zero-padded and joined by dots.
    EXPECT_EQ(optional.text(), "2020.01.02");
    optional.setDate(QDate());
    EXPECT_TRUE(optional.isBlank());
}

TEST(DateField, LeavingAnImpossibleDateShowsTheMessageAndKeepsTheFocus)
{
    ScriptedDialogs dialogs;
    QWidget w;
    auto *lay = new QVBoxLayout(&w);
    auto *date = new DateField(dialogs, &w, QStringLiteral("Datum"));
    auto *next = new QLineEdit(&w);
    lay->addWidget(date);
    lay->addWidget(next);
    w.show();
    QApplication::setActiveWindow(&w);
    // Tab and focus changes only take effect in an active window, so the test stops here if the
    // window never becomes active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    date->setFocus();
    QTest::keyClicks(date, "20211345");
    QTest::keyClick(date, Qt::Key_Tab);
    // The 50 ms wait lets the event loop handle the Tab and the focus change before the message
    // count is read.
    QTest::qWait(50);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages().first().startsWith("Nincs ilyen dátum: 2021.13.45"));
    EXPECT_EQ(dialogs.shown().first().kind, "stop");
    // The refused date shows a "stop" kind message and keeps the focus, so the clerk cannot leave
    // the field with an impossible date.
    EXPECT_TRUE(date->hasFocus());

    // A real date lets the focus go; the window check then finds nothing to refuse.
    date->setDate(QDate(2021, 12, 24));
    QTest::keyClick(date, Qt::Key_Tab);
    QTest::qWait(50);
    EXPECT_TRUE(next->hasFocus());
    EXPECT_TRUE(ui::checkDateFields(&w));
    EXPECT_EQ(dialogs.messages().size(), 1);

    // The window check refuses a field it finds wrong and focuses it.
    date->setText("2021.02.30");
    // The focus is on next at this point, so hasFocus below shows that checkDateFields moved it
    // back to the refused field.
    EXPECT_FALSE(ui::checkDateFields(&w));
    EXPECT_EQ(dialogs.messages().size(), 2);
    EXPECT_TRUE(date->hasFocus());
}
