#pragma once
// WElofiz: the subscriber editor opened from the customer desk (ELOFIZETO).
#include "core/context.h"
#include "subscribers/subscriber_record.h"
#include "ui/desk/desk_hooks.h"

#include <QDialog>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace ktv::ui {

class DateField;
class DeskWindow;

class SubscriberEditor final : public QDialog {
    Q_OBJECT
public:
    // mode "UJ" creates a subscriber, anything else edits AKTPARTID. right: the user's level
    // for area 2; anything but 1 makes the window view-only.
    SubscriberEditor(Context &ctx, const QString &mode, int right, DeskHooks hooks,
                     QWidget *parent = nullptr);

    bool isNew() const { return isNew_; }
    // Loads AKTPARTID into the fields; false when it is not found.
    bool loadCurrent();
    // PARTMENT: validates and saves; true when saved (the window is then accepted).
    bool PARTMENT();
    // SELECTCITY: town picker, then the town's typical delivery mode.
    void SELECTCITY();
    // SHOWSPECIFICDELIVERYMODE: the town's delivery code into the label and the field;
    // cityId 0: the town held by the editor.
    void SHOWSPECIFICDELIVERYMODE(qint64 cityId = 0);
    void pickStreet();
    void pickBank();
    // The four list choices (TOMBVAL over the code lists).
    void chooseType();
    void choosePaymentMode();
    void chooseDelivery();
    void chooseCircular();

    // The fields as a form (hidden keys included).
    desk::SubscriberForm form() const;
    // The subscriber saved by PARTMENT ("" until then).
    const QString &savedId() const { return savedId_; }

private:
    void buildFields();
    void buildPickerButtons();
    QHBoxLayout *buildButtonRow();
    void fitToScreen(QWidget *form);
    QLineEdit *addField(const QString &label, const char *name, int maxLength,
                        bool readOnly = false);
    DateField *addDateField(const QString &label, const char *name);
    void setKey(QLineEdit *e, qint64 id, const QString &text);
    qint64 key(const QLineEdit *e) const;
    void fill(const desk::SubscriberForm &f);

    Context &ctx_;
    bool isNew_;
    DeskHooks hooks_;
    QString loadedName_, loadedType_, savedId_;
    QLineEdit *kod_, *nev_, *nev1_, *varos_, *kerulet_, *utca_, *hazszam_, *ep_, *lh_, *sz_,
        *ajto_, *hrsz_, *tipus_, *fizmod_, *kezbesites_, *korlevel_, *anyanev_, *szulhely_,
        *szigszam_, *adoszam_, *cegszam_, *tel_, *email_, *bankszla_, *bank_, *nyitoft_,
        *fizStatus_;
    DateField *szulido_, *szerzdat_;
    QLabel *jellemzo_;
    QPushButton *save_;
    QStatusBar *status_;
    QGridLayout *grid_;
    QGridLayout *halves_[2] = {nullptr, nullptr};
    int row_ = 0;
};

// ELOFIZETO: opens the editor modally. desk may be null (the editor then only saves); after a
// save the desk shows the subscriber (its id in sId, row 1 selected).
void ELOFIZETO(Context &ctx, DeskWindow *desk, const QString &mode, const DeskHooks &hooks,
               QWidget *parent = nullptr);

} // namespace ktv::ui
