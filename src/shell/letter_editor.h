// The letter editor of command 53 ("Edita Cartas", `EDITEXT`): a letter of the program
// folder on the whole screen, its menus of files, editing (search, fields, page layout),
// printing and guides. What a letter holds and how it prints is the print room's
// (print/letter_*.h); the text's keys are LetterText's.
#pragma once
#include <functional>
#include <optional>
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

// PEGA_CARTA for the batch printing of "carta Personalizada": asks the letter's name (F1 lists
// the folder's letters) into NOMCART; the letter's bytes, or nothing on Esc, an empty name,
// or when there is no such letter ("Carta não encontrada!" told).
std::optional<std::string> PEGA_CARTA(screen::Ui& ui, const std::string& program_folder, std::string& NOMCART);

// Command 53.
void edit_letters(Application& app);

}  // namespace vormel::shell
