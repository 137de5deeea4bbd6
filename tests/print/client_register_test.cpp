/*
 * Exercises ClientRegister::IMPR_CAD on the fixture's three clients, capturing each printout
 * through printed() as pages of text. The RegisterChoice fields choose the filters (birth month,
 * status range, tax kind, marked clients, one client), the order and the form: the complete sheet,
 * the one-line summary or address labels. The tests check heading lines, which clients are kept,
 * exact columns, where the count appears, stopping between clients, page breaks and line-printer
 * output. label_settings is checked for how it raises short labels and sheets.
 */
#include "print/client_register.h"

#include <gtest/gtest.h>

#include "clients_fixture.h"

namespace vormel::print {
namespace {

using namespace clients_testing;

// Status names by status number; the register prints the number and the name side by side, as in
// "7 Enviada".
const StatusNames kStatuses{{1, "Nao iniciada"}, {2, "Em andamento"}, {7, "Enviada"}};

// Passes true as the fourth argument, where the line-printer test passes false, and a reference
// day of 4 July 2016, so clients born in July get the birthday notice. The count goes out through
// the optional pointer.
ClientsPrint register_of(const RegisterChoice& choice, const std::vector<core::Record>& clients,
                        int* printed_count = nullptr, LabelSettings labels = {}) {
  return printed([&](PageWriter& out) {
    ClientRegister reg(out, choice, labels, true, day(2016, 7, 4), kStatuses);
    const int n = reg.IMPR_CAD(clients, "/escritorio/2016/");
    if (printed_count) *printed_count = n;
  });
}

TEST(ClientRegister, BornInJulyHeadsTheListWithTheMonthAndKeepsOnlyThem) {
  RegisterChoice choice;
  choice.OPC_IND = 4;
  choice.QUEMES = 2;
  choice.MES_INIC = choice.MES_FINAL = 7;
  int count = 0;
  const ClientsPrint out = register_of(choice, three_clients(), &count);
  ASSERT_EQ(out.pages.size(), 1u);
  const auto& page = out.pages[0];
  EXPECT_EQ(count, 2);
  EXPECT_EQ(page[1], " RELACAO TOTAL/COMPLETO DE PESSOAS NA PASTA /escritorio/2016/");
  EXPECT_EQ(page[2], " INDEPENDENTE DO ESTATUS E INDEPENDENTE DO IMPOSTO");
  EXPECT_EQ(page[3], " NASCIDAS NO MES DE JULHO");
  EXPECT_GE(line_holding(page, "JOANA PEREIRA LIMA"), 0);
  EXPECT_GE(line_holding(page, "Helena Martins"), 0);
  EXPECT_EQ(line_holding(page, "ANTONIO"), -1);
  // Born this month: the notice, with the tax in three quotas beside it.
  const int notice = line_holding(page, "Atencao! Aniversario nesse mes");
  ASSERT_GE(notice, 0);
  // Joana's 1,234.56 to pay, with the three quotas the fixture sets, starts at column 42.
  EXPECT_EQ(page[size_t(notice)].substr(42), "Imp. devido   1.234,56   3 Quotas");
  EXPECT_GE(line_holding(page, "Total de contribuintes....      2"), 0);
}

TEST(ClientRegister, TheTaxFilterKeepsOnlyItsKind) {
  struct Case {
    int SEPIMP;
    std::vector<std::string> names;
    const char* heading;
  };
  const Case cases[] = {
      {1, {"JOANA", "ANTONIO", "Helena"}, " E INDEPENDENTE DO IMPOSTO"},
      {2, {"Helena"}, " E OS ISENTOS DO IMPOSTO"},
      {3, {"ANTONIO"}, " E COM DEVOLU\x80" "AO DO IMPOSTO"},
      {4, {"JOANA"}, " E COM IMPOSTO A PAGAR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.SEPIMP);
    RegisterChoice choice;
    choice.SEPIMP = c.SEPIMP;
    choice.OPC_CAD = 'S';
    int count = 0;
    const ClientsPrint out = register_of(choice, three_clients(), &count);
    EXPECT_EQ(count, int(c.names.size()));
    EXPECT_NE(out.pages[0][2].find(c.heading), std::string::npos) << out.pages[0][2];
    for (const char* name : {"JOANA", "ANTONIO", "Helena"}) {
      const bool wanted = std::find(c.names.begin(), c.names.end(), name) != c.names.end();
      EXPECT_EQ(lines_holding(out.pages, name), wanted ? 1 : 0) << name;
    }
  }
}

TEST(ClientRegister, TheSummaryListHasOneLinePerClientInItsColumns) {
  RegisterChoice choice;
  choice.OPC_CAD = 'S';
  choice.OPC_IND = 2;  // by name
  choice.QUESTAT = 'N';
  choice.STAT_INIC = 2;
  choice.STAT_FINAL = 7;
  const ClientsPrint out = register_of(choice, three_clients());
  const auto& page = out.pages[0];
  EXPECT_EQ(page[2], " COM OS ESTATUS  2 ATE  7 E INDEPENDENTE DO IMPOSTO");
  EXPECT_EQ(page[4], "          Nome                               CPF       Telefone    Situacao");
  // Name order, the name cut to 37 characters; status 1 (Helena) is outside the range.
  EXPECT_EQ(page[6], "ANTONIO CARLOS SOUZA DE OLIVEIRA E AL 111.444.777-35 98765-4321 7 Enviada");
  // Phones are split before their last four digits and right-aligned: " 32345678" becomes "
  // 3234-5678", and "987654321" becomes "98765-4321".
  EXPECT_EQ(page[7], "JOANA PEREIRA LIMA                    529.982.247-25  3234-5678 2 Em andamento");
  EXPECT_EQ(page[8], std::string(80, '_'));
  EXPECT_EQ(page[9], "          Total de contribuintes....      2");
  EXPECT_EQ(line_holding(page, "Helena"), -1);
}

// A default RegisterChoice gives the complete sheet: CPF with status, name with phone, address,
// district, CEP as 00000-000, city, state and birth date, then the tax line and a rule.
TEST(ClientRegister, TheCompleteSheetOfEachKindOfClient) {
  RegisterChoice choice;
  const ClientsPrint out = register_of(choice, three_clients());
  const auto& page = out.pages[0];
  // CPF order: Antonio first, with his refund without its sign.
  const std::vector<std::string> antonio(page.begin() + 4, page.begin() + 10);
  EXPECT_EQ(antonio[0], " 111.444.777-35           7  Enviada");
  EXPECT_EQ(antonio[1], " ANTONIO CARLOS SOUZA DE OLIVEIRA E ALBUQUERQUE  98765-4321");
  EXPECT_EQ(antonio[2], " AVENIDA PRESIDENTE JUSCELINO KUBITSCHEK 1500 CONJUNTO 81 BLOCO B");
  EXPECT_EQ(antonio[3], " VILA NOVA CONCEICAO -  04543-000 SAO PAULO SP  03/02/1958");
  EXPECT_EQ(antonio[4], std::string(42, ' ') + "Restituicao     870,10");
  EXPECT_EQ(antonio[5], std::string(80, '_'));
  const int helena = line_holding(page, "390.533.447-05");
  ASSERT_GT(helena, 0);
  // Helena has no district, so her fourth line begins with the bare dash.
  EXPECT_EQ(page[size_t(helena) + 3], "  -  80020-310 CURITIBA PR  21/07/1985");
  EXPECT_EQ(page[size_t(helena) + 4], " Atencao! Aniversario nesse mes           Isento");
  const int joana = line_holding(page, "529.982.247-25");
  ASSERT_GT(joana, 0);
  // Joana's block is longer: her nonzero VALOREC adds the fee line, and her access password and
  // code add another.
  EXPECT_EQ(page[size_t(joana) + 5], "          Valor Cobrado            350,00");
  EXPECT_EQ(page[size_t(joana) + 6], "          Senha acesso ab12cd34         Codigo 998877665544");
}

// QUECON 2 keeps only clients whose IMPRE is "S", Joana and Helena, heads the list PARCIAL and
// prints no count.
TEST(ClientRegister, AMarkedListPrintsTheMarkedAndNoCount) {
  RegisterChoice choice;
  choice.QUECON = 2;
  int count = 0;
  const ClientsPrint out = register_of(choice, three_clients(), &count);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(out.pages[0][1], " RELACAO PARCIAL/COMPLETO DE PESSOAS NA PASTA /escritorio/2016/");
  EXPECT_EQ(lines_holding(out.pages, "ANTONIO"), 0);
  EXPECT_EQ(lines_holding(out.pages, "Total de contribuintes"), 0);
  // Nobody in the conditions: nothing printed, and the caller says so.
  choice.SEPIMP = 3;  // refunds only: Antonio, who is not marked
  const ClientsPrint none = register_of(choice, three_clients(), &count);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(none.pages.empty() || none.pages[0].empty());
}

// The callback answers true on its second call; the run ends with two clients printed, stopped()
// reports it, and neither the third client nor the count prints.
TEST(ClientRegister, AbandonedBetweenClientsItStopsThere) {
  RegisterChoice choice;
  choice.OPC_CAD = 'S';
  int asked = 0;
  bool stopped = false;
  const ClientsPrint out = printed([&](PageWriter& w) {
    ClientRegister reg(w, choice, {}, true, day(2016, 7, 4), kStatuses);
    reg.stop_between_clients = [&] { return ++asked == 2; };
    EXPECT_EQ(reg.IMPR_CAD(three_clients(), "/p/"), 2);
    stopped = reg.stopped();
  });
  EXPECT_TRUE(stopped);
  EXPECT_EQ(lines_holding(out.pages, "529.982.247-25"), 0);  // the third in CPF order
  EXPECT_EQ(lines_holding(out.pages, "Total de contribuintes"), 0);
}

// QUECON 1 prints the client from where the writer stands: the earlier line stays first on the
// same page, with no heading or count.
TEST(ClientRegister, OneClientGoesOnWhereThePrinterStandsWithoutHeading) {
  RegisterChoice choice;
  choice.QUECON = 1;
  const std::vector<core::Record> one{three_clients()[1]};
  const ClientsPrint out = printed([&](PageWriter& w) {
    w.line("antes");
    ClientRegister(w, choice, {}, true, day(2016, 7, 4), kStatuses).IMPR_CAD(one, "/p/");
  });
  ASSERT_EQ(out.pages.size(), 1u);
  EXPECT_EQ(out.pages[0][0], "antes");
  EXPECT_EQ(out.pages[0][1], " 111.444.777-35           7  Enviada");
  EXPECT_EQ(lines_holding(out.pages, "RELACAO"), 0);
  EXPECT_EQ(lines_holding(out.pages, "Total de contribuintes"), 0);
}

// 120 clients, in both the complete ('N') and summary ('S') forms, must span more than two pages
// of at most 60 lines of 136 columns.
TEST(ClientRegister, LongListsBreakWithTheirCountAndKeepToTheSheet) {
  std::vector<core::Record> many;
  for (int n = 0; n < 40; ++n)
    for (const core::Record& c : three_clients()) many.push_back(c);
  for (char kind : {'N', 'S'}) {
    SCOPED_TRACE(kind);
    RegisterChoice choice;
    choice.OPC_CAD = kind;
    const ClientsPrint out = register_of(choice, many);
    ASSERT_GT(out.pages.size(), 2u);
    for (size_t n = 0; n < out.pages.size(); ++n) {
      const auto& page = out.pages[n];
      EXPECT_LE(page.size(), 60u);
      for (const std::string& line : page) EXPECT_LE(line.size(), 136u);
      // Every sheet opens with the heading and closes with the count so far.
      EXPECT_EQ(page[1].rfind(" RELACAO TOTAL/", 0), 0u) << n;
      const int total = line_holding(page, "Total de contribuintes....");
      EXPECT_GT(total, 0) << n;
    }
    EXPECT_GE(line_holding(out.pages.back(), "Total de contribuintes....    120"), 0);
  }
}

// QUEMOD 1 prints address labels, with NESQ 3, NINIF 2, NLINE 7 and NNROL 20, and no count.
TEST(ClientRegister, AddressLabelsAtTheMarginAndLinesOfTheSettings) {
  RegisterChoice choice;
  choice.QUEMOD = 1;
  LabelSettings labels = label_settings(3, 2, 7, 20);
  const ClientsPrint out = register_of(choice, three_clients(), nullptr, labels);
  // 20 lines a sheet from line 2, 7 lines a label: two labels a sheet.
  ASSERT_EQ(out.pages.size(), 2u);
  const auto& first = out.pages[0];
  EXPECT_EQ(first[2], "    ANTONIO CARLOS SOUZA DE OLIVEIRA E ALBUQUERQUE");
  // The complement would pass column 53: it goes down with the district.
  EXPECT_EQ(first[3], "    AVENIDA PRESIDENTE JUSCELINO KUBITSCHEK,1500");
  EXPECT_EQ(first[4], "    CONJUNTO 81 BLOCO B VILA NOVA CONCEICAO");
  EXPECT_EQ(first[5], "    SAO PAULO - SP");
  EXPECT_EQ(first[6], "    04543-000");
  EXPECT_EQ(first[9], "    Helena Martins");
  EXPECT_EQ(first[10], "    RUA XV DE NOVEMBRO,45");
  EXPECT_EQ(first[11], "    CURITIBA - PR");
  const auto& second = out.pages[1];
  EXPECT_EQ(second[2], "    JOANA PEREIRA LIMA");
  EXPECT_EQ(second[3], "    RUA DAS ACACIAS,120  APTO 32");
  EXPECT_EQ(second[4], "    CENTRO");
  EXPECT_EQ(lines_holding(out.pages, "Total de contribuintes"), 0);
}

// With the fourth argument false the output opens with the profile's compressed-print byte, and
// each page with a divider of 79 dots.
TEST(ClientRegister, ALinePrinterHasDottedDividersAndCompressedPrint) {
  RegisterChoice choice;
  choice.OPC_CAD = 'S';
  const ClientsPrint out = printed([&](PageWriter& w) {
    ClientRegister(w, choice, {}, false, day(2016, 7, 4), kStatuses).IMPR_CAD(three_clients(), "/p/");
  });
  EXPECT_EQ(out.bytes.find("\x0f"), 0u);  // compressed print before anything
  EXPECT_EQ(out.pages[0][0], std::string(79, '.'));
}

// NLINE below 5 is raised to 5, and NNROL to at least NINIF plus NLINE: with 0 and 5, a sheet of 2
// becomes 5.
TEST(LabelSettings, ALabelOfFewerThanFiveLinesBecomesFive) {
  EXPECT_EQ(label_settings(0, 0, 3, 60).NLINE, 5);
  EXPECT_EQ(label_settings(0, 0, 3, 2).NNROL, 5);
  const LabelSettings kept = label_settings(4, 3, 8, 66);
  EXPECT_EQ(kept.NESQ, 4);
  EXPECT_EQ(kept.NINIF, 3);
  EXPECT_EQ(kept.NLINE, 8);
  EXPECT_EQ(kept.NNROL, 66);
  // A sheet never shorter than its first label.
  EXPECT_EQ(label_settings(0, 10, 9, 12).NNROL, 19);
}

}  // namespace
}  // namespace vormel::print
