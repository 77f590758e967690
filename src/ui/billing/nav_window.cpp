/*
 * Collects the filter for the tax-authority audit export and runs it. The clerk filters invoices
 * either by issue-date range or by invoice-number range; editing a field ticks its radio button,
 * so the last row touched decides the mode. start() builds a NavFilter from both rows, checks the
 * dates only in date mode, and passes the folder and a progress callback to NAVSTART. The dialog
 * closes only when something was written. NAV shows it modally.
 */
#include "ui/billing/nav_window.h"

#include "billing/audit_export.h"
#include "ui/core/date_field.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ktv::ui {

NavWindow::NavWindow(Context &ctx, QWidget *parent) : QDialog(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("Nav"));
    setWindowTitle(QStringLiteral("Adóhatósági ellenőrzési adatszolgáltatás"));
    setModal(true);
    QPalette pal = palette();
    // The background takes the colour setting ctx.st.AHATTERSZIN. autoFillBackground is needed for
    // the palette's window colour to be painted.
    pal.setColor(QPalette::Window, ctx.st.AHATTERSZIN);
    setPalette(pal);
    setAutoFillBackground(true);

    // The previous month is what the authority usually asks for.
    const QDate first = QDate::currentDate().addMonths(-1);
    // Only the year and month of the shifted date are used, so any day works. For example, on 31
    // March the default range is 1 February to the last day of February (start plus one month
    // minus one day).
    const QDate monthStart(first.year(), first.month(), 1);

    byDate_ = new QRadioButton(QStringLiteral("Számla kelte"), this);
    byDate_->setObjectName(QStringLiteral("RadioKelte"));
    byDate_->setChecked(true);
    byNumber_ = new QRadioButton(QStringLiteral("Számla sorszáma"), this);
    byNumber_->setObjectName(QStringLiteral("RadioSorszam"));

    auto dateEdit = [this](const char *name, const QDate &d) {
        auto *e = new DateField(ctx_.dialogs(), this, QLatin1String(name));
        e->setDate(d);
        // Any date change switches the filter to date mode.
        connect(e, &DateField::dateChanged, this, [this] { byDate_->setChecked(true); });
        return e;
    };
    fromDate_ = dateEdit("DatumTol", monthStart);
    toDate_ = dateEdit("DatumIg", monthStart.addMonths(1).addDays(-1));
    auto numberEdit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        // Invoice numbers are capped at 15 characters.
        e->setMaxLength(15);
        // textEdited fires only when the clerk types, not on setText, so only the clerk's own
        // edits switch to number mode.
        connect(e, &QLineEdit::textEdited, this, [this] { byNumber_->setChecked(true); });
        return e;
    };
    fromNo_ = numberEdit("SorszamTol");
    toNo_ = numberEdit("SorszamIg");

    auto *frame = new QGroupBox(QStringLiteral("Szűrőfeltételek"), this);
    frame->setObjectName(QStringLiteral("Szurofeltetelek"));
    auto *grid = new QGridLayout(frame);
    grid->addWidget(byDate_, 0, 0);
    grid->addWidget(fromDate_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("-tól"), frame), 0, 2);
    grid->addWidget(toDate_, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("-ig"), frame), 0, 4);
    grid->addWidget(byNumber_, 1, 0);
    grid->addWidget(fromNo_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("-tól"), frame), 1, 2);
    grid->addWidget(toNo_, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("-ig"), frame), 1, 4);

    folder_ = new QLineEdit(this);
    folder_->setObjectName(QStringLiteral("VMentUt"));
    // The placeholder only shows the working directory; the field itself stays empty until a
    // folder is chosen or typed.
    folder_->setPlaceholderText(QDir::toNativeSeparators(ctx.workDir()));
    folder_->setMinimumWidth(320);
    auto *choose = new QPushButton(QStringLiteral("Választ"), this);
    choose->setObjectName(QStringLiteral("UtGomb"));
    // chooseFolder is a replaceable member. The button calls it only when it is set, and ignores
    // an empty result, which is what a cancelled folder dialog returns.
    chooseFolder = [this](const QString &startDir) {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("Mentés helye:"), startDir);
    };
    connect(choose, &QPushButton::clicked, this, [this] {
        const QString dir = chooseFolder ? chooseFolder(ctx_.workDir()) : QString();
        if (!dir.isEmpty())
            folder_->setText(QDir::toNativeSeparators(dir));
    });
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(new QLabel(QStringLiteral("Mentés helye:"), this));
    folderRow->addWidget(folder_, 1);
    folderRow->addWidget(choose);

    auto *fileName = new QLabel(QStringLiteral("Adatfájl neve: Szamla.xml"), this);
    fileName->setObjectName(QStringLiteral("LabelFajlnev"));

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("ProgressBar1"));
    progress_->setRange(0, 100);
    progress_->setValue(0);

    auto *go = new QPushButton(QStringLiteral("Export indul"), this);
    go->setObjectName(QStringLiteral("GombExport"));
    auto *cancel = new QPushButton(QStringLiteral("Mégsem"), this);
    cancel->setObjectName(QStringLiteral("GombMegsem"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(go);
    buttons->addWidget(cancel);

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(frame);
    lay->addLayout(folderRow);
    lay->addWidget(fileName);
    lay->addWidget(progress_);
    lay->addLayout(buttons);

    connect(go, &QPushButton::clicked, this, &NavWindow::start);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void NavWindow::start()
{
    billing::NavFilter f;
    f.byNumber = byNumber_->isChecked();
    // In number mode the date fields are not validated. When checkDateFields fails, the dialog
    // stays open.
    if (!f.byNumber && !checkDateFields(this))
        return;
    // Both ranges are filled in whatever the mode; byNumber travels with them in the filter.
    f.from = fromDate_->date();
    f.to = toDate_->date();
    f.fromNo = fromNo_->text();
    f.toNo = toNo_->text();
    progress_->setValue(0);
    const billing::NavExportResult r =
        billing::NAVSTART(ctx_, f, QDir::fromNativeSeparators(folder_->text()),
                          QDate::currentDate(), [this](int pct) { progress_->setValue(pct); });
    // When nothing was written, the dialog stays open for another try.
    if (r.written)
        accept();
}

void NAV(Context &ctx, QWidget *parent)
{
    NavWindow w(ctx, parent);
    w.exec();
}

} // namespace ktv::ui
