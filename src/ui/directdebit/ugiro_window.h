#pragma once
// WUgiro: the direct-debit window in its two uses, UGIROTKSZ (writes the collection file) and
// UGIROLISTA (prints the list of the subscribers in arrears).
#include "core/context.h"
#include "core/print/page_model.h"
#include "directdebit/ugiro_banks.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace ktv::ui {

class DateField;

class WUgiro final : public QDialog {
    Q_OBJECT
public:
    enum class Mode { File, List };
    WUgiro(Context &ctx, Mode mode, QWidget *parent = nullptr);

    // Where the list goes: the print preview on the chosen printer by default.
    std::function<void(const print::PageJob &, const QString &printer)> preview;
    // The folder chooser of "Választ"; returns the chosen folder, empty when cancelled.
    std::function<QString(const QString &start)> chooseFolder;

    // ONCHANGE_BANKVAL: the bank decides the folder and whether "START" is offered.
    void bankChanged(int index);
    // "START": writes the file or prints the list.
    void start();

private:
    directdebit::UgiroKind kindAt(int index) const;

    Context &ctx_;
    Mode mode_;
    QList<directdebit::UgiroBank> banks_;
    QComboBox *bank_;
    DateField *due_ = nullptr;
    QLineEdit *folder_ = nullptr;
    QComboBox *payMode_ = nullptr;
    QComboBox *printer_ = nullptr;
    QProgressBar *progress_;
    QPushButton *start_;
};

void UGIROTKSZ(Context &ctx, QWidget *parent);
void UGIROLISTA(Context &ctx, QWidget *parent);

} // namespace ktv::ui
