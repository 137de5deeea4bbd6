// The queues of the print service offered in a list: where a printout goes, or which queue
// stands for the terminal's network printer.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vormel::screen {
struct Ui;
}

namespace vormel::shell {

// The queue chosen (Enter), nothing on Esc. The list starts on `current` when it is there.
// At most 18 queues are shown (the window's height).
std::optional<std::string> choose_queue(screen::Ui& ui, const std::vector<std::string>& queues,
                                        const std::string& current);

inline constexpr std::string_view kNoQueues = "Nenhuma impressora instalada no sistema";

}  // namespace vormel::shell
