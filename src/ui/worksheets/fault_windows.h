#pragma once
// The fault-ticket windows of the desk's "Hibajegyek" tab: the report ("HibaFel"), the
// technician's visit and repair ("HibaFel2") and the printed work sheet.
#include "core/utilities.h"
#include "worksheets/fault_tickets.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace ktv::ui {

class DateField;

// "Hibabejelentő": a new ticket (entry.id empty) or the correction of one.
class HibaFel final : public QDialog {
    Q_OBJECT
public:
    HibaFel(Context &ctx, const worksheets::TicketEntry &entry, const ServiceLocations &locations,
            QWidget *parent = nullptr);
    worksheets::TicketEntry entry() const;
    // "Mentem" (HIBBEJMENT): checks, saves and closes.
    void save();
    // The id of the ticket saved ("" until then).
    QString savedId() const { return savedId_; }

private:
    Context &ctx_;
    worksheets::TicketEntry entry_;
    QString savedId_;
    DateField *date_;
    QLineEdit *time_;
    QComboBox *location_, *panasz_, *kat_;
    QLineEdit *c1_, *c2_, *c3_, *felv_, *othon_;
};

// "Hibabejelentő - Szerelői opció -": the visit and the repair of one ticket.
class HibaFel2 final : public QDialog {
    Q_OBJECT
public:
    HibaFel2(Context &ctx, const QString &id, const worksheets::TicketRepair &repair,
             QWidget *parent = nullptr);
    worksheets::TicketRepair repair() const;
    // "Szint rögzit" (LEVEL_UPDATE).
    void addLevels();
    // "Mentem" (HIBBEJMENT2): checks, saves and closes.
    void save();

private:
    Context &ctx_;
    QString id_;
    DateField *visitDate_, *repairDate_, *notifyDate_;
    QLineEdit *visitTime_, *repairTime_, *notifyTime_, *technician_;
    QPlainTextEdit *remark_;
    QComboBox *mode_;
    QCheckBox *justified_;
    QList<QLineEdit *> levels_;
};

// HIBAFELVET: mode "" opens an empty report for the desk's subscriber, "J" the ticket
// `selectedId`. Returns the id of the saved ticket ("" when nothing was saved).
QString HIBAFELVET(Context &ctx, QWidget *parent, const QString &mode, const QString &selectedId);
// HIBELHARIT: the repair window of the selected ticket; true when it was saved.
bool HIBELHARIT(Context &ctx, QWidget *parent, const QString &selectedId);
// MUNKALAP: prints the work sheet of the ticket through the printer dialog and the preview.
void MUNKALAP(Context &ctx, QWidget *parent, const QString &selectedId);
// HIBATOROL: deletes the selected ticket after the question; true when it was deleted.
bool HIBATOROL(Context &ctx, const QString &selectedId, const QString &label);

} // namespace ktv::ui
