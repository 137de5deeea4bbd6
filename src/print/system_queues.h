// The system's print service (CUPS): its queues stand where an office once named its
// Windows printers. Asked through its own commands (`lpstat`, `lp`), started by an argument
// vector with their exit status checked.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace vormel::print {

// The default queue, when the service has one.
std::optional<std::string> default_queue();
// Every queue the service offers, in its order.
std::vector<std::string> queue_names();
// The queue exists and is not stopped.
bool queue_ready(const std::string& queue);

enum class QueueData { Raw, Document };
// Hands a file to a queue: the channel's text goes raw (the printer reads its control
// bytes), a PDF as a document. Throws PrintError with the reason when the queue refuses it.
void send_to_queue(const std::string& queue, const std::string& file, QueueData data, int copies = 1);

}  // namespace vormel::print
