/*
 * Places a device at one of the subscriber's locations. The constructor fills a location combo and
 * an editable serial combo of free devices, and a picker button can overwrite the serial. save()
 * sends form() to digitaltv::BOXMENT, then either accepts the dialog or focuses the field the
 * result names. BOXFEL lets digitaltv::BOXFEL decide whether the window opens and runs it modally.
 */
#include "ui/digitaltv/box_window.h"

#include "ui/core/completion_click.h"
#include "ui/core/date_field.h"
#include "ui/core/dialog_buttons.h"
#include "ui/masterdata/pickers.h"

#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ktv::ui {

DevicePicker defaultDevicePicker() {
    return [](Context &ctx, QWidget *parent) { return ui::pickDevice(ctx, parent); };
}

WBox::WBox(Context &ctx, const QString &mode, const digitaltv::BoxEditorData &data,
           DevicePicker picker, QWidget *parent)
    : QDialog(parent), ctx_(ctx), mode_(mode.trimmed()), picker_(std::move(picker)) {
    setObjectName(QStringLiteral("WBox"));
    setWindowTitle(QStringLiteral("Box - ") +
                   (data.isNew ? QStringLiteral("új felvitel") : QStringLiteral("Módosítás")));
    setModal(true);
    resize(560, 200);

    location_ = new QComboBox(this);
    location_->setObjectName(QStringLiteral("T_Cim"));
    location_->setMinimumWidth(380);
    for (int i = 0; i < data.locations.ids.size(); ++i)
        location_->addItem(data.locations.addresses.at(i), data.locations.ids.at(i));
    // findData yields -1 for an id that is not in the list, leaving no location selected.
    location_->setCurrentIndex(location_->findData(data.form.locationId));

    // A searchable list of the free devices that also takes a typed serial.
    serial_ = new QComboBox(this);
    serial_->setObjectName(QStringLiteral("T_Serial"));
    serial_->setEditable(true);
    // NoInsert keeps a typed serial out of the list; form() still reads it through currentText.
    serial_->setInsertPolicy(QComboBox::NoInsert);
    serial_->setMinimumWidth(260);
    serial_->addItems(data.freeSerials);
    serial_->lineEdit()->setMaxLength(40);
    serial_->setToolTip(QStringLiteral("Az eszköz szériaszáma, max 40 hosszan !"));
    // Matching is anywhere in the text, ignores case and shows in a popup: typing "ab" offers
    // every free serial containing "AB" or "ab".
    serial_->completer()->setFilterMode(Qt::MatchContains);
    serial_->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    serial_->completer()->setCompletionMode(QCompleter::PopupCompletion);
    passClicksThroughCompletion(serial_->completer());
    // setCurrentText shows a stored serial even when it is not among the free ones.
    serial_->setCurrentText(data.form.serial);

    auto *fromList = new QPushButton(QStringLiteral("Listából választok"), this);
    fromList->setObjectName(QStringLiteral("Button_Lista"));
    fromList->setAutoDefault(false);
    connect(fromList, &QPushButton::clicked, this, &WBox::pickDevice);

    placed_ = new DateField(ctx_.dialogs(), this, QStringLiteral("T_Kihelyezve"));
    placed_->setDate(data.form.placed.isValid() ? data.form.placed : QDate::currentDate());

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Cím"), this), 0, 0);
    grid->addWidget(location_, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Box"), this), 1, 0);
    grid->addWidget(serial_, 1, 1);
    grid->addWidget(fromList, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Kihelyezve"), this), 2, 0);
    grid->addWidget(placed_, 2, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);

    QHBoxLayout *buttons = saveCancelRow(*this, &WBox::save);

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(grid);
    lay->addStretch();
    lay->addLayout(buttons);
}

digitaltv::BoxForm WBox::form() const {
    // The location goes by the id in its item data, and the serial goes as typed or picked,
    // untrimmed.
    return digitaltv::BoxForm{location_->currentData().toString(), serial_->currentText(),
                              placed_->date()};
}

void WBox::pickDevice() {
    // Without a picker the button does nothing, and a cancelled pick keeps the current text.
    if (!picker_) return;
    if (const std::optional<QString> serial = picker_(ctx_, this))
        serial_->setCurrentText(serial->trimmed());
}

void WBox::save() {
    // A failing date check stops the save before BOXMENT is called.
    if (!checkDateFields(this)) return;
    const digitaltv::BoxSaveResult r = digitaltv::BOXMENT(ctx_, mode_, form());
    if (r.saved) {
        accept();
        return;
    }
    // Any other focus value leaves the focus where it is.
    if (r.focus == digitaltv::BoxField::Location)
        location_->setFocus();
    else if (r.focus == digitaltv::BoxField::Serial)
        serial_->setFocus();
}

bool BOXFEL(Context &ctx, QWidget *parent, const QString &mode, bool subscriberSelected,
            DevicePicker picker) {
    const digitaltv::BoxEditorData data = digitaltv::BOXFEL(ctx, mode, subscriberSelected);
    // If BOXFEL refuses, the window never opens and the answer is false.
    if (!data.open) return false;
    WBox w(ctx, mode, data, std::move(picker), parent);
    return w.exec() == QDialog::Accepted;
}

} // namespace ktv::ui
