// Reading the official declaration files: a simple employee field by field, the hostile
// files that must be refused whole, and the reading side of the import's known cases.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <unistd.h>

#include "core/cp850_literal.h"
#include "interchange/official_file.h"
#include "official_file_writer.h"

namespace vormel::interchange {
namespace {
using namespace core::literals;
using testing::header_line;
using testing::join;
using testing::Line;

// Every fixture record carries this declarant number after its two-character type, so a field put
// at position 14 is the first one after it; a record with a different number is refused as another
// declarant's.
constexpr std::string_view kCpf = "12345678909";

// "JOSÉ DA CONCEIÇÃO" in Windows-1252, padded to the file's 60 positions and beyond the
// register's 53.
std::string long_name() {
  std::string name = "JOS\xC9 DA CONCEI\xC7\xC3O";
  name += " DE ALBUQUERQUE CAVALCANTI MONTENEGRO SOBRINHO";
  // The joined name is 63 bytes, so this cuts it to the 60 the file's name field holds; the reader
  // then cuts it again to 53.
  return name.substr(0, 60);
}

// Builds a type 16 record 497 positions long; put writes text at a position that counts from 1, so
// position 14 is the first byte after the type and the declarant number.
Line identification(std::string_view name) {
  Line r("16", kCpf, 497);
  r.put(14, name).put(74, "RUA").put(89, "DAS ACACIAS FLORIDAS DO BAIRRO ALTO NORTE").put(129, "120")
      .put(135, "APTO 301").put(156, "CENTRO").put(175, "20040002").put(183, "0").put(184, "6001")
      .put(188, "RIO DE JANEIRO").put(228, "RJ").put(236, "jose@exemplo.com.br").put(326, "12345678901")
      .put(348, "0021").put(352, "025551234").put(361, "15031970").put(369, "0123456789012")
      .put(382, "255").put(385, "11").put(387, "1").put(388, "N").put(389, "N").put(390, "S")
      .put(391, "N").put(404, "341").put(407, "1234").put(411, "S").put(412, "N")
      .put(413, "000000123456789").put(428, "N").put(444, "1111111111").put(454, "A");
  // The flags at 387 to 391 and 411, 412 and 428 are checked one by one in the first test; the "S"
  // at 411 is read only from a 2016 file.
  return r;
}

// Type 21, 160 positions; amount takes cents, so 6000000 reads back as "60000.00" and the 30000 at
// 148 as "300.00".
Line employer_income() {
  Line r("21", kCpf, 160);
  r.put(14, "12345678000195").put(28, "EMPRESA EXEMPLO LTDA").amount(88, 6000000).amount(101, 660000)
      .amount(114, 500000).amount(127, 450000).put(140, "31122015").amount(148, 30000);
  return r;
}

// Type 25, 111 positions; the "1" at 100 is what the import case below reads back as "S".
Line dependant(std::string_view code, std::string_view birth) {
  Line r("25", kCpf, 111);
  r.put(14, "00001").put(19, code).put(21, "MARIA DA CONCEI\xC7\xC3O").put(81, birth)
      .put(89, "98765432100").put(100, "1").put(101, "10987654321");
  return r;
}

// Type 26, 133 positions, with the payee's 14 digits at 21, which the reader returns formatted
// with dots, a slash and a dash.
Line payment(std::string_view code, long long cents) {
  Line r("26", kCpf, 133);
  r.put(14, code).put(16, "00001").put(21, "11222333000181").put(35, "COL\xC9GIO S\xC3O JO\xC3O")
      .amount(106, cents).amount(119, 0).put(133, "D");
  return r;
}

// Type 27, 896 positions; before goes to 532 and after to 545. The description literal is split
// after \xC1 because a hex escape would otherwise also swallow the following C as a digit.
Line asset(std::string_view code, long long before, long long after) {
  Line r("27", kCpf, 896);
  r.put(14, code).put(16, "0").put(17, "105").put(20, "APARTAMENTO NA RUA DAS AC\xC1" "CIAS, 120")
      .amount(532, before).amount(545, after).put(558, "RUA DAS ACACIAS").put(598, "120")
      .put(684, "20040002").put(693, "RJ").put(699, "RIO DE JANEIRO").put(739, "1")
      .put(740, "MAT 4455").put(820, "0000000855").put(831, "0").put(892, "00001");
  return r;
}

// Ten lines: header, records 16, 18, 21, 26 and 27, then T9 at index 6 and the receipt records HR,
// DR and R9 at indexes 7 to 9, which several tests cut or replace by index.
std::vector<std::string> simple_employee() {
  return {header_line("2016", "2600", "1234567890", "0987654321"),
          identification(long_name()).record(),
          Line("18", kCpf, 120).record(),
          employer_income().record(),
          payment("01", 500000).record(),
          asset("11", 25000000, 25000000).record(),
          Line("T9", kCpf, 60).record(),
          Line("HR", kCpf, 80).record(),
          Line("DR", kCpf, 300).record(),
          Line("R9", kCpf, 40).record()};
}

// Every test file is named JOSE.DEC, which is why the error checks look for that name.
ReadResult read(const std::vector<std::string>& lines, ReadOptions options = {}) {
  return read_official_text("JOSE.DEC", join(lines), options);
}

TEST(OfficialReader, ReadsASimpleEmployeeFieldByField) {
  const auto result = read(simple_employee());
  ASSERT_TRUE(result.declaration) << result.error;
  const auto& d = *result.declaration;

  EXPECT_EQ(d.header.year, 2016);
  EXPECT_EQ(d.header.kind, DeclarationKind::Ordinary);
  // The header holds ten digits; the reader appends two check digits to make the twelve-digit
  // receipt.
  EXPECT_EQ(d.header.receipt, "123456789091");
  // The previous receipt keeps the header's ten digits as its start and is also widened to twelve.
  EXPECT_EQ(d.header.previous_receipt.substr(0, 10), "0987654321");
  EXPECT_EQ(d.header.previous_receipt.size(), 12u);
  EXPECT_TRUE(d.has_receipt_records);

  const auto& id = d.identification;
  EXPECT_EQ(id.CPF, kCpf);
  // É kept as CP850 0x90, Ç as 0x80, Ã without its accent; cut to the register's 53 bytes.
  EXPECT_EQ(id.NOMECONTR, std::string("JOS\x90 DA CONCEI\x80" "AO DE ALBUQUERQUE CAVALCANTI MONTENEGR"));
  EXPECT_EQ(id.NOMECONTR.size(), 53u);
  EXPECT_EQ(id.TIPOEND, "RUA");
  // The file gives the street 40 positions, but the register keeps 37 bytes, so the read value
  // ends at "N".
  EXPECT_EQ(id.ENDERECO, "DAS ACACIAS FLORIDAS DO BAIRRO ALTO N");
  EXPECT_EQ(id.NUMERO, "120");
  EXPECT_EQ(id.COMPLEM, "APTO 301");
  EXPECT_EQ(id.BAIRRO, "CENTRO");
  EXPECT_EQ(id.CEP, "20040002");
  EXPECT_FALSE(id.abroad);
  EXPECT_EQ(id.CODMUNI, "6001");
  EXPECT_EQ(id.MUNICIPIO, "RIO DE JANEIRO");
  EXPECT_EQ(id.UF, "RJ");
  EXPECT_EQ(id.EMAIL, "jose@exemplo.com.br");
  EXPECT_EQ(id.NIT_TIT, "12345678901");
  // "0021" and "025551234" come back with their leading zeros turned into spaces, keeping the
  // field width.
  EXPECT_EQ(id.DDDTEL, "  21");
  EXPECT_EQ(id.TELEFO, " 25551234");
  EXPECT_EQ(id.NASCIMENTO, "15031970");
  EXPECT_EQ(id.TITULO, "0123456789012");
  EXPECT_EQ(id.CDPRO, "255");
  EXPECT_EQ(id.CODAT, "11");
  EXPECT_EQ(id.QTD_QUOTA, "1");
  EXPECT_FALSE(id.complete_model);
  EXPECT_EQ(id.RETIFICA, "N");
  EXPECT_EQ(id.generated, "S");
  EXPECT_EQ(id.BANCO, "341");
  EXPECT_EQ(id.AGENCIA, "1234");
  // 411 is the disability flag, 412 the pre-filled one, the account starts at 413.
  EXPECT_EQ(id.E_INVALIDO, "S");
  EXPECT_EQ(id.prefilled, "N");
  EXPECT_EQ(id.CONTACO, "000000123456789");
  EXPECT_EQ(id.DEBITAUT, "N");
  EXPECT_EQ(id.last_year_receipt, "1111111111");
  EXPECT_EQ(id.kind, "A");

  ASSERT_EQ(d.entity_income.size(), 1u);
  const auto& j = d.entity_income[0];
  // The 14 digits written at 14 are returned in formatted form.
  EXPECT_EQ(j.I1_3, "12.345.678/0001-95");
  EXPECT_EQ(j.I1_2, "EMPRESA EXEMPLO LTDA");
  EXPECT_EQ(j.I1_4.to_string(), "60000.00");
  EXPECT_EQ(j.I1_6.to_string(), "6600.00");
  EXPECT_EQ(j.I1_7.to_string(), "5000.00");
  EXPECT_EQ(j.I1_5.to_string(), "4500.00");
  EXPECT_EQ(j.I1_39.to_string(), "300.00");
  EXPECT_EQ(j.DT_LC, "31122015");

  ASSERT_EQ(d.payments.size(), 1u);
  EXPECT_EQ(d.payments[0].I6_3, "01");
  EXPECT_EQ(d.payments[0].I6_2, "11.222.333/0001-81");
  // É becomes CP850 0x90 as in the name, while Ã loses its accent in both words.
  EXPECT_EQ(d.payments[0].I6_1, std::string("COL\x90GIO SAO JOAO"));
  EXPECT_EQ(d.payments[0].I6_4.to_string(), "5000.00");
  EXPECT_EQ(d.payments[0].person_kind, "D");

  ASSERT_EQ(d.assets.size(), 1u);
  const auto& a = d.assets[0];
  EXPECT_EQ(a.code, "11");
  EXPECT_EQ(a.I7_7, "0");
  EXPECT_EQ(a.I7_8, "105");
  EXPECT_EQ(a.I7_2, "APARTAMENTO NA RUA DAS ACACIAS, 120");
  EXPECT_EQ(a.I7_9.to_string(), "250000.00");
  EXPECT_EQ(a.I7_4.to_string(), "250000.00");
  EXPECT_EQ(a.ENDEIMO, "RUA DAS ACACIAS");
  EXPECT_TRUE(a.registered);
  EXPECT_EQ(a.MATRICU, "MAT 4455");
  // "0000000855" at 820 reads as 85.5 and the "0" at 831 as not hectares.
  EXPECT_EQ(a.AREAIMO.to_string(), "85.5");
  EXPECT_FALSE(a.hectares);
  EXPECT_EQ(a.reference, "00001");

  // The skipped record 18 is kept as read for the later steps.
  ASSERT_EQ(d.other_records.size(), 1u);
  EXPECT_EQ(d.other_records[0].type, "18");
  EXPECT_EQ(d.other_records[0].line, 3);
}

TEST(OfficialReader, AFileWithoutTheReceiptRecordsEndsAtT9) {
  auto lines = simple_employee();
  // Keeps the header through T9 and drops HR, DR and R9.
  lines.resize(7);
  const auto result = read(lines);
  ASSERT_TRUE(result.declaration) << result.error;
  EXPECT_FALSE(result.declaration->has_receipt_records);
}

TEST(OfficialReader, TruncatedAtEveryRecordBoundaryIsRefusedWhole) {
  const auto lines = simple_employee();
  // keep runs from 0, an empty file, to 9, a file missing only R9; every prefix except the one
  // ending at T9 must be refused.
  for (size_t keep = 0; keep < lines.size(); ++keep) {
    if (keep == 7) continue;  // right after T9: a declaration that was never sent
    std::vector<std::string> cut(lines.begin(), lines.begin() + keep);
    const auto result = read(cut);
    EXPECT_FALSE(result.declaration) << "kept " << keep << " lines";
    // The error must name both the file and the line it failed at.
    EXPECT_NE(result.error.find("JOSE.DEC"), std::string::npos) << result.error;
    EXPECT_NE(result.error.find("linha"), std::string::npos) << result.error;
  }
}

TEST(OfficialReader, TruncatedInTheMiddleOfAnyRecordIsRefusedWhole) {
  const auto lines = simple_employee();
  for (size_t line = 0; line < lines.size(); ++line) {
    // Each line is cut after its first byte, in its middle, and three bytes before its end.
    for (size_t cut_at : {size_t{1}, lines[line].size() / 2, lines[line].size() - 3}) {
      // All earlier lines stay whole, so the cut line is the last one in the file.
      std::vector<std::string> cut(lines.begin(), lines.begin() + line);
      cut.push_back(lines[line].substr(0, cut_at));
      const auto result = read(cut);
      // Index 7 is HR, the first line after T9.
      if (line == 7 && cut_at == 1) {
        // One letter after the T9 is no receipt record: it is not read.
        ASSERT_TRUE(result.declaration) << result.error;
        EXPECT_EQ(result.declaration->unread_from_line, 8);
        continue;
      }
      EXPECT_FALSE(result.declaration) << "line " << line + 1 << " cut at " << cut_at;
      // A header cut short leaves no record after it: the file fails at its second line.
      const int expected_line = line == 0 && cut_at > 213 ? 2 : static_cast<int>(line) + 1;
      EXPECT_NE(result.error.find("linha " + std::to_string(expected_line)), std::string::npos)
          << "line " << line + 1 << " cut at " << cut_at << ": " << result.error;
    }
  }
}

// A record whose control number is right for bytes that are not what the official
// program writes (re-saved by an editor, or built by something else).
std::string with_name(std::string_view name_bytes) {
  auto lines = simple_employee();
  std::string name(name_bytes);
  // Pads to 60 so the identification record keeps its length, and the record's control number is
  // computed over these bytes.
  name.resize(60, ' ');
  lines[1] = identification(name).record();
  return join(lines);
}

TEST(OfficialReader, HostileFilesGiveAClearMessageAndNoDeclaration) {
  const auto good = simple_employee();
  // Each helper below changes one thing in the good file, so the refusal can only come from that
  // change.
  auto replace = [&](size_t index, std::string line) {
    auto lines = good;
    lines[index] = std::move(line);
    return join(lines);
  };
  auto damaged_control = [&] {
    std::string line = good[3];
    // Index 30 from 0 is position 31, inside the name field that starts at 28.
    line[30] = 'X';  // a letter of the employer's name, the control number left as it was
    return replace(3, line);
  };
  auto swapped = [&] {
    auto lines = good;
    std::swap(lines[3], lines[4]);
    return join(lines);
  };
  auto second_line_not_16 = [&] {
    auto lines = good;
    // Without the identification the record 18 becomes the second line.
    lines.erase(lines.begin() + 1);
    return join(lines);
  };
  struct Case {
    const char* what;
    std::string bytes;
    int line;
    std::string message;
  };
  // Messages with accented letters are built with the _cp literal so they are compared in the same
  // code page as the reader's errors.
  const Case cases[] = {
      {"unknown record type", replace(4, Line("57", kCpf, 100).record()), 5, "tipo desconhecido: \"57\""},
      {"letters as type", replace(4, Line("ZZ", kCpf, 100).record()), 5, "tipo desconhecido: \"ZZ\""},
      {"wrong control number", damaged_control(), 4, "controle errado"},
      {"records out of order", swapped(), 5, "registro 21 fora de ordem"},
      {"record of another declarant", replace(4, Line("26", "11144477735", 133).record()), 5,
       "outro contribuinte"},
      {"record too short for its fields", replace(3, Line("21", kCpf, 100).record()), 4, "21 incompleto"},
      {"letters in an amount", replace(3, Line(employer_income()).put(90, "12A").record()), 4,
       "algarismos"},
      {"UTF-8 bytes in the name", with_name("JOS\xC3\x89 DA SILVA"), 2, "UTF-8"},
      {"a byte Windows-1252 does not define", with_name("JOS\x81 DA SILVA"), 2, "Windows-1252"},
      {"oversized line", replace(5, Line("27", kCpf, 5000).record()), 6, "longa demais"},
      {"second line not the identification", second_line_not_16(), 2,
       std::string("Leiaute diferente do esperado.Não é possível converter"_cp)},
      {"a 2014 declaration", replace(0, header_line("2014", "2400")), 1,
       std::string("exercício 2014"_cp)},
      {"a foreign file", "CPF;NOME\r\n12345678909;JOSE\r\n", 1,
       std::string("não é uma declaração do IRPF"_cp)},
      {"an empty file", "", 1, "arquivo vazio"},
      {"a thirteenth month", replace(4, Line("49", kCpf, 61).put(25, "13").record()), 5,
       std::string("mês inválido no registro: 13"_cp)},
      {"a receipt cut short before other lines", replace(8, Line("21", kCpf, 160).record()), 9, "sem o registro R9"},
  };
  // The file name and the code page of each case are fixed, so only the bytes differ from case to
  // case.
  for (const auto& c : cases) {
    const auto result = read_official_text("JOSE.DEC", c.bytes);
    EXPECT_FALSE(result.declaration) << c.what;
    const std::string where = "Arquivo JOSE.DEC, linha " + std::to_string(c.line) + ": ";
    // rfind at position 0 only matches at the start, so this checks that the error begins with the
    // file and line prefix.
    EXPECT_EQ(result.error.rfind(where, 0), 0u) << c.what << ": " << result.error;
    // The message only has to appear somewhere after the prefix; the reader may add more text.
    EXPECT_NE(result.error.find(c.message), std::string::npos) << c.what << ": " << result.error;
  }
}

// The kind comes from the header's type or code, and no code refuses a file; the first T9
// ends the declaration and what follows it is not read (its first line is told).
TEST(OfficialReader, TakesEveryKindOfDeclarationAndStopsAtTheFirstT9) {
  const auto good = simple_employee();
  // Swaps only the header, so the records and the receipt records stay those of the good file.
  auto with_header = [&](std::string header) {
    auto lines = good;
    lines[0] = std::move(header);
    return join(lines);
  };
  auto typed = [&](std::string_view type, std::string_view code) {
    std::string h = header_line("2016", code);
    // Overwrites the header's first characters with the type, keeping the rest of the line.
    h.replace(0, type.size(), type);
    return with_header(h);
  };
  auto after_t9 = [&](std::vector<std::string> extra, size_t keep) {
    // The long conversion gives the iterator arithmetic a signed offset.
    std::vector<std::string> lines(good.begin(), good.begin() + long(keep));
    for (auto& e : extra) lines.push_back(e);
    return join(lines);
  };
  struct Case {
    const char* what;
    std::string bytes;
    DeclarationKind kind;
    int unread_from;
    bool receipt;
  };
  const Case cases[] = {
      {"ordinary", join(good), DeclarationKind::Ordinary, 0, true},
      {"departure by its code 2420", with_header(header_line("2016", "2420")), DeclarationKind::Departure, 0, true},
      {"final estate by its code 2421", with_header(header_line("2016", "2421")), DeclarationKind::FinalEstate, 0, true},
      {"departure by this exercise's code", with_header(header_line("2016", "2620")), DeclarationKind::Departure, 0, true},
      {"departure by its type", typed("SAID", "0000"), DeclarationKind::Departure, 0, true},
      {"final estate by its type", typed("ESPL", "2600"), DeclarationKind::FinalEstate, 0, true},
      {"a code of no kind", with_header(header_line("2016", "9999")), DeclarationKind::Ordinary, 0, true},
      {"a second T9", after_t9({Line("T9", kCpf, 60).record()}, 7), DeclarationKind::Ordinary, 8, false},
      {"records after the receipt", join(good) + Line("21", kCpf, 160).record(), DeclarationKind::Ordinary, 11, true},
  };
  for (const Case& c : cases) {
    const auto result = read_official_text("JOSE.DEC", c.bytes);
    ASSERT_TRUE(result.declaration) << c.what << ": " << result.error;
    EXPECT_EQ(result.declaration->header.kind, c.kind) << c.what;
    EXPECT_EQ(result.declaration->unread_from_line, c.unread_from) << c.what;
    EXPECT_EQ(result.declaration->has_receipt_records, c.receipt) << c.what;
    EXPECT_EQ(result.declaration->identification.CPF, std::string(kCpf)) << c.what;
  }
}

TEST(OfficialReader, WindowsNamesAreConvertedToTheProgramsCodePage) {
  // á ã õ ç º are CP850 a0 c6 e4 87 a7; capitals lose their accent except É; € has no
  // CP850 byte.
  const auto result = read_official_text("X.DEC", with_name("\xC1LVARO JO\xC3O \xE1\xE3\xF5\xE7 N\xBA 1 \x80"));
  ASSERT_TRUE(result.declaration) << result.error;
  // Capitals with no CP850 match lose their accent, the lowercase letters and º keep CP850 bytes,
  // and the character with no byte becomes "?".
  EXPECT_EQ(result.declaration->identification.NOMECONTR, "ALVARO JOAO \xA0\xC6\xE4\x87 N\xA7 1 ?");
}

// The import's known cases, on the side of reading: the figures each rule starts from.
TEST(OfficialReader, TheImportsCasesReadTheirFigures) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::function<void(const OfficialDeclaration&)> check;
  };
  // Builds a minimal file of header, identification, the given records and T9, with no receipt
  // records.
  auto file = [](std::string year, std::string code, std::vector<std::string> records) {
    // The third header argument is the ten digits the receipt case below extends to twelve.
    std::vector<std::string> lines{header_line(year, code, "1234567890"), identification("ANA").record()};
    lines.insert(lines.end(), records.begin(), records.end());
    lines.push_back(Line("T9", kCpf, 60).record());
    return lines;
  };
  const Case cases[] = {
      {"12-digit receipt from the file's 10 digits and two module-11 digits", file("2016", "2600", {}),
       [](const OfficialDeclaration& d) { EXPECT_EQ(d.header.receipt, "123456789091"); }},
      {"a 2015 declaration is read as last year's", file("2015", "2500", {}),
       [](const OfficialDeclaration& d) {
         EXPECT_EQ(d.header.year, 2015);
         // The same identification bytes are read with the 2015 layout, so the flag comes out as
         // "N".
         EXPECT_EQ(d.identification.E_INVALIDO, "N");  // 411 holds "S", a 2016 flag
         EXPECT_EQ(d.identification.RETIFICA, "N");
       }},
      {"an asset of code 45 of a 2015 file carries its 2014 value",
       file("2015", "2500", {asset("45", 0, 120000).record()}),
       [](const OfficialDeclaration& d) {
         ASSERT_EQ(d.assets.size(), 1u);
         EXPECT_EQ(d.assets[0].code, "45");
         // I7_4 is taken from position 545, the after amount, here 120000 cents.
         EXPECT_EQ(d.assets[0].I7_4.to_string(), "1200.00");
       }},
      {"a payment of code 1 of 5000.00", file("2016", "2600", {payment("01", 500000).record()}),
       [](const OfficialDeclaration& d) {
         ASSERT_EQ(d.payments.size(), 1u);
         EXPECT_EQ(d.payments[0].I6_4.to_string(), "5000.00");
       }},
      {"a dependant of code 22 born in 1989", file("2016", "2600", {dependant("22", "10051989").record()}),
       [](const OfficialDeclaration& d) {
         ASSERT_EQ(d.dependants.size(), 1u);
         EXPECT_EQ(d.dependants[0].CODIDEPEN, "22");
         // The birth date is kept as the eight characters written.
         EXPECT_EQ(d.dependants[0].DATADEPEN, "10051989");
         EXPECT_EQ(d.dependants[0].NOMEDEPEN, "MARIA DA CONCEI\x80" "AO");
         EXPECT_EQ(d.dependants[0].SAIUJUNT, "S");
       }},
      {"a final estate declaration of 2016", file("2016", "2621", {}),
       [](const OfficialDeclaration& d) { EXPECT_EQ(d.header.kind, DeclarationKind::FinalEstate); }},
      {"a departure declaration of 2016", file("2016", "2620", {}),
       [](const OfficialDeclaration& d) { EXPECT_EQ(d.header.kind, DeclarationKind::Departure); }},
  };
  for (const auto& c : cases) {
    // SCOPED_TRACE adds the case name to every failure inside check, so a failing check shows
    // which case it came from.
    SCOPED_TRACE(c.what);
    const auto result = read(c.lines);
    ASSERT_TRUE(result.declaration) << result.error;
    c.check(*result.declaration);
  }
}

