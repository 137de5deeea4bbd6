// Command 34, the e-mail to a client (GERA_EMAIL): the office's account, the e-mail being
// prepared and its sending through the office's SMTP server. The password is never kept
// in DEFINE: when it is memorised it goes into the encrypted store (MailPasswordStore),
// otherwise it is asked at every sending.
#pragma once
#include <string>

#include "shell/globals.h"
#include "shell/work_folders.h"

namespace vormel::shell {

// 1 the account (CONF_EMAIL), 2 prepare (PREP_EMAIL), 3 send the one prepared (MANDA_EMAIL).
void GERA_EMAIL(FolderContext& c, int option);

// The "Configura o Email" dialog: server, user name, sender address, whether the password
// is memorised, and the password; written to DEFINE under its record lock on "Sim".
void CONF_EMAIL(FolderContext& c);
// The "Prepara o Email" dialog over c.g.mail; on "Sim" it offers to send at once, and then
// to prepare another with the same fields.
void PREP_EMAIL(FolderContext& c);
// Sends `mail` with the office's account; every refusal and the server's answer are told.
// True only when the server accepted the message.
bool MANDA_EMAIL(FolderContext& c, const MailDraft& mail);

// After a one-client printout kept under the client's CPF (`copy`): when the client has an
// e-mail address, offers to send the copy to it.
void offer_printout_by_mail(FolderContext& c, const std::string& cpf, const std::string& copy);

}  // namespace vormel::shell
