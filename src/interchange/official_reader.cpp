// Reading an official declaration file. Every line is checked before any position of it
// is trusted: its length, its record type and order, and the control number at its end
// (the CRC-32 of the bytes before it, in 10 decimal digits). The first fault ends the
// reading with a message naming the file and the line, and no declaration is returned.
#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <sstream>

#include "core/check_digits.h"
#include "core/cp850.h"
#include "interchange/official_file.h"
#include "interchange/official_record.h"
#include "interchange/official_text.h"
#include "interchange/read_checks.h"
#include "storage/checksum.h"

namespace vormel::interchange {
using namespace core::literals;

namespace {

// Ten digits hold any CRC-32, since the largest is 4294967295, so zero-padding always fits.
constexpr size_t kControlWidth = 10;
// Longer than any record of the layout; a longer line is not an official file.
constexpr size_t kMaxLineBytes = 2000;
// Used by read_official_file to refuse a file before it is loaded.
constexpr size_t kMaxFileBytes = 16 * 1024 * 1024;

// Record types in the order the file holds them; each may repeat (record 16 excepted).
constexpr std::array<int, 75> kOrder = {
    16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36,
    37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 49, 50, 51, 52, 53, 54, 55, 56, 58, 59,
    60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90,
    91, 92, 93, 94, 95, 96, 97, 98, 99, 0, 0, 0};

// Answers the type's index in kOrder, or -1 when the type is absent; e.g. 17 gives 1 and 49 gives
// 32. The trailing zeros never match, because 0 is refused outright.
int order_of(int type) {
  for (size_t i = 0; i < kOrder.size(); ++i)
    if (kOrder[i] == type && type != 0) return static_cast<int>(i);
  return -1;
}

// The last position the reader uses in each record type; the record must hold it and
// its control number.
size_t last_position(int type) {
  // The positions are 1-based and measured on the body without its control number. Types not
  // listed need only their type and CPF (13), and read_lines keeps such records raw.
  switch (type) {
    case 16: return 465;
    case 17: return 91;
    case 19: return 66;
    case 21: return 160;
    case 23: return 528;
    case 24: return 65;
    case 25: return 111;
    case 26: return 133;
    case 27: return 896;
    case 28: return 553;
    case 22: return 157;
    case 29: return 102;
    case 30: return 154;
    case 31: return 156;
    case 32: return 150;
    case 33: case 36: case 37: return 117;
    case 34: return 100;
    case 35: return 98;
    case 38: return 458;
    case 39: return 180;
    case 45: return 167;
    case 47: return 178;
    case 49: return 61;
    case 58: return 92;
    case 80: return 113;
    case 81: return 124;
    case 82: case 83: case 84: case 88: case 89: case 92: case 93: case 94: case 95: case 96:
    case 98: case 99: return 117;
    case 85: case 86: case 87: return 43;
    case 90: return 115;
    case 91: return 83;
    case 97: return 168;
    default: return 13;
  }
}

// The number is 1-based and counts every line, blank ones included. Oversized lines are flagged
// here and refused by read_lines before anything else is read.
struct Line {
  std::string_view text;  // without the line feed and a carriage return before it
  int number = 0;
  bool oversized = false;
};

// Lines end at a line feed, a NUL or the end of the file; a carriage return before the
// line feed belongs to the line and is dropped.
std::vector<Line> split_lines(std::string_view bytes) {
  // Blank lines and the old end-of-file mark at the very end are not records.
  while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r' || bytes.back() == '\x1a'))
    bytes.remove_suffix(1);
  std::vector<Line> lines;
  size_t start = 0;
  int number = 0;
  while (start < bytes.size()) {
    // The explicit length 2 puts the NUL in the set; without it the view would end at the NUL and
    // hold only the line feed.
    size_t end = bytes.find_first_of(std::string_view("\n\0", 2), start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view text = bytes.substr(start, end - start);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    lines.push_back({text, ++number, text.size() > kMaxLineBytes});
    // Skipping past the terminator means two line feeds in a row give an empty line, which still
    // takes a number.
    start = end + 1;
  }
  return lines;
}

// Gives the CRC in decimal, zero-padded on the left; e.g. 12345 gives "0000012345".
std::string control_number(std::string_view data) {
  const uint32_t crc = storage::crc32(reinterpret_cast<const uint8_t*>(data.data()), data.size());
  std::string digits = std::to_string(crc);
  return std::string(kControlWidth - digits.size(), '0') + digits;
}

// Checks the control number at the end of `line` and answers the line without it.
std::string_view checked_body(const Line& line) {
  // Room is needed for at least the two-character type before the ten control digits.
  if (line.text.size() < 2 + kControlWidth) throw RecordFault{line.number, "registro incompleto"};
  const auto body = line.text.substr(0, line.text.size() - kControlWidth);
  const auto control = line.text.substr(body.size());
  // The comparison is on text, so a control number with the right value but other padding still
  // fails.
  if (!core::all_digits(control) || control != control_number(body))
    throw RecordFault{line.number, std::string("número de controle errado: registro danificado"_cp)};
  return body;
}

std::string complete_receipt(std::string_view ten, int line) {
  std::string digits(ten);
  // A field of only blanks and zeros means there is no receipt, and the empty string is answered.
  if (digits.find_first_not_of(" 0") == std::string::npos) return "";
  if (!core::all_digits(digits))
    throw RecordFault{line, std::string("número de recibo inválido no cabeçalho"_cp)};
  // The stored receipt is the ten digits plus the check digits that core::receipt_check_digits
  // gives.
  return digits + core::receipt_check_digits(digits);
}

OfficialHeader read_header(const Line& line, bool draft) {
  OfficialHeader h;
  h.draft = draft;
  auto t = line.text;
  if (draft) {
    // A draft's header needs at least 23 bytes, with its year at positions 20..23.
    if (t.size() < 23 || !core::all_digits(t.substr(19, 4)))
      throw RecordFault{line.number, std::string("não é um rascunho de declaração do IRPF"_cp)};
    // The type is padded with four blanks, the same as in the listing, so both compare equal.
    h.type = std::string(t.substr(0, 8)) + "    ";
    h.year = std::stoi(std::string(t.substr(19, 4)));
    h.code = "RASCU";
    if (h.year != 2016)
      throw RecordFault{line.number, std::string("rascunho do exercício "_cp) + std::to_string(h.year) +
                                     std::string("; só se leem os de 2016"_cp)};
    return h;
  }
  // 213 bytes are required because the previous receipt field ends at position 213. The year is at
  // 9..12 and the code at 17..20.
  if (t.size() < 213 || !core::all_digits(t.substr(8, 4)) || !core::all_digits(t.substr(16, 4)))
    throw RecordFault{line.number, std::string("não é uma declaração do IRPF"_cp)};
  h.type = std::string(t.substr(0, 12));
  h.year = std::stoi(std::string(t.substr(8, 4)));
  h.code = std::string(t.substr(16, 4));
  if (h.year != 2015 && h.year != 2016)
    throw RecordFault{line.number, std::string("declaração do exercício "_cp) + std::to_string(h.year) +
                                   std::string("; só se leem as de 2015 e 2016"_cp)};
  // The kind is in the type's first letters ("ESPL" final estate, "SAID" departure) and in
  // the code: 2420 departure and 2421 final estate, or the exercise's own 2620 and 2621.
  // Any other code is an ordinary declaration, as the listing offers it: no code refuses
  // a file.
  const std::string_view kind = t.substr(0, 4);
  // For 2015 the base is 2500, so 2521 and 2520 are accepted; for 2016 it is 2600, giving 2621 and
  // 2620.
  const int base = 2000 + (h.year - 2010) * 100;
  // Final estate is tested first, so an "ESPL" type with code 2420 is read as final estate.
  if (kind == "ESPL" || h.code == "2421" || h.code == std::to_string(base + 21)) h.kind = DeclarationKind::FinalEstate;
  else if (kind == "SAID" || h.code == "2420" || h.code == std::to_string(base + 20)) h.kind = DeclarationKind::Departure;
  else h.kind = DeclarationKind::Ordinary;
  // The receipt is at positions 165..174 and the previous receipt at 204..213.
  h.receipt = complete_receipt(t.substr(164, 10), line.number);
  h.previous_receipt = complete_receipt(t.substr(203, 10), line.number);
  return h;
}

// The highest position read is 465, the same as last_position(16), so the length check in
// read_lines covers every field here.
Identification read_identification(const OfficialRecord& r) {
  Identification d;
  d.CPF = r.plain(3, 13);
  d.NOMECONTR = r.name(14, 73, 53);
  d.TIPOEND = r.name(74, 88, 11);
  d.ENDERECO = r.name(89, 128, 37);
  d.NUMERO = r.plain(129, 134);
  d.COMPLEM = r.name(135, 155, 21);
  d.BAIRRO = r.name(156, 174, 20);
  d.CEP = r.plain(175, 182);
  d.abroad = r.raw(183, 183) == "1";
  d.CODMUNI = r.plain(184, 187);
  d.MUNICIPIO = r.name(188, 227, 30);
  d.UF = r.plain(228, 229);
  d.CODEMB = r.plain(230, 232);
  d.CODPAIS = r.plain(233, 235);
  d.EMAIL = r.name(236, 275, 40);
  d.NIT_TIT = r.plain(326, 336);
  d.CPFCONJU = r.plain(337, 347);
  d.DDDTEL = r.right_aligned(348, 351, 4);
  d.TELEFO = r.right_aligned(352, 360, 9);
  d.NASCIMENTO = r.plain(361, 368);
  d.TITULO = r.plain(369, 381);
  d.CDPRO = r.plain(382, 384);
  d.CODAT = r.plain(385, 386);
  d.QTD_QUOTA = r.plain(387, 387);
  d.complete_model = r.raw(388, 388) == "S";
  d.RETIFICA = r.plain(389, 389);
  d.generated = r.plain(390, 390);
  d.NOVOEND = r.plain(391, 391);
  d.NRORECIBO = r.plain(392, 403);
  d.BANCO = r.plain(404, 406);
  d.AGENCIA = r.plain(407, 410);
  d.E_INVALIDO = r.plain(411, 411);
  d.prefilled = r.plain(412, 412);
  d.CONTACO = r.plain(413, 427);
  d.DEBITAUT = r.plain(428, 428);
  d.last_year_receipt = r.plain(444, 453);
  d.kind = r.plain(454, 454);
  d.PROCBRASIL = r.plain(455, 465);
  return d;
}

// A month 1..12; any other value is a damaged record, never a thirteenth column.
int month_at(const OfficialRecord& r, size_t from) {
  // Two positions read as a whole number; e.g. "07" gives 7 and "00" is refused.
  const auto month = r.amount(from, from + 1, 0).to_int();
  if (month < 1 || month > 12)
    throw RecordFault{r.line(), std::string("mês inválido no registro: "_cp) + std::string(r.raw(from, from + 1))};
  return static_cast<int>(month);
}

// Every type with a last position beyond 13 has a case here. The others fall to the default and
// are kept raw by read_lines.
void read_record(int type, const OfficialRecord& r, OfficialDeclaration& out) {
  switch (type) {
    case 17:
      out.tax_figures.push_back({17, "", r.amount(14, 26), Decimal(0), r.amount(79, 91)});
      return;
    case 19:
      out.tax_figures.push_back(
          {19, r.id(14, 27), r.amount(41, 53), r.amount(28, 40), r.amount(54, 66)});
      return;
    case 21:
      // Drafts leave the tax on the 13th salary out.
      out.entity_income.push_back({r.id(14, 27), r.name(28, 87, 60), r.amount(88, 100),
                                   r.amount(101, 113), r.amount(114, 126), r.amount(127, 139),
                                   out.header.draft ? Decimal(0) : r.amount(148, 160), r.plain(140, 147)});
      return;
    case 23: {
      static constexpr std::pair<const char*, size_t> kFields[] = {
          {"I3_02", 27},     {"I3_04", 53},     {"I3_11", 79},     {"I3_08", 118},
          {"I3_04GCPV", 243}, {"I3_04UNIC", 256}, {"I3_04REDU", 269}, {"I3_04EXTR", 321},
          {"I3_20", 477},    {"I3_21", 490},    {"I3_22", 503},    {"I3_23", 516}};
      NamedAmounts n{23, "", {}};
      // Each field is 13 positions wide, starting at the listed position.
      for (auto [field, from] : kFields) n.amounts.emplace_back(field, r.amount(from, from + 12));
      out.named_amounts.push_back(std::move(n));
      return;
    }
    case 24:
      out.named_amounts.push_back(
          {24, "", {{"I4_02", r.amount(27, 39)}, {"I4_03", r.amount(40, 52)}, {"I4_04", r.amount(53, 65)}}});
      return;
    case 25:
      out.dependants.push_back({r.plain(14, 18), r.plain(19, 20), r.name(21, 61, 41), r.plain(81, 88),
                                r.plain(89, 99), r.raw(100, 100) == "1" ? "S" : "", r.plain(101, 111), ""});
      return;
    case 26:
      out.payments.push_back({r.plain(14, 15), r.plain(16, 20), r.id(21, 34), r.name(35, 84, 50),
                              r.plain(95, 105), r.amount(106, 118), r.amount(119, 131),
                              r.plain(133, 133)});
      return;
    case 27: {
      Asset a;
      a.code = r.plain(14, 15);
      a.I7_7 = r.plain(16, 16);
      a.I7_8 = r.plain(17, 19);
      // "000" means no value, so the field is cleared.
      if (a.I7_8 == "000") a.I7_8.clear();
      a.I7_2 = r.name(20, 531, 512);
      a.I7_9 = r.amount(532, 544);
      a.I7_4 = r.amount(545, 557);
      a.ENDEIMO = r.name(558, 597, 30);
      a.NUMIMO = r.plain(598, 603);
      a.COMPIMO = r.name(604, 633, 30);
      a.BAIRIMO = r.name(644, 673, 30);
      a.CEPIMO = r.plain(684, 691);
      a.UFIMO = r.plain(693, 694);
      a.MUNICIMO = r.name(699, 728, 30);
      a.registered = r.raw(739, 739) == "1";
      a.MATRICU = r.name(740, 779, 40);
      a.LIVRORG = r.name(780, 819, 40);
      a.AREAIMO = r.amount(820, 829, 1);
      a.hectares = r.raw(831, 831) == "1";
      a.CARTORIO = r.name(832, 861, 40);
      a.reference = r.plain(892, 896);
      out.assets.push_back(std::move(a));
      return;
    }
    case 28:
      out.debts.push_back({r.plain(14, 15), r.name(16, 527, 512), r.amount(528, 540), r.amount(541, 553)});
      return;
    case 22:
      out.monthly_individuals.push_back({r.raw(14, 14) == "S", r.plain(15, 25),
                                         month_at(r, 26), r.amount(41, 53),
                                         r.amount(54, 66), r.amount(67, 79), r.amount(80, 92),
                                         r.amount(119, 131), r.amount(145, 157)});
      return;
    case 29:
      out.named_amounts.push_back({29, r.plain(14, 24),
                                   {{"I13_1C", r.amount(25, 37)}, {"I13_4C", r.amount(38, 50)},
                                    {"I13_2C", r.amount(51, 63)}, {"I13_3C", r.amount(64, 76)},
                                    {"I13_5C", r.amount(77, 89)}, {"I9_2", r.amount(90, 102)}}});
      return;
    case 30:
      out.named_texts.push_back({30, {{"CPFINVENT", r.plain(14, 24)}, {"NOMINVENT", r.name(25, 64, 40)},
                                      {"ENDINVENT", r.name(85, 154, 70)}}});
      return;
    case 38:
      out.named_texts.push_back(
          {38, {{"ANOOBITO", r.plain(14, 17)},   {"CPFINVENT", r.plain(29, 39)},
                {"NOMINVENT", r.name(40, 79, 40)}, {"ENDINVENT", r.name(100, 169, 70)},
                {"DECJUDI", r.raw(170, 170) == "J" ? "S" : "N"},
                {"NROPROCES", r.plain(171, 195)}, {"VARACIVIL", r.plain(196, 199)},
                {"COMARCA", r.name(200, 229, 25)}, {"DATAPARTI", r.plain(230, 237)},
                {"DATADECIS", r.plain(238, 245)}, {"CNPJCARTO", r.plain(248, 261)},
                {"NOMECARTO", r.name(262, 321, 80)}, {"LIVRCARTO", r.plain(322, 328)},
                {"FOLHCARTO", r.plain(329, 335)}, {"MUNICARTO", r.name(336, 375, 30)},
                {"UFPROCES", r.plain(376, 377)},  {"DATALAVRA", r.plain(378, 385)},
                {"MORTE2", r.plain(386, 386)},    {"NOMCOMPA", r.name(387, 426, 40)},
                {"CPFCOMPA", r.plain(447, 457)},  {"INVCONJ", r.plain(458, 458)}}});
      return;
    case 39:
      out.named_texts.push_back({39, {{"CPFINVENT", r.plain(14, 24)}, {"NOMINVENT", r.name(25, 84, 40)},
                                      {"ENDINVENT", r.name(85, 154, 70)}, {"DATASAIDA", r.plain(165, 172)},
                                      {"DATADECIS", r.plain(173, 180)}}});
      return;
    case 31:
      out.income_records.push_back({31, r.raw(19, 19) == "T", r.id(20, 33), r.name(34, 93, 60),
                                     r.plain(107, 117),
                                     {{"I1_18", r.amount(94, 106)}, {"I1_7", r.amount(118, 130)},
                                      {"I1_5", r.amount(131, 143)}, {"I1_39", r.amount(144, 156)}}, "", "", ""});
      return;
    case 32:
      out.income_records.push_back({32, false, r.id(25, 38), r.name(39, 98, 60), r.plain(14, 24),
                                     {{"I1_4", r.amount(99, 111)}, {"I1_6", r.amount(112, 124)},
                                      {"I1_7", r.amount(125, 137)}, {"I1_5", r.amount(138, 150)}}, "", "", ""});
      return;
    case 33: case 36: case 37: case 82: case 83: case 84: case 88: case 89: case 92: case 93:
    case 94: case 95: case 96: case 97: case 98: case 99: {
      static const std::pair<int, const char*> kTargets[] = {
          {33, "I1_15"}, {36, "I1_13"}, {37, "I1_14"}, {82, "I1_23"}, {83, "I1_24"}, {84, "I1_25"},
          {88, "I1_17"}, {89, "I1_16"}, {92, "I1_29"}, {93, "I1_30"}, {94, "I1_31"}, {95, "I1_32"},
          {96, "I1_33"}, {98, "I1_37"}, {99, "I1_38"}};
      // Type 97 is not in the table, so it keeps this choice: I1_9 when position 118 is "1",
      // otherwise I1_34. Every other type here takes its field from the table.
      std::string target = r.raw(118, 118) == "1" ? "I1_9" : "I1_34";  // 97: exempt or exclusive
      for (auto [t, field] : kTargets)
        if (t == type) target = field;
      IncomeRecord item{type, r.raw(19, 19) == "T", r.id(20, 33), r.name(34, 93, 60), r.plain(107, 117),
                        {{target, r.amount(94, 106)}}, "", "", ""};
      if (type == 97) item.I1_35 = r.name(119, 168, 50);
      out.income_records.push_back(std::move(item));
      return;
    }
    case 85: case 86: case 87: {
      static constexpr const char* kNames[] = {"Dissolucao sociedade conjugal",
                                               "Ganho na Bolsa menos 20 mil no mes",
                                               "Ganho em Ouro menos 20 mil no mes"};
      static constexpr const char* kFields[] = {"I1_26", "I1_27", "I1_28"};
      // type - 85 maps 85, 86 and 87 to indexes 0, 1 and 2 of both tables.
      out.income_records.push_back({type, r.raw(19, 19) == "T", "", kNames[type - 85], r.plain(33, 43),
                                     {{kFields[type - 85], r.amount(20, 32)}}, "", "", ""});
      return;
    }
    case 45:
      out.income_records.push_back({45, true, r.id(16, 29), r.name(30, 89, 60), "",
                                     {{"I1_4", r.amount(90, 102)}, {"I1_6", r.amount(103, 115)},
                                      {"I1_12", r.amount(116, 128)}, {"I1_5", r.amount(129, 141)},
                                      {"I1_21", r.amount(151, 154, 1)}, {"I1_20", r.amount(155, 167)}},
                                     r.plain(142, 143), r.raw(150, 150) == "0" ? "S" : "N", ""});
      return;
    case 47:
      out.income_records.push_back({47, false, r.id(27, 40), r.name(41, 100, 60), r.plain(16, 26),
                                     {{"I1_4", r.amount(101, 113)}, {"I1_6", r.amount(114, 126)},
                                      {"I1_12", r.amount(127, 139)}, {"I1_5", r.amount(140, 152)},
                                      {"I1_21", r.amount(162, 165, 1)}, {"I1_20", r.amount(166, 178)}},
                                     r.plain(153, 154), r.raw(161, 161) == "0" ? "S" : "N", ""});
      return;
    case 80:
      out.income_records.push_back({80, true, r.id(14, 27), r.name(28, 67, 60), "",
                                     {{"I1_19", r.amount(88, 100)}, {"I1_20", r.amount(101, 113)}}, "", "", ""});
      return;
    case 81:
      out.income_records.push_back({81, false, r.id(25, 38), r.name(39, 78, 60), r.plain(14, 24),
                                     {{"I1_19", r.amount(99, 111)}, {"I1_20", r.amount(112, 124)}}, "", "", ""});
      return;
    case 49:
      out.cashbook_receipts.push_back({r.plain(14, 24), month_at(r, 25),
                                       r.plain(27, 37), r.plain(38, 48), r.amount(49, 61)});
      return;
    case 34:
      out.payments.push_back({"98", "", r.id(14, 27), r.name(28, 77, 50), "", r.amount(88, 100), Decimal(0), "", 34});
      return;
    case 90: {
      std::string code = r.plain(14, 15);
      // Code 99 is stored as 49.
      if (code == "99") code = "49";
      out.payments.push_back({code, "", r.id(16, 29), r.name(30, 79, 50), "", r.amount(90, 102),
                              r.amount(103, 115), "", 90});
      return;
    }
    case 91: {
      const auto sphere = r.raw(14, 14);
      const std::string uf = r.plain(15, 16);
      // E, N and M build the name from the state or the name field; any other value leaves it
      // empty.
      std::string name = sphere == "E" ? "Estadual - " + uf
                         : sphere == "N" ? "Nacional "
                         : sphere == "M" ? r.name(17, 56, 40) + " - " + uf
                                         : "";
      out.payments.push_back({"39", "", r.id(70, 83), name.substr(0, 50), "", r.amount(57, 69), Decimal(0), "", 91});
      return;
    }
    case 35:
      // A "0" at position 14 is stored as "99"; any other value is stored as "98".
      out.dependants.push_back({r.plain(15, 19), r.raw(14, 14) == "0" ? "99" : "98", r.name(20, 59, 41),
                                r.plain(80, 87), r.plain(88, 98), "", "", ""});
      return;
    case 58:
      out.dependants.push_back({r.plain(14, 18), "100", r.name(19, 59, 41), "", "", "", "", r.id(79, 92)});
      return;
    default:
      return;
  }
}

// Only two leading digits give a type, e.g. "27…" gives 27; "T9" and the receipt tags give -1.
int record_type(std::string_view body) {
  if (body.size() < 2 || !core::all_digits(body.substr(0, 2))) return -1;
  return (body[0] - '0') * 10 + (body[1] - '0');
}

// Oversized lines are refused first, even when they lie after T9 and would otherwise go unread.
OfficialDeclaration read_lines(std::string_view file_name, const std::vector<Line>& lines, bool draft) {
  for (const auto& line : lines)
    if (line.oversized) throw RecordFault{line.number, "linha longa demais para um registro"};
  if (lines.empty()) throw RecordFault{1, "arquivo vazio"};

  OfficialDeclaration out;
  out.file_name = std::string(file_name);
  out.header = read_header(lines[0], draft);
  // For a draft the second line is skipped unchecked, and the identification is expected on the
  // third.
  size_t i = draft ? 2 : 1;

  // The identification must come first: anything else is another layout.
  if (i >= lines.size() || lines[i].text.substr(0, 2) != "16")
    throw RecordFault{i < lines.size() ? lines[i].number : lines.back().number + 1,
                  std::string("Leiaute diferente do esperado.Não é possível converter"_cp)};

  int last_order = -1;
  bool closed = false;
  for (; i < lines.size(); ++i) {
    const Line& line = lines[i];
    // Every line from the identification up to and including T9 must pass its control number
    // before its tag is trusted.
    const auto body = checked_body(line);
    const auto tag = body.substr(0, 2);
    if (tag == "T9") {
      closed = true;
      // The break skips the loop's own increment, so i is moved past T9 by hand.
      ++i;
      break;
    }
    const int type = record_type(body);
    const int order = order_of(type);
    if (order < 0) throw RecordFault{line.number, "registro de tipo desconhecido: \"" + std::string(tag) + "\""};
    // The order may repeat but never go back, e.g. 17, 17, 19 is accepted and 19 then 17 is
    // refused. A 16 is accepted only as the first record.
    if (order < last_order || (type == 16 && last_order >= 0))
      throw RecordFault{line.number, "registro " + std::string(tag) + " fora de ordem"};
    last_order = order;
    // The body excludes the control number, e.g. a type 17 body of 90 bytes is refused.
    if (body.size() < last_position(type))
      throw RecordFault{line.number, "registro " + std::string(tag) + " incompleto"};
    // The record covers the whole line, control number included; the length check above keeps the
    // positions read inside the body.
    OfficialRecord record(line.text, line.number);
    if (type == 16) {
      out.identification = read_identification(record);
      // The declarant's CPF becomes the client's key: one the chooser would refuse is
      // bad data here too, never a new client.
      if (out.identification.CPF.empty())
        throw RecordFault{line.number, std::string("registro de identificação sem CPF"_cp)};
      // The refusal text from cpf_refusal becomes the fault message as it stands.
      if (const std::string why = cpf_refusal(out.identification.CPF); !why.empty())
        throw RecordFault{line.number, why};
      // Last year's file does not carry these flags at these positions.
      if (out.header.year == 2015) {
        out.identification.RETIFICA = "N";
        out.identification.NOVOEND = "N";
        out.identification.E_INVALIDO = "N";
      }
    } else {
      // The identification has always been read by this point, since the check before the loop
      // requires it first. Every later record must carry the same CPF at 3..13.
      if (record.plain(3, 13) != out.identification.CPF)
        throw RecordFault{line.number, "registro de outro contribuinte (CPF " + record.plain(3, 13) + ")"};
      read_record(type, record, out);
      // Types with no fields of their own are kept whole, tagged with their line number.
      if (last_position(type) == 13)
        out.other_records.push_back({std::string(tag), line.number, std::string(body)});
    }
  }
  if (!closed) throw RecordFault{lines.back().number, "arquivo incompleto: falta o registro T9"};

  // After the declaration come, in a file that was sent, the receipt's three records.
  // The first T9 ends the declaration: whatever else follows it (a second T9, records
  // after it) is not read, neither imported nor refused; the importer tells it.
  static constexpr std::string_view kReceipt[] = {"HR", "DR", "R9"};
  // Up to three records, HR, DR and R9 in that order, are taken, and each must pass its control
  // number.
  size_t receipt = 0;
  for (; i < lines.size() && receipt < 3 && lines[i].text.substr(0, 2) == kReceipt[receipt]; ++i, ++receipt)
    checked_body(lines[i]);
  // A receipt started but not finished is refused at the line where the sequence broke, or at the
  // last line.
  if (receipt != 0 && receipt != 3)
    throw RecordFault{i < lines.size() ? lines[i].number : lines.back().number, "arquivo incompleto: recibo sem o registro R9"};
  // The first line not taken is recorded so the importer can report what followed.
  if (i < lines.size()) out.unread_from_line = lines[i].number;
  out.has_receipt_records = receipt == 3;
  return out;
}

}  // namespace

ReadResult read_official_text(std::string_view file_name, std::string_view bytes, ReadOptions options) {
  try {
    // The fault's line and reason become the message, and no declaration is given.
    return {read_lines(file_name, split_lines(bytes), options.draft), ""};
  } catch (const RecordFault& f) {
    return {std::nullopt, "Arquivo " + std::string(file_name) + ", linha " + std::to_string(f.line) +
                              ": " + f.reason};
  }
}

ReadResult read_official_file(const std::string& path, ReadOptions options) {
  // Only the part after the last '/' appears in messages.
  const auto slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // Not opened unless it is a file: a pipe would wait for a writer.
  if (const std::string what = not_a_plain_file(path); !what.empty())
    return {std::nullopt, "Arquivo " + core::cp850::from_utf8(name) + ": " + what};
  std::ifstream in(path, std::ios::binary);
  if (!in) return {std::nullopt, "Arquivo " + core::cp850::from_utf8(name) + ": erro de leitura"};
  // A declaration file is a few kilobytes; a huge file is not one and is not loaded.
  in.seekg(0, std::ios::end);
  // The size is read by seeking to the end; then the stream goes back to the start before the
  // bytes are read.
  if (in.tellg() > std::streamoff(kMaxFileBytes))
    return {std::nullopt, "Arquivo " + core::cp850::from_utf8(name) + std::string(": grande demais para uma declaração"_cp)};
  in.seekg(0);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The name is converted from UTF-8 to CP850 so that messages share the file's encoding.
  return read_official_text(core::cp850::from_utf8(name), bytes, options);
}

}  // namespace vormel::interchange
