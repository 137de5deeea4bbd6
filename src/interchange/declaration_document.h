// The official program's XML document of one computed declaration (what PREPARA's GERAR
// writes): the root `classe`, the identification, every section up to `saida`, and the
// annexes of variable income, rural activity, capital gains and foreign currency, and the
// copy of the identification at the end.
#pragma once
#include <ostream>
#include <string>

#include "core/date.h"
#include "core/record.h"
#include "interchange/document_annexes.h"
#include "tax/declaration_data.h"

namespace vormel::interchange {

// The namespace of the official program's declaration documents and of its list of
// declarations.
extern const char* const kDeclarationNamespace;

// Writes the document of `d` (already computed) to `out`; `now` stamps it. What is worth
// telling the operator (a payment without a code, an annex that cannot be sent whole)
// goes into `notices` when given.
void write_declaration(const tax::DeclarationData& d, const core::DateTime& now, std::ostream& out,
                       const DocumentLookups& lookups = {}, DocumentNotices* notices = nullptr);
// The same, appended to `out`.
void write_declaration(const tax::DeclarationData& d, const core::DateTime& now, std::string& out,
                       const DocumentLookups& lookups = {}, DocumentNotices* notices = nullptr);

// The identification attributes (IDENTIF) of the declaration whose values `vars` holds
// (CPF, NOMECONTR, RETIFICA, NOVOEND, NRORECIBO, RECIBOANT, USAPADRAO, DECFINAL,
// DECSAIDA, IMPPGRE), as one self-closing element: `<element cpf="…" … versaoBeta="N"/>`.
std::string identification_element(const char* element, const core::Record& vars, const core::DateTime& now);

}  // namespace vormel::interchange