// A declaration with dependants, income of several kinds and payments: each record's
// figures land in the fields the import writes.
TEST(OfficialReader, TheOtherSectionsLandInTheirFields) {
  Line individuals("22", kCpf, 157);
  // The "S" at 14 marks a dependant, "03" at 26 is the month, and the first amount (150000 cents)
  // becomes the rents while the one at 145 (6000) becomes paid.
  individuals.put(14, "S").put(15, "98765432100").put(26, "03").amount(41, 150000).amount(54, 2000)
      .amount(67, 3000).amount(80, 4000).amount(119, 5000).amount(145, 6000);
  Line spouse("29", kCpf, 102);
  // Six amounts at 25 to 90; the sixth, 600 cents at 90, is read under the name I9_2.
  spouse.put(14, "11144477735").amount(25, 100).amount(38, 200).amount(51, 300).amount(64, 400)
      .amount(77, 500).amount(90, 600);
  Line dependant_income("32", kCpf, 150);
  dependant_income.put(14, "98765432100").put(25, "12345678000195").put(39, "EMPRESA")
      .amount(99, 1200000).amount(112, 132000).amount(125, 100000).amount(138, 9000);
  Line dividends("33", kCpf, 117);
  dividends.put(19, "T").put(20, "12345678000195").put(34, "EMPRESA").amount(94, 777700);
  Line alimentando("35", kCpf, 98);
  // This record becomes a dependant with code 99 rather than an income record.
  alimentando.put(14, "0").put(15, "00001").put(20, "PEDRO").put(80, "01012005").put(88, "22233344405");
  Line accumulated("45", kCpf, 167);
  accumulated.put(16, "12345678000195").put(30, "INSS").amount(90, 6000000).amount(103, 600000)
      .amount(116, 0).amount(129, 100000).put(142, "12").put(150, "1").put(151, "0200").amount(155, 119400);
  Line cashbook("49", kCpf, 61);
  // The "07" at 25 becomes month 7, the field that refuses "13" in the hostile cases.
  cashbook.put(25, "07").put(27, "11144477735").put(38, "11144477735").amount(49, 35000);
  Line heir("58", kCpf, 92);
  // This record becomes the third dependant, with code 100 and its number formatted and padded to
  // 18.
  heir.put(14, "00002").put(19, "LUIZA").put(79, "22233344405");
  Line party("91", kCpf, 83);
  // This record is read as a payment of code 39, named by city and state joined with " - ".
  party.put(14, "M").put(15, "SP").put(17, "CAMPINAS").amount(57, 50000).put(70, "12345678000195");
  Line others("97", kCpf, 168);
  others.put(19, "T").put(20, "12345678000195").put(34, "FONTE").amount(94, 12345).put(118, "1")
      .put(119, "PR\xCAMIO");

  // The records follow each other in the order the reader accepts, with no receipt records after
  // T9.
  const auto result = read({header_line(), identification("ANA").record(), individuals.record(),
                            dependant("21", "01012010").record(), spouse.record(), dependant_income.record(),
                            dividends.record(), alimentando.record(), accumulated.record(),
                            cashbook.record(), heir.record(), party.record(), others.record(),
                            Line("T9", kCpf, 60).record()});
  ASSERT_TRUE(result.declaration) << result.error;
  const auto& d = *result.declaration;

  ASSERT_EQ(d.monthly_individuals.size(), 1u);
  const auto& m = d.monthly_individuals[0];
  EXPECT_TRUE(m.dependant);
  EXPECT_EQ(m.CPFDEPEN, "98765432100");
  EXPECT_EQ(m.month, 3);
  EXPECT_EQ(m.rents.to_string(), "1500.00");
  EXPECT_EQ(m.paid.to_string(), "60.00");

  ASSERT_EQ(d.named_amounts.size(), 1u);
  EXPECT_EQ(d.named_amounts[0].cpf, "11144477735");
  EXPECT_EQ(d.named_amounts[0].amounts[5].first, "I9_2");
  EXPECT_EQ(d.named_amounts[0].amounts[5].second.to_string(), "6.00");

  // Records 32, 33, 45 and 97 fill income_records in file order, so index 0 is the dependant's
  // income and index 3 the one from record 97.
  ASSERT_EQ(d.income_records.size(), 4u);
  const auto& dep = d.income_records[0];
  EXPECT_FALSE(dep.titular);
  EXPECT_EQ(dep.I1_8, "98765432100");
  EXPECT_EQ(dep.I1_3, "12.345.678/0001-95");
  EXPECT_EQ(dep.amounts[0].second.to_string(), "12000.00");
  EXPECT_EQ(dep.amounts[3].first, "I1_5");
  EXPECT_EQ(dep.amounts[3].second.to_string(), "90.00");
  EXPECT_EQ(d.income_records[1].amounts[0].first, "I1_15");
  EXPECT_EQ(d.income_records[1].amounts[0].second.to_string(), "7777.00");
  const auto& rra = d.income_records[2];
  EXPECT_EQ(rra.I1_36, "12");
  EXPECT_EQ(rra.TIPOCR, "N");
  EXPECT_EQ(rra.amounts[4].first, "I1_21");
  EXPECT_EQ(rra.amounts[4].second.to_string(), "20.0");
  EXPECT_EQ(rra.amounts[5].second.to_string(), "1194.00");
  const auto& other = d.income_records[3];
  EXPECT_EQ(other.amounts[0].first, "I1_9");
  EXPECT_EQ(other.I1_35, "PREMIO");

  // The type 25 record is dependant 0, and records 35 and 58 add the next two in file order.
  ASSERT_EQ(d.dependants.size(), 3u);
  EXPECT_EQ(d.dependants[1].CODIDEPEN, "99");
  EXPECT_EQ(d.dependants[1].NOMEDEPEN, "PEDRO");
  EXPECT_EQ(d.dependants[1].CPFDEPEN, "22233344405");
  EXPECT_EQ(d.dependants[2].CODIDEPEN, "100");
  EXPECT_EQ(d.dependants[2].CPFHERDE, "222.333.444-05    ");

  ASSERT_EQ(d.cashbook_receipts.size(), 1u);
  EXPECT_EQ(d.cashbook_receipts[0].month, 7);
  EXPECT_EQ(d.cashbook_receipts[0].amount.to_string(), "350.00");

  ASSERT_EQ(d.payments.size(), 1u);
  EXPECT_EQ(d.payments[0].I6_3, "39");
  EXPECT_EQ(d.payments[0].I6_1, "CAMPINAS - SP");
  EXPECT_EQ(d.payments[0].I6_4.to_string(), "500.00");
}

