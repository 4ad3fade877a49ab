#include "server/ServingThread.h"

#include <chrono>

#include "server/KorvixServer.h"

namespace nomlet::server {

ServingThread::ServingThread(KorvixServer& server) : server_(server) {
    thread_ = std::thread([this] {
        server_.Run();
        served_ = true;
    });
}

void ServingThread::Stop() {
    if (!thread_.joinable()) return;
    // A stop that comes before the thread listens is missed: asked again until Run returns.
    while (!served_) {
        server_.Stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    thread_.join();
}

} // namespace nomlet::server
