/*
 * Makes and removes a test's own temporary folder, and finds the source and build trees from the
 * environment or, failing that, from paths compiled in.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace nomlet::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "nomlet-test-XXXXXX").string();
    // mkdtemp fills in the X's in place, so afterwards the pattern is the folder's real path.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + pattern);
    path_ = pattern;
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path SourceDir() {
    const char* dir = std::getenv("NOMLET_SOURCE_DIR");
    return dir ? std::filesystem::path(dir) : std::filesystem::path(NOMLET_TEST_SOURCE_DIR);
}

std::filesystem::path BuildDir() {
    const char* dir = std::getenv("NOMLET_BUILD_DIR");
    return dir ? std::filesystem::path(dir) : std::filesystem::path(NOMLET_TEST_BUILD_DIR);
}

} // namespace nomlet::test
