// Page 1 of the declaration printout: identification, estate or departure, dependants,
// income from legal entities, income from individuals and abroad.
#include <array>
#include <initializer_list>

#include "core/text.h"
#include "print/declaration_printout.h"

namespace vormel::print {

namespace {

constexpr std::string_view kCpf = "@R 999.999.999-99";
constexpr std::string_view kReceipt = "@R 99.99.99.99.99-99";
constexpr std::string_view kMonthly = "@Ez 9999,999.99";

// The identification block, compressed, between the title and the closing divider. The
// lines that change with the kind of address and of declaration have their variants below.
const PageTemplate kIdentification{
    {
        "CPF:                                  Nome:                                                           Status:",
        "Data de nascimento:                   Titulo Eleitoral:",
        "Houve mudanca de endereco?",
        "Endereco:                                                                                     Complemento:",
    },
    {{0, 5, "CPF", kCpf}, {0, 43, "NOMECONTR", ""}, {0, 109, "ESTATUS", "99"}, {0, 112, "NOMEAG", ""},
     {1, 20, "NASCIMENTO", ""}, {1, 55, "TITULO", "@R !!!!!!!!!!!-!!"},
     {2, 27, "NOVOEND", ""},
     {3, 10, "ENDERECO", ""}, {3, 106, "COMPLEM", ""}},
};
const PageTemplate kPlaceInBrazil{
    {
        "Bairro/Distrito:                      Municipio:                                                                        UF:",
        "CEP:                                  DDD/Telefone:",
    },
    {{0, 16, "BAIRRO", ""}, {0, 48, "MUNICIPIO", ""}, {0, 124, "UF", ""},
     {1, 5, "CEP", "@r 99999-999"}, {1, 53, "DDDTEL", ""}, {1, 58, "TELEFO", "@R #9999-9999"}},
};
const PageTemplate kPlaceAbroad{
    {
        "Bairro/Distrito:                      Municipio:                                                           Pais:    Cod. Ext:",
        "ZIP:                                  DDI/Telefone:",
    },
    {{0, 16, "BAIRRO", ""}, {0, 48, "MUNICIPIO", ""}, {0, 112, "CODPAIS", ""}, {0, 125, "CODEMB", ""},
     // A foreign postcode has its own shape: as typed, not in the CEP's.
     {1, 5, "CEP", ""}, {1, 53, "DDDTEL", ""}, {1, 58, "TELEFO", "@R #9999-9999"}},
};
// The spouse's (or, in a final estate, the meeiro's) CPF label, the rectifying answer and,
// when rectifying, the prior receipt's label are values: they change with the declaration.
const PageTemplate kOccupationAndReceipts{
    {
        "Correio Eletronico(e-mail):",
        "Natureza da ocupacao:",
        "Ocupacao principal:",
        "                                                      Retificadora?",
        "Numero do ultimo recibo de 2015:                     Numero do recibo de 2016:",
    },
    {{0, 27, "EMAIL", ""},
     {1, 21, "CODAT", ""}, {1, 28, "DESCRAT", ""},
     {2, 19, "CDPRO", ""}, {2, 28, "OCUPACAO", ""},
     {3, 0, "CPF_LABEL", ""}, {3, 15, "CPFCONJU", kCpf}, {3, 68, "RETIFICA", ""},
     {3, 72, "PRIOR_LABEL", ""}, {3, 112, "NRORECIBO", kReceipt},
     {4, 34, "RECIBOANT", kReceipt}, {4, 79, "RECIBOATU", kReceipt}},
};
const PageTemplate kBank{
    {"Banco       Agencia             Conta para credito                  Deb. Automatico"},
    {{0, 7, "BANCO", "@R ###"}, {0, 21, "AGENCIA", "@R #####-#"}, {0, 51, "CONTACO", "@R !!!!!!!!!!!!!-!!"},
     {0, 84, "DEBITAUT", ""}},
};

// Final estate: who acts as inventor, then the court decision or the public deed.
// Each block follows its title ("ESPOLIO", "SAIDA") and a divider.
const PageTemplate kEstate{
    {
        "INDENTIFICACAO DO INTERESSADO COMO PODERES DE INVENTARIANTE",
        "CPF",
        "Nome",
        "Endereco",
    },
    {{1, 9, "CPFINVENT", kCpf}, {2, 9, "NOMINVENT", ""}, {3, 9, "ENDINVENT", ""}},
};
const PageTemplate kCourtDecision{
    {
        "INFORMACOES SOBRE A DECISAO JUDICIAL",
        "Nro processo judicial",
        "Comarca",
        "Identificacao da Vara Civel",
        "UF",
        "Data da decisao Judicial",
        "Data do transito em Julgado",
    },
    {{1, 30, "NROPROCES", ""}, {2, 30, "COMARCA", ""}, {3, 30, "VARACIVIL", ""}, {4, 30, "UFPROCES", ""},
     {5, 30, "DATAPARTI", ""}, {6, 30, "DATADECIS", ""}},
};
const PageTemplate kPublicDeed{
    {
        "INFORMACOES SOBRE A ESCRITURA PUBLICA",
        "CNPJ do Cartorio",
        "Data da Lavratura",
        "Nome do Cartorio",
        "Livro",
        "Folha",
        "Municipio",
        "UF",
    },
    {{1, 17, "CNPJCARTO", "@r 99.999.999/9999-99"}, {2, 18, "DATALAVRA", ""}, {3, 17, "NOMECARTO", ""},
     {4, 6, "LIVRCARTO", "@Z 9999999"}, {5, 6, "FOLHCARTO", "@Z 9999999"}, {6, 10, "MUNICARTO", ""},
     {7, 3, "UFPROCES", ""}},
};
const PageTemplate kDeparture{
    {
        "INDENTIFICACAO DO PROCURADOR",
        "CPF",
        "Nome",
        "Endereco",
        "Data da caracterizacao da condicao de nao residente",
        "Data da caracterizacao da condicao de residente no pais",
    },
    {{1, 9, "CPFINVENT", kCpf}, {2, 9, "NOMINVENT", ""}, {3, 9, "ENDINVENT", ""},
     {4, 59, "DATASAIDA", ""}, {5, 59, "DATADECIS", ""}},
};

// The legal-entity table: one column line, and the amounts of a source, of the partial
// values on a page break and of the totals in the same columns under it.
constexpr std::string_view kLegalEntityColumns =
    "       NOME DA FONTE PAGADORA                     RENDIMENTO     CONTR.PREVID.  IMPOSTO NA FONTE       "
    "13ro SALARIO        IRRF 13ro";
struct AmountColumn {
  int column;
  std::string_view field;
};
constexpr std::array<AmountColumn, 5> kLegalEntityAmounts{{
    {46, "I1_4"}, {64, "I1_6"}, {81, "I1_5"}, {102, "I1_7"}, {117, "I1_39"}}};

// The monthly table of income from individuals and abroad: the IMP12 column of each of its
// six printed columns, where it prints, and whether its total is printed (the deductions'
// year total is not the sum of its months).
struct MonthlyColumn {
  int column;
  int c;  // I2_<c><mm>
  bool total;
};
constexpr std::array<MonthlyColumn, 6> kMonthlyColumns{{
    {7, 1, true}, {19, 2, true}, {31, 3, true}, {43, 4, false}, {55, 5, true}, {67, 6, true}}};

std::string legal_entity_title(bool dependants) {
  return std::string("RENDIMENTOS TRIBUTAVEIS RECEBIDOS DE PESSOAS JURIDICAS PELO") +
         (dependants ? "S DEPENDENTES" : " TITULAR");
}

// The partial values or the totals of the legal-entity table, in the order of its columns.
std::vector<Piece> legal_entity_sums(std::string label, const std::array<core::Money, 5>& sums) {
  std::vector<Piece> line{{0, std::move(label)}};
  for (std::size_t k = 0; k < kLegalEntityAmounts.size(); ++k)
    line.push_back({kLegalEntityAmounts[k].column, amount(sums[k])});
  return line;
}

std::string yes_no(bool yes) { return yes ? "SIM" : "NAO"; }

// A date as printed: the empty date prints blank.
std::string date_text(const core::Date& d) { return d.is_empty() ? std::string() : core::DTOC(d); }

// A CPF or CNPJ stored with or without its punctuation, as printed.
std::string document_number(std::string_view stored) { return core::trim(core::CONTAPONTO(stored)); }

std::string cpf_text(std::string_view cpf) {
  return core::trim(cpf).empty() ? std::string() : shown(std::string(cpf), kCpf);
}

std::string two_digits(int n) {
  std::string s = std::to_string(n);
  return s.size() < 2 ? "0" + s : s;
}

// The values of a template: texts trimmed (a stored width would blank what follows on the
// line), and a blank text or date left out, so that its slot prints blank rather than the
// bare punctuation of its picture.
core::Record values_of(const core::Record& from, std::initializer_list<std::string_view> names) {
  core::Record values;
  for (std::string_view name : names) {
    const core::Value* value = from.find(name);
    if (!value) continue;
    if (core::is_text(*value)) {
      std::string text = core::rtrim(std::get<std::string>(*value));
      if (!core::trim(text).empty()) values.set_text(name, std::move(text));
    } else if (core::is_date(*value)) {
      if (!std::get<core::Date>(*value).is_empty()) values.set_text(name, core::DTOC(std::get<core::Date>(*value)));
    } else {
      values.set(name, *value);
    }
  }
  return values;
}

}  // namespace

void DeclarationPrintout::PAGINA1() {
  if (out_.QLIN() > 0) out_.end_page();
  header();
  IDENTIFICA();
  estate_or_departure();
  LISTA_DEPEN();
  TRIBUPJ(0);
  QUADRO2();
  // With choice 1 page 2 follows on the same sheet.
  if (choice_.pages != 1) {
    out_.blank();
    out_.end_page();
  }
}

void DeclarationPrintout::IDENTIFICA() {
  core::Record values =
      values_of(v_, {"CPF", "NOMECONTR", "ESTATUS", "NOMEAG", "NASCIMENTO", "TITULO", "COMPLEM", "BAIRRO",
                     "MUNICIPIO", "UF", "CODPAIS", "CODEMB", "CEP", "DDDTEL", "TELEFO", "EMAIL", "CODAT", "DESCRAT",
                     "CDPRO", "OCUPACAO", "CPFCONJU", "RECIBOANT", "RECIBOATU", "BANCO", "AGENCIA", "CONTACO"});
  values.set_text("NOVOEND", yes_no(v_.text("NOVOEND") == "S"));
  // Street type, street, comma and number, two blanks apart.
  std::string address;
  for (const std::string& part : {core::trim(v_.text("TIPOEND")), core::trim(v_.text("ENDERECO")), std::string(","),
                                  core::trim(v_.text("NUMERO"))}) {
    if (part.empty()) continue;
    if (!address.empty()) address += "  ";
    address += part;
  }
  values.set_text("ENDERECO", address);
  const bool final_estate = v_.text("DECFINAL") == "S";
  values.set_text("CPF_LABEL", final_estate ? "CPF do Meeiro:" : "  CPF conjuge:");
  const bool rectifying = v_.text("RETIFICA") == "S";
  values.set_text("RETIFICA", yes_no(rectifying));
  if (rectifying) {
    values.set_text("PRIOR_LABEL", "Numero do recibo da declaracao anterior:");
    if (!core::trim(v_.text("NRORECIBO")).empty()) values.set_text("NRORECIBO", v_.text("NRORECIBO"));
  }
  values.set_text("DEBITAUT", yes_no(v_.text("DEBITAUT") == "S"));

  out_.normal();
  out_.line("IDENTIFICACAO DO CONTRIBUINTE");
  out_.compressed();
  out_.line(LIN_DIV2);
  out_.block(kIdentification, values);
  out_.block(v_.text("UF") == "EX" ? kPlaceAbroad : kPlaceInBrazil, values);
  out_.block(kOccupationAndReceipts, values);
  if (v_.text("USAPADRAO") == "N" && (choice_.pages == 1 || choice_.pages == 9 || choice_.mode == 2))
    out_.block(kBank, values);
  out_.line(LIN_DIV2);
}

void DeclarationPrintout::estate_or_departure() {
  const bool final_estate = v_.text("DECFINAL") == "S";
  if (!final_estate && v_.text("DECSAIDA") != "S") return;
  core::Record values =
      values_of(v_, {"CPFINVENT", "NOMINVENT", "ENDINVENT", "NROPROCES", "COMARCA", "VARACIVIL", "UFPROCES",
                     "DATAPARTI", "DATADECIS", "CNPJCARTO", "DATALAVRA", "LIVRCARTO", "FOLHCARTO", "MUNICARTO",
                     "DATASAIDA"});
  values.set_text("NOMECARTO", v_.text("NOMECARTO").substr(0, 63));
  out_.normal();
  out_.line(final_estate ? "ESPOLIO" : "SAIDA");
  out_.line(LIN_DIV1);
  if (!final_estate) {
    out_.block(kDeparture, values);
    return;
  }
  out_.block(kEstate, values);
  out_.block(v_.text("DECJUDI") == "S" ? kCourtDecision : kPublicDeed, values);
}

namespace {

std::vector<Piece> dependant_row(const core::Record& p) {
  return {{5, two_digits(p.integer("CODIDEPEN"))}, {11, core::trim(p.text("NOMEDEPEN"))},
          {90, date_text(p.date("DATADEPEN"))}, {117, cpf_text(p.text("CPFDEPEN"))}};
}
std::vector<Piece> alimony_row(const core::Record& p) {
  return {{1, core::trim(p.text("NOMEDEPEN"))}, {70, p.integer("CODIDEPEN") == 98 ? "No Exterior" : "No Brasil"},
          {90, date_text(p.date("DATADEPEN"))}, {117, cpf_text(p.text("CPFDEPEN"))}};
}
std::vector<Piece> heir_row(const core::Record& p) {
  return {{1, document_number(p.text("CPFHERDE"))}, {50, core::trim(p.text("NOMEDEPEN"))}};
}

}  // namespace

// The three lists of persons under the identification: their title, column heads, which
// codes they hold and how a row prints.
struct DeclarationPrintout::PersonTable {
  std::string_view title;
  std::vector<Piece> heads;
  int first_code, last_code;
  std::vector<Piece> (*row)(const core::Record& person);

