// The reference process of the start-up benchmarks: copies stdin to stdout a line at a time and
// does nothing else, so its start is what any program of this build pays at the least.
#include <unistd.h>

int main() {
    char buffer[4096];
    for (ssize_t n; (n = ::read(STDIN_FILENO, buffer, sizeof buffer)) > 0;) {
        if (::write(STDOUT_FILENO, buffer, static_cast<size_t>(n)) != n) return 1;
    }
    return 0;
}
