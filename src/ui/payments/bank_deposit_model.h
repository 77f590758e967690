#pragma once
// The working list and the archive list of the bank deposit window as table models: the
// rows stay in the core's model (tens of thousands of them), the view only paints them, with
// the colours that tell an operator at a glance what each row needs.
#include "payments/bank_worklist.h"

#include <QAbstractTableModel>
#include <QColor>
#include <functional>

namespace ktv::ui {

// Background and text of the subscriber columns (2-5) and the status column of a row.
struct DepositColours {
    QColor background, text;             // columns 2-5
    QColor statusBackground, statusText; // column 6 (invalid: as the row)
};
DepositColours depositColours(const QString &status, int row);

class DepositTableModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    // A row as text cells, for the working list and for the archive.
    using Cells = std::function<QString(int row, int column)>;
    using Status = std::function<QString(int row)>;
    DepositTableModel(QStringList headers, int statusColumn, QObject *parent = nullptr);

    // Shows `count` rows read through cells(); status() gives a row's status for the colours.
    void reset(int count, Cells cells, Status status);
    // One row changed.
    void rowChanged(int row);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

private:
    QStringList headers_;
    int statusColumn_;
    int count_ = 0;
    Cells cells_;
    Status status_;
};

} // namespace ktv::ui
