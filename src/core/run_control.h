#pragma once
// How the long digital-TV runs (the pause after each forced deauthorization, the polling of a
// node's authorizations, the bulk re-activation) show where they stand, wait, and learn that
// the user wants to stop. The windows wait with the event loop running and offer "Mégsem";
// ktv-batch sleeps and stops on Ctrl+C; tests wait without sleeping.
#include <QString>
#include <functional>

namespace ktv::digitaltv {

class RunControl {
public:
    virtual ~RunControl() = default;
    // Shows where the run stands (percent 0..100 and a text); false once the user cancelled.
    virtual bool progress(int percent, const QString &text) = 0;
    // Waits ms milliseconds; false when the user cancelled before or during the wait.
    virtual bool pause(int ms) = 0;
    // True once the user cancelled.
    virtual bool cancelled() const = 0;
    // Closes the progress display.
    virtual void done() {}
};

// Progress goes to `report` (percent -1 when done); pauses sleep in short slices and end early
// once `stop` turns true (the flag of a signal handler in ktv-batch). Never cancelled
// otherwise.
class SleepingRunControl final : public RunControl {
public:
    using Report = std::function<void(int percent, const QString &text)>;
    explicit SleepingRunControl(Report report = {}, std::function<bool()> stop = {});
    bool progress(int percent, const QString &text) override;
    bool pause(int ms) override;
    bool cancelled() const override;
    void done() override;

private:
    Report report_;
    std::function<bool()> stop_;
};

} // namespace ktv::digitaltv
