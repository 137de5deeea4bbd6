// The official XML document of a computed declaration: a golden document compared
// element by element, and well-formed whatever bytes the tables hold.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "core/cp850.h"
#include "interchange/declaration_document.h"
#include "storage/catalogue.h"
#include "tax/computation.h"
#include "xml_check.h"

namespace {

using vormel::core::Decimal;
using vormel::core::STOD;
using vormel::tax::DeclarationData;
using vormel::tax::Record;
using namespace vormel::core::literals;

Decimal D(const char* text) { return *Decimal::parse(text); }

// The moment the documents are stamped with.
vormel::core::DateTime now() { return {STOD("20160310"), 14 * 3600 + 30 * 60 + 5}; }

// A simple declaration: the holder, one employer, a medical payment, a payment of code
// 93, a dependant, an alimentando, an asset over two rows and a debt.
DeclarationData simple_declaration() {
  DeclarationData d;
  d.today = STOD("20160310");
  Record& v = d.vars;
  v.set_text("CPF", "11144477735");
  v.set_text("NOMECONTR", std::string("JOÃO DA SILVA & \"FILHOS\""_cp));
  v.set_text("USAPADRAO", "N");
  v.set_text("EBRASIL", "S");
  v.set_text("TIPOEND", "Rua");
  v.set_text("ENDERECO", std::string("DAS FLORES <CENTRO>"_cp));
  v.set_text("NUMERO", "12");
  v.set_text("BAIRRO", std::string("CONSOLAÇÃO E ARREDORES"_cp));
  v.set_text("CEP", "01301000");
  v.set_text("CODMUNI", "7107");
  v.set_text("MUNICIPIO", std::string("SÃO PAULO"_cp));
  v.set_text("UF", "SP");
  v.set("NASCIMENTO", STOD("19700315"));
  v.set_text("TITULO", "123456789012");
  v.set_text("CDPRO", "255");
  v.set_text("CODAT", "11");
  v.set_text("BANCO", "001");
  v.set_text("AGENCIA", "012345");
  v.set_text("CONTACO", "12.345-6");
  v.set_text("DEBITAUT", "S");
  Record job;
  job.set_text("I1_1", "J");
  job.set_text("I1_11", "S");
  job.set_text("I1_2", "EMPRESA ALFA_BETA LTDA");
  job.set_text("I1_3", "11222333000181");
  job.set("I1_4", D("90000"));
  job.set("I1_5", D("9000"));
  job.set("I1_6", D("8000"));
  job.set("I1_7", D("7500"));
  job.set("I1_39", D("700"));
  d.income.push_back(job);
  Record son;
  son.set_text("NOMEDEPEN", "PEDRO");
  son.set("CODIDEPEN", D("21"));
  son.set_text("CPFDEPEN", "22233344405");
  son.set("DATADEPEN", STOD("20050101"));
  son.set("NRODEPEN", D("1"));
  d.dependants.push_back(son);
  Record alimentando;
  alimentando.set_text("NOMEDEPEN", std::string("MARIA ÑOÑO"_cp));
  alimentando.set("CODIDEPEN", D("99"));
  alimentando.set_text("CPFDEPEN", "33344455500");
  alimentando.set("NRODEPEN", D("2"));
  d.dependants.push_back(alimentando);
  Record doctor;
  doctor.set_text("I6_1", "DR. JOSE (CLINICA), S/A");
  doctor.set_text("I6_2", "11222333000181");
  doctor.set("I6_3", D("10"));
  doctor.set("I6_4", D("1500"));
  doctor.set("I6_6", D("1"));
  d.payments.push_back(doctor);
  Record code93;
  code93.set_text("I6_1", "OUTRO");
  code93.set_text("I6_2", "11222333000181");
  code93.set("I6_3", D("93"));
  code93.set("I6_4", D("100"));
  d.payments.push_back(code93);
  Record house;
  house.set("I7_0", D("10"));
  house.set("I7_1", D("1"));
  house.set("I7_5", D("11"));
  house.set_text("I7_2", "APARTAMENTO NA RUA DAS FLORES");
  house.set("I7_3", D("200000"));
  house.set("I7_4", D("200000"));
  d.assets.push_back(house);
  Record more;
  more.set("I7_0", D("20"));
  more.set_text("I7_2", "12, ADQUIRIDO EM 2001");
  d.assets.push_back(more);
  Record loan;
  loan.set("I8_0", D("10"));
  loan.set("I8_1", D("1"));
  loan.set("I8_5", D("11"));
  loan.set_text("I8_2", "EMPRESTIMO BANCO");
  loan.set("I8_3", D("5000"));
  loan.set("I8_4", D("2000"));
  loan.set("I8_7", D("3000"));
  d.debts.push_back(loan);
  vormel::tax::Computation(d).BALANCO();
  return d;
}

std::string document_of(const DeclarationData& d) {
  std::ostringstream out;
  vormel::interchange::write_declaration(d, now(), out);
  return out.str();
}

// The document one tag a line: the declaration line, then each start or end tag.
std::vector<std::string> tags_of(const std::string& doc) {
  std::vector<std::string> tags;
  const size_t first = doc.find("\r\n");
  tags.push_back(doc.substr(0, first));
  std::string current;
  for (size_t i = first + 2; i < doc.size(); ++i) {
    current += doc[i];
    if (doc[i] == '>') {
      tags.push_back(current);
      current.clear();
    }
  }
  if (!current.empty()) tags.push_back(current);
  return tags;
}

TEST(DeclarationDocument, SimpleDeclarationMatchesItsGoldenElementByElement) {
  const std::string doc = document_of(simple_declaration());
  const auto dir = interchange_test::fresh_dir("golden");
  interchange_test::write_file(dir / "simple.xml", doc);
  EXPECT_TRUE(interchange_test::xmllint_accepts({(dir / "simple.xml").string()}));
  // Layout: the declaration line with CR LF, then everything on one line; the root in the
  // tax authority's declaration namespace.
  EXPECT_EQ(doc.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                      "<classe xmlns=\"http://www.receita.fazenda.gov.br/declaracao\" ",
                      0),
            0u);
  EXPECT_EQ(doc.find('\n', doc.find("\r\n") + 2), std::string::npos);

