/*
 * Turns the program's arguments into a CommandLine value and supplies the texts that go with it;
 * nothing here prints, opens a file or exits, so the caller acts on the result. The parser makes
 * one pass from left to right and returns at the first error or at a lone help or version request.
 */
#include "editor/command_line.h"

#include "framework/version.h"

#include <string_view>

const char* const EditorHelpText =
    "Usage : kavrel [FICHIER]\n"
    "        kavrel --help | --version\n"
    "\n"
    "Éditeur d'un maillage polygonal. Avec FICHIER, une scène .KVL, l'éditeur démarre\n"
    "puis la charge comme « Charger... » : un fichier refusé montre l'erreur et laisse\n"
    "la scène vide.\n"
    "\n"
    "Options :\n"
    "  -h, --help     affiche cette aide et quitte\n"
    "  --version      affiche la version et quitte\n"
    "  --             l'argument suivant est FICHIER, même s'il commence par « - »\n"
    "\n"
    "État de sortie : 0 quand l'éditeur s'est terminé normalement ; 1 quand l'affichage\n"
    "est inaccessible ; 2 quand la ligne de commande est fausse.\n";

const char* const EditorUsageText =
    "kavrel : usage : kavrel [FICHIER] | kavrel --help | kavrel --version\n";

std::string editorVersionText() {
    return std::string("kavrel ") + kavrel::ProgramVersion + "\n";
}

CommandLine parseCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    bool optionsEnded = false;
    int files = 0;
    for (int index = 1; index < argc; ++index) {
        const std::string_view word = argv[index];
        // The size test keeps "-" and an empty argument out of the options, so both count as FILE.
        const bool option = !optionsEnded && word.size() > 1 && word.front() == '-';
        // Only the first "--" is a separator: `kavrel -- --` asks for a file named "--".
        if (option && word == "--") {
            optionsEnded = true;
            continue;
        }
        if (option && (word == "-h" || word == "--help" || word == "--version")) {
            if (argc != 2) {
                line.action = CommandLine::Action::wrong;
                line.reason = std::string(word) + " s'emploie seul";
                return line;
            }
            line.action =
                word == "--version" ? CommandLine::Action::version : CommandLine::Action::help;
            return line;
        }
        if (option) {
            line.action = CommandLine::Action::wrong;
            line.reason = "option inconnue " + std::string(word);
            return line;
        }
        // Counts arguments instead of testing line.file, so an empty FILE followed by another one
        // is still refused.
        if (++files > 1) {
            line.action = CommandLine::Action::wrong;
            line.reason = "un seul FICHIER à la fois";
            return line;
        }
        line.file = word;
    }
    return line;
}
