// The editor's command line, read before any window exists.
#include "editor/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Puts the program name in front, as argv has it, so the cases list only what a user types after
// it. The vector is a copy, so the table stays unchanged.
CommandLine parse(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "kavrel");
    return parseCommandLine(static_cast<int>(arguments.size()), arguments.data());
}

TEST(EditorArgumentsTest, EachFormOfTheCommandLine) {
    using Action = CommandLine::Action;
    // A lone "-" is a file name, and after "--" even "--help" is one. Help and version are refused
    // beside a file, whichever comes first. For "-platform offscreen" the reason names the option,
    // not the word after it.
    const struct {
        std::vector<const char*> arguments;
        Action action;
        std::string file;
        std::string reason;
    } cases[] = {
        {{}, Action::run, "", ""},
        {{"scene.KVL"}, Action::run, "scene.KVL", ""},
        {{"/tmp/a b/scène.kvl"}, Action::run, "/tmp/a b/scène.kvl", ""},
        {{"-"}, Action::run, "-", ""},
        {{"--", "-scene.KVL"}, Action::run, "-scene.KVL", ""},
        {{"--", "--help"}, Action::run, "--help", ""},
        {{"--"}, Action::run, "", ""},
        {{"--help"}, Action::help, "", ""},
        {{"-h"}, Action::help, "", ""},
        {{"--version"}, Action::version, "", ""},
        {{"--bogus"}, Action::wrong, "", "option inconnue --bogus"},
        {{"-platform", "offscreen"}, Action::wrong, "", "option inconnue -platform"},
        {{"scene.KVL", "-x"}, Action::wrong, "", "option inconnue -x"},
        {{"a.KVL", "b.KVL"}, Action::wrong, "", "un seul FICHIER à la fois"},
        {{"--version", "a.KVL"}, Action::wrong, "", "--version s'emploie seul"},
        {{"a.KVL", "--help"}, Action::wrong, "", "--help s'emploie seul"},
    };
    for (const auto& example : cases) {
        std::string shown;
        for (const char* word : example.arguments)
            shown += std::string(" ") + word;
        SCOPED_TRACE("kavrel" + shown);
        const CommandLine line = parse(example.arguments);
        EXPECT_EQ(line.action, example.action);
        // The file matters only when the editor is to run; for the other actions that column is
        // not checked. The reason is compared in every case, so it must be empty unless the line
        // is wrong.
        if (example.action == Action::run) {
            EXPECT_EQ(line.file, example.file);
        }
        EXPECT_EQ(line.reason, example.reason);
    }
}

// The closing newline belongs to the text, so a caller can print it as it is.
TEST(EditorArgumentsTest, TheVersionIsTheProjectsOnOneLine) {
    EXPECT_EQ(editorVersionText(), std::string("kavrel ") + KAVREL_VERSION + "\n");
}

} // namespace
