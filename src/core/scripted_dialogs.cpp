/*
 * Implements two non-interactive Dialogs. ScriptedDialogs appends every call except progress to
 * shown_ and answers from the queues filled by queueAnswer, queueInput and queueCancel, so a test
 * queues its replies before the code under test asks. ConsoleDialogs writes to stderr and declines
 * every question and input.
 */
#include "core/scripted_dialogs.h"

#include <cstdio>

namespace ktv {

void ScriptedDialogs::message(const QString &text, const QString &title)
{
    shown_.append({QStringLiteral("message"), text, title});
}

void ScriptedDialogs::stop(const QString &text, const QString &title)
{
    shown_.append({QStringLiteral("stop"), text, title});
}

bool ScriptedDialogs::ask(const QString &text, const QString &title)
{
    shown_.append({QStringLiteral("ask"), text, title});
    // whileAsking runs after the question is recorded but before the answer is taken, so a test
    // can change state that the asking code reads afterwards.
    if (whileAsking)
        whileAsking(text);
    if (answers_.empty())
        return false;
    bool a = answers_.front();
    answers_.pop_front();
    return a;
}

std::optional<QString> ScriptedDialogs::input(const QString &prompt, const QString &title,
                                              const QString &, bool)
{
    shown_.append({QStringLiteral("input"), prompt, title});
    if (inputs_.empty())
        return std::nullopt;
    // An entry from queueCancel has given=false and answers nullopt, the same as an empty queue.
    auto [given, text] = inputs_.front();
    inputs_.pop_front();
    if (!given)
        return std::nullopt;
    return text;
}

void ScriptedDialogs::wait(const QString &text)
{
    shown_.append({QStringLiteral("wait"), text, {}});
}

// Only the last percent is kept. Progress never enters shown_, so sawText cannot find progress
// texts.
void ScriptedDialogs::progress(int percent, const QString &text)
{
    lastProgress_ = percent;
    Q_UNUSED(text);
}

QStringList ScriptedDialogs::messages() const
{
    QStringList out;
    for (const auto &s : shown_)
        if (s.kind == QLatin1String("message") || s.kind == QLatin1String("stop"))
            out << s.text;
    return out;
}

QStringList ScriptedDialogs::questions() const
{
    QStringList out;
    for (const auto &s : shown_)
        if (s.kind == QLatin1String("ask"))
            out << s.text;
    return out;
}

bool ScriptedDialogs::sawText(const QString &part) const
{
    for (const auto &s : shown_)
        if (s.text.contains(part) || s.title.contains(part))
            return true;
    return false;
}

static void toStderr(const char *tag, const QString &text, const QString &title)
{
    // With a title the line reads 'title: text'. For example, stop prints 'HIBA: title: text'.
    QString line = title.isEmpty() ? text : title + QStringLiteral(": ") + text;
    std::fprintf(stderr, "%s%s\n", tag, line.toUtf8().constData());
}

void ConsoleDialogs::message(const QString &text, const QString &title)
{
    if (!quiet_)
        toStderr("", text, title);
}

void ConsoleDialogs::stop(const QString &text, const QString &title)
{
    // Stop boxes are printed even when quiet.
    toStderr("HIBA: ", text, title);
}

bool ConsoleDialogs::ask(const QString &text, const QString &title)
{
    if (!quiet_)
        toStderr("? ", text + QStringLiteral(" -> nem"), title);
    return false;
}

std::optional<QString> ConsoleDialogs::input(const QString &prompt, const QString &title,
                                             const QString &, bool)
{
    // Input prompts are printed regardless of quiet and are always cancelled.
    toStderr("? ", prompt, title);
    return std::nullopt;
}

void ConsoleDialogs::wait(const QString &text)
{
    if (!quiet_ && !text.isEmpty())
        toStderr("", text, {});
}

void ConsoleDialogs::progress(int, const QString &) {}

} // namespace ktv
