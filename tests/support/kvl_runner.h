// Runs the built kvl program as a user would, in a folder of the test's own.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kvl_test {

struct KvlRun {
    int status = -1; // the exit status, -1 when kvl did not exit normally
    std::string out; // standard output
    std::string err; // standard error
    std::filesystem::path folder;
};

// Runs kvl with `arguments`, each passed as one word whatever it holds, in a fresh folder
// `folderName` under the test output folder, with `input` on standard input (the file
// `input` of that folder).
KvlRun runKvl(const std::string& folderName, const std::vector<std::string>& arguments,
              const std::string& input = "");

} // namespace kvl_test
