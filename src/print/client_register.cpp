/*
 * Prints the client register in one of three layouts: a complete sheet, a one-line summary list or
 * address labels. `IMPR_CAD` sets up the sheet and print mode, orders the clients with `in_order`
 * and filters them with `selected`. It then hands each client to `CAD_COMPL`, `CAD_SIMPL` or
 * `CAD_ETI`, which apply the birth-month filter and count what they print in NRO_IMPRES. The page
 * position lives in the writer: `CABEC_CAD` prints a heading only at the top of a sheet, and
 * `close_sheet` prints the running count and moves on, so the next client printed brings its
 * heading onto the fresh sheet.
 */
#include "print/client_register.h"

#include <algorithm>

#include "core/cp850.h"
#include "core/cp850_literal.h"
#include "core/picture.h"
#include "core/text.h"
#include "print/batch_dividers.h"

namespace vormel::print {

using namespace core::literals;

const std::string_view kNoClientInConditions = "Não houve contribuinte nas condições escolhidas"_cp;

namespace {

constexpr int kCompleteSheetLines = PageWriter::kLinesPerPage - 8;  // a complete sheet ends past 52 lines
constexpr int kSummaryLines = PageWriter::kLinesPerPage - 5;        // a list page past 55
// Reserved by `CAD_COMPL` below each block so that `close_sheet` always fits.
constexpr int kClosingLines = 3;  // the count, a divider and a blank line

std::string s(std::string_view v) { return std::string(v); }

std::string month_in_capitals(int month) { return core::cp850::upper(core::trim(core::TRAZ_MES(month))); }

// A client without a birth date has month 0, so it comes first in the birth-month order and falls
// outside any month 1 to 12.
int birth_month(const core::Record& client) {
  const core::Date born = client.date("NASCIMENTO");
  return born.is_empty() ? 0 : born.month();
}

// A number right-aligned in `width` columns (a status in two, a count in three).
std::string right_aligned(int n, size_t width) {
  std::string text = std::to_string(n);
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}
std::string two_digits(int n) { return right_aligned(n, 2); }
std::string count_of(int n) { return right_aligned(n, 3); }

std::string cpf_of(const core::Record& client) { return core::TRANSFORM(client.text("CPF"), "@R 999.999.999-99"); }

// The phone as the screen shows it; nothing when there is none.
std::string phone_of(const core::Record& client) {
  const std::string phone = client.text("TELEFO");
  return core::trim(phone).empty() ? std::string() : core::TRANSFORM(phone, "@R #9999-9999");
}

// Texts one blank apart, the empty ones left out.
std::string joined(std::initializer_list<std::string> parts) {
  std::string line;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    if (!line.empty()) line += ' ';
    line += part;
  }
  return line;
}

}  // namespace

ClientRegister::ClientRegister(PageWriter& out, RegisterChoice choice, LabelSettings labels, bool nao_dos,
                               core::Date today, StatusNames statuses)
    : out_(out), choice_(std::move(choice)), labels_(labels), nao_dos_(nao_dos), today_(today),
      statuses_(std::move(statuses)), LIN_DIV1(batch_dividers(nao_dos).LIN_DIV1) {}

// The pointers point into `clients`, which must outlive the result; the stable sort keeps the
// input order among equal keys, and any OPC_IND other than 2 to 6 orders by CPF text.
std::vector<const core::Record*> ClientRegister::in_order(const std::vector<core::Record>& clients, int OPC_IND) {
  std::vector<const core::Record*> rows;
  for (const core::Record& c : clients) rows.push_back(&c);
  auto by = [&](auto key) {
    std::stable_sort(rows.begin(), rows.end(), [&](const core::Record* a, const core::Record* b) { return key(*a) < key(*b); });
  };
  switch (OPC_IND) {
    case 2: by([](const core::Record& c) { return core::cp850::upper(c.text("NOMECONTR")); }); break;
    case 3: by([](const core::Record& c) { return c.integer("ESTATUS"); }); break;
    case 4: by(birth_month); break;
    case 5: by([](const core::Record& c) { return c.number("IMPPGRE"); }); break;
    case 6: by([](const core::Record& c) { return c.number("VALOREC"); }); break;
    default: by([](const core::Record& c) { return c.text("CPF"); }); break;
  }
  return rows;
}

