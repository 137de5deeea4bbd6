// The batch DARF: a program folder with a SELIC table built here, `vormel darf` on it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "harness.h"
#include "storage/database.h"

namespace {

using vormel::core::Decimal;
using vormel::storage::Database;
using vormel::storage::QuietReporter;

// A program folder with the SELIC table the program is installed with (UFIRM, made
// from its reference list), less the months given.
std::string office_folder(const std::string& name, const std::vector<std::string>& without = {}) {
  // The folder string keeps a trailing slash, the same form the other scenarios pass to Database
  // as both of its folders.
  const std::string folder = scenario::fresh_dir(name).string() + "/";
  QuietReporter reporter;
  Database db(reporter, {folder, folder, "00"});
  // In the fresh folder, opening area 51 is what leaves the table there. EXPECT rather than
  // ASSERT, so a failure is reported and the helper still returns the folder.
  EXPECT_TRUE(db.ABERTURA(51));
  vormel::storage::WorkArea& rates = db.area(51);
  // Each month is a table key such as "201602". It is found exactly, locked, erased and unlocked,
  // in that order. With `without` empty the table stays whole.
  for (const std::string& month : without) {
    EXPECT_TRUE(rates.seek(std::string(month), vormel::storage::Seek::Exact)) << month;
    EXPECT_TRUE(rates.try_lock_record());
    rates.erase();
    rates.unlock();
  }
  return folder;
}

// Exit status of one `vormel darf` run, with its captured standard output and standard error.
struct Outcome {
  int status;
  std::string out, err;
};

// The argv is the binary, the subcommand, then the options exactly as given, so tests can also
// pass malformed or incomplete command lines.
Outcome darf(const std::vector<std::string>& options) {
  std::vector<std::string> argv = {VORMEL_BIN, "darf"};
  argv.insert(argv.end(), options.begin(), options.end());
  Outcome o;
  o.status = scenario::run_command(argv, &o.out, &o.err);
  return o;
}

// The positions are fixed: index 8 is "--valor" and 9 its value, which BadCommandLinesAreRefused
// relies on when it erases them. The period of apuração is always 30/11/2015.
std::vector<std::string> slip(const std::string& folder, const char* due, const char* paid, const char* value,
                              const char* code = "0190") {
  return {"--codigo", code, "--apuracao", "30/11/2015", "--vencimento", due, "--pagamento", paid, "--valor", value,
          "--pasta", folder};
}

// Takes the options by value, so the caller's vector is left untouched and the result is a longer
// copy.
std::vector<std::string> plus(std::vector<std::string> options, const std::vector<std::string>& more) {
  options.insert(options.end(), more.begin(), more.end());
  return options;
}

// Read in binary so bytes such as \r and \f reach the checks unchanged.
std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The next search starts one past the last hit, so overlapping matches count: "aa" in "aaa" gives
// 2.
int count(const std::string& hay, const std::string& needle) {
  int n = 0;
  for (auto at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
  return n;
}

// What poppler reads in a PDF: its text laid out, and its number of pages.
std::string pdf_text(const std::string& pdf) {
  std::string text;
  // With "-" as the output, pdftotext writes the text to standard output, where run_command
  // captures it.
  EXPECT_EQ(scenario::run_command({"pdftotext", "-layout", pdf, "-"}, &text), 0) << pdf;
  return text;
}
int pdf_pages(const std::string& pdf) {
  std::string info;
  EXPECT_EQ(scenario::run_command({"pdfinfo", pdf}, &info), 0) << pdf;
  const auto at = info.find("Pages:");
  // 6 is the length of "Pages:"; stoi skips the spaces after it. -1 means pdfinfo printed no page
  // count.
  return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

TEST(DarfCommand, PrintsPrincipalFineInterestAndTotal) {
  const std::string folder = office_folder("darf-good");
  // The snapshot is taken before any run and compared after the last one.
  const auto before = scenario::snapshot(folder);
  // Due 30/12/2015, paid 29/02/2016: 61 days = 20.13%, at most 20% -> 100.00;
  // 1% + SELIC 01/2016 1.06 = 2.06% -> 10.30.
  Outcome o = darf(slip(folder, "30/12/2015", "29/02/2016", "500.00"));
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "PRINCIPAL=500.00 MULTA=100.00 JUROS=10.30 TOTAL=610.30 VENCIMENTO=30/12/2015\n");
  EXPECT_EQ(o.err, "");

  // A due date on a Sunday is the Friday before: 29/01/2016, paid on it.
  o = darf(slip(folder, "31/01/2016", "29/01/2016", "1234.56"));
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "PRINCIPAL=1234.56 MULTA=0.00 JUROS=0.00 TOTAL=1234.56 VENCIMENTO=29/01/2016\n");

  // Under 10.00: the line and the notice.
  o = darf(slip(folder, "30/12/2015", "30/12/2015", "9.99"));
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out,
            "PRINCIPAL=9.99 MULTA=0.00 JUROS=0.00 TOTAL=9.99 VENCIMENTO=30/12/2015\n"
            "VALOR INFERIOR A R$ 10,00 - NAO PAGAR\n");

