#pragma once
// A bound KorvixServer served on a thread of its own until Stop or destruction: korvixd inside the
// game's process and the tests' loopback server.

#include <atomic>
#include <thread>

namespace nomlet::server {

class KorvixServer;

class ServingThread {
public:
    // The server must be bound and outlive this object.
    explicit ServingThread(KorvixServer& server);
    ~ServingThread() { Stop(); }
    ServingThread(const ServingThread&) = delete;
    ServingThread& operator=(const ServingThread&) = delete;

    // Returns once the server has stopped serving and the thread has ended.
    void Stop();

private:
    KorvixServer& server_;
    std::atomic<bool> served_{false}; // the thread has left Run
    std::thread thread_;
};

} // namespace nomlet::server
