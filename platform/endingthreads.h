#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace calvora {

// Qt's network thread releases the last of its data as it exits, after the network manager's
// destructor has waited for it to finish: a process that ends in that moment hands
// LeakSanitizer a leak that is not one. Waits a little for such threads to be gone; called as a
// process ends, when every network manager is gone.
inline void WaitForEndingNetworkThreads() {
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    for (;;) {
        bool running = false;
        std::error_code error;
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
            std::string name;
            std::getline(std::ifstream(task.path() / "comm"), name);
            running = running || name.rfind("QNetworkAccess", 0) == 0;
        }
        if (!running || std::chrono::steady_clock::now() > deadline) return;
        std::this_thread::sleep_for(1ms);
    }
}

}  // namespace calvora