  // The third quota on time bears interest from April: 1% + SELIC 05/2016.
  o = darf({"--codigo", "0211", "--apuracao", "31/12/2015", "--vencimento", "30/06/2016", "--pagamento", "30/06/2016",
            "--valor", "500.00", "--pasta", folder});
  EXPECT_EQ(o.status, 0) << o.err;
  // 10.55 is 2.11% of 500.00, so the May rate here is 1.11 on top of the 1%.
  EXPECT_EQ(o.out, "PRINCIPAL=500.00 MULTA=0.00 JUROS=10.55 TOTAL=510.55 VENCIMENTO=30/06/2016\n");

  // The program folder is only read.
  EXPECT_EQ(scenario::snapshot(folder), before);
}

TEST(DarfCommand, PrintsTheSlipAsTheChannelsTextAndAsAPdf) {
  const std::string folder = office_folder("darf-print");
  const std::string to = scenario::fresh_dir("darf-print-out").string();
  const std::string text = to + "/darf.txt", pdf = to + "/darf.pdf";
  Outcome o = darf(plus(slip(folder, "30/12/2015", "29/02/2016", "500.00"),
                        {"--texto", text, "--pdf", pdf, "--cpf", "123.456.789-09", "--nome", "JOÃO DA SILVA",
                         "--telefone", "987654321", "--linha", "Rendimentos....... R$ 3.000,00", "--linha", "",
                         "--linha", "", "--linha", "", "--linha", "Carne Leao do mes de Novembro /2015"}));
  EXPECT_EQ(o.status, 0) << o.err;
  // Each written file gets its own line, its path in double quotes; the PDF line also gives the
  // page count.
  EXPECT_EQ(o.out, "PRINCIPAL=500.00 MULTA=100.00 JUROS=10.30 TOTAL=610.30 VENCIMENTO=30/12/2015\n"
                   "TEXTO=\"" + text + "\"\nPDF=\"" + pdf + "\" PAGINAS=1\n");
  EXPECT_EQ(o.err, "");

  // The text file holds the channel's bytes: the loose sheet drawn twice (the bank's copy
  // and the client's), then the sheet leaves the printer.
  const std::string bytes = file_bytes(text);
  // rfind at position 0 tests a prefix: the file must begin with that byte and then the slip's top
  // border.
  EXPECT_EQ(bytes.rfind("\x12+-----------------------------------+", 0), 0u) << bytes.substr(0, 80);
  // A count of 2 for each field is one per copy of the loose sheet.
  EXPECT_EQ(count(bytes, "|02-Periodo de apuracao|       30/11/2015|"), 2);
  EXPECT_EQ(count(bytes, "|03-Numero do CPF/CGC  | 123.456.789-09  |"), 2);
  EXPECT_EQ(count(bytes, "|JO\xc7O DA SILVA"), 2);  // CP850, as every printout
  EXPECT_EQ(count(bytes, "|Carne Leao do mes de Novembro /2015|07-Valor do principal |           500,00|"), 2);
  // The last two bytes, a form feed and a carriage return, eject the sheet.
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\f\r");

  // The PDF, read back by poppler.
  EXPECT_EQ(pdf_pages(pdf), 1);
  const std::string shown = pdf_text(pdf);
  // " 10,30" keeps its leading space so it does not also match inside "610,30". The phone given as
  // 987654321 is expected as 98765-4321.
  for (const char* expected : {"MINISTERIO DA FAZENDA", "123.456.789-09", "JOÃO DA SILVA", "98765-4321", "0190",
                               "30/11/2015", "30/12/2015", "500,00", "100,00", " 10,30", "610,30",
                               "Valido p/ pagamento ate 29/02/2016", "Rendimentos....... R$ 3.000,00"})
    EXPECT_EQ(count(shown, expected), 2) << expected << "\n" << shown;
}