bool ClientRegister::selected(const core::Record& client) const {
  // QUECON 2 and 5 print only clients marked "S" in IMPRE.
  if ((choice_.QUECON == 2 || choice_.QUECON == 5) && client.text("IMPRE") != "S") return false;
  const int status = client.integer("ESTATUS");
  // With QUESTAT 'N' the status must lie in STAT_INIC..STAT_FINAL, both ends included.
  if (choice_.QUESTAT == 'N' && (status < choice_.STAT_INIC || status > choice_.STAT_FINAL)) return false;
  const core::Decimal tax = client.number("IMPPGRE");
  // SEPIMP 2 keeps a zero tax, 3 a negative one (refund) and 4 a positive one (to pay); any other
  // value keeps all.
  switch (choice_.SEPIMP) {
    case 2: return tax.is_zero();
    case 3: return tax < core::Decimal(0);
    case 4: return tax > core::Decimal(0);
    default: return true;
  }
}

bool ClientRegister::born_in_months(const core::Record& client) const {
  // Filters only when the register is ordered by birth month; QUEMES 2 wants exactly MES_INIC, and
  // 3 wants the range, both ends included.
  if (choice_.OPC_IND != 4) return true;
  const int month = birth_month(client);
  switch (choice_.QUEMES) {
    case 2: return month == choice_.MES_INIC;
    case 3: return month >= choice_.MES_INIC && month <= choice_.MES_FINAL;
    default: return true;
  }
}

int ClientRegister::IMPR_CAD(const std::vector<core::Record>& clients, const std::string& folder) {
  folder_ = folder;
  NRO_IMPRES = 0;
  const bool labels = choice_.QUEMOD == 1;
  // Several clients start a sheet; one client goes on where the printer stands. Labels
  // begin at the sheet's first label line.
  if (labels) {
    // A label run starts in a sheet's label area: past line NINIF a new sheet is taken, and on a
    // fresh sheet the first NINIF lines are skipped.
    if (out_.QLIN() > labels_.NINIF) out_.end_page();
    if (out_.QLIN() == 0) out_.blank(labels_.NINIF);
  } else if (!one_client()) {
    out_.end_page();
  }
  // A line printer prints the register compressed; the virtual printer its labels when asked.
  if (!nao_dos_ || (labels && choice_.reduced)) out_.compressed();
  else if (labels) out_.normal();

  for (const core::Record* client : in_order(clients, choice_.OPC_IND)) {
    if (!selected(*client)) continue;
    if (labels) CAD_ETI(*client);
    else if (summary()) CAD_SIMPL(*client);
    else CAD_COMPL(*client);
    // Asked after each selected client, whether the birth-month filter printed it or not; a stop
    // returns at once, leaving the count unprinted.
    if (stop_between_clients && stop_between_clients()) {
      stopped_ = true;
      return NRO_IMPRES;
    }
  }

  if (NRO_IMPRES > 0 && summary() && out_.QLIN() > 0) {
    out_.normal();
    out_.line(LIN_DIV1);
  }
  // The count closes the sheet of a whole folder or group (not of a marked list).
  const bool whole = choice_.QUECON == 3 || choice_.QUECON == 4 || choice_.QUECON == 5;
  if (!labels && whole && out_.QLIN() > 0) close_sheet();
  return NRO_IMPRES;
}

void ClientRegister::total_line() { out_.line({{10, "Total de contribuintes...."}, {40, count_of(NRO_IMPRES)}}); }

// Also used midway through a run, where it prints the count so far.
void ClientRegister::close_sheet() {
  total_line();
  out_.line(LIN_DIV1);
  out_.blank();
  out_.end_page();
}

