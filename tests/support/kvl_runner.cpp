/*
 * Runs kvl through the shell in a freshly emptied folder and collects its exit status and both
 * output streams. Input and output pass through files of that folder, which stay there after the
 * run.
 */
#include "support/kvl_runner.h"

#include "support/scene_support.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace kvl_test {

namespace {

std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// `text` quoted for the shell as one word.
std::string shellWord(const std::string& text) {
    // Between single quotes the shell takes every character literally except the quote, so each
    // quote closes the word, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
    std::string word = "'";
    for (const char c : text)
        word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

} // namespace

KvlRun runKvl(const std::string& folderName, const std::vector<std::string>& arguments,
              const std::string& input) {
    // kvl is built beside the tests: build/tools/kvl/kvl next to build/tests.
    static const std::filesystem::path program =
        std::filesystem::path(KAVREL_TEST_OUTPUT_DIR) / ".." / ".." / "tools" / "kvl" / "kvl";
    KvlRun run;
    run.folder = scene_test::freshFolder(folderName);
    // The temporary stream is destroyed at the end of this statement, so the file is flushed and
    // closed before the shell opens it.
    std::ofstream(run.folder / "input") << input;
    std::string command =
        "cd " + shellWord(run.folder.string()) + " && " + shellWord(program.string());
    for (const std::string& argument : arguments)
        command += ' ' + shellWord(argument);
    command += " < input > out 2> err";
    const int raw = std::system(command.c_str());
    // std::system returns a wait status, from which the exit code has to be extracted.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = slurp(run.folder / "out");
    run.err = slurp(run.folder / "err");
    return run;
}

} // namespace kvl_test
