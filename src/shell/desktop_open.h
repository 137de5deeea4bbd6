// Handing a file to the desktop: the office's browser or the desktop's handler for it,
// started on its own and never waited for.
#pragma once
#include <optional>
#include <string>

namespace vormel::shell {

// The program that opens a page here: the first of $BROWSER's programs when it names one,
// else the desktop's handler (xdg-open) when there is a desktop (DISPLAY or
// WAYLAND_DISPLAY) and the handler is installed; nullopt on a bare terminal.
std::optional<std::string> configured_browser();

// Starts `program file` in a session of its own, its output away from the screen. False
// when it could not be started.
bool open_with(const std::string& program, const std::string& file);

}  // namespace vormel::shell
