// Qt's own buttons read Hungarian (the suite's main loads the translation as ktv does).
#include "ui/core/qt_translation.h"

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

TEST(QtTranslation, StandardButtonsAreHungarian)
{
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel |
                           QMessageBox::Ok);
    auto text = [&](QMessageBox::StandardButton b) {
        return box.button(b)->text().remove(QLatin1Char('&')).toStdString();
    };
    EXPECT_EQ(text(QMessageBox::Yes), "Igen");
    EXPECT_EQ(text(QMessageBox::No), "Nem");
    EXPECT_EQ(text(QMessageBox::Cancel), "Mégsem");
    EXPECT_EQ(text(QMessageBox::Ok), "OK");
    // The input box's buttons.
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(
        buttons.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')).toStdString(),
        "Mégsem");
}
