// The desk's invoice-number search, the history of recently viewed subscribers and the alert
// picture of unresolved events.
#include "ui/desk/desk_window.h"

#include "ui/core/main_window.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>

namespace ktv::ui {

// A cancelled or blank answer, or no subscriber found for the number, leaves the search untouched;
// a found id is written into the id search field.
void DeskWindow::SZLASZAMKER() {
    std::optional<QString> answer = ctx_.dialogs().input(QStringLiteral("Kérem a számlaszámot:"),
                                                         QStringLiteral("Számlaszám kereső"));
    if (!answer || answer->trimmed().isEmpty()) return;
    std::optional<QString> subId = desk::findInvoiceSubscriber(ctx_, *answer);
    if (subId && !subId->isEmpty()) sId_->setText(*subId);
}

void DeskWindow::PARTHISTORYNEW() {
    if (!alive()) return;
    // The first combo entry is the latest history entry. Nothing is recorded when no subscriber is
    // current or the current one is already at the front, so viewing the same subscriber again
    // adds no duplicate.
    const QString front = desk::historyEntryId(history_->itemText(0));
    if (ctx_.st.AKTPARTID.trimmed().isEmpty() || front == ctx_.st.AKTPARTID.trimmed()) return;
    desk::PARTHISTORYNEW(ctx_, front, ctx_.st.AKTPARTID);
    COMBO_PARTHISTORY_FILLNEW();
}

void DeskWindow::COMBO_PARTHISTORY_FILLNEW() {
    const QStringList entries = desk::COMBO_PARTHISTORY_FILLNEW(ctx_);
    // Blocked so that refilling the combo does not fire ONCHANGE_COMBO_HISTORY and jump to a
    // subscriber.
    QSignalBlocker block(history_);
    history_->clear();
    history_->addItems(entries);
    history_->setCurrentIndex(entries.isEmpty() ? -1 : 0);
}

void DeskWindow::ONCHANGE_COMBO_HISTORY() {
    const QString id = desk::historyEntryId(history_->currentText());
    if (id.isEmpty()) return;
    // The other search fields are cleared and the id is set with signals blocked, so the search
    // runs on the id alone and only once, in PULTGRID_FILL.
    for (QLineEdit *e : {sState_, sName_, sVaros_, sUtca_, sHsz_, sKieg_}) {
        QSignalBlocker block(e);
        e->clear();
    }
    {
        QSignalBlocker block(sId_);
        sId_->setText(id);
    }
    PULTGRID_FILL();
    selectRow(1);
    grid_->setFocus();
}

void DeskWindow::EVENTS_ALERT() {
    if (!alive()) return;
    // The main window's alert picture follows whether desk::EVENTS_ALERT reports open events;
    // without a main window only the check runs.
    const bool open = desk::EVENTS_ALERT(ctx_);
    if (main_) main_->setAlertVisible(open);
}

} // namespace ktv::ui
