// The letter editor of command 53 ("Edita Cartas", `EDITEXT`): a letter of the program
// folder on the whole screen, its menus of files, editing (search, fields, page layout),
// printing and guides. What a letter holds and how it prints is the print room's
// (print/letter_*.h); the text's keys are LetterText's.
#pragma once
#include <functional>
#include <string>

namespace vormel::screen {
struct Ui;
}

namespace vormel::shell {

class Application;

// Prints a letter's bytes (header and all): as it stands, or merged with the first client of
// the list of declarations.
using LetterPrinter = std::function<void(const std::string& file_bytes, bool merged)>;

// The editor, on "SemNome.txt" first; ends with "saiR".
void EDITEXT(screen::Ui& ui, const std::string& program_folder, const LetterPrinter& print);

// Command 53.
void edit_letters(Application& app);

}  // namespace vormel::shell
