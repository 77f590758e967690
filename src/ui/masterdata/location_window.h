#pragma once
// "Szolgáltatási helyek" (WHely): the service-location form of the desk's service tree.
#include "masterdata/service_locations.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;

namespace ktv::ui {

class WHely final : public QDialog {
    Q_OBJECT
public:
    // id: the location to edit, or "UJ" with the prefilled values.
    WHely(Context &ctx, const QString &id, const masterdata::LocationForm &values,
          QWidget *parent = nullptr);

    masterdata::LocationForm values() const;
    void chooseTown();
    void chooseStreet();
    // "Mentem": HELYMENT; closes when saved.
    void save();

private:
    Context &ctx_;
    QString id_;
    QLineEdit *name_ = nullptr, *town_ = nullptr, *street_ = nullptr, *hsz_ = nullptr,
              *pole_ = nullptr;
};

// HELYFEL: opens the form for the location id (or "UJ" with the prefilled values: name, town
// id, town text, street id, street text, house number, pole number). Refreshes the desk's
// service tree through `refreshTree` after a save.
void HELYFEL(Context &ctx, const QString &id, const QStringList &prefill, QWidget *parent,
             const std::function<void()> &refreshTree = {});
// HELYTOROL with the selected line of the desk's service tree; refreshes it after deleting.
void HELYTOROL(Context &ctx, const QString &treeLine, const std::function<void()> &refreshTree = {});

} // namespace ktv::ui
