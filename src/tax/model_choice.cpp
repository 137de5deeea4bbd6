/*
 * Answers the model-choice questions from the declaration's variables alone: the final-estate or
 * exit flags force the complete model and refuse a switch, and quotas open only when there is tax
 * to pay.
 */
#include "tax/model_choice.h"

#include "core/cp850_literal.h"

namespace vormel::tax {

using namespace core::literals;

bool final_or_exit(const Record& v) { return v.text("DECFINAL") == "S" || v.text("DECSAIDA") == "S"; }

std::vector<std::string> model_switch_refusal(const Record& v) {
  // Final is tested first, so a declaration flagged both final and exit gets only the estate
  // notice.
  if (v.text("DECFINAL") == "S") return {std::string("A declaração final de espólio só pode ser uma completa"_cp)};
  if (v.text("DECSAIDA") == "S")
    return {std::string("A declaração de saída definitiva só pode ser uma completa"_cp)};
  return {};
}

bool VE_QUOT(const Record& v) { return v.money("I13_36") > Money() && !final_or_exit(v); }

}  // namespace vormel::tax
