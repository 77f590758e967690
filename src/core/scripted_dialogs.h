#pragma once
// Dialogs for tests and scripted runs: records every text shown and answers questions
// from queues. An empty queue answers "no" / cancel.
#include "core/dialogs.h"

#include <QList>
#include <deque>
#include <functional>

namespace ktv {

class ScriptedDialogs final : public Dialogs {
public:
    struct Shown {
        QString kind; // "message", "stop", "ask", "input", "wait", "progress"
        QString text;
        QString title;
    };

    void message(const QString &text, const QString &title = {}) override;
    void stop(const QString &text, const QString &title = {}) override;
    bool ask(const QString &text, const QString &title = {}) override;
    std::optional<QString> input(const QString &prompt, const QString &title = {},
                                 const QString &initial = {}, bool password = false) override;
    void wait(const QString &text) override;
    void progress(int percent, const QString &text = {}) override;

    void queueAnswer(bool yes) { answers_.push_back(yes); }
    // Runs before each question is answered (a test's way to let another clerk act while
    // the question is open).
    std::function<void(const QString &text)> whileAsking;
    void queueInput(const QString &text) { inputs_.push_back({true, text}); }
    void queueCancel() { inputs_.push_back({false, QString()}); }

    const QList<Shown> &shown() const { return shown_; }
    // Texts of the message and stop boxes, in order.
    QStringList messages() const;
    QStringList questions() const;
    bool sawText(const QString &part) const;
    void clear() { shown_.clear(); }
    int lastProgress() const { return lastProgress_; }

private:
    QList<Shown> shown_;
    std::deque<bool> answers_;
    std::deque<std::pair<bool, QString>> inputs_;
    int lastProgress_ = -1;
};

// Console implementation for ktv-batch: messages go to stderr, questions get "no".
class ConsoleDialogs final : public Dialogs {
public:
    explicit ConsoleDialogs(bool quiet = false) : quiet_(quiet) {}
    void message(const QString &text, const QString &title = {}) override;
    void stop(const QString &text, const QString &title = {}) override;
    bool ask(const QString &text, const QString &title = {}) override;
    std::optional<QString> input(const QString &prompt, const QString &title = {},
                                 const QString &initial = {}, bool password = false) override;
    void wait(const QString &text) override;
    void progress(int percent, const QString &text = {}) override;

private:
    bool quiet_;
};

} // namespace ktv
