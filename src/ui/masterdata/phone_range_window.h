#pragma once
// "Tartomány hozzáadás" (AbTel): adds a range of numbers to the telephone-number stock.
#include "core/context.h"

#include <QDialog>

class QLineEdit;

namespace ktv::ui {

class AbTel final : public QDialog {
    Q_OBJECT
public:
    explicit AbTel(Context &ctx, QWidget *parent = nullptr);
    // "START": adds the range and closes when the values were complete.
    void start();
    int inserted() const { return inserted_; }

private:
    Context &ctx_;
    QLineEdit *from_ = nullptr;
    QLineEdit *to_ = nullptr;
    int inserted_ = -1;
};

} // namespace ktv::ui
