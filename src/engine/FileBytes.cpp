#include "engine/FileBytes.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>

namespace nomlet {

namespace {

// The live mappings, for the SIGBUS handler: it may only read lock-free values. A slot is taken by
// storing its size, then its start; it is freed by clearing its start before the unmapping.
struct MappingSlot {
    std::atomic<uintptr_t> begin{0};
    std::atomic<size_t> size{0};
};
constexpr size_t kMappingSlots = 64;
MappingSlot g_mappings[kMappingSlots];
struct sigaction g_previousBus {};
uintptr_t g_pageSize = 4096;

size_t RoundToPages(size_t size) { return (size + g_pageSize - 1) & ~(g_pageSize - 1); }

void ForwardBus(int signal, siginfo_t* info, void* context) {
    if ((g_previousBus.sa_flags & SA_SIGINFO) && g_previousBus.sa_sigaction) {
        g_previousBus.sa_sigaction(signal, info, context);
    } else if (g_previousBus.sa_handler != SIG_DFL && g_previousBus.sa_handler != SIG_IGN) {
        g_previousBus.sa_handler(signal);
    } else {
        // The faulting read runs again and ends the process, as it would have without us.
        ::signal(SIGBUS, SIG_DFL);
    }
}

void OnBus(int signal, siginfo_t* info, void* context) {
    const auto at = reinterpret_cast<uintptr_t>(info->si_addr);
    for (MappingSlot& slot : g_mappings) {
        const uintptr_t begin = slot.begin.load(std::memory_order_acquire);
        const size_t size = slot.size.load(std::memory_order_relaxed);
        if (begin == 0 || at < begin || at >= begin + size) continue;
        // Zero pages from the lost one to the mapping's end (the file lost its tail), so that the
        // read, retried on return, and every later one finds bytes.
        const uintptr_t page = at & ~(g_pageSize - 1);
        void* patched = ::mmap(reinterpret_cast<void*>(page), begin + RoundToPages(size) - page, PROT_READ,
                               MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        static constexpr char kMessage[] = "nomlet: error: a file the game mapped shrank while in use; its lost bytes read as zeros\n";
        (void)!::write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
        if (patched != MAP_FAILED) return;
        break;
    }
    ForwardBus(signal, info, context);
}

void InstallBusHandler() {
    static std::once_flag once;
    std::call_once(once, [] {
        g_pageSize = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
        struct sigaction action {};
        action.sa_sigaction = OnBus;
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &g_previousBus);
    });
}

// A free slot for a new mapping, or null when every slot is taken (the file is then read).
MappingSlot* TakeSlot(size_t size) {
    for (MappingSlot& slot : g_mappings) {
        size_t free = 0;
        if (slot.size.compare_exchange_strong(free, size, std::memory_order_relaxed)) return &slot;
    }
    return nullptr;
}

void ReleaseSlot(const char* begin) {
    for (MappingSlot& slot : g_mappings) {
        if (slot.begin.load(std::memory_order_relaxed) != reinterpret_cast<uintptr_t>(begin)) continue;
        slot.begin.store(0, std::memory_order_release);
        slot.size.store(0, std::memory_order_release);
        return;
    }
}

} // namespace

FileBytes::FileBytes(FileBytes&& other) noexcept
    : owned_(std::move(other.owned_)), mapped_(other.mapped_), mappedSize_(other.mappedSize_) {
    other.mapped_ = nullptr;
    other.mappedSize_ = 0;
}

FileBytes& FileBytes::operator=(FileBytes&& other) noexcept {
    if (this == &other) return *this;
    Unmap();
    owned_ = std::move(other.owned_);
    mapped_ = other.mapped_;
    mappedSize_ = other.mappedSize_;
    other.mapped_ = nullptr;
    other.mappedSize_ = 0;
    return *this;
}

FileBytes::~FileBytes() { Unmap(); }

void FileBytes::Unmap() {
    if (!mapped_) return;
    ReleaseSlot(mapped_);
    ::munmap(const_cast<char*>(mapped_), mappedSize_);
    mapped_ = nullptr;
    mappedSize_ = 0;
}

Result<FileBytes> ReadFileBytes(const std::filesystem::path& path, size_t maxBytes) {
    // Every refusal and every small file is ReadWholeFile's, with its messages.
    const auto read = [&]() -> Result<FileBytes> {
        Result<std::string> bytes = ReadWholeFile(path, maxBytes);
        if (!bytes) return bytes.error();
        return FileBytes(std::move(bytes).value());
    };
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return read();
    struct stat info {};
    const bool large = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<uintmax_t>(info.st_size) <= maxBytes &&
                       static_cast<size_t>(info.st_size) >= kMapFromBytes;
    MappingSlot* slot = large ? TakeSlot(static_cast<size_t>(info.st_size)) : nullptr;
    if (!slot) {
        ::close(fd);
        return read();
    }
    InstallBusHandler();
    const size_t size = static_cast<size_t>(info.st_size);
    // Populated now: the bytes are read in one go, as they would have been by read().
    void* at = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    ::close(fd);
    if (at == MAP_FAILED) {
        slot->size.store(0, std::memory_order_relaxed);
        return read();
    }
    slot->begin.store(reinterpret_cast<uintptr_t>(at), std::memory_order_release);
    FileBytes bytes;
    bytes.mapped_ = static_cast<const char*>(at);
    bytes.mappedSize_ = size;
    return bytes;
}

} // namespace nomlet
