// A saved group of clients for batch printing: a text file of the program folder named after
// the group (".grp"), one client a line, the CPF between double quotes and CR LF, 15 bytes a
// line, in the order of the list of declarations when it was made.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace vormel::print {

// ARQDEF + trimmed name + ".grp".
std::string group_file(const std::string& program_folder, const std::string& name);
// The group names of the program folder (their files without ".grp"), sorted.
std::vector<std::string> group_names(const std::string& program_folder);
// Writes the group whole (a new file put in place of the old one); false when it cannot.
bool write_group(const std::string& file, const std::vector<std::string>& cpfs);
// The CPFs of a group, read in pieces of 15 bytes; nullopt when the file cannot be read.
// A piece that holds no CPF of 11 digits is passed over.
std::optional<std::vector<std::string>> read_group(const std::string& file);

}  // namespace vormel::print