  const auto got = tags_of(doc);
  const std::string golden_path = std::string(GOLDEN_DIR) + "/simple.tags";
  if (std::getenv("VORMEL_UPDATE_GOLDEN")) {
    std::string text;
    for (const auto& t : got) text += t + "\n";
    interchange_test::write_file(golden_path, text);
  }
  std::vector<std::string> expected;
  std::istringstream golden(interchange_test::read_file(golden_path));
  for (std::string line; std::getline(golden, line);) expected.push_back(line);
  ASSERT_FALSE(expected.empty()) << golden_path;
  for (size_t i = 0; i < std::max(got.size(), expected.size()); ++i)
    EXPECT_EQ(i < got.size() ? got[i] : "(missing)", i < expected.size() ? expected[i] : "(extra)")
        << "tag " << i;
}

TEST(DeclarationDocument, EdgeCasesOfTheValues) {
  DeclarationData d = simple_declaration();
  const std::string doc = document_of(d);
  // The accents folded, "&" as "e", quotes as blanks.
  EXPECT_NE(doc.find(" nome=\"JOAO DA SILVA e  FILHOS\""), std::string::npos);
  EXPECT_NE(doc.find(" cidade=\"SAO PAULO\""), std::string::npos);
  // The district cut to 19 characters before folding.
  EXPECT_NE(doc.find(" bairro=\"CONSOLACAO E ARREDO\" bairroExt=\"\""), std::string::npos);
  // The branch 01234-5.
  EXPECT_NE(doc.find(" agencia=\"1234\""), std::string::npos);
  EXPECT_NE(doc.find(" dvAgencia=\"5\""), std::string::npos);
  EXPECT_NE(doc.find(" contaCredito=\"12345\""), std::string::npos);
  EXPECT_NE(doc.find(" dvContaCredito=\"6\""), std::string::npos);
  // Code 93 written as 62; payee names without punctuation.
  EXPECT_NE(doc.find("<item codigo=\"62\""), std::string::npos);
  EXPECT_NE(doc.find(" nomeBeneficiario=\"DR  JOSE  CLINICA   S A\""), std::string::npos);
  // The asset's second row carries on its description.
  EXPECT_NE(doc.find(" discriminacao=\"APARTAMENTO NA RUA DAS FLORES 12, ADQUIRIDO EM 2001\""), std::string::npos);
  // No dependants' individual income: the self-closing element with zero totals.
  EXPECT_NE(doc.find("<rendPFDependente tipoItens=\"serpro.ppgd.irpf.rendpf.ItemRendPFDependente\" totalAlugueis=\"0,00\""),
            std::string::npos);
  EXPECT_NE(doc.find("totalPrevidencia=\"0,00\"/><rendAcm "), std::string::npos);
  EXPECT_NE(doc.find("<marco alugueis="), std::string::npos);

  // An asset abroad, registered, measured in hectares.
  d.assets[0].set_text("I7_7", "S");
  d.assets[0].set_text("I7_8", "249");
  d.assets[0].set_text("REGISTRO", "S");
  d.assets[0].set_text("UNIDADE", "N");
  const std::string abroad = document_of(d);
  EXPECT_NE(abroad.find(" nomePais=\"249\" numero=\"\" pais=\"249\" registrado=\"1\" registro=\"\" uf=\"\" unidade=\"1\""),
            std::string::npos);

  // No dependants at all: the container with only its class.
  d.dependants.clear();
  EXPECT_NE(document_of(d).find("<dependentes tipoItens=\"serpro.ppgd.irpf.dependentes.Dependente\"></dependentes>"),
            std::string::npos);
}

