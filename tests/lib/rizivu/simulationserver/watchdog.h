#pragma once
// Ends the test program when a call that must return does not: a hang would otherwise only end
// at the test runner's time-out, without saying where.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

class Watchdog
{
public:
    Watchdog(const std::string& what, std::chrono::seconds limit)
        : mDone(false), mThread([this, what, limit]() { Watch(what, limit); })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mDone = true;
        }
        mWake.notify_one();
        mThread.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    void Watch(const std::string& what, std::chrono::seconds limit)
    {
        std::unique_lock<std::mutex> lock(mMutex);
        if (!mWake.wait_for(lock, limit, [this]() { return mDone; }))
        {
            std::fprintf(stderr, "watchdog: %s did not return within %lld s\n", what.c_str(),
                         static_cast<long long>(limit.count()));
            std::abort();
        }
    }

    std::mutex mMutex;
    std::condition_variable mWake;
    bool mDone;
    std::thread mThread;
};
