// Window tests need a QApplication; they run with QT_QPA_PLATFORM=offscreen.
// A watchdog ends the run when one test hangs (a modal window nobody answers), naming it,
// instead of letting the suite sit until the CTest timeout.
#include "modal_helper.h"
#include "ui/core/qt_translation.h"

#include <QApplication>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

class Watchdog : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo &info) override
    {
        std::lock_guard<std::mutex> lock(m_);
        name_ = std::string(info.test_suite_name()) + "." + info.name();
        started_ = std::chrono::steady_clock::now();
        running_ = true;
    }
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        // A window script that never fired must not act in the next test.
        ktv::test::cancelModalScripts();
        std::lock_guard<std::mutex> lock(m_);
        running_ = false;
    }
    void watch(int limitSeconds)
    {
        std::thread([this, limitSeconds] {
            for (;;) {
                std::this_thread::sleep_for(std::chrono::seconds(1));
                std::lock_guard<std::mutex> lock(m_);
                if (running_ && std::chrono::steady_clock::now() - started_ >
                                    std::chrono::seconds(limitSeconds)) {
                    std::fprintf(stderr, "\nwatchdog: %s hung for more than %d s\n",
                                 name_.c_str(), limitSeconds);
                    std::fflush(stderr);
                    _exit(3);
                }
            }
        }).detach();
    }

private:
    std::mutex m_;
    std::string name_;
    std::chrono::steady_clock::time_point started_;
    bool running_ = false;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // As ktv does at start-up: Qt's own buttons in Hungarian.
    ktv::ui::installQtHungarian(app);
    ::testing::InitGoogleTest(&argc, argv);
    auto *watchdog = new Watchdog;
    ::testing::UnitTest::GetInstance()->listeners().Append(watchdog);
    watchdog->watch(qEnvironmentVariableIntValue("KTV_TEST_HANG_SECONDS") > 0
                        ? qEnvironmentVariableIntValue("KTV_TEST_HANG_SECONDS")
                        : 120);
    return RUN_ALL_TESTS();
}