TEST(DeclarationDocument, ResultAndKindCodes) {
  DeclarationData d = simple_declaration();
  struct Case {
    const char* balance;
    const char* final_estate;
    const char* departure;
    const char* result;
    const char* kind;
  };
  for (const Case& c : {Case{"0", "", "", "SSI", "A"}, Case{"10.5", "S", "", "IAP", "E"},
                        Case{"-3", "", "S", "IAR", "S"}}) {
    d.vars.set("IMPPGRE", D(c.balance));
    d.vars.set_text("DECFINAL", c.final_estate);
    d.vars.set_text("DECSAIDA", c.departure);
    const std::string doc = document_of(d);
    const std::string expected =
        std::string(" resultadoDeclaracao=\"") + c.result + "\" tipoDeclaracao=\"0\" tipoDeclaracaoAES=\"" + c.kind + "\"";
    size_t count = 0;
    for (size_t at = doc.find(expected); at != std::string::npos; at = doc.find(expected, at + 1)) ++count;
    EXPECT_EQ(count, 3u) << c.balance;  // identificadorDec, identificadorDeclaracao, copiaIdentificador
  }
}

// Random CP850 bytes of the field's width in every text field of every row.
void scramble(Record& r, const vormel::storage::Layout& layout, std::mt19937& rng) {
  for (const auto& f : layout) {
    if (f.type != 'C' || f.name == "CPF") continue;
    std::string bytes(std::uniform_int_distribution<int>(0, f.width)(rng), ' ');
    for (char& ch : bytes) ch = char(std::uniform_int_distribution<int>(0, 255)(rng));
    r.set_text(f.name, bytes);
  }
}

TEST(DeclarationDocument, AnyBytesInTheTextFieldsGiveAWellFormedDocument) {
  std::mt19937 rng(20160310);
  const auto dir = interchange_test::fresh_dir("random");
  std::vector<std::string> files;
  using vormel::storage::layout_of;
  for (int n = 0; n < 2000; ++n) {
    DeclarationData d = simple_declaration();
    scramble(d.vars, layout_of(9), rng);
    scramble(d.vars, layout_of(1), rng);
    d.vars.set_text("DEBITAUT", n % 2 ? "S" : "N");
    d.vars.set("QTD_QUOTA", Decimal(n % 3));
    for (auto& r : d.income) scramble(r, layout_of(2), rng);
    for (auto& r : d.dependants) scramble(r, layout_of(3), rng);
    for (auto& r : d.assets) scramble(r, layout_of(4), rng);
    for (auto& r : d.debts) scramble(r, layout_of(5), rng);
    for (auto& r : d.payments) scramble(r, layout_of(6), rng);
    const std::string doc = document_of(d);
    for (char ch : doc.substr(doc.find("\r\n") + 2))
      ASSERT_TRUE(ch >= 32 && ch <= 126) << "case " << n << ": byte " << int(uint8_t(ch));
    files.push_back((dir / ("d" + std::to_string(n) + ".xml")).string());
    interchange_test::write_file(files.back(), doc);
  }
  EXPECT_TRUE(interchange_test::xmllint_accepts(files));
}

}  // namespace

