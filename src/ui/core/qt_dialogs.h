#pragma once
#include "core/dialogs.h"

#include <QPointer>

class QWidget;
class QProgressDialog;
class QLabel;

namespace ktv::ui {

// The width a message box needs for its title to show whole in the title bar.
int titleFittingWidth(const QString &title);

// Message boxes, questions and progress with Qt widgets.
class QtDialogs final : public Dialogs {
public:
    explicit QtDialogs(QString defaultTitle);
    ~QtDialogs() override;
    void message(const QString &text, const QString &title = {}) override;
    void stop(const QString &text, const QString &title = {}) override;
    bool ask(const QString &text, const QString &title = {}) override;
    std::optional<QString> input(const QString &prompt, const QString &title = {},
                                 const QString &initial = {}, bool password = false) override;
    void wait(const QString &text) override;
    void progress(int percent, const QString &text = {}) override;

private:
    QWidget *parent() const;
    QString title_;
    QPointer<QProgressDialog> progress_;
    QPointer<QLabel> wait_;
};

} // namespace ktv::ui
