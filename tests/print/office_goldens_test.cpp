// The office printouts of the batch (the livro caixa, the rural annex, the special notes,
// the fees list and the activity report) on small fixtures, against the page texts kept
// under goldens/ (VORMEL_UPDATE_GOLDENS=1 rewrites them, to be read before they are
// committed); and what each must respect: the sheet's 60 lines of at most 136 columns and
// one form feed between pages.
#include <gtest/gtest.h>

#include "golden_pages.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "office_fixture.h"
#include "print/activity_report.h"
#include "print/cash_book_printout.h"
#include "print/fees_printout.h"
#include "print/rural_annex_printout.h"
#include "print/special_notes_printout.h"

namespace vormel::print {
namespace {

using namespace testing;

// A titular with an address, telephones and a fax.
tax::DeclarationData titular() {
  // Starts from plain_declaration and adds address and contact variables through set_text.
  // CAL_AUTO is set as a money value instead.
  tax::DeclarationData d = plain_declaration();
  for (auto [name, value] : {std::pair{"TIPOEND", "RUA"}, {"ENDERECO", "DAS ACACIAS"}, {"NUMERO", "120"},
                             {"COMPLEM", "APTO 32"}, {"BAIRRO", "CENTRO"}, {"CEP", "13010050"},
                             {"MUNICIPIO", "CAMPINAS"}, {"UF", "SP"}, {"DDDTEL", "19"}, {"TELEFO", " 32345678"},
                             {"DDDFAX", "19"}, {"NROFAX", "32345679"}, {"EMAIL", "contato@exemplo.com.br"}})
    d.vars.set_text(name, value);
  d.vars.set("CAL_AUTO", money("3"));
  return d;
}

tax::Record book_row(const char* type, core::Date when, const char* what, const char* value) {
  // TIPOCR comes from the first character of type: "L" gives "D" and any other character gives
  // "C". So the "F" rows below are "C" and the "L" rows are "D". I1_11 is always "S".
  return record({{"I1_1", text(type)}, {"I1_11", text("S")}, {"I1_2", text(what)}, {"I1_4", money(value)},
                 {"DT_LC", when}, {"TIPOCR", text(*type == 'L' ? "D" : "C")}});
}

// A psychologist's year: consultations, the rent of the office and a course.
tax::DeclarationData psychologist() {
  // The rows are dated in January and March only. The range golden's months 2 to 3 therefore start
  // with a month that has no row.
  tax::DeclarationData d = titular();
  d.income.push_back(book_row("F", day(2015, 1, 12), "ATENDIMENTOS DA SEMANA - PACIENTES PARTICULARES", "1850"));
  d.income.push_back(book_row("L", day(2015, 1, 10), "ALUGUEL DA SALA 12 - JANEIRO", "900"));
  d.income.push_back(book_row("F", day(2015, 3, 9), "ATENDIMENTOS DA SEMANA", "2100"));
  d.income.push_back(book_row("L", day(2015, 3, 10), "ALUGUEL DA SALA 12 - MARCO", "900"));
  d.income.push_back(book_row("L", day(2015, 3, 28), "CURSO DE ESPECIALIZACAO EM TERAPIA FAMILIAR", "2400"));
  return d;
}

// A farm in Brazil with its cash book, and a vineyard abroad.
tax::DeclarationData farm() {
  tax::DeclarationData d = titular();
  d.vars.set_text("NOMECONTR", "JOSE APARECIDO FERREIRA");
  d.vars.set_text("CPF", "86288366757");
  // TEMRURAL and ATV_BRASIL mark the rural activity. The records below carry ATV_BRASIL "S" or
  // "N", matching the two flags the annex goldens print with.
  d.vars.set_text("TEMRURAL", "S");
  d.vars.set_text("ATV_BRASIL", "S");
  d.vars.set_number("NVALDOLAR", *core::Decimal::parse("3.90"));
  for (auto [name, value] : {std::pair{"I7_1B", "120"}, {"I7_2B", "30"}, {"I7_3B", "45"}, {"I7_4B", "5"},
                             {"I7_5B", "60"}, {"I7_1S", "40"}, {"I7_3S", "80"}, {"I7_5S", "90"}})
    d.vars.set(name, money(value));
  d.vars.set_money("I4R_04", *core::Money::parse("5000"));
  d.rural.push_back(record({{"ATV_BRASIL", text("S")}}));
  d.rural.push_back(record({{"ATV_BRASIL", text("N")}}));
  d.rural_properties.push_back(record({{"ATV_BRASIL", text("S")}, {"I2R_07", money("1")}, {"I2R_04", money("50")},
                                       {"I2R_05", money("1")}, {"I2R_01", text("FAZENDA BOA ESPERANCA")},
                                       {"I2R_06", text("ESTRADA MUNICIPAL MGM-040 KM 12, MOGI MIRIM SP")},
                                       {"I2R_02", money("124.5")}, {"I2R_03", text("12345678")}}));
  d.rural_properties.push_back(record({{"ATV_BRASIL", text("S")}, {"I2R_07", money("2")}, {"I2R_04", money("100")},
                                       {"I2R_05", money("2")}, {"I2R_01", text("SITIO SANTA LUZIA")},
                                       {"I2R_06", text("BAIRRO DOS MACHADOS, MOGI GUACU SP")},
                                       {"I2R_02", money("24")}, {"I2R_03", text("87654321")}}));
  // CODPAIS 607 is the one code kCountries maps, to "PORTUGAL", for the property abroad.
  d.rural_properties.push_back(record({{"ATV_BRASIL", text("N")}, {"I2R_07", money("1")}, {"I2R_04", money("100")},
                                       {"I2R_05", money("1")}, {"I2R_01", text("QUINTA DO VALE")},
                                       {"I2R_06", text("DOURO, PORTUGAL")}, {"I2R_02", money("8")},
                                       {"CODPAIS", text("607")}, {"RECEXT", money("42000")},
                                       {"DESEXT", money("30000")}, {"VALUSE", money("0.90")}}));
  // Every entry is dated in 2015 and flagged for Brazil. The property number becomes a money value
  // through its decimal string, and the last entry uses 0.
  auto entry = [&](int m, int day_of, const char* what, const char* value, int property, const char* kind) {
    d.rural_entries.push_back(record({{"ATV_BRASIL", text("S")}, {"DT_LC", day(2015, m, day_of)},
                                      {"DESCR", text(what)}, {"VALOR", money(value)},
                                      {"NROIMO", money(std::to_string(property).c_str())}, {"TIPOCR", text(kind)}}));
  };
  entry(2, 14, "VENDA DE 40 ARROBAS DE BOI GORDO", "12000", 1, "C");
  entry(2, 20, "VACINAS E SAL MINERAL", "1800", 1, "D");
  entry(5, 8, "VENDA DE CAFE - 30 SACAS", "24000", 2, "C");
  entry(5, 30, "COLHEITA - DIARIAS", "6000", 2, "D");
  entry(9, 2, "ADUBO E CALCARIO", "7000", 0, "D");
  // The description runs far past 136 columns, so the annex must still fit the sheet checked in
  // EveryPageKeepsToTheSheet.
  d.rural_assets.push_back(record(
      {{"ATV_BRASIL", text("S")}, {"CODIGO", money("13")}, {"I8R_2", money("185000")},
       {"I8R_1", text("TRATOR AGRICOLA MASSEY FERGUSON MODELO 4275, ANO 2011, CHASSI 4275BR11223344, COM GRADE "
                      "ARADORA DE 14 DISCOS, ROCADEIRA HIDRAULICA E PULVERIZADOR DE BARRAS DE 600 LITROS, "
                      "ADQUIRIDO EM 15/03/2011 DA REVENDA AGRICOLA MOGIANA LTDA, NOTA FISCAL 004512, PAGO A VISTA")}}));
  d.rural_assets.push_back(record({{"ATV_BRASIL", text("S")}, {"CODIGO", money("15")}, {"I8R_2", money("96000")},
                                   {"I8R_1", text("REBANHO BOVINO - 160 CABECAS")}}));
  d.rural_debts.push_back(record({{"ATV_BRASIL", text("S")}, {"I9R_1", text("CUSTEIO AGRICOLA NO BANCO 001")},
                                  {"I9R_2", money("40000")}, {"I9R_3", money("25000")}, {"I9R_4", money("15000")}}));
  return d;
}

// seconds and bytes go into TEM_USO and TAM_USO as money values. status defaults to 1 and is
// stored the same way.
core::Record client_row(const char* cpf, const char* name, const char* seconds, const char* bytes,
                        const char* settled, int status = 1) {
  return record({{"CPF", text(cpf)}, {"NOMECONTR", text(name)}, {"TEM_USO", money(seconds)},
                 {"TAM_USO", money(bytes)}, {"VALOREC", money(settled)},
                 {"ESTATUS", money(std::to_string(status).c_str())}});
}

// Pairs a golden file name with the routine that prints it. Both tests run every routine, so each
// must print the same pages every time.
struct Golden {
  const char* file;
  std::function<void(PageWriter&)> print;
};

const CountryNames kCountries{{607, "PORTUGAL"}};

std::vector<Golden> goldens() {
  // The declarations are static: they are built on the first call and shared by both tests. The
  // lambdas reach them without captures.
  static const tax::DeclarationData book = psychologist(), rural = farm();
  return {
      {"cash_book_year.txt", [](PageWriter& out) { CashBookPrintout(out, book, {}, true).LIVRO_CAIXA(10); }},
      {"cash_book_range.txt",
       [](PageWriter& out) {
         // Fields left out of the designated initializer keep CashBookChoice's defaults.
         const CashBookChoice range{.QUEMES = 3, .MES_INIC = 2, .MES_FINAL = 3, .AVANCA_PAG = false, .CALC_SALD = true};
         CashBookPrintout(out, book, range, true).LIVRO_CAIXA(10);
       }},
      {"cash_book_rural.txt",
       [](PageWriter& out) {
         const CashBookChoice year{.AVANCA_PAG = false, .IMPR_RESU = true};
         CashBookPrintout(out, rural, year, false).LIVRO_CAIXA(4);
       }},
      {"rural_annex_brazil.txt",
       [](PageWriter& out) {
         // Each annex golden uses its own RuralAnnexPrintout and calls FAZ_RURAL1 before
         // FAZ_RURAL2 with the same flag.
         RuralAnnexPrintout annex(out, rural, kCountries, true);
         annex.FAZ_RURAL1("S");
         annex.FAZ_RURAL2("S");
       }},
      {"rural_annex_abroad.txt",
       [](PageWriter& out) {
         RuralAnnexPrintout annex(out, rural, kCountries, true);
         annex.FAZ_RURAL1("N");
         annex.FAZ_RURAL2("N");
       }},
      {"special_notes.txt",
       [](PageWriter& out) {
         core::Record client = client_row("52998224725", "MARIA DA SILVA", "0", "0", "0", 3);
         client.set_text("DDDFAX", "19");
         client.set_text("TELCELU", "981234567");
         client.set_text("TELESCR", "32345678");
         std::vector<std::string> notes{"Trazer o informe de rendimentos do banco 341.",
                                        "Falta o recibo do dentista (R$ 1.200,00)."};
         // Sixty-two notes in all, more than the 60 lines of one sheet.
         for (int n = 1; n <= 60; ++n) notes.push_back("Pendencia " + std::to_string(n) + " da conferencia.");
         SpecialNotesPrintout(out, true)
             .ANOTE_ESP(client, notes, {"EM ANDAMENTO", "03", {day(2016, 4, 20), 10 * 3600 + 5 * 60 + 7}});
       }},
      {"fees.txt",
       [](PageWriter& out) {
         // The second client has zero seconds and zero settled. The third has the largest usage.
         const std::vector<core::Record> clients{
             client_row("52998224725", "MARIA DA SILVA", "3725", "12345", "350"),
             client_row("11144477735", "ESPOLIO DE ANTONIO CARLOS SOUZA", "0", "4200", "0"),
             client_row("86288366757", "JOSE APARECIDO FERREIRA", "98000", "48000", "900")};
         FeesPrintout(out, true).FAZ_PRECO(clients, "/escritorio/2016/", declaration::FeeRates{});
       }},
      {"activity.txt",
       [](PageWriter& out) {
         ActivityReport report(out, true, "");
         // The second session crosses midnight (23:40 to 00:20, 40 minutes). The third has no end
         // and no duration.
         report.client("/escritorio/2016/", "52998224725", "MARIA DA SILVA",
                       {{"ANA", day(2016, 3, 2), "09:10:00", "09:55:30", "00:45:30"},
                        {"PAULO", day(2016, 3, 9), "23:40:00", "00:20:00", "00:40:00"},
                        {"ANA", day(2016, 3, 10), "14:00:00", "", ""}});
         report.client("/escritorio/2016/", "86288366757", "JOSE APARECIDO FERREIRA",
                       {{"ANA", day(2016, 4, 1), "08:00:00", "", ""}});
       }},
  };
}

TEST(OfficeGoldens, EveryPrintoutPrintsAsKept) {
  for (const Golden& g : goldens()) {
    SCOPED_TRACE(g.file);
    // The pages printed_by reads back are compared with the kept file.
    testing::expect_golden(g.file, printed_by(g.print).pages);
  }
}

TEST(OfficeGoldens, EveryPageKeepsToTheSheet) {
  for (const Golden& g : goldens()) {
    SCOPED_TRACE(g.file);
    const Printed printed = printed_by(g.print);
    ASSERT_FALSE(printed.pages.empty());
    // One form feed between pages, none without a line, nothing after the last one.
    size_t feeds = 0, start = 0;
    // Each pass finds the next form feed after the previous one. The bytes since that feed must
    // hold something other than '\r', so no page is empty.
    for (size_t at; (at = printed.bytes.find('\f', start)) != std::string::npos; start = at + 1) {
      EXPECT_NE(printed.bytes.substr(start, at - start).find_first_not_of("\r"), std::string::npos)
          << "an empty page before form feed " << feeds + 1;
      ++feeds;
    }
    // One feed per page means every page, the last included, ends with exactly one feed.
    EXPECT_EQ(feeds, printed.pages.size());
    // start now lies just past the last feed, so any newline found from there is a line printed
    // after the final page.
    EXPECT_EQ(printed.bytes.find('\n', start), std::string::npos) << "a line after the last page";
    expect_within_sheets(printed.pages);
  }
}

}  // namespace
}  // namespace vormel::print
