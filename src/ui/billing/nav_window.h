#pragma once
// NAV: the window "Nav" of the tax-authority audit export.
#include "core/context.h"

#include <QDialog>
#include <functional>

class QLineEdit;
class QProgressBar;
class QRadioButton;

namespace ktv::ui {

class DateField;

class NavWindow final : public QDialog {
    Q_OBJECT
public:
    explicit NavWindow(Context &ctx, QWidget *parent = nullptr);

    // The folder chooser of "Választ"; returns the chosen folder, empty when cancelled.
    std::function<QString(const QString &start)> chooseFolder;

    // "Export indul": NAVSTART with the filter of the window; closes after a written file.
    void start();

private:
    Context &ctx_;
    QRadioButton *byDate_;
    QRadioButton *byNumber_;
    DateField *fromDate_;
    DateField *toDate_;
    QLineEdit *fromNo_;
    QLineEdit *toNo_;
    QLineEdit *folder_;
    QProgressBar *progress_;
};

void NAV(Context &ctx, QWidget *parent);

} // namespace ktv::ui
