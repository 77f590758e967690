#pragma once
// StatusCsere: the status-change dialog of the desk (STATUSZCSERE).
#include "core/context.h"

#include <QDialog>

class QButtonGroup;

namespace ktv::ui {

class StatusDialog final : public QDialog {
    Q_OBJECT
public:
    // name: the frame's caption; current: the status shown in the list row.
    StatusDialog(Context &ctx, const QString &name, const QString &current,
                 QWidget *parent = nullptr);
    // The chosen code ("" when none is chosen).
    QString chosen() const;
    // "Változtat" (STATUSCSEREL): writes the chosen code for AKTPARTID and closes.
    void STATUSCSEREL();

private:
    Context &ctx_;
    QButtonGroup *group_;
};

} // namespace ktv::ui
