// The identification record and the declaration's single-row figures: the register
// (IMP09) and the summary (IMP01), both held in the workspace's variables.
#include "core/cp850_literal.h"
#include "core/check_digits.h"
#include "core/text.h"
#include "interchange/import_target.h"
#include "storage/error.h"

namespace vormel::interchange::importing {

using namespace core::literals;

namespace {

// A description from a reference table of the program folder by its code; blank when
// the table or the code is not there.
std::string reference_text(storage::Database& db, int table, const std::string& code, const char* field) {
  if (core::trim(code).empty()) return "";
  storage::WorkArea& a = db.area(table);
  if (!a.used()) {
    storage::QuietOpens quiet(db);
    storage::WhileAlive<&storage::Database::tell_unavailable> silent(db, false);
    try {
      if (!db.ABERTURA(table)) return "";
    } catch (const storage::StorageError&) {
      return "";
    }
  }
  try {
    a.set_order(1);
    if (!a.seek(code, storage::Seek::Exact)) return "";
    return core::trim(a.text(field));
  } catch (const storage::StorageError&) {
    return "";
  }
}

constexpr int kOccupations = 58, kNatures = 59;

// The summary fields a declaration of this year takes from the file: when the file
// replaces a client's declaration, what the file does not say is no longer there.
const std::vector<std::string>& summary_fields_from_file() {
  static const std::vector<std::string> fields = {
      "I13_31", "I13_32", "I13_33", "I3_02", "I3_04", "I3_11", "I3_08", "I3_04GCPV", "I3_04UNIC",
      "I3_04REDU", "I3_04EXTR", "I3_20", "I3_21", "I3_22", "I3_23", "I4_02", "I4_03", "I4_04",
      "I13_1C", "I13_2C", "I13_3C", "I13_4C", "I13_5C", "I9_2", "I9_3", "CPFINVENT", "NOMINVENT",
      "ENDINVENT", "ANOOBITO", "DECJUDI", "NROPROCES", "VARACIVIL", "COMARCA", "DATAPARTI",
      "DATADECIS", "CNPJCARTO", "NOMECARTO", "LIVRCARTO", "FOLHCARTO", "MUNICARTO", "UFPROCES",
      "DATALAVRA", "MORTE2", "NOMCOMPA", "CPFCOMPA", "INVCONJ", "DATASAIDA"};
  return fields;
}

// The empty value of a variable of the summary or the register.
void clear_variable(core::Record& vars, const std::string& name) {
  for (int table : {1, 9})
    for (const storage::FieldSpec& f : storage::layout_of(table))
      if (f.name == name) {
        if (f.type == 'N') vars.set_number(name, core::Decimal(0));
        else if (f.type == 'D') vars.set(name, core::Date());
        else if (f.type == 'L') vars.set(name, false);
        else vars.set_text(name, "");
        return;
      }
}

void set_variable(core::Record& vars, const std::string& name, const std::string& text) {
  for (int table : {1, 9})
    for (const storage::FieldSpec& f : storage::layout_of(table))
      if (f.name == name) return Target::set_typed(vars, table, name, text);
  throw ImportFault{"campo desconhecido: " + name};
}

}  // namespace

void write_register(Conversion& c, bool new_client) {
  core::Record& v = c.target.vars();
  const Identification& id = c.file.identification;
  const OfficialHeader& h = c.file.header;
  v.set_text("NOMECONTR", id.NOMECONTR);
  for (auto [name, value] : {std::pair{"TIPOEND", &id.TIPOEND}, {"ENDERECO", &id.ENDERECO}, {"NUMERO", &id.NUMERO},
                             {"COMPLEM", &id.COMPLEM}, {"BAIRRO", &id.BAIRRO}, {"CEP", &id.CEP},
                             {"CODMUNI", &id.CODMUNI}, {"MUNICIPIO", &id.MUNICIPIO}, {"UF", &id.UF},
                             {"CODEMB", &id.CODEMB}, {"CODPAIS", &id.CODPAIS}, {"EMAIL", &id.EMAIL},
                             {"NIT_TIT", &id.NIT_TIT}, {"CPFCONJU", &id.CPFCONJU}, {"DDDTEL", &id.DDDTEL},
                             {"TELEFO", &id.TELEFO}, {"TITULO", &id.TITULO}, {"CDPRO", &id.CDPRO},
                             {"CODAT", &id.CODAT}, {"BANCO", &id.BANCO}, {"AGENCIA", &id.AGENCIA},
                             {"CONTACO", &id.CONTACO}, {"DEBITAUT", &id.DEBITAUT}, {"PROCBRASIL", &id.PROCBRASIL}})
    v.set_text(name, *value);
  v.set_text("EXTERIOR", id.abroad ? "S" : "N");
  v.set_text("EBRASIL", id.abroad ? "N" : "S");
  v.set("NASCIMENTO", file_date(id.NASCIMENTO));
  v.set_text("OCUPACAO", reference_text(c.target.db(), kOccupations, id.CDPRO, "OCUPACAO"));
  v.set_text("DESCRAT", reference_text(c.target.db(), kNatures, id.CODAT, "DESCRAT"));
  set_variable(v, "QTD_QUOTA", id.QTD_QUOTA);
  v.set_text("USAPADRAO", id.complete_model ? "N" : "S");
  v.set_text("RETIFICA", id.RETIFICA);
  v.set_text("NOVOEND", id.NOVOEND);
  v.set_text("E_INVALIDO", id.E_INVALIDO);
  v.set_text("TEMRURAL", "N");
  v.set_text("IMPRE", "");
  v.set_number("ORDEM", core::Decimal(0));
  if (c.last_year()) {
    // Last year's declaration: the structure of a new client, none of last year's state.
    v.set_number("ESTATUS", core::Decimal(1));
    for (const char* name : {"TEM_USO", "TAM_USO", "I9_2", "I9_3"}) v.set_number(name, core::Decimal(0));
    v.set_text("I9_4", "N");
    v.set_text("I9_5", "N");
    v.set_text("RECIBOANT", h.receipt);
  } else {
    v.set_text("NRORECIBO", id.NRORECIBO);
    v.set_text("RECIBOATU", h.receipt);
    // A draft carries last year's receipt in the identification record.
    if (h.draft) {
      const std::string digits = core::trim(id.last_year_receipt);
      v.set_text("RECIBOANT", digits.size() == 10 && core::all_digits(digits)
                                  ? digits + core::receipt_check_digits(digits)
                                  : "");
    } else {
      v.set_text("RECIBOANT", h.previous_receipt);
    }
  }
  if (new_client || v.integer("ESTATUS") == 0) v.set_number("ESTATUS", core::Decimal(1));
  // The kind of declaration: the header's code, and this year's identification says it too.
  std::string kind = h.kind == DeclarationKind::FinalEstate ? "E" : h.kind == DeclarationKind::Departure ? "S" : "A";
  if (!c.last_year() && (id.kind == "E" || id.kind == "S" || id.kind == "A")) kind = id.kind;
  v.set_text("DECFINAL", kind == "E" ? "S" : "N");
  v.set_text("DECSAIDA", kind == "S" ? "S" : "N");
  if (new_client) {
    v.set_number("INDALERTA", core::Decimal(10));
    v.set("SO_REC", true);
  }
  // This year's file is the whole declaration: the figures it does not carry are gone.
  if (!c.last_year())
    for (const std::string& name : summary_fields_from_file()) clear_variable(v, name);
}

void write_summary_records(Conversion& c) {
  core::Record& v = c.target.vars();
  const bool this_year = !c.last_year();
  for (const TaxFigures& t : c.file.tax_figures) {
    if (t.type == 19) v.set_text("CGCPAGADOR", t.CGCPAGADOR);
    if (!this_year) continue;
    v.set_number("I13_31", t.I13_31);
    v.set_number("I13_33", t.I13_33);
    if (t.type == 19) v.set_number("I13_32", t.I13_32);
  }
  for (const NamedAmounts& n : c.file.named_amounts) {
    if (n.type == 29) v.set_text("CPFCONJU", n.cpf);
    if (!this_year) continue;
    for (const auto& [name, value] : n.amounts) v.set_number(name, value);
    if (n.type == 29) {
      v.set_number("I9_3", v.number("I9_2"));
      v.set_text("I9_4", "N");
      v.set_text("I9_5", "S");
    }
  }
  for (const NamedTexts& n : c.file.named_texts) {
    for (const auto& [name, text] : n.texts) set_variable(v, name, text);
    v.set_text("DECFINAL", n.type == 38 ? "S" : "N");
    v.set_text("DECSAIDA", n.type == 39 ? "S" : "N");
  }
}

}  // namespace vormel::interchange::importing
