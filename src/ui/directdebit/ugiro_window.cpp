/*
 * Implements one dialog for two direct-debit jobs, chosen by Mode. File writes a collection file
 * for the chosen bank, due date and folder via directdebit::UGIROKI. List builds a printable list
 * for a payment mode and passes it to the preview hook. The constructor builds only its mode's
 * widgets, so due_ and folder_ are null in List mode and payMode_ and printer_ are null in File
 * mode. banks_ mirrors the bank combo entry for entry. kindAt maps a combo index to its UGIRO
 * kind, which decides whether START is offered.
 */
#include "ui/directdebit/ugiro_window.h"

#include "directdebit/ugiro_collection.h"
#include "directdebit/ugiro_list.h"
#include "ui/core/date_field.h"
#include "ui/directdebit/ugiro_dialog_parts.h"
#include "ui/print/print_preview.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace ktv::ui {

using directdebit::UgiroKind;

WUgiro::WUgiro(Context &ctx, Mode mode, QWidget *parent) : QDialog(parent), ctx_(ctx), mode_(mode)
{
    QLabel *title = setUpUgiroDialog(
        *this, "WUgiro",
        mode == Mode::File ? QStringLiteral("Ugiro TKSZ") : QStringLiteral("Ugiro lista"), ctx);

    bank_ = new QComboBox(this);
    bank_->setObjectName(QStringLiteral("BankVal"));
    // When ugiroBanks yields nothing, banks_ stays empty and the combo has no entries. start()
    // then returns at its index check.
    if (auto banks = directdebit::ugiroBanks(ctx_))
        banks_ = *banks;
    for (const directdebit::UgiroBank &b : banks_)
        bank_->addItem(b.name);

    auto *form = new QFormLayout;
    form->addRow(namedLabel(QStringLiteral("Válassz Bankot:"), "Lab1", this), bank_);

    if (mode_ == Mode::File) {
        due_ = new DateField(ctx_.dialogs(), this, QStringLiteral("FHat"));
        // Defaults the due date to tomorrow; the red note beneath states the earliest acceptable
        // date.
        due_->setDate(QDate::currentDate().addDays(1));
        form->addRow(namedLabel(QStringLiteral("Fizetési határidő:"), "Lab2", this), due_);
        auto *note = namedLabel(QStringLiteral("A dátum MINIMUM a mai naptól +5 banki "
                                               "munkanappal későbbi lehet csak!"),
                                "Label_3", this);
        note->setStyleSheet(QStringLiteral("color: red"));
        form->addRow(note);

        folder_ = new QLineEdit(this);
        folder_->setObjectName(QStringLiteral("VMentUt"));
        folder_->setMinimumWidth(320);
        auto *choose = new QPushButton(QStringLiteral("Választ"), this);
        choose->setObjectName(QStringLiteral("UtGomb"));
        auto *row = new QHBoxLayout;
        row->addWidget(folder_, 1);
        row->addWidget(choose);
        form->addRow(namedLabel(QStringLiteral("Mentés helye"), "Lab3", this), row);
        // The picker is a std::function member, so a caller can replace it before exec(). The
        // button's handler calls whatever is stored there at click time.
        chooseFolder = [this](const QString &startDir) {
            return QFileDialog::getExistingDirectory(this, QStringLiteral("Mentés helye"),
                                                     startDir);
        };
        connect(choose, &QPushButton::clicked, this, [this] {
            // A cancelled or empty choice leaves the current folder text untouched.
            const QString dir = chooseFolder ? chooseFolder(folder_->text()) : QString();
            if (!dir.isEmpty())
                folder_->setText(QDir::toNativeSeparators(dir));
        });
    } else {
        payMode_ = payModeBox(ctx, this);
        form->addRow(namedLabel(QStringLiteral("Fizetési mód:"), "Label_2", this), payMode_);

        printer_ = new QComboBox(this);
        printer_->setObjectName(QStringLiteral("Nyomtval"));
        const PrinterList printers = NYOMTATOVAL();
        printer_->addItems(printers.names);
        // A negative defaultIndex means there is no default printer; the combo then keeps its
        // first entry.
        if (printers.defaultIndex >= 0)
            printer_->setCurrentIndex(printers.defaultIndex);
        form->addRow(namedLabel(QStringLiteral("Nyomtató"), "Label_4", this), printer_);
        preview = [this](const print::PageJob &job, const QString &printer) {
            previewJob(job, printer, this);
        };
    }

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("ProgressBar1"));
    progress_->setRange(0, 100);
    progress_->setValue(0);

    QHBoxLayout *buttons = startQuitRow(*this, &start_);

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(title);
    lay->addLayout(form);
    lay->addWidget(progress_);
    lay->addLayout(buttons);

    // The file window works with the OTP entry only; the list lets any bank be chosen.
    int preset = directdebit::ugiroBankIndex(ctx_, banks_, UgiroKind::Otp);
    // Example: with OTP at index 2, File mode selects 2 and locks the combo, while List mode
    // selects 2 and leaves it editable. Without an OTP entry the preset falls back to 0 in both
    // modes, and in File mode the combo stays enabled.
    if (mode_ == Mode::File && preset >= 0) {
        bank_->setEnabled(false);
    } else if (preset < 0) {
        preset = 0;
    }
    bank_->setCurrentIndex(preset);
    // The preset entry is applied quietly; the warning belongs to a choice of the user.
    const bool startVisible = kindAt(preset) != UgiroKind::None;
    // START is hidden when the preset bank has no supported kind. setCurrentIndex does not emit
    // activated, so bankChanged and its warning do not run here.
    start_->setVisible(startVisible);
    // folder_ exists only in File mode.
    if (folder_ && startVisible)
        folder_->setText(
            QDir::toNativeSeparators(directdebit::ugiroDefaultFolder(ctx_, kindAt(preset))));
    // activated fires only on user choices, never on programmatic index changes.
    connect(bank_, &QComboBox::activated, this, &WUgiro::bankChanged);
    connect(start_, &QPushButton::clicked, this, &WUgiro::start);
}

