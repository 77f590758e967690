#pragma once
// The windows' side of a long digital-TV run: a progress dialog with "Mégsem" that keeps
// painting while the run pauses, and ends a pause at once when the user cancels.
#include "core/run_control.h"

#include <QPointer>

class QProgressDialog;
class QWidget;

namespace ktv::ui {

class QtRunControl final : public digitaltv::RunControl {
public:
    QtRunControl(QWidget *parent, QString title);
    ~QtRunControl() override;
    QtRunControl(const QtRunControl &) = delete;
    QtRunControl &operator=(const QtRunControl &) = delete;

    bool progress(int percent, const QString &text) override;
    bool pause(int ms) override;
    bool cancelled() const override { return cancelled_; }
    void done() override;

private:
    QProgressDialog *dialog();
    QWidget *parent_;
    QString title_;
    QPointer<QProgressDialog> dialog_;
    bool cancelled_ = false;
};

} // namespace ktv::ui
