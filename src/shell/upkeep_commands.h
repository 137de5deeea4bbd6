// The operations on whole declarations as batch commands, one result line per
// declaration (per table for reindexa):
//   vormel exclui [--pasta DIR] [--so-rural] --cpf CPF ...
//   vormel recupera [--pasta DIR] [--cpf CPF ...]
//   vormel transfere --pasta DIR --para DIR [--move] [--sobrepoe] [--so-ir | --so-aar] --cpf CPF ...
//   vormel muda-cpf [--pasta DIR] --de CPF --para CPF
//   vormel reindexa [--pasta DIR] [--compacta]
#pragma once
#include "shell/batch_commands.h"

namespace vormel::shell {

extern const CommandSpec kExcluiLine, kRecuperaLine, kTransfereLine, kMudaCpfLine, kReindexaLine;
int exclui_command(const ParsedLine& line, BatchContext& run);
int recupera_command(const ParsedLine& line, BatchContext& run);
int transfere_command(const ParsedLine& line, BatchContext& run);
int muda_cpf_command(const ParsedLine& line, BatchContext& run);
int reindexa_command(const ParsedLine& line, BatchContext& run);

}  // namespace vormel::shell