  static const PersonTable kDependants, kAlimony, kHeirs;
};

const DeclarationPrintout::PersonTable DeclarationPrintout::PersonTable::kDependants{
    "DEPENDENTES ", {{0, "CODIGO"}, {30, "NOME"}, {85, "DATA DE NASCIMENTO"}, {119, "CPF"}}, 1, 97, dependant_row};
const DeclarationPrintout::PersonTable DeclarationPrintout::PersonTable::kAlimony{
    "ALIMENTANDOS", {{1, "NOME"}, {70, "RESIDENTE"}, {85, "DATA DE NASCIMENTO"}, {119, "CPF"}}, 98, 99, alimony_row};
const DeclarationPrintout::PersonTable DeclarationPrintout::PersonTable::kHeirs{
    "HERDEIROS", {{1, "CPF/CNPJ"}, {50, "NOME"}}, 100, 100, heir_row};

void DeclarationPrintout::LISTA_DEPEN() {
  // The payments section names a dependant or alimentando by his number: the n-th of them.
  dependant_names_.clear();
  for (const core::Record& p : d_.dependants)
    if (p.integer("CODIDEPEN") != 100) dependant_names_.push_back(core::trim(p.text("NOMEDEPEN")));

  PULA_PAG(6);
  person_table(PersonTable::kDependants);
  PULA_PAG(5);
  person_table(PersonTable::kAlimony);
  if (v_.text("DECFINAL") == "S") {
    PULA_PAG(5);
    person_table(PersonTable::kHeirs);
  }
}

void DeclarationPrintout::person_table(const PersonTable& table) {
  std::vector<const core::Record*> rows;
  for (const core::Record& p : d_.dependants) {
    const int code = p.integer("CODIDEPEN");
    if (code >= table.first_code && code <= table.last_code) rows.push_back(&p);
  }
  if (rows.empty()) {
    out_.normal();
    out_.line(table.title);
    out_.compressed();
    out_.line(LIN_DIV2);
    out_.line("Sem informacoes");
    out_.line(LIN_DIV2);
    return;
  }
  person_table_heads(table);
  for (const core::Record* p : rows) {
    // A row and the closing divider must fit; otherwise the table goes on on a new page.
    if (out_.lacks_room(2)) {
      out_.line(LIN_DIV2);
      out_.blank();
      out_.end_page();
      header();
      person_table_heads(table);
    }
    out_.line(table.row(*p));
  }
  out_.line(LIN_DIV2);
}

void DeclarationPrintout::person_table_heads(const PersonTable& table) {
  out_.normal();
  out_.line(table.title);
  out_.compressed();
  out_.line(LIN_DIV2);
  out_.line(table.heads);
  out_.line(LIN_DIV2);
}

void DeclarationPrintout::TRIBUPJ(int k) {
  if (k == 0) legal_entity_income();
  else if (k <= 21) detail_sources(k);
  else if (k == 22) suspended_income();
  else if (k == 23) accumulated_income();
}

// TRIBUPJ(0): the titular's sources (type "J"), then the dependants' ("D").
void DeclarationPrintout::legal_entity_income() {
  for (const bool dependants : {false, true}) {
    dependants_table_ = dependants;
    const char* type = dependants ? "D" : "J";
    std::vector<const core::Record*> items;
    core::Money income, thirteenth;
    for (const core::Record& item : d_.income) {
      if (item.text("I1_1") != type) continue;
      income += item.money("I1_4");
      thirteenth += item.money("I1_7");
      bool some_amount = false;
      for (const AmountColumn& a : kLegalEntityAmounts) some_amount = some_amount || !item.money(a.field).is_zero();
      if (some_amount || (!dependants && !core::trim(item.text("I1_3")).empty())) items.push_back(&item);
    }
    const int item_lines = dependants ? 3 : 2;
    running_.income = running_.social_security = running_.withheld = running_.thirteenth = core::Money{};
    thirteenth_tax_running_ = core::Money{};

    if (income.is_zero() && thirteenth.is_zero() && choice_.mode == 1) {
      PULA_PAG(4);
      out_.normal();
      out_.line(legal_entity_title(dependants));
      out_.line(LIN_DIV1);
      out_.line("Sem informacoes");
      out_.line(LIN_DIV1);
      PULA_PAG(5);
      continue;
    }
    // Title, column line, the first source and the totals together.
    PULA_PAG(3 + (items.empty() ? 0 : item_lines) + 3);
    legal_entity_heads();
    bool first = true;
    for (const core::Record* item : items) {
      // A source and the partial values (or the totals) must fit under it.
      if (!first && out_.lacks_room(item_lines + 3)) CABEC_PAG(1);
      first = false;
      std::vector<Piece> amounts{{1, core::trim(item->text("I1_2")).substr(0, 40)}};
      for (const AmountColumn& a : kLegalEntityAmounts) amounts.push_back({a.column, amount(item->money(a.field))});
      out_.line(amounts);
      out_.line({{1, "CNPJ/CPF:"}, {11, document_number(item->text("I1_3"))}});
      if (dependants) out_.line({{1, "CPF do dependente:"}, {20, cpf_text(item->text("I1_8"))}});
      running_.income += item->money("I1_4");
      running_.social_security += item->money("I1_6");
      running_.withheld += item->money("I1_5");
      running_.thirteenth += item->money("I1_7");
      thirteenth_tax_running_ += item->money("I1_39");
    }
    out_.line(LIN_DIV2);
    out_.line(legal_entity_sums("TOTAIS", {running_.income, running_.social_security, running_.withheld,
                                           running_.thirteenth, thirteenth_tax_running_}));
    out_.normal();
    out_.line(LIN_DIV1);
    PULA_PAG(5);
  }
}

void DeclarationPrintout::legal_entity_heads() {
  out_.normal();
  out_.line(legal_entity_title(dependants_table_));
  out_.line(LIN_DIV1);
  out_.compressed();
  out_.line(kLegalEntityColumns);
}

// CABEC_PAG(1): the sums so far close the page under the table's own columns.
void DeclarationPrintout::close_income_table() {
  out_.compressed();
  out_.line(LIN_DIV2);
  out_.line(legal_entity_sums("VALORES PARCIAIS ", {running_.income, running_.social_security, running_.withheld,
                                                     running_.thirteenth, thirteenth_tax_running_}));
  out_.line(LIN_DIV2);
}

void DeclarationPrintout::reopen_income_table() { legal_entity_heads(); }

void DeclarationPrintout::reopen_dependants_table() { person_table_heads(PersonTable::kDependants); }
void DeclarationPrintout::reopen_alimony_table() { person_table_heads(PersonTable::kAlimony); }

// QUADRO2: the titular's table (from his summary row, or empty without one), then one for
// each dependant's summary row.
void DeclarationPrintout::QUADRO2() {
  const core::Record* titular = nullptr;
  for (const core::Record& row : d_.monthly)
    if (core::trim(row.text("CPFDEPEN")).empty()) {
      titular = &row;
      break;
    }
  monthly_table(titular, "");
  for (const core::Record& row : d_.monthly) {
    const std::string cpf = core::trim(row.text("CPFDEPEN"));
    if (!cpf.empty()) monthly_table(&row, cpf);
  }
}

void DeclarationPrintout::monthly_table(const core::Record* row, const std::string& dependant_cpf) {
  const bool dependant = !dependant_cpf.empty();
  auto value = [&](int c, int month) {
    return row ? row->money("I2_" + std::to_string(c) + two_digits(month)) : core::Money{};
  };
  bool all_zero = true;
  for (const MonthlyColumn& col : kMonthlyColumns)
    for (int month = 1; month <= 12; ++month) all_zero = all_zero && value(col.c, month).is_zero();

  PULA_PAG(19);
  out_.normal();
  out_.line(std::string("RENDIMENTOS TRIBUTAVEIS RECEBIDO DE P. FISICAS E EXTERIOR PELO") +
            (dependant ? "S DEPENDENTES" : " TITULAR"));
  if (dependant) out_.line({{0, "Rendimentos do dependente CPF"}, {30, cpf_text(dependant_cpf)}});
  if (all_zero && choice_.mode == 1) {
    out_.line("Sem Informacoes");
    out_.line(LIN_DIV1);
    return;
  }
  // The carnê-leão column the calculation counts carries the mark.
  const bool only_paid = v_.logical("SO_REC");
  out_.line(std::string("  MES  PES. FISICA  EXTERIOR   LIVRO CAIXA ") + (dependant ? "PREVIDENCIA" : "DEP+PRE+PEN") +
            "   LEAO PAGO" + (only_paid ? "*" : " ") + " LEAO DEV." + (only_paid ? " " : "*") + "  ");
  std::array<core::Money, kMonthlyColumns.size()> totals{};
  for (int month = 1; month <= 12; ++month) {
    std::vector<Piece> line{{0, two_digits(month) + "-" + core::TRAZ_MES(month).substr(0, 3)}};
    for (std::size_t k = 0; k < kMonthlyColumns.size(); ++k) {
      const core::Money m = value(kMonthlyColumns[k].c, month);
      totals[k] += m;
      line.push_back({kMonthlyColumns[k].column, amount(m, kMonthly)});
    }
    out_.line(line);
  }
  out_.line(LIN_DIV1);
  std::vector<Piece> line{{0, "TOTAIS"}};
  for (std::size_t k = 0; k < kMonthlyColumns.size(); ++k)
    if (kMonthlyColumns[k].total) line.push_back({kMonthlyColumns[k].column, amount(totals[k], kMonthly)});
  out_.line(line);
  out_.line(LIN_DIV1);
}

}  // namespace vormel::print
