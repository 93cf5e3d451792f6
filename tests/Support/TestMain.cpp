// The main of every test program of qtk_add_test: GoogleTest's, with the
// time limit of one case (CaseTimeout.h).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "tests/Support/CaseTimeout.h"

namespace {

// Temporary files of the cases go to a directory of this process, removed at
// the end: two runs of the suite on one machine (or two programs of one run)
// write files of the same names, and one would read the other's.
class TTempDirectory {
public:
    TTempDirectory() : path_(std::filesystem::temp_directory_path() / ("qtk-tests-" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(path_);
        setenv("TMPDIR", path_.c_str(), 1);
    }
    ~TTempDirectory()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TTempDirectory(const TTempDirectory&) = delete;
    TTempDirectory& operator=(const TTempDirectory&) = delete;

private:
    std::filesystem::path path_;
};

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    InstallCaseTimeout();
    const TTempDirectory temp;
    return RUN_ALL_TESTS();
}
