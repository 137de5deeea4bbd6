// The assets and debts of the XML document from rows as the screens store them (every
// row with its line number 10, 20, 30 …): each item's code, index, description and
// values, and the rows that make one item.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document_fixture.h"
#include "tax/computation.h"

namespace {

using interchange_test::attribute;
using interchange_test::document;
using interchange_test::row;
using interchange_test::section;
using vormel::tax::DeclarationData;

// The declaration every test starts from: a fixed date and the holder's variables, with no assets
// or debts yet.
DeclarationData holder() {
  DeclarationData d;
  d.today = vormel::core::STOD("20160310");
  d.vars = row({{"CPF", "11144477735"}, {"NOMECONTR", "ANA PEREIRA"}, {"USAPADRAO", "N"}, {"EBRASIL", "S"}});
  return d;
}

// The chosen attributes of every item of a list element, one line per item.
std::vector<std::string> items(const std::string& list, const std::vector<std::string>& names) {
  std::vector<std::string> out;
  // Each "<item " starts an item, and the search resumes one character past the match so the same
  // item is never found twice; passing the rest of the list from that point makes attribute read
  // the attributes of this item, up to its first '>'.
  for (size_t at = list.find("<item "); at != std::string::npos; at = list.find("<item ", at + 1)) {
    const std::string item = list.substr(at);
    std::string line;
    // The chosen attributes are joined by single blanks in the order given; an attribute the item
    // lacks shows up as the "(no attribute)" text from attribute.
    for (const std::string& name : names) line += (line.empty() ? "" : " ") + attribute(item, "item", name);
    out.push_back(line);
  }
  return out;
}

TEST(DocumentAssets, CodesIndexesAndValuesAreThoseOfTheRows) {
  DeclarationData d = holder();
  // Row 20 has no I7_1, so it goes on with item 1 and its description joins row 10's after a
  // blank; row 50 has no I7_5 and is expected with code 99, and with 0,00 for the missing I7_3.
  d.assets = {
      row({{"I7_0", "#10"}, {"I7_1", "#1"}, {"I7_5", "#11"}, {"I7_2", "CASA NA RUA A"}, {"I7_3", "#100000"},
           {"I7_4", "#120000"}}),
      row({{"I7_0", "#20"}, {"I7_2", "NUMERO 10, CENTRO"}}),
      row({{"I7_0", "#30"}, {"I7_1", "#2"}, {"I7_5", "#21"}, {"I7_2", "CARRO"}, {"I7_3", "#30000"},
           {"I7_4", "#25000"}}),
      row({{"I7_0", "#40"}, {"I7_1", "#5"}, {"I7_5", "#61"}, {"I7_2", "POUPANCA"}, {"I7_3", "#1000"},
           {"I7_4", "#2000"}}),
      row({{"I7_0", "#50"}, {"I7_1", "#6"}, {"I7_2", "SEM CODIGO"}, {"I7_4", "#10"}}),
  };
  // Row 20 again goes on with item 1; row 30 has no I8_5 and is expected with code 16, and with
  // 0,00 as annual payment since it has no I8_7.
  d.debts = {
      row({{"I8_0", "#10"}, {"I8_1", "#1"}, {"I8_5", "#11"}, {"I8_2", "EMPRESTIMO"}, {"I8_3", "#5000"},
           {"I8_4", "#2000"}, {"I8_7", "#3000"}}),
      row({{"I8_0", "#20"}, {"I8_2", "CONTRATO 123"}}),
      row({{"I8_0", "#30"}, {"I8_1", "#2"}, {"I8_2", "PARENTE"}, {"I8_3", "#1000"}, {"I8_4", "#1000"}}),
  };
  // BALANCO runs over the declaration before the document is written, in the same order as in the
  // next test.
  vormel::tax::Computation(d).BALANCO();
  const std::string doc = document(d);
  const std::string assets = section(doc, "bens");
  // The last index generated is the highest item number among the rows, here 6 from row 50.
  EXPECT_EQ(attribute(assets, "bens", "ultimoIndiceGerado"), "6");
  // Values are written with a dot every three digits and a comma before two decimals, so #100000
  // becomes 100.000,00.
  EXPECT_EQ(items(assets, {"codigo", "indice", "discriminacao", "valorExercicioAnterior", "valorExercicioAtual"}),
            (std::vector<std::string>{"11 1 CASA NA RUA A NUMERO 10, CENTRO 100.000,00 120.000,00",
                                      "21 2 CARRO 30.000,00 25.000,00", "61 5 POUPANCA 1.000,00 2.000,00",
                                      "99 6 SEM CODIGO 0,00 10,00"}));
  const std::string debts = section(doc, "dividas");
  // The highest debt number, 2 from row 30; the debt items' indexes themselves are not compared.
  EXPECT_EQ(attribute(debts, "dividas", "ultimoIndiceGerado"), "2");
  EXPECT_EQ(items(debts, {"codigo", "discriminacao", "valorExercicioAnterior", "valorPgtoAnual"}),
            (std::vector<std::string>{"11 EMPRESTIMO CONTRATO 123 5.000,00 3.000,00", "16 PARENTE 1.000,00 0,00"}));
}

// Which rows make one item: a row with an item number starts one; a row without one
// goes on with the item above, unless both have values.
TEST(DocumentAssets, TheRowsOfAnItem) {
  struct Case {
    const char* what;
    std::vector<vormel::core::Record> rows;
    std::vector<std::string> items;  // indice, discriminacao, valorExercicioAtual
    const char* last;                // ultimoIndiceGerado
  };
  // The second case expects the second row to start an item of its own with index 0, while the
  // last index stays 1; in the third, the dropped item still counts for the last index.
  const Case cases[] = {
      {"the values on the last row of the item",
       {row({{"I7_0", "#10"}, {"I7_1", "#1"}, {"I7_5", "#11"}, {"I7_2", "TERRENO"}}),
        row({{"I7_0", "#20"}, {"I7_2", "LOTE 5"}, {"I7_4", "#9000"}})},
       {"1 TERRENO LOTE 5 9.000,00"},
       "1"},
      {"a row with values after an item that has them",
       {row({{"I7_0", "#10"}, {"I7_1", "#1"}, {"I7_2", "TERRENO"}, {"I7_4", "#9000"}}),
        row({{"I7_0", "#20"}, {"I7_2", "ACOES"}, {"I7_4", "#500"}})},
       {"1 TERRENO 9.000,00", "0 ACOES 500,00"},
       "1"},
      {"an item without a description is left out, and still the last numbered",
       {row({{"I7_0", "#10"}, {"I7_1", "#1"}, {"I7_2", "TERRENO"}, {"I7_4", "#9000"}}),
        row({{"I7_0", "#20"}, {"I7_1", "#2"}, {"I7_4", "#1"}})},
       {"1 TERRENO 9.000,00"},
       "2"},
  };
  for (const Case& c : cases) {
    DeclarationData d = holder();
    d.assets = c.rows;
    vormel::tax::Computation(d).BALANCO();
    const std::string assets = section(document(d), "bens");
    // Streaming c.what names the failing case in the message.
    EXPECT_EQ(items(assets, {"indice", "discriminacao", "valorExercicioAtual"}), c.items) << c.what;
    EXPECT_EQ(attribute(assets, "bens", "ultimoIndiceGerado"), c.last) << c.what;
  }
}

}  // namespace