TEST(OfficialReader, ReadsAFileFromDiskAndRefusesOneTooLargeToBeADeclaration) {
  // The process id keeps runs that happen at the same time in separate folders.
  const auto dir = std::filesystem::temp_directory_path() / ("vormel-official-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto path = dir / "12345678909-IRPF-A-2016-2015-ORIGI.DEC";
  // Written in binary so the line endings that join produces reach the disk unchanged.
  std::ofstream(path, std::ios::binary) << join(simple_employee());
  EXPECT_TRUE(read_official_file(path.string()).declaration);

  // resize_file extends the file with zero bytes; at 17 MiB it is refused by size, and the error
  // names only the file's base name.
  std::filesystem::resize_file(path, 17 * 1024 * 1024);
  const auto big = read_official_file(path.string());
  EXPECT_FALSE(big.declaration);
  EXPECT_EQ(big.error, std::string("Arquivo 12345678909-IRPF-A-2016-2015-ORIGI.DEC: grande demais para uma declaração"_cp));

  // A path that does not exist gives a read error, not a parse error.
  const auto missing = read_official_file((dir / "NADA.DEC").string());
  EXPECT_FALSE(missing.declaration);
  EXPECT_EQ(missing.error, "Arquivo NADA.DEC: erro de leitura");
  // EXPECT failures do not return early, so the folder is removed even when a check above fails.
  std::filesystem::remove_all(dir);
}

TEST(OfficialReader, ADraftSkipsItsTwoFirstLinesAndHasNoReceipt) {
  // A line with no type or declarant number, 40 positions long, carrying the draft marker at 1 and
  // the year at 20.
  Line first(40);
  first.put(1, "RASCUNHO").put(20, "2016");
  auto lines = simple_employee();
  lines[0] = first.header();
  // A second header-style line is inserted, so the draft has two lines before the identification.
  lines.insert(lines.begin() + 1, Line(30).put(1, "IRPF2016").header());
  // Only with the draft option are the first two lines taken as the draft's own header.
  const auto result = read(lines, {.draft = true});
  ASSERT_TRUE(result.declaration) << result.error;
  EXPECT_TRUE(result.declaration->header.draft);
  EXPECT_EQ(result.declaration->header.year, 2016);
  EXPECT_EQ(result.declaration->header.receipt, "");
  // The previous year's receipt is still read from the identification record, even though the
  // draft has none of its own.
  EXPECT_EQ(result.declaration->identification.last_year_receipt, "1111111111");
  // Drafts leave the tax on the 13th salary out.
  EXPECT_TRUE(result.declaration->entity_income[0].I1_39.is_zero());

  // With the year changed to 2015 in the first line, the same draft is refused.
  first.put(20, "2015");
  lines[0] = first.header();
  EXPECT_FALSE(read(lines, {.draft = true}).declaration);
}

}  // namespace
}  // namespace vormel::interchange
