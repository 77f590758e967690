// Contract printing from the desk's windows: the promotion dialog with its presets fills the
// template the clerk picks and opens the copy; without a promotion the template is filled at
// once; the desk's "?" shows the placeholder help.
#include "contracts/contract_fixture.h"
#include "desk_fixture.h"
#include "modal_helper.h"
#include "ui/contracts/contract_dialog.h"
#include "ui/desk/desk_window.h"

#include <QDateEdit>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

using namespace ktv;
using ktv::test::DeskFixture;

namespace {

// Picks `file` in the next file dialog.
void pickFileWhenAsked(const QString &file) {
    ktv::test::whenModalOpens([file](QWidget *m) {
        auto *fd = qobject_cast<QFileDialog *>(m);
        ASSERT_NE(fd, nullptr) << m->metaObject()->className();
        // Typed into the name box, as a clerk would (selectFile of a file picked before does
        // not reach the box again).
        fd->selectFile(file);
        if (auto *name = fd->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            name->setText(file);
        QMetaObject::invokeMethod(fd, "accept");
    });
}

} // namespace

TEST(ContractDialog, PromotionDialogFillsAndOpensTheCopy) {
    ktv::test::ContractFixture f;
    const QString tpl = QDir(f.docs).filePath(QStringLiteral("Hűség.odt"));
    ktv::test::writeOdtTemplate(tpl);
    QList<QUrl> opened;
    const ui::FileOpener open = [&opened](const QUrl &u) {
        opened << u;
        return true;
    };
    f.ctx.st.AKTPARTID = QStringLiteral("4");
    QString title, preset;
    QDate presetDate;
    ktv::test::whenModalOpens([&](QWidget *m) {
        title = m->windowTitle();
        preset = DeskFixture::find<QLineEdit>(m, "Text_MeglevoCsomag")->text();
        presetDate = DeskFixture::find<QDateEdit>(m, "ContractExpireDate")->date();
        DeskFixture::find<QLineEdit>(m, "Text_MeglevoCsomag")
            ->setText(QStringLiteral("Saját <csomag>"));
        DeskFixture::find<QDateEdit>(m, "ContractExpireDate")->setDate(QDate(2032, 3, 31));
        pickFileWhenAsked(tpl);
        DeskFixture::find<QPushButton>(m, "Button_DokumentumNyomtatas")->click();
    });
    ui::SZERZODESTNYOMTAT(f.ctx, nullptr, true, open);
    EXPECT_EQ(title, "Szerződés, hűség, ... dokumentumok nyomtatása");
    EXPECT_EQ(preset, "Duó akció (Családi & <HD>;Net 100;)");
    const QDate promoEnd = f.today.addDays(100);
    EXPECT_EQ(presetDate, f.monthEnd(QDate(promoEnd.year() + 1, promoEnd.month(), 1)));
    const QString out = f.out(QStringLiteral("000004Hűség.odt"));
    ASSERT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(out)});
    const auto got = ktv::test::paragraphs(ktv::test::readZipEntry(out, "content.xml"));
    EXPECT_EQ(got.value("MEGLEVO_CSOMAG"), "Saját <csomag>");
    EXPECT_EQ(got.value("SZERZ_LEJAR"), "2032.03.31.");

    // Subscriber 2 has no promotion: the template is asked for at once; no row: refused.
    f.ctx.st.AKTPARTID = QStringLiteral("2");
    pickFileWhenAsked(tpl);
    ui::SZERZODESTNYOMTAT(f.ctx, nullptr, true, open);
    ASSERT_EQ(opened.size(), 2) << f.env.dialogs.messages().join(" / ").toStdString();
    EXPECT_EQ(opened.last(), QUrl::fromLocalFile(f.out(QStringLiteral("000002Hűség.odt"))));
    f.env.dialogs.clear();
    ui::SZERZODESTNYOMTAT(f.ctx, nullptr, false, open);
    EXPECT_EQ(f.env.dialogs.messages(), QStringList{"Válaszd ki az ügyfelet!"});
    EXPECT_EQ(opened.size(), 2);
}

TEST(ContractDialog, DeskButtonsAreLive) {
    DeskFixture f;
    ui::DeskWindow d(f.ctx, nullptr);
    d.open();
    auto *help = DeskFixture::find<QPushButton>(&d, "Button_SzerzSugo");
    EXPECT_TRUE(help->isEnabled());
    EXPECT_TRUE(DeskFixture::find<QPushButton>(&d, "Button_SzerzodesNyomtat")->isEnabled());
    f.env.dialogs.clear();
    help->click();
    ASSERT_EQ(f.env.dialogs.shown().size(), 1);
    EXPECT_TRUE(
        f.env.dialogs.messages().first().contains("[SZCIM] = Fogyasztó szolgáltatási címei"));
}
