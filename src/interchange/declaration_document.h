// The official program's XML document of one computed declaration (what PREPARA's GERAR
// writes): the root `classe`, the identification, every section up to `saida`, and the
// copy of the identification at the end. The annexes of variable income, rural activity,
// capital gains and foreign currency are not written yet.
#pragma once
#include <ostream>
#include <string>

#include "core/date.h"
#include "tax/declaration_data.h"

namespace vormel::interchange {

// The namespace of the official program's declaration documents.
extern const char* const kDeclarationNamespace;

// Writes the document of `d` (already computed) to `out`; `now` stamps it.
void write_declaration(const tax::DeclarationData& d, const core::DateTime& now, std::ostream& out);

}  // namespace vormel::interchange