UgiroKind WUgiro::kindAt(int index) const
{
    return directdebit::ugiroBankKind(ctx_, banks_, index);
}

void WUgiro::bankChanged(int index)
{
    // For an unsupported bank, START is hidden, a warning is shown and the folder keeps its old
    // text. For a supported bank, File mode resets the folder to that kind's default, replacing
    // any typed path.
    const UgiroKind kind = kindAt(index);
    if (kind == UgiroKind::None) {
        start_->setVisible(false);
        ctx_.dialogs().message(directdebit::ugiroBankNotSupportedText(),
                               QStringLiteral("Figyelem!"));
        return;
    }
    if (folder_)
        folder_->setText(QDir::toNativeSeparators(directdebit::ugiroDefaultFolder(ctx_, kind)));
    start_->setVisible(true);
}

void WUgiro::start()
{
    const int index = bank_->currentIndex();
    // Guards against an empty combo (index -1) and against a combo longer than banks_.
    if (index < 0 || index >= banks_.size())
        return;
    auto progress = [this](int pct) { progress_->setValue(pct); };
    if (mode_ == Mode::File) {
        // Stops before anything is written when the date fields do not validate.
        if (!checkDateFields(this))
            return;
        // The folder goes back to '/' separators for the unit, and each progress callback moves
        // the bar.
        const directdebit::UgiroFileResult r =
            directdebit::UGIROKI(ctx_, banks_[index], kindAt(index), due_->date(),
                                 QDir::fromNativeSeparators(folder_->text()),
                                 QDate::currentDate(), progress);
        // Only a written file closes the window; otherwise it stays open with the same inputs for
        // another try.
        if (r.written)
            accept();
        return;
    }
    QString error;
    const auto lines = directdebit::ugiroListLines(ctx_, payMode_->currentText(), &error);
    // An empty optional means the query failed and error holds the reason. An empty list is still
    // a value and goes on to build a job.
    if (!lines) {
        ctx_.dialogs().stop(QStringLiteral("UGIROKI SQL hiba: ") + error);
        return;
    }
    const print::PageJob job =
        directdebit::ugiroListJob(ctx_.st.PROGNEV, QDate::currentDate(), *lines, progress);
    // The bar is forced to 100 once the job is built, whatever the callback last reported.
    progress_->setValue(100);
    // With preview cleared, the job is built and the dialog still accepts without showing
    // anything.
    if (preview)
        preview(job, printer_->currentText());
    accept();
}

void UGIROTKSZ(Context &ctx, QWidget *parent)
{
    WUgiro w(ctx, WUgiro::Mode::File, parent);
    w.exec();
}

void UGIROLISTA(Context &ctx, QWidget *parent)
{
    WUgiro w(ctx, WUgiro::Mode::List, parent);
    w.exec();
}

} // namespace ktv::ui
