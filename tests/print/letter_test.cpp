/*
 * Tests the letters to clients. merged_text replaces each field marker with the client's value,
 * formatted by field number, and letter_value gives one field's text using the fee rates. FORMATA
 * writes a letter with a layout header only when the layout is not the default, and MEMORDOC reads
 * it back. IMPR_MAIL and IMPR_EDT print a letter within its margins, starting new sheets as
 * needed. letter_file_name, read_letter and write_letter keep names inside the letter folder.
 * print_client_letter finds a client by CPF in database area 9 and leaves that area's order and
 * position as it found them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "core/cp850_literal.h"
#include "core/text.h"
#include "print/letter_file.h"
#include "print/letter_merge.h"
#include "print/letter_printout.h"
#include "print/printed_pages.h"
#include "storage/database.h"
#include "storage/reporter.h"

#include "declaration_fixture.h"

namespace vormel::print {
namespace {

namespace fs = std::filesystem;
using namespace core::literals;
using testing::money;
using testing::Pages;
using testing::record;

// Wraps the text as a std::string value, so the record holds a text field.
core::Value text(const char* t) { return std::string(t); }

// Two clients with every field a letter can show.
tax::Record client_a() {
  // Several values carry padding or odd forms on purpose, such as trailing spaces, a negative
  // IMPPGRE and an agency ending in a letter. This lets the expected table show how each is
  // cleaned up.
  return record({{"CPF", text("52998224725")}, {"NOMECONTR", text("MARIA DA SILVA   ")}, {"TIPOEND", text("RUA ")},
                 {"ENDERECO", text("DAS FLORES")}, {"NUMERO", text("120")}, {"COMPLEM", text("APTO 3")},
                 {"BAIRRO", text("CENTRO")}, {"CEP", text("01310100")}, {"MUNICIPIO", text("SAO PAULO")},
                 {"UF", text("SP")}, {"NOVOEND", text("S")}, {"EMAIL", text("maria@example.com")},
                 {"DDDTEL", text("011 ")}, {"TELEFO", text("987654321")}, {"DDDFAX", text("011")},
                 {"NROFAX", text("912345678")}, {"TELCELU", text("998887777")}, {"TELSECR", text("955554444")},
                 {"TITULO", text("1234567890123")}, {"NASCIMENTO", *core::Date::from_ymd(1970, 3, 9)},
                 {"TEM_USO", money("3725")}, {"TAM_USO", money("25000")}, {"VALOREC", money("350")},
                 {"IMPPGRE", money("-1234.56")}, {"QTD_QUOTA", money("0")}, {"RECIBOATU", text("123456789012")},
                 {"RECIBOANT", text("210987654321")}, {"CPFCONJU", text("11144477735")}, {"ESTATUS", money("3")},
                 {"BANCO", text("001")}, {"AGENCIA", text("12345X")}, {"CONTACO", text("98765-0  ")},
                 {"SENACESSO", text("segredo")}, {"CODACESSO", text("ABC123")}, {"NOMEAG", text("JOAO ")}});
}

tax::Record client_b() {
  // The second client leaves optional fields empty, to show the masks and blanks printed for them.
  return record({{"CPF", text("11144477735")}, {"NOMECONTR", text("JOSE PEREIRA")}, {"TIPOEND", text("AVENIDA")},
                 {"ENDERECO", text("BRASIL")}, {"NUMERO", text("7")}, {"COMPLEM", text("")},
                 {"BAIRRO", text("JARDIM")}, {"CEP", text("70040010")}, {"MUNICIPIO", text("BRASILIA")},
                 {"UF", text("DF")}, {"NOVOEND", text("N")}, {"EMAIL", text("jose@example.com")},
                 {"DDDTEL", text("061")}, {"TELEFO", text("933332222")}, {"DDDFAX", text("")},
                 {"NROFAX", text("")}, {"TELCELU", text("961616161")}, {"TELSECR", text("")},
                 {"TITULO", text("9876543210987")}, {"NASCIMENTO", *core::Date::from_ymd(1955, 12, 31)},
                 {"TEM_USO", money("600")}, {"TAM_USO", money("1000")}, {"VALOREC", money("0")},
                 {"IMPPGRE", money("2500")}, {"QTD_QUOTA", money("4")}, {"RECIBOATU", text("")},
                 {"RECIBOANT", text("")}, {"CPFCONJU", text("")}, {"ESTATUS", money("12")},
                 {"BANCO", text("237")}, {"AGENCIA", text("00017")}, {"CONTACO", text("55")},
                 {"SENACESSO", text("")}, {"CODACESSO", text("")}, {"NOMEAG", text("ANA")}});
}

// Each field's value for the two clients, with the office's default rates (3.00 a thousand
// bytes, 4.00 a minute, 120.00 at least).
struct Expected {
  int number;
  const char* a;
  const char* b;
};
// Worked examples: 3725 s is 1 h 2 min, printed "00D01h02m" with the seconds dropped. The area
// code is trimmed and the number split before its last four digits. The 13-digit title becomes 11
// digits, a dash and 2. An empty fax or spouse CPF still prints its mask.
const Expected kExpected[] = {
    {1, "529.982.247-25", "111.444.777-35"},
    {2, "MARIA DA SILVA", "JOSE PEREIRA"},
    {3, "RUA", "AVENIDA"},
    {4, "DAS FLORES", "BRASIL"},
    {5, "120", "7"},
    {6, "APTO 3", ""},
    {7, "CENTRO", "JARDIM"},
    {8, "01310-100", "70040-010"},
    {9, "SAO PAULO", "BRASILIA"},
    {10, "SP", "DF"},
    {11, "S", "N"},
    {12, "maria@example.com", "jose@example.com"},
    {13, "01198765-4321", "06193333-2222"},
    {14, "01191234-5678", "     -    "},
    {15, "99888-7777", "96161-6161"},
    {16, "95555-4444", "     -    "},
    {17, "12345678901-23", "98765432109-87"},
    {18, "09/03/1970", "31/12/1955"},
    {19, "00D01h02m", "00D00h10m"},
    {20, " 25.000", "  1.000"},
    {21, "       248,33", "        40,00"},   // 3725 s / 60 × 4.00; 600 s / 60 × 4.00
    {22, "        75,00", "         3,00"},   // 25000 / 1000 × 3.00; 1000 / 1000 × 3.00
    {23, "       323,33", "       120,00"},   // the sum, raised to the least
    {24, "       350,00", "             "},  // blank at zero, its width kept
    {25, "Devolucao       1.234,56", "Imposto       2.500,00"},
    {26, " ", "4"},
    {27, "123456789012", "            "},
    {28, "210987654321", "            "},
    {29, "111.444.777-35", "   .   .   -  "},
    {30, " 3", "12"},
    {31, "001", "237"},
    {32, "Ag. 12345-X CC 98765-0", "Ag. 00017-  CC 55"},
    {33, "segredo        ", "               "},
    {34, "ABC123      ", "            "},
    {35, "JOAO", "ANA"},
};

// A letter with every field on a line of its own: "nn [«Field»]".
std::string every_field_letter() {
  // Numbers the fields 1 to 35, each followed by CRLF, so the merged text breaks into exactly one
  // line per field.
  std::string text;
  for (int n = 1; n <= 35; ++n) text += std::to_string(n) + " [" + field_marker(n) + "]\r\n";
  return text;
}

// Sends printing into a string, ends the last page, and splits the bytes back into pages.
Pages printed(const std::function<void(PageWriter&)>& print) {
  StringSink sink;
  PrintChannel channel(sink);
  PageWriter writer(channel, convert_profile("<018>", "<015>", "<027>A", "<014>//<020>"));
  print(writer);
  writer.end_page();
  return printed_text(sink.text());
}

TEST(LetterMerge, EveryFieldTakesEachClientsValue) {
  const declaration::FeeRates rates;
  const std::string letter = every_field_letter();
  for (const bool second : {false, true}) {
    const tax::Record client = second ? client_b() : client_a();
    // No opening or closing marker may survive the merge.
    const std::string merged = merged_text(letter, client, rates);
    EXPECT_EQ(merged.find(kMarkerOpen), std::string::npos);
    EXPECT_EQ(merged.find(kMarkerClose), std::string::npos);
    // A width of 200 keeps every merged field on its own line, so line n holds field n.
    const std::vector<std::string> lines = wrapped_lines(merged, 200);
    ASSERT_EQ(lines.size(), 35u);
    for (const Expected& e : kExpected)
      EXPECT_EQ(lines[static_cast<std::size_t>(e.number) - 1],
                std::to_string(e.number) + " [" + (second ? e.b : e.a) + "]")
          << "field " << e.number << (second ? " of the second client" : " of the first client");
  }
}

TEST(LetterMerge, TheLetterPrintsInItsLayoutForEachClient) {
  // Left margin 5, text width 40, pages of 20 lines with 2 above and 3 below: 15 lines a sheet.
  LetterDocument letter{{5, 3, 40, 20, 2, 3}, every_field_letter()};
  const std::string file = FORMATA(letter);
  const Pages pages = printed([&](PageWriter& out) {
    // The page is ended between the clients, so the second client's letter starts its own sheet.
    IMPR_MAIL(out, file, client_a(), {});
    out.end_page();
    IMPR_MAIL(out, file, client_b(), {});
  });
  // 35 lines: sheets of 15, 15 and 5 for each client.
  ASSERT_EQ(pages.size(), 6u);
  for (std::size_t p = 0; p < pages.size(); ++p) {
    const auto& page = pages[p];
    const bool first_client = p < 3;
    const std::size_t first_field = p % 3 * 15;
    // A sheet has 2 blank rows above and then 15 fields, 17 lines in all. The third sheet of each
    // client has the remaining 5 fields, 7 lines. Rows after the text are not returned.
    ASSERT_EQ(page.size(), p % 3 == 2 ? 7u : 17u) << "sheet " << p;
    EXPECT_EQ(page[0], "");
    EXPECT_EQ(page[1], "");
    for (std::size_t row = 2; row < page.size(); ++row) {
      const Expected& e = kExpected[first_field + row - 2];
      // Each field is indented by the left margin of 5. Both sides are trimmed on the right,
      // because padded values such as the password end in spaces.
      EXPECT_EQ(core::rtrim(page[row]), core::rtrim("     " + std::to_string(e.number) + " [" +
                                                    (first_client ? e.a : e.b) + "]"));
      EXPECT_EQ(page[row].find('\xAE'), std::string::npos);
    }
  }
}

TEST(LetterMerge, MarkersTypedOddly) {
  const declaration::FeeRates rates;
  tax::Record client = client_a();
  struct Case {
    std::string_view text, merged;
  } cases[] = {
      {"CPF e «CPF»"_cp, "CPF e 529.982.247-25"},                                   // without guillemets: as typed
      {"«Nome», «Nome»"_cp, "MARIA DA SILVA, MARIA DA SILVA"},                      // twice: replaced twice
      {"«nome» «Xyz» «"_cp, "«nome» «Xyz» «"_cp},                                   // no such field
      {"Sr(a) «No\r\nme» fim"_cp, "Sr(a) MARIA DA SILVA fim"},                      // cut by a line end
      {"«Nome\r\n»."_cp, "MARIA DA SILVA."},
      {"««CPF»»"_cp, "«529.982.247-25»"_cp},
  };
  for (const Case& c : cases) EXPECT_EQ(merged_text(c.text, client, rates), c.merged) << c.text;

  // A client's value that looks like a marker is printed as it is, not merged again.
  client.set("NOMECONTR", std::string("«CPF»"_cp));
  EXPECT_EQ(merged_text("«Nome»"_cp, client, rates), "«CPF»"_cp);
}

TEST(LetterMerge, TaxTimeAndCostEdges) {
  const declaration::FeeRates rates;
  struct Case {
    const char* field;
    const char* value;
    int number;
    const char* shown;
  } cases[] = {
      {"IMPPGRE", "-1234.56", 25, "Devolucao       1.234,56"},
      {"IMPPGRE", "0", 25, "Isento "},
      {"TEM_USO", "3725", 19, "00D01h02m"},
      {"TEM_USO", "8640000", 19, "01D00h00m"},  // 100 days: the days modulo 99
      {"TEM_USO", "0", 23, "             "},    // no time spent: no cost, not even the least
      {"TEM_USO", "60", 23, "       120,00"},   // 4.00 raised to the least
  };
  for (const Case& c : cases) {
    tax::Record client = client_a();
    client.set(c.field, money(c.value));
    EXPECT_EQ(letter_value(c.number, client, rates), c.shown) << c.field << " " << c.value;
  }
}

TEST(LetterPrintout, AValueLongerThanItsPlacePushesTheTextOnAndWraps) {
  tax::Record client = client_a();
  client.set("NOMECONTR", std::string("MARIA APARECIDA DOS SANTOS FERREIRA DE ALBUQUERQUE"));
  // A layout of width 30 is far narrower than the name, so the merged line has to wrap.
  LetterDocument letter{{0, 0, 30, 66, 0, 0}, std::string("Sra. «Nome», bom dia.\r\nFim"_cp)};
  const Pages pages = printed([&](PageWriter& out) { IMPR_MAIL(out, FORMATA(letter), client, {}); });
  ASSERT_EQ(pages.size(), 1u);
  // Each line within the width, and every word there in order: nothing is written over.
  std::string joined;
  for (const std::string& line : pages[0]) {
    EXPECT_LE(core::rtrim(line).size(), 30u) << line;
    joined += core::rtrim(line) + " ";
  }
  // Joining the trimmed lines with spaces must give back the whole sentence, which shows that no
  // word was lost or overwritten.
  EXPECT_EQ(joined, "Sra. MARIA APARECIDA DOS SANTOS FERREIRA DE ALBUQUERQUE, bom dia. Fim ");
}

TEST(LetterPrintout, LongLettersGoOnToNewSheets) {
  std::string text;
  // With the default layout 130 lines fill a 66-line sheet and leave 130 − 66 = 64 for the second.
  for (int n = 1; n <= 130; ++n) text += "linha " + std::to_string(n) + "\r\n";
  const Pages plain = printed([&](PageWriter& out) { IMPR_EDT(out, text); });
  ASSERT_EQ(plain.size(), 2u);
  EXPECT_EQ(plain[0].size(), 66u);
  EXPECT_EQ(plain[1].size(), 64u);
  EXPECT_EQ(plain[1][0], "linha 67");

  // Margins of 5 above and below on a page of 66: 56 lines a sheet, from row 5 on every one.
  const Pages margins = printed([&](PageWriter& out) { IMPR_EDT(out, LetterDocument{{0, 0, 136, 66, 5, 5}, text}); });
  ASSERT_EQ(margins.size(), 3u);
  EXPECT_EQ(margins[0].size(), 61u);
  EXPECT_EQ(margins[0][5], "linha 1");
  EXPECT_EQ(margins[1][5], "linha 57");
  EXPECT_EQ(margins[2][5], "linha 113");

  // Started past the page's room, the letter goes on to a new sheet before its first line.
  const Pages late = printed([&](PageWriter& out) {
    // Writing from row 63 leaves less room than a bottom margin of 5 allows. The letter therefore
    // starts a new sheet, with its 2 blank rows above.
    out.set_line(63);
    out.line("fim da pagina");
    IMPR_EDT(out, LetterDocument{{0, 0, 136, 66, 2, 5}, "Prezado"});
  });
  ASSERT_EQ(late.size(), 2u);
  EXPECT_EQ(late[1], (std::vector<std::string>{"", "", "Prezado"}));

  // A letter starts below what the channel printed last; an empty one prints nothing.
  const Pages after = printed([&](PageWriter& out) {
    out.line("cabecalho");
    // The tab after one character becomes three spaces. The empty letter that follows adds no
    // line.
    IMPR_EDT(out, std::string_view("a\tb\r\n"));
    IMPR_EDT(out, std::string_view(""));
  });
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0], (std::vector<std::string>{"cabecalho", "a   b"}));
}

TEST(LetterFile, TheHeaderIsWrittenOnlyForAnotherLayout) {
  // The default layout writes the text alone. Any other layout puts a header of kLetterHeaderSize
  // bytes in front, and MEMORDOC reads it back.
  EXPECT_EQ(FORMATA({LetterLayout{}, "Texto"}), "Texto");
  EXPECT_EQ(FORMATA({kNewLetterLayout, "Texto"}), "\xB2\xB3  0  0 8066 0 0\xB3\xB2Texto");
  const LetterDocument margins{{5, 3, 72, 60, 2, 10}, std::string("Caro «Nome»,\r\n"_cp)};
  const std::string bytes = FORMATA(margins);
  EXPECT_EQ(bytes.size(), kLetterHeaderSize + margins.text.size());
  const LetterDocument back = MEMORDOC(bytes);
  EXPECT_EQ(back.layout, margins.layout);
  EXPECT_EQ(back.text, margins.text);
  EXPECT_TRUE(MEMORDOC("Texto").layout.is_default());
  // MEMORDOC drops each 0x8D byte together with the line feed after it but keeps the CRLF, so the
  // marker cut by those breaks is whole again.
  EXPECT_EQ(MEMORDOC("Prezado \x8D\n\xAENo\x8D\nme\xAF\r\nFim").text, "Prezado \xAENome\xAF\r\nFim");
  // Numbers a page cannot be printed with give the default layout; the header still goes.
  for (const char* bad : {"\xB2\xB3  0  0  066 0 0\xB3\xB2Texto", "\xB2\xB3  0  0 801010 0\xB3\xB2Texto",
                          "\xB2\xB3  0  0 8x66 0 0\xB3\xB2Texto"}) {
    const LetterDocument read = MEMORDOC(bad);
    EXPECT_TRUE(read.layout.is_default()) << bad;
    EXPECT_EQ(read.text, "Texto");
  }
}

TEST(LetterFile, OnlyPlainNamesOfTheProgramFolder) {
  struct Case {
    const char* typed;
    const char* file;  // "" = refused
  } cases[] = {
      {"carta", "CARTA.TXT"}, {"Aviso01 ", "AVISO01.TXT"}, {"aviso.txt", "AVISO.TXT"}, {"A_B-C.TxT", "A_B-C.TXT"},
      {"", ""}, {"   ", ""}, {"longname9", ""}, {"../carta", ""}, {"/etc/passwd", ""}, {"dir/carta", ""},
      {"c:carta", ""}, {"..", ""}, {"carta.doc", ""}, {"car ta", ""}, {"PRN", ""}, {"lpt1", ""}, {"com3.txt", ""},
      {"nul", ""}, {".txt", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(letter_file_name(c.typed).value_or(""), c.file) << c.typed;
}

TEST(LetterFile, LettersAreFoundWhateverTheirCaseAndWrittenWhole) {
  // The process id in the folder name keeps test runs running at the same time apart.
  const fs::path folder = fs::temp_directory_path() / ("letters_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  { std::ofstream(folder / "aviso.txt") << "Prezado"; }
  { std::ofstream(folder / "notes.md") << "x"; }
  { std::ofstream(folder / "TOOLONGNAME.TXT") << "x"; }
  const std::string dir = folder.string() + "/";
  // The lower-case file on disk is found through an upper-case name.
  EXPECT_EQ(read_letter(dir, "AVISO").value_or("-"), "Prezado");
  EXPECT_FALSE(read_letter(dir, "OUTRA").has_value());
  EXPECT_EQ(kLetterNotFound, "Carta não encontrada!"_cp);
  EXPECT_FALSE(read_letter(dir, "../aviso").has_value());

  const LetterDocument letter{{5, 3, 72, 66, 0, 0}, "Texto\r\n"};
  // Writing over an existing letter keeps the file's lower-case name, while a new letter is
  // created upper-case.
  ASSERT_TRUE(write_letter(dir, "aviso", letter));  // the file keeps its case on disk
  ASSERT_TRUE(write_letter(dir, "nova", letter));
  EXPECT_FALSE(write_letter(dir, "../fora", letter));
  EXPECT_FALSE(write_letter(dir + "nao-existe/", "nova", letter));  // "Erro na gravação"
  EXPECT_TRUE(fs::exists(folder / "aviso.txt"));
  EXPECT_TRUE(fs::exists(folder / "NOVA.TXT"));
  EXPECT_EQ(MEMORDOC(*read_letter(dir, "nova")).layout, letter.layout);
  // Only valid letter names are listed, upper-cased: the .md file and the too-long name are left
  // out.
  EXPECT_EQ(letter_names(dir), (std::vector<std::string>{"AVISO.TXT", "NOVA.TXT"}));
  fs::remove_all(folder);
}

}  // namespace
}  // namespace vormel::print

namespace vormel::print {
namespace {

TEST(LetterBatch, EachClientOfTheFolderGetsHisOwnLetter) {
  // The empty last element gives the path a trailing separator, since the storage folders are
  // joined to file names as plain strings.
  const std::string folder =
      (fs::temp_directory_path() / ("vormel-letters-" + std::to_string(getpid())) / "").string();
  fs::remove_all(folder);
  fs::create_directories(folder);
  storage::QuietReporter reporter;
  {
    storage::Database db(reporter, storage::StorageFolders{folder, folder, "99"});
    ASSERT_TRUE(db.ABERTURA(9));
    db.select(9);
    for (const auto& [cpf, name] : {std::pair{"52998224725", "MARIA"}, std::pair{"11144477735", "JOSE"}}) {
      // Each client is added by CPF, then named, then unlocked before the next one is added.
      db.ADD_REC(1, {{"CPF", std::string(cpf)}});
      db.area(9).set("NOMECONTR", std::string(name));
      db.area(9).unlock();
    }
    // The order and record set here are checked after printing, to show print_client_letter
    // restores both.
    db.area(9).set_order(2);  // the batch's name order
    db.area(9).go_top();
    const uint32_t row = db.area(9).recno();
    const std::string_view letter = "Sr(a) «Nome», CPF «CPF»"_cp;
    const Pages pages = printed([&](PageWriter& out) {
      EXPECT_TRUE(print_client_letter(db, out, letter, "52998224725", {}));
      out.end_page();
      EXPECT_TRUE(print_client_letter(db, out, letter, "11144477735", {}));
      // An unknown CPF returns false and prints nothing, so only two sheets come out.
      EXPECT_FALSE(print_client_letter(db, out, letter, "99999999999", {}));
    });
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0], (std::vector<std::string>{"Sr(a) MARIA, CPF 529.982.247-25"}));
    EXPECT_EQ(pages[1], (std::vector<std::string>{"Sr(a) JOSE, CPF 111.444.777-35"}));
    EXPECT_EQ(db.area(9).active_order(), 2u);  // the list as the batch left it
    EXPECT_EQ(db.area(9).recno(), row);
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace vormel::print