void ClientRegister::CABEC_CAD(int kind) {
  // Prints only at the top of a sheet, and never for a single client printed where the printer
  // stands.
  if (out_.QLIN() != 0 || one_client()) return;
  out_.normal();
  out_.line(LIN_DIV1);
  std::string group;
  // For example, QUECON 5 with group "X", QUESTAT 'N', statuses 3 to 7 and SEPIMP 4 give "RELACAO
  // GRUPO X/COMPLETO DE PESSOAS NA PASTA …" and "COM OS ESTATUS  3 ATE  7 E COM IMPOSTO A PAGAR".
  switch (choice_.QUECON) {
    case 2: group = "PARCIAL"; break;
    case 4: group = "TODAS PASTAS"; break;
    case 5: group = "GRUPO " + core::trim(choice_.CNOMEGRUPO); break;
    default: group = "TOTAL"; break;
  }
  out_.line({{1, "RELACAO " + group + (kind == 1 ? "/RESUMIDO" : "/COMPLETO") + " DE PESSOAS NA PASTA " + folder_}});
  std::string statuses = choice_.QUESTAT == 'S' ? std::string("INDEPENDENTE DO ESTATUS")
                                                : "COM OS ESTATUS " + two_digits(choice_.STAT_INIC) + " ATE " +
                                                      two_digits(choice_.STAT_FINAL);
  switch (choice_.SEPIMP) {
    case 2: statuses += " E OS ISENTOS DO IMPOSTO"; break;
    case 3: statuses += s(" E COM DEVOLUÇAO DO IMPOSTO"_cp); break;
    case 4: statuses += " E COM IMPOSTO A PAGAR"; break;
    default: statuses += " E INDEPENDENTE DO IMPOSTO"; break;
  }
  out_.line({{1, statuses}});
  if (choice_.OPC_IND == 4) {
    if (choice_.QUEMES == 2)
      out_.line({{1, "NASCIDAS NO MES DE " + month_in_capitals(choice_.MES_INIC)}});
    else if (choice_.QUEMES == 3)
      out_.line({{1, "NASCIDAS ENTRE OS MESES DE " + month_in_capitals(choice_.MES_INIC) + " E " +
                         month_in_capitals(choice_.MES_FINAL)}});
    else
      out_.line({{1, "ORGANIZADO PELO MES DE NASCIMENTO"}});
  }
  out_.line(LIN_DIV1);
  if (kind == 1) {
    out_.line({{10, "Nome" + std::string(25, ' ') + "      CPF       Telefone    Situacao"}});
    out_.line(LIN_DIV1);
  }
}

// One client on the complete sheet:
//   999.999.999-99          nn  status
//   NAME  #9999-9999
//   street, number, complement
//   district -  99999-999 city UF  dd/mm/yyyy
//   [birthday notice]                         Imp. devido  999.999,99  n Quotas | Restituicao | Isento
//            Valor Cobrado        999.999,99                        (with a fee)
//            Senha acesso  password         Codigo code               (with a password)
//   ________________________________________
void ClientRegister::CAD_COMPL(const core::Record& c) {
  if (!born_in_months(c)) return;
  // A client's block never leaves the sheet without room for the count that closes it.
  const int lines = 6 + int(!c.number("VALOREC").is_zero()) + int(!core::trim(c.text("SENACESSO")).empty());
  if (out_.QLIN() > 0 && out_.QLIN() + lines + kClosingLines > PageWriter::kLinesPerPage) close_sheet();
  CABEC_CAD(0);
  ++NRO_IMPRES;
  const int status = c.integer("ESTATUS");
  std::vector<Piece> first{{1, cpf_of(c)}};
  // Status 0 prints neither number nor name; a status without a name in `statuses_` prints its
  // number alone.
  if (status > 0) {
    first.push_back({25, two_digits(status)});
    if (auto it = statuses_.find(status); it != statuses_.end()) first.push_back({29, it->second});
  }
  out_.line(first);
  const std::string phone = phone_of(c);
  out_.line({{1, core::trim(c.text("NOMECONTR")) + (phone.empty() ? "" : "  " + phone)}});
  out_.line({{1, joined({core::trim(c.text("TIPOEND")), core::trim(c.text("ENDERECO")), core::trim(c.text("NUMERO")),
                         core::trim(c.text("COMPLEM"))})}});
  const core::Date born = c.date("NASCIMENTO");
  // The " - " follows the district even when the district is empty; the birth date ends the line
  // only when it is known.
  std::string place = core::trim(c.text("BAIRRO")) + " - ";
  place += " " + core::TRANSFORM(c.text("CEP"), "@r 99999-999") + " " + core::trim(c.text("MUNICIPIO")) + " " +
           c.text("UF");
  if (!born.is_empty()) place += "  " + core::DTOC(born);
  out_.line({{1, place}});

  std::vector<Piece> tax;
  if (!born.is_empty() && born.month() == today_.month()) tax.push_back({1, "Atencao! Aniversario nesse mes"});
  const core::Decimal due = c.number("IMPPGRE");
  // A tax due shows its quotas, with "Quota" taking an "s" at column 74 when there is more than
  // one; a refund prints without its minus sign, and zero prints as "Isento".
  if (due > core::Decimal(0)) {
    const int quotas = c.integer("QTD_QUOTA");
    tax.push_back({42, "Imp. devido"});
    tax.push_back({54, core::TRANSFORM(due, "@EZ 999,999.99")});
    tax.push_back({67, std::to_string(quotas)});
    tax.push_back({69, "Quota"});
    if (quotas > 1) tax.push_back({74, "s"});
  } else if (due < core::Decimal(0)) {
    tax.push_back({42, "Restituicao"});
    tax.push_back({54, core::TRANSFORM(core::Decimal(0) - due, "@EZ 999,999.99")});
  } else {
    tax.push_back({42, "Isento"});
  }
  out_.line(tax);
  if (!c.number("VALOREC").is_zero())
    out_.line({{10, "Valor Cobrado"}, {31, core::TRANSFORM(c.number("VALOREC"), "@EZ 999,999.99")}});
  if (!core::trim(c.text("SENACESSO")).empty())
    out_.line({{10, "Senha acesso"}, {23, c.text("SENACESSO")}, {40, "Codigo"}, {47, c.text("CODACESSO")}});
  out_.line(LIN_DIV1);
  // A sheet past its line limit closes after the block, with the count.
  if (out_.QLIN() > kCompleteSheetLines) close_sheet();
}

