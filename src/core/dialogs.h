#pragma once
// Everything the logic needs to tell the user or ask them goes through this interface.
// The windows implement it with Qt message boxes; tests with ScriptedDialogs; ktv-batch
// writes to the console and answers every question with its default.
#include <QString>
#include <QStringList>
#include <optional>

namespace ktv {

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // Information box. title defaults to the program title in the GUI.
    virtual void message(const QString &text, const QString &title = {}) = 0;
    // Stop (error) box.
    virtual void stop(const QString &text, const QString &title = {}) = 0;
    // Yes/no question; true for yes.
    virtual bool ask(const QString &text, const QString &title = {}) = 0;
    // Text input; nullopt when cancelled.
    virtual std::optional<QString> input(const QString &prompt, const QString &title = {},
                                         const QString &initial = {}, bool password = false) = 0;
    // Wait text shown during long work; an empty text removes it.
    virtual void wait(const QString &text) = 0;
    // Progress of long work, 0..100; negative closes the bar.
    virtual void progress(int percent, const QString &text = {}) = 0;
};

} // namespace ktv