TEST(DarfCommand, PrintsOnThePrePrintedFormInItsCopies) {
  const std::string folder = office_folder("darf-form");
  const std::string to = scenario::fresh_dir("darf-form-out").string();
  const std::string pdf = to + "/formulario.pdf";
  // Three copies of 26 lines below 7: two on the first sheet, the third on the next.
  Outcome o = darf(plus(slip(folder, "30/12/2015", "30/12/2015", "9.99"),
                        {"--pdf", pdf, "--cpf", "12345678909", "--modelo", "3", "--vias", "3", "--deslocamento", "2"}));
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "PRINCIPAL=9.99 MULTA=0.00 JUROS=0.00 TOTAL=9.99 VENCIMENTO=30/12/2015\n"
                   "VALOR INFERIOR A R$ 10,00 - NAO PAGAR\n"
                   "PDF=\"" + pdf + "\" PAGINAS=2\n");
  EXPECT_EQ(pdf_pages(pdf), 2);
  const std::string shown = pdf_text(pdf);
  EXPECT_EQ(count(shown, "123.456.789-09"), 3);
  EXPECT_EQ(count(shown, "VALOR INFERIOR A R$ 10,00 - NAO PAGAR"), 3);
  // A pre-printed form carries only the filled-in values, so the ministry heading must not be
  // drawn.
  EXPECT_EQ(count(shown, "MINISTERIO"), 0);  // the form is printed already
  // Counting directory entries: the PDF must be the only file written.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(to), {}), 1);  // no text file
}

TEST(DarfCommand, AFileThatCannotBeWrittenIsTold) {
  const std::string folder = office_folder("darf-unwritable");
  const std::string to = scenario::fresh_dir("darf-unwritable-out").string();
  for (const char* option : {"--texto", "--pdf"}) {
    SCOPED_TRACE(option);
    // The target sits under a "nada" subfolder that does not exist, so the file cannot be created.
    Outcome o = darf(plus(slip(folder, "30/12/2015", "29/02/2016", "500.00"), {option, to + "/nada/darf"}));
    // Status 1 marks a failure while working, apart from the 2 given for refused input.
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find("vormel darf: "), std::string::npos) << o.err;
    EXPECT_NE(o.err.find(to + "/nada/darf"), std::string::npos) << o.err;
  }
  // After both attempts the output folder is still empty, so neither a partial file nor the
  // missing subfolder was created.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(to), {}), 0);
}

TEST(DarfCommand, AMonthMissingFromTheTableIsNamed) {
  // Only February 2016 is erased; January stays, so the error must name the missing month and not
  // simply the first one looked up.
  const std::string folder = office_folder("darf-missing", {"201602"});
  // Paid in March: the rates of January and February are needed; February is not there.
  Outcome o = darf(slip(folder, "30/12/2015", "31/03/2016", "500.00"));
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.out, "");
  EXPECT_NE(o.err.find("02/2016"), std::string::npos) << o.err;

  // A folder without the table at all gets the program's own rates, as at the start.
  const std::string empty = scenario::fresh_dir("darf-no-table").string();
  // Same slip as the first test, and the same figures, now taken from the rates built into the
  // program.
  o = darf(slip(empty, "30/12/2015", "29/02/2016", "500.00"));
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "PRINCIPAL=500.00 MULTA=100.00 JUROS=10.30 TOTAL=610.30 VENCIMENTO=30/12/2015\n");
}

TEST(DarfCommand, AWeekendPaymentIsRefused) {
  const std::string folder = office_folder("darf-weekend");
  // 27/02/2016 is a Saturday. The payment date is refused with status 2 and is not moved, unlike a
  // due date on a weekend.
  Outcome o = darf(slip(folder, "30/12/2015", "27/02/2016", "500.00"));
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "vormel darf: O dia lançado para pagamento é um Sabado\n");
  // The message names the first date allowed after 31/12/2015.
  o = darf(slip(folder, "30/12/2015", "31/12/2015", "500.00"));  // no banking on 31/12
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.err, "vormel darf: O dia p/ pagamento deve ser maior ou igual a 04/01/2016\n");
}