void ClientRegister::CAD_SIMPL(const core::Record& c) {
  if (!born_in_months(c)) return;
  CABEC_CAD(1);
  ++NRO_IMPRES;
  const int status = c.integer("ESTATUS");
  // The name is cut to 37 characters so the CPF at column 38 keeps its place.
  std::vector<Piece> line{{0, c.text("NOMECONTR").substr(0, 37)}, {38, cpf_of(c)}, {53, phone_of(c)}};
  if (status > 0) {
    line.push_back({63, two_digits(status)});
    if (auto it = statuses_.find(status); it != statuses_.end()) line.push_back({66, it->second});
  }
  out_.line(line);
  // A full page closes like `close_sheet`, with one more divider before the count; the next
  // client's `CABEC_CAD` heads the new sheet.
  if (out_.QLIN() > kSummaryLines) {
    out_.line(LIN_DIV1);
    total_line();
    out_.line(LIN_DIV1);
    out_.blank();
    out_.end_page();  // the next heading starts a new sheet
  }
}

// One address label, at the left margin:
//   NAME
//   TIPOEND ENDERECO,NUMERO  COMPLEM      (the complement on the next line, with the
//   BAIRRO                                 district, when it would pass column 53)
//   MUNICIPIO - UF
//   99999-999
void ClientRegister::CAD_ETI(const core::Record& c) {
  if (!born_in_months(c)) return;
  ++NRO_IMPRES;
  const int left = 1 + labels_.NESQ;
  // On the virtual printer's sheets a label never straddles two sheets.
  if (nao_dos_ && out_.QLIN() + labels_.NLINE > labels_.NNROL) {
    out_.end_page();
    out_.blank(labels_.NINIF);
  }
  const int top = out_.QLIN();
  out_.line({{left, c.text("NOMECONTR")}});
  const std::string street = core::trim(c.text("TIPOEND")) + " " + core::trim(c.text("ENDERECO")) + "," +
                             core::trim(c.text("NUMERO")) + " ";
  const std::string complement = core::trim(c.text("COMPLEM")), district = core::trim(c.text("BAIRRO"));
  // The complement's column: with left 1 and the street "RUA X,10 " (9 characters) it is 11, so a
  // complement of more than 42 characters passes column 53 and moves down beside the district.
  const int after_street = left + static_cast<int>(street.size()) + 1;
  if (after_street + static_cast<int>(complement.size()) > 53) {
    out_.line({{left, street}});
    out_.line({{left, joined({complement, district})}});
  } else {
    out_.line({{left, street}, {after_street, complement}});
    if (!district.empty()) out_.line({{left, district}});
  }
  out_.line({{left, core::trim(c.text("MUNICIPIO")) + " - " + c.text("UF")}});
  out_.line({{left, core::TRANSFORM(c.text("CEP"), "@r 99999-999")}});
  // Pads the label to NLINE lines from its top so the next label starts in its own place; a longer
  // label gets no padding.
  out_.blank(std::max(0, top + labels_.NLINE - out_.QLIN()));
}

}  // namespace vormel::print
