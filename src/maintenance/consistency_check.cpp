/*
 * Runs the six check parts over one shared context, in a fixed order, then turns their findings
 * into problems using the catalogue. From those problems it also derives the counts, the notes
 * rows and the closing message. find_problems only collects Findings, and resolve only looks them
 * up, so the catalogue plays no part in deciding what is found. count and result_message read
 * nothing but severities. notes_after_check rebuilds the notes from the typed rows and the new
 * problems, so rows from an earlier check do not pile up.
 */
#include "maintenance/consistency_check.h"

#include "core/cp850_literal.h"
#include "core/picture.h"
#include "maintenance/check_context.h"

namespace vormel::maintenance {

using namespace core::literals;

namespace {
// Every problem text is cut to this many bytes in resolve, whatever the catalogue description and
// detail add up to.
constexpr size_t kNoteWidth = 75;  // OBSERV
}  // namespace

// Pads to at least two characters with leading zeros: 5 gives "05", 12 stays "12", and 123 stays
// "123".
std::string two_digits(int n) { return core::pad_left(std::to_string(n), 2, '0'); }

std::string formatted_cpf(const std::string& cpf) {
  // The trimmed CPF is padded to 11 characters before the picture is applied, so a short CPF still
  // fills every position of the mask.
  return core::TRANSFORM(core::Value(core::pad_right(core::trim(cpf), 11)), "@R 999.999.999-99");
}

std::vector<Finding> find_problems(const CheckInput& input) {
  CheckContext c(input);
  check_calculation(c);
  check_income(c);
  check_dependants(c);
  check_payments(c);
  check_gains(c);
  check_registration(c);
  // The order of the calls above is the order of the findings, and so the order of the problems in
  // the notes.
  return std::move(c.found);
}

std::vector<Problem> resolve(const std::vector<Finding>& findings, const Catalogue& catalogue) {
  std::vector<Problem> problems;
  problems.reserve(findings.size());
  for (const Finding& f : findings) {
    Problem p{f.code, f.detail, f.severity, f.page};
    // A code missing from the catalogue keeps only the detail as its text, along with the
    // finding's own severity and page, which may be 0.
    if (auto it = catalogue.find(f.code); it != catalogue.end()) {
      p.text = core::trim(it->second.description) + f.detail;
      // A nonzero severity or page from the finding wins over the catalogue's, as check_income
      // does when it sends kError and page 2.
      if (p.severity == 0) p.severity = it->second.severity;
      if (p.page == 0) p.page = it->second.page;
    }
    if (p.text.size() > kNoteWidth) p.text.resize(kNoteWidth);
    problems.push_back(std::move(p));
  }
  return problems;
}

std::vector<Problem> CONFERE(const CheckInput& input, const Catalogue& catalogue) {
  return resolve(find_problems(input), catalogue);
}

Counts count(const std::vector<Problem>& problems) {
  Counts c;
  for (const Problem& p : problems) {
    // Severity 0, and any value outside the three kinds, counts in none of the totals, so clean()
    // can be true while problems exist.
    if (p.severity == kError) ++c.errors;
    else if (p.severity == kDanger) ++c.dangers;
    else if (p.severity == kAttention) ++c.attentions;
  }
  return c;
}

// A 65-character rule with kSeparatorCode and page 10; its nonzero code means the next
// notes_after_check drops it with the old problems.
NoteRow separator_row() { return {"+" + std::string(63, '-') + "+", kSeparatorCode, 10}; }

std::vector<NoteRow> notes_after_check(const std::vector<NoteRow>& before, const std::vector<Problem>& problems) {
  std::vector<NoteRow> after;
  // Only typed notes (code 0) survive, so the problems and separator of an earlier check are
  // replaced, not repeated.
  for (const NoteRow& r : before)
    if (r.code == 0) after.push_back(r);
  // No separator when either side is empty; problems with no typed notes start the list directly.
  if (!after.empty() && !problems.empty()) after.push_back(separator_row());
  for (const Problem& p : problems) after.push_back({p.text, p.code, p.page});
  return after;
}

std::vector<std::string> result_message(const Counts& c) {
  auto s = [](std::string_view v) { return std::string(v); };
  if (c.clean()) return {s("Declaração OK e pronta para transferir"_cp)};
  // Counts how many severity kinds are present; errors plus attentions, for example, gives 2 and
  // the generic two-line message.
  const int kinds = (c.errors > 0) + (c.dangers > 0) + (c.attentions > 0);
  if (kinds >= 2)
    return {s("Atenção! O programa localizou alguns erros que devem"_cp), s("ser conferidos. Veja a relação na tela 11(F11)     "_cp)};
  if (c.errors > 0)
    return {s("Atenção! Essa declaração tem erro que não irá passar no programa da"_cp),
            s("Receita. Corrija-o antes de enviar. Veja a relação na tela 11(F11)"_cp)};
  if (c.dangers > 0)
    return {s("Atenção! Declaração com problemas embora passe no programa da"_cp),
            s("Receita. Confira a relação na tela 11 (F11) antes de enviar."_cp)};
  return {s("Atenção! Há algum item que pode ser erro de digitação. Ela passar "_cp),
          s("no programa da Receita, mas convém ver a relação na tela 11 (F11)"_cp)};
}

}  // namespace vormel::maintenance
