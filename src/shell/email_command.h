// vormel email [--pasta DIR] --cpf CPF ... [--assunto TEXTO] [--anexo ARQUIVO] [--pendencias]
// Sends one e-mail to each client's address (EMAIL of the client's register) with the
// office's account (DEFINE). The password is the memorised one, else VORMEL_SENHA_EMAIL;
// with neither the command refuses. One line per client:
//   CPF=… SITUACAO=enviado|recusado MOTIVO="…"
#pragma once

#include "shell/batch_commands.h"

namespace vormel::shell {

extern const CommandSpec kEmailLine;
// 0 when every client's e-mail was sent, 1 when any was refused or the command could not
// send at all, 2 for a wrong command line.
int email_command(const ParsedLine& line, BatchContext& run);

}  // namespace vormel::shell
