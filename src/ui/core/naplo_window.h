#pragma once
// NAPLO: the filter window DatumbeNaplo of the printed event log.
#include "core/context.h"
#include "core/print/page_model.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QProgressBar;

namespace ktv::ui {

class DateField;

class DatumbeNaplo final : public QDialog {
    Q_OBJECT
public:
    explicit DatumbeNaplo(Context &ctx, QWidget *parent = nullptr);

    // Where the finished job goes: the print preview on the chosen printer by default.
    std::function<void(const print::PageJob &, const QString &printer)> preview;

    // "Start": reads the events, lays out the pages, shows the preview and closes.
    void start();

private:
    Context &ctx_;
    DateField *from_;
    DateField *to_;
    QComboBox *user_;
    QComboBox *printer_;
    QProgressBar *progress_;
};

void NAPLO(Context &ctx, QWidget *parent);

} // namespace ktv::ui
