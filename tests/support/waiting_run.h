#pragma once
#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <utility>

#include "platform/text/list_lock.h"

namespace zvtest {

// Another run that wants a file this one holds, on a thread of its own: it
// takes its own hold on the file's name, and waits, as a second program
// started on the same list would.
class WaitingRun {
  public:
    // Returns once the run has found the file held (at most a minute:
    // foundHeld() says whether it did).
    explicit WaitingRun(const std::filesystem::path& path,
                        platform::text::ListHolder holder = {"Zalvort", "sorting", ""}) {
        std::future<void> found = foundHeld_.get_future();
        hold_ = std::async(std::launch::async, [this, path, holder] {
            bool told = false;
            return platform::text::ListLock::hold(
                path, holder, false, std::chrono::minutes(1), [&](const std::string&) {
                    if (!std::exchange(told, true)) foundHeld_.set_value();
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    return true;
                });
        });
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!found_ && std::chrono::steady_clock::now() < until &&
               hold_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            found_ = found.wait_for(std::chrono::milliseconds(5)) == std::future_status::ready;
    }
    WaitingRun(const WaitingRun&) = delete;
    WaitingRun& operator=(const WaitingRun&) = delete;

    bool foundHeld() const { return found_; }
    // Whether the run holds the file within `wait`.
    bool goesOnWithin(std::chrono::seconds wait) const {
        return hold_.wait_for(wait) == std::future_status::ready;
    }
    // Its hold, once it has it (what stopped it, thrown, otherwise).
    platform::text::ListLock hold() { return hold_.get(); }

  private:
    std::promise<void> foundHeld_;
    std::future<platform::text::ListLock> hold_;
    bool found_ = false;
};

}  // namespace zvtest