TEST(DarfCommand, BadCommandLinesAreRefused) {
  const std::string folder = office_folder("darf-bad");
  struct Case {
    std::vector<std::string> options;
    const char* message;
  };
  auto without_value = slip(folder, "30/12/2015", "29/01/2016", "500.00");
  // Erasing indices 8 and 9 removes "--valor" and its value, leaving everything else in slip's
  // order.
  without_value.erase(without_value.begin() + 8, without_value.begin() + 10);
  // Each case breaks one rule: impossible date, two-digit year, comma decimal, three decimals,
  // zero value, three-digit code, period after the due date, unknown option, option without value,
  // model 4, zero copies, bad CPF check digits, hyphenated phone, 36-character line, sixth line,
  // control characters in name or line, and one path for both outputs.
  const Case cases[] = {
      {slip(folder, "30/12/2015", "31/02/2016", "500.00"), "data inválida em --pagamento: 31/02/2016"},
      {slip(folder, "30/12/15", "29/01/2016", "500.00"), "data inválida em --vencimento: 30/12/15"},
      {slip(folder, "30/12/2015", "29/01/2016", "1,50"), "valor inválido: 1,50"},
      {slip(folder, "30/12/2015", "29/01/2016", "12.345"), "valor inválido: 12.345"},
      {slip(folder, "30/12/2015", "29/01/2016", "0.00"), "valor inválido: 0.00"},
      {slip(folder, "30/12/2015", "29/01/2016", "500.00", "190"), "código de receita inválido: 190"},
      {slip(folder, "30/10/2015", "29/01/2016", "500.00"), "o período de apuração 30/11/2015 é posterior"},
      {without_value, "falta a opção --valor"},
      {{"--codigo", "0190", "--juros", "1"}, "argumento inválido: --juros"},
      {{"--codigo"}, "falta o valor de --codigo"},
      {plus(slip(folder, "30/12/2015", "29/01/2016", "500.00"), {"--modelo", "4"}), "modelo inválido: 4"},
      {plus(slip(folder, "30/12/2015", "29/01/2016", "500.00"), {"--vias", "0"}), "número de vias inválido: 0"},
      {plus(slip(folder, "30/12/2015", "29/01/2016", "500.00"), {"--deslocamento", "x"}), "deslocamento inválido: x"},
      {plus(slip(folder, "30/12/2015", "29/01/2016", "500.00"), {"--cpf", "12345678900"}), "CPF inválido"},
      {plus(slip(folder, "30/12/2015", "29/01/2016", "500.00"), {"--telefone", "3333-4444"}), "telefone inválido"},
      {plus(slip(folder, "30/12/2015", "29/01/2016", "500.00"), {"--linha", std::string(36, 'x')}),
       "mais de 35 caracteres"},
      {plus(slip(folder, "30/12/2015", "29/01/2016", "500.00"),
            {"--linha", "1", "--linha", "2", "--linha", "3", "--linha", "4", "--linha", "5", "--linha", "6"}),
       "no máximo 5 linhas"},
      {plus(slip(folder, "30/12/2015", "29/01/2016", "500.00"), {"--nome", "ANA\fDA SILVA"}), "caracteres de controle"},
      {plus(slip(folder, "30/12/2015", "29/01/2016", "500.00"), {"--linha", "A\r\nB"}), "caracteres de controle"},
      {plus(slip(folder, "30/12/2015", "29/01/2016", "500.00"), {"--texto", "/tmp/a", "--pdf", "/tmp/a"}),
       "arquivos diferentes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Outcome o = darf(c.options);
    // Every refusal is status 2 with nothing on stdout. Only a substring of stderr is matched, so
    // the message may carry more text.
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
  }
  // A program folder that is not there: the computation fails.
  Outcome o = darf(slip(folder + "nada", "30/12/2015", "29/01/2016", "500.00"));
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("não existe"), std::string::npos) << o.err;
}

}  // namespace
