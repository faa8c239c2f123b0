#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace zeq::test {

// Ends the test program, naming the test, when the scope it guards lasts longer than `limit`: a
// code path that waits on a named pipe or reads a device without end fails the test instead of
// holding the whole run until CTest's own time-out.
class Deadline {
public:
    explicit Deadline(std::chrono::seconds limit = std::chrono::seconds(30)) {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string name =
            info ? std::string(info->test_suite_name()) + "." + info->name() : "a test";
        m_watch = std::thread([this, limit, name] {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_ended.wait_for(lock, limit, [this] { return m_done; })) return;
            std::fprintf(stderr, "%s: still running after %lld s; stopped\n", name.c_str(),
                         static_cast<long long>(limit.count()));
            std::fflush(stderr);
            std::_Exit(1);
        });
    }
    ~Deadline() {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_ended.notify_one();
        m_watch.join();
    }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false;
    std::thread m_watch;
};

}  // namespace zeq::test