namespace {

// The value of attribute `name` in the first element `element` of the document.
std::string attribute(const std::string& doc, const std::string& element, const std::string& name) {
  const size_t at = doc.find("<" + element + " ");
  if (at == std::string::npos) return "(no element)";
  const size_t end = doc.find('>', at);
  const size_t a = doc.find(" " + name + "=\"", at);
  if (a == std::string::npos || a > end) return "(no attribute)";
  const size_t from = a + name.size() + 3;
  return doc.substr(from, doc.find('"', from) - from);
}

TEST(DeclarationDocument, IncomeFromIndividualsMonthByMonthAndCumulativeIncome) {
  DeclarationData d = simple_declaration();
  d.vars.set("CAL_AUTO", Decimal(1));
  Record patient;  // a doctor's receipts from a patient, January and March
  patient.set_text("I1_1", "F");
  patient.set_text("I1_11", "S");
  patient.set_text("I1_3", "22233344405");
  patient.set("I1_401", D("1234.5"));
  patient.set("I1_403", D("800"));
  patient.set("I1_4", D("2034.5"));
  d.income.push_back(patient);
  Record rra;  // income received cumulatively, taxed exclusively, with alimony
  rra.set_text("I1_1", "A");
  rra.set_text("I1_11", "S");
  rra.set_text("TIPOCR", "N");
  rra.set_text("I1_2", "INSS");
  rra.set("I1_4", D("10000"));
  rra.set("I1_12", D("1000"));
  rra.set("I1_21", D("12.5"));
  rra.set_text("I1_22", "33344455500");
  rra.set_text("I1_36", "6");
  d.income.push_back(rra);
  vormel::tax::Computation(d).BALANCO();
  const std::string doc = document_of(d);
  const auto dir = interchange_test::fresh_dir("individuals");
  interchange_test::write_file(dir / "d.xml", doc);
  EXPECT_TRUE(interchange_test::xmllint_accepts({(dir / "d.xml").string()}));

  EXPECT_EQ(attribute(doc, "rendPFTitular", "totalPessoaFisica"), "2.034,50");
  EXPECT_EQ(attribute(doc, "janeiro", "pessoaFisica"), "1.234,50");
  EXPECT_EQ(attribute(doc, "marco", "mes"), "2");
  // The months of the year's receipts, each with the row behind it.
  const std::string accounts = doc.substr(doc.find("<contasAno>"));
  EXPECT_EQ(attribute(accounts, "marco", "totalRendTrabNaoAssPF"), "800,00");
  EXPECT_EQ(attribute(accounts, "item", "cpfTitularPagamento"), "222.333.444-05");
  EXPECT_EQ(attribute(accounts, "item", "indTitularEhBeneficiario"), "1");
  EXPECT_EQ(attribute(accounts, "item", "nomeMes"), "Janeiro");
  EXPECT_EQ(attribute(accounts, "item", "valor"), "1.234,50");

  EXPECT_EQ(attribute(doc, "colecaoRendAcmTitular", "totaisRendRecebidosExclusiva"), "10.000,00");
  EXPECT_EQ(attribute(doc, "colecaoRendAcmTitular", "totaisRendRecebidosAjuste"), "0,00");
  const std::string acm = doc.substr(doc.find("<colecaoRendAcmTitular "));
  EXPECT_EQ(attribute(acm, "item", "mesRecebimento"), "06");
  EXPECT_EQ(attribute(acm, "item", "numMeses"), "12,5");
  EXPECT_EQ(attribute(acm, "item", "opcaoTributacao"), "E");
  EXPECT_NE(acm.find("<item alimentando=\"MARIA NONO\" valor=\"1.000,00\"/>"), std::string::npos);
}

// The age-65 portion as the computation splits it. Born 01/01/1951, the holder is 65 only
// in January 2016, yet the source exempted December and the thirteenth (2 × 1,903.98):
// nothing is exempt, 1,903.98 goes back to the year's income (90,000.00 → 91,903.98) and
// 1,903.98 to the thirteenth (5,000.00 → 6,903.98). Born in 1940, the limit of the year
// is 24,403.11: of 30,000.00 declared, 5,596.89 is income of the months.
TEST(DeclarationDocument, TheAge65PortionIsWrittenAsTheComputationTaxesIt) {
  struct Case {
    const char* born;
    const char* declared;
    const char* income, *thirteenth, *exempt;
  };
  const Case cases[] = {
      {"19510101", "3807.96", "91.903,98", "6.903,98", "0,00"},
      {"19400101", "30000", "95.596,89", "5.000,00", "24.403,11"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.born);
    DeclarationData d = simple_declaration();
    d.vars.set("NASCIMENTO", STOD(c.born));
    d.income[0].set("I1_7", D("5000"));
    d.income[0].set("I1_17", D(c.declared));
    vormel::tax::Computation(d).BALANCO();
    const std::string doc = document_of(d);
    auto from = [&](const char* element) { return doc.substr(doc.find(std::string("<") + element + " ")); };
    EXPECT_EQ(attribute(doc, "colecaoRendPJTitular", "totaisRendRecebidoPJ"), c.income);
    EXPECT_EQ(attribute(from("colecaoRendPJTitular"), "item", "rendRecebidoPJ"), c.income);
    EXPECT_EQ(attribute(from("colecaoRendPJTitular"), "item", "decimoTerceiro"), c.thirteenth);
    EXPECT_EQ(attribute(doc, "rendTributacaoExclusiva", "decimoTerceiro"), c.thirteenth);
    std::string portion = from("parcIsentaAposentadoriaQuadroAuxiliar");
    portion = portion.substr(0, portion.find("</parcIsentaAposentadoriaQuadroAuxiliar>"));
    EXPECT_EQ(attribute(portion, "parcIsentaAposentadoriaQuadroAuxiliar", "totais"), c.exempt);
    if (std::string(c.exempt) == "0,00") EXPECT_EQ(portion.find("<item "), std::string::npos) << portion;
    else EXPECT_EQ(attribute(portion, "item", "valor"), c.exempt);
  }
}

// The carnê-leão table of the holder typed month by month (mode 2): January's income of
// 5,000.00 is due 548.85 (27.5% less 826.15), of which 300.00 was paid; 100.00 paid in
// February. The paid carnê-leão goes where the official program reads the tax paid
// (`darfPago`, summed into the carnê-leão of the tax paid) as the computation counts it;
// `carneLeao` is the month's due.
TEST(DeclarationDocument, TheCarneLeaoPaidIsTheMonthsDarfPaid) {
  struct Case {
    bool paid_only;  // SO_REC
    const char* january_paid;
    const char* year_paid;
  };
  for (const Case& c : {Case{true, "300,00", "400,00"}, Case{false, "548,85", "648,85"}}) {
    DeclarationData d = simple_declaration();
    d.vars.set("CAL_AUTO", Decimal(2));
    d.vars.set("SO_REC", c.paid_only);
    Record table;
    table.set_text("CPFDEPEN", "");
    table.set("I2_101", D("5000"));
    table.set("I2_601", D("548.85"));  // as the screen computes it
    table.set("I2_501", D("300"));
    table.set("I2_502", D("100"));
    d.monthly = {table};
    vormel::tax::Computation(d).BALANCO();
    const std::string doc = document_of(d);
    EXPECT_EQ(attribute(doc, "janeiro", "carneLeao"), "548,85") << c.paid_only;
    EXPECT_EQ(attribute(doc, "janeiro", "darfPago"), c.january_paid) << c.paid_only;
    EXPECT_EQ(attribute(doc, "fevereiro", "darfPago"), "100,00") << c.paid_only;
    EXPECT_EQ(attribute(doc, "rendPFTitular", "totalDarfPago"), c.year_paid) << c.paid_only;
    EXPECT_EQ(attribute(doc, "impostoPago", "carneLeaoTitular"), c.year_paid) << c.paid_only;
  }
}

}  // namespace
