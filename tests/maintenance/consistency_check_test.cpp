// The consistency check over plain declarations: one declaration per kind of problem,
// each giving its code and text and nothing else; a clean one giving nothing.
#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "core/cp850.h"
#include "core/text.h"
#include "maintenance/consistency_check.h"

namespace vormel::maintenance {
namespace {

using core::Decimal;
using core::Money;
using tax::Record;

// The installed catalogue, read from its text source.
Catalogue installed_catalogue() {
  // Reads SOURCE_DATA/LisErro.txt on every call. Blank lines and lines starting with '#' or '@'
  // are skipped. Every other line holds, separated by tabs, a code, a UTF-8 text that is stored as
  // CP850, and two numbers, which the cases compare as severity and page. If the file cannot be
  // opened, the catalogue comes back empty.
  Catalogue c;
  std::ifstream in(std::string(SOURCE_DATA) + "/LisErro.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#' || line[0] == '@') continue;
    std::vector<std::string> f;
    std::stringstream s(line);
    for (std::string part; std::getline(s, part, '\t');) f.push_back(part);
    // A later line with the same code overwrites an earlier one.
    c[std::stoi(f[0])] = {core::cp850::from_utf8(f[1]), std::stoi(f[2]), std::stoi(f[3])};
  }
  return c;
}

Money money(const char* text) { return *Money::parse(text); }
core::Date date(int y, int m, int d) { return *core::Date::from_ymd(y, m, d); }

// A declaration with nothing to report.
tax::DeclarationData clean() {
  // Every field that some check reads is filled so that the base gives no problem. UF "SP" with
  // CODMUNI "7107" matches "SP7107" in the fixture lists, and BANCO "001" is listed.
  tax::DeclarationData d;
  Record& v = d.vars;
  v.set_text("CPF", "11144477735");
  v.set_text("ENDERECO", "RUA DAS FLORES");
  v.set_text("MUNICIPIO", "SAO PAULO");
  v.set_text("CEP", "01001000");
  v.set_text("UF", "SP");
  v.set_text("CODMUNI", "7107");
  v.set_text("TITULO", "123456789012");
  v.set_text("RECIBOANT", "123456789012");
  v.set_text("EBRASIL", "S");
  v.set_text("EXTERIOR", "N");
  v.set_text("EMAIL", "cliente@exemplo.com.br");
  v.set_text("DECFINAL", "N");
  v.set_text("BANCO", "001");
  v.set("NASCIMENTO", date(1970, 5, 10));
  v.set_money("OUTRDES", money("12000.00"));
  return d;
}

Record income(const char* kind, const char* name, const char* document) {
  Record r;
  r.set_text("I1_1", kind);
  r.set_text("I1_2", name);
  r.set_text("I1_3", document);
  return r;
}

Record person(const char* name, int code, const char* cpf, core::Date born) {
  Record r;
  r.set_text("NOMEDEPEN", name);
  r.set_number("CODIDEPEN", Decimal(code));
  r.set_text("CPFDEPEN", cpf);
  r.set("DATADEPEN", born);
  return r;
}

// who fills I6_6 and defaults to 0.
Record payment(int code, const char* name, const char* document, const char* amount, int who = 0) {
  Record r;
  r.set_number("I6_3", Decimal(code));
  r.set_text("I6_1", name);
  r.set_text("I6_2", document);
  r.set_money("I6_4", money(amount));
  r.set_number("I6_6", Decimal(who));
  return r;
}

// Accepted as the document of sources and payees, since the cases that use it report only their
// own problem.
constexpr const char* kCnpj = "12.345.678/0001-95";

struct Fixture {
  tax::DeclarationData d = clean();
  std::vector<Record> rural;
  // The four lists, in order: states, state-plus-municipality codes, banks and country codes.
  CodeLists codes{{"SP", "RJ"}, {"SP7107", "RJ6001"}, {"001", "237"}, {"105", "249"}};
  // Maps a dependant's CPF to the CPFs of the declarations that name it. The owner's own CPF is
  // among them and is not reported.
  FolderDependants others;
};

// CheckInput holds pointers into f, so f must outlive the call. The catalogue is read again for
// each run.
std::vector<Problem> run(const Fixture& f) {
  CheckInput in;
  in.data = &f.d;
  in.rural_properties = f.rural;
  in.codes = &f.codes;
  in.folder_dependants = &f.others;
  return CONFERE(in, installed_catalogue());
}

struct Case {
  const char* what;
  std::function<void(Fixture&)> make;
  int code;
  const char* text;  // UTF-8
  int severity;
  int page;
};

class OneProblem : public ::testing::TestWithParam<Case> {};

TEST_P(OneProblem, GivesItsCodeAndTextAndNothingElse) {
  const Case& c = GetParam();
  Fixture f;
  c.make(f);
  const std::vector<Problem> problems = run(f);
  // On failure this prints the second problem when there are several (1 % size is then 1), or the
  // only one when there is one. With no problems it prints nothing and does not index.
  ASSERT_EQ(problems.size(), 1u) << c.what << ": " << (problems.empty() ? "" : core::cp850::to_utf8(problems[1 % problems.size()].text));
  EXPECT_EQ(problems[0].code, c.code) << c.what;
  EXPECT_EQ(core::cp850::to_utf8(problems[0].text), c.text) << c.what;
  EXPECT_EQ(problems[0].severity, c.severity) << c.what;
  EXPECT_EQ(problems[0].page, c.page) << c.what;
}

// Each case changes one thing in a clean fixture. Where a threshold is tested, the amount sits
// just past it; for example, 18000.01 is one cent over the R$ 18.000,00 in its text.
const Case kCases[] = {
    {"negative exclusive line", [](Fixture& f) { f.d.vars.set_money("I4_03", money("-1.00")); }, 1,
     "Valor negativo em rendimento de tributação exclusiva", 1, 4},
    {"negative exempt line", [](Fixture& f) { f.d.vars.set_money("I3_24", money("-0.50")); }, 2,
     "Valor negativo em rendimento isento", 1, 4},
    {"source with every amount zero", [](Fixture& f) { f.d.income.push_back(income("J", "EMPRESA X", kCnpj)); }, 26,
     "Fonte pagadora sem nenhum valor informado - Titular", 3, 2},
    {"one cent of income", [](Fixture& f) {
       Record r = income("D", "EMPRESA X", kCnpj);
       // One cent of dependant income, with I1_8 set to a CPF, gives code 83. The e-mail case
       // below also gives code 83, but with another text, severity and page.
       r.set_text("I1_8", "52998224725");
       r.set_money("I1_4", money("0.01"));
       f.d.income.push_back(r);
     }, 83, "Falta informar o Rendimento Tributado na fonte Dependente", 1, 2},
    {"application income without source name", [](Fixture& f) {
       Record r = income("J", "", kCnpj);
       r.set_money("I1_38", money("100.00"));
       f.d.income.push_back(r);
     }, 81, "Falta o nome da fonte Aplicacao  Titular", 1, 2},
    {"withheld above income", [](Fixture& f) {
       Record r = income("J", "EMPRESA X", kCnpj);
       r.set_money("I1_4", money("100.00"));
       r.set_money("I1_5", money("150.00"));
       f.d.income.push_back(r);
     }, 14, "Imposto retido maior que o rendimento tributável - Titular", 3, 2},
    {"exempt portion from 65 above the limit", [](Fixture& f) {
       // An old enough birth date with 30000.00 exempt exceeds the limit. The next case claims the
       // portion at the clean fixture's age.
       f.d.vars.set("NASCIMENTO", date(1940, 1, 1));
       Record r = income("J", "INSS", kCnpj);
       r.set_money("I1_17", money("30000.00"));
       f.d.income.push_back(r);
     }, 86, "Parcela isenta de 65 anos acima do limite da pessoa: Titular", 2, 2},
    {"exempt portion from 65 claimed at 45", [](Fixture& f) {
       Record r = income("J", "INSS", kCnpj);
       r.set_money("I1_17", money("1000.00"));
       f.d.income.push_back(r);
     }, 87, "Parcela isenta de 65 anos para quem não tem 65 anos: Titular", 2, 2},
    {"dependant without birth date", [](Fixture& f) { f.d.dependants.push_back(person("ANA", 21, "52998224725", {})); },
     17, "Dependente sem data de nascimento", 1, 5},
    {"code 22 at 15", [](Fixture& f) { f.d.dependants.push_back(person("ANA", 22, "52998224725", date(2000, 3, 1))); },
     55, "Código 22 ou 25 para dependente de até 21 anos", 3, 5},
    {"no CPF at 15", [](Fixture& f) { f.d.dependants.push_back(person("ANA", 21, "", date(2000, 3, 1))); }, 46,
     "Falta o CPF de dependente com idade a partir de 14 anos", 1, 5},
    {"two spouses", [](Fixture& f) {
       f.d.dependants.push_back(person("ANA", 11, "52998224725", date(1972, 3, 1)));
       f.d.dependants.push_back(person("BIA", 11, "11144477735", date(1973, 3, 1)));
     }, 92, "Cônjuge dependente (cód. 11) com CPF diferente do cônjuge", 2, 5},
    {"dependant claimed in another declaration", [](Fixture& f) {
       f.d.dependants.push_back(person("ANA", 21, "52998224725", date(2005, 3, 1)));
       // ANA is named in the holder's own declaration and in one other. Only the other CPF appears
       // in the text, masked.
       f.others["52998224725"] = {"11144477735", "39053344705"};
     }, 90, "Dependente também declarado na pasta pelo CPF 390.533.447-05", 2, 5},
    {"domestic employer without the employee's CPF",
     [](Fixture& f) { f.d.payments.push_back(payment(50, "MARIA", "123.45678.90-1", "800.00")); }, 59,
     "Empregador doméstico (cód. 50) sem o CPF do empregado", 1, 5},
    {"domestic employer above the cap", [](Fixture& f) {
       // Unlike the previous case, the employee's CPF is set, so only the cap is reported. The
       // 800.00 case shows that 800.00 is within the cap.
       Record p = payment(50, "MARIA", "123.45678.90-1", "1182.21");
       p.set_text("I6_7", "52998224725");
       f.d.payments.push_back(p);
     }, 89, "Contribuição do empregador doméstico acima do limite: MARIA", 3, 5},
    {"education above the limit", [](Fixture& f) { f.d.payments.push_back(payment(1, "ESCOLA", kCnpj, "3561.51")); },
     88, "Despesas com instrução acima do limite dedutível do Titular", 3, 5},
    {"health plan with a CPF", [](Fixture& f) { f.d.payments.push_back(payment(26, "PLANO", "529.982.247-25", "100.00")); },
     61, "Pagamento exige o CNPJ do beneficiário no cod. 26", 1, 5},
    {"medical payments above 18,000.00",
     [](Fixture& f) { f.d.payments.push_back(payment(10, "DR JOSE", "529.982.247-25", "18000.01")); }, 49,
     "Despesas médicas acima de R$ 18.000,00: confira", 3, 5},
    {"property and no upkeep", [](Fixture& f) {
       // One asset with I7_5 of 11 and a value is enough to give code 24 on top of the clean
       // fixture.
       Record a;
       a.set_number("I7_1", Decimal(1));
       a.set_number("I7_5", Decimal(11));
       a.set_money("I7_4", money("100000.00"));
       f.d.assets.push_back(a);
     }, 24, "Há bens declarados e falta o custo de manutenção no balanço", 3, 11},
    {"negative balance", [](Fixture& f) { f.d.vars.set_money("SALDO", money("-1.00")); }, 22,
     "Saldo negativo no balanço: variação patrimonial a descoberto", 2, 11},
    {"no e-mail", [](Fixture& f) { f.d.vars.set_text("EMAIL", ""); }, 83, "Falta informar o email (nao e obrigatorio)", 3, 7},
    {"a state that is not one", [](Fixture& f) { f.d.vars.set_text("UF", "XX"); }, 93, "Código de UF inválido: XX", 1, 7},
    {"a municipality of another state", [](Fixture& f) { f.d.vars.set_text("CODMUNI", "6001"); }, 94,
     "Código de município não pertence à UF: 6001", 1, 7},
    {"a bank not in the list", [](Fixture& f) { f.d.vars.set_text("BANCO", "999"); }, 95,
     "Código de banco não encontrado na tabela: 999", 3, 7},
    {"a country not in the list", [](Fixture& f) {
       // Country 998 is not in the fixture list. The text ends with the asset's item number 2,
       // taken from I7_1.
       Record a;
       a.set_number("I7_1", Decimal(2));
       a.set_number("I7_5", Decimal(61));
       a.set_text("I7_8", "998");
       f.d.assets.push_back(a);
     }, 96, "Código de país não encontrado na tabela: 998 no bem do Item 2", 3, 7},
    {"rural activity without a property", [](Fixture& f) { f.d.vars.set_text("TEMRURAL", "S"); }, 65,
     "Atividade rural declarada sem imóvel rural", 1, 13},
    {"rural property without its code", [](Fixture& f) {
       // Once a property is present, code 65 no longer fires. This property lacks what the check
       // reads as its code, so code 72 is reported instead.
       f.d.vars.set_text("TEMRURAL", "S");
       Record p;
       p.set_text("I2R_01", "FAZENDA");
       p.set_number("I2R_02", Decimal(10));
       p.set_text("I2R_03", "12345678");
       p.set_number("I2R_04", Decimal(100));
       p.set_number("I2R_05", Decimal(1));
       p.set_text("I2R_06", "ESTRADA 5");
       p.set_number("I2R_07", Decimal(0));
       f.rural.push_back(p);
     }, 72, "Imóvel rural sem o código", 1, 13},
};

// Each entry of kCases runs as a test of its own.
INSTANTIATE_TEST_SUITE_P(Check, OneProblem, ::testing::ValuesIn(kCases));

TEST(ConsistencyCheck, CleanDeclarationHasNoProblem) {
  Fixture f;
  EXPECT_TRUE(run(f).empty());
}

TEST(ConsistencyCheck, CheckReadsButNeverChangesTheDeclaration) {
  // An empty spouse CPF is taken from the first code-11 dependant only inside the check.
  Fixture f;
  f.d.dependants.push_back(person("ANA", 11, "52998224725", date(1972, 3, 1)));
  Record a;
  a.set_number("I7_1", Decimal(1));
  a.set_number("I7_5", Decimal(61));
  a.set_text("I7_8", "249");
  f.d.assets.push_back(a);
  // A copy taken before the check, to compare I7_7 against afterwards.
  const tax::DeclarationData before = f.d;
  run(f);
  // CPFCONJU stays empty in the declaration, even though the check fills it from ANA for its own
  // use.
  EXPECT_EQ(f.d.vars.text("CPFCONJU"), "");
  EXPECT_EQ(f.d.assets[0].text("I7_7"), before.assets[0].text("I7_7"));
}

TEST(ConsistencyCheck, CodeMissingFromCatalogueKeepsDetailAndPassedSeverityOnly) {
  // With an empty catalogue, each problem keeps its detail as its whole text, along with its own
  // severity and page.
  const std::vector<Problem> p =
      resolve({{83, " o email", 0, 0}, {83, " o Rendimento", kError, 2}}, Catalogue{});
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].text, " o email");
  EXPECT_EQ(p[0].severity, 0);
  EXPECT_EQ(p[1].severity, kError);
  EXPECT_EQ(p[1].page, 2);
  // count tallies by severity: the kError problem is the one error, and severity 0 counts as no
  // attention.
  EXPECT_EQ(count(p).errors, 1);
  EXPECT_EQ(count(p).attentions, 0);
}

TEST(ConsistencyCheck, LongTextIsCutToTheNoteWidth) {
  // 60 catalogue characters plus 30 characters of detail make 90, which are cut to 75.
  Catalogue c{{83, {std::string(60, 'x'), 3, 7}}};
  const std::vector<Problem> p = resolve({{83, std::string(30, 'y')}}, c);
  EXPECT_EQ(p[0].text.size(), 75u);
}

TEST(NotesAfterCheck, TypedNotesStayThenOneSeparatorThenProblems) {
  // Rows with code 0 are typed notes. The old problem (code 22) and the old separator are removed,
  // and the typed notes keep their order.
  const std::vector<NoteRow> before = {
      {"ligar para o cliente", 0, 0}, {"old problem", 22, 11}, {separator_row()}, {"recibo na pasta", 0, 0}};
  const std::vector<Problem> problems = {{8, "Falta o título", 3, 7}, {22, "Saldo", 2, 11}};
  const std::vector<NoteRow> after = notes_after_check(before, problems);
  ASSERT_EQ(after.size(), 5u);
  EXPECT_EQ(after[0].text, "ligar para o cliente");
  EXPECT_EQ(after[1].text, "recibo na pasta");
  // The separator is 65 characters wide, with code 99 and page 10, and comes before the problems
  // in the order they were given.
  EXPECT_EQ(after[2].text, "+" + std::string(63, '-') + "+");
  EXPECT_EQ(after[2].code, 99);
  EXPECT_EQ(after[2].page, 10);
  EXPECT_EQ(after[3].code, 8);
  EXPECT_EQ(after[4].code, 22);
  // Checked again: the same rows, no second separator.
  EXPECT_EQ(notes_after_check(after, problems).size(), 5u);
  // No typed notes: no separator.
  EXPECT_EQ(notes_after_check({}, problems).size(), 2u);
  // Nothing found: only the typed notes.
  EXPECT_EQ(notes_after_check(before, {}).size(), 2u);
}

TEST(ResultMessage, BySeveritiesPresent) {
  // result_message returns CP850 lines. Each line is converted and ended with '|', so the whole
  // message can be compared as one string.
  auto utf8 = [](const Counts& c) {
    std::string all;
    for (const auto& l : result_message(c)) all += core::cp850::to_utf8(l) + "|";
    return all;
  };
  // The counts are positional. {2,0,0} gets the wording for errors, and a mix of the first and
  // third counts gets a message of its own.
  EXPECT_EQ(utf8({0, 0, 0}), "Declaração OK e pronta para transferir|");
  EXPECT_EQ(utf8({0, 0, 1}),
            "Atenção! Há algum item que pode ser erro de digitação. Ela passar |"
            "no programa da Receita, mas convém ver a relação na tela 11 (F11)|");
  EXPECT_EQ(utf8({2, 0, 0}),
            "Atenção! Essa declaração tem erro que não irá passar no programa da|"
            "Receita. Corrija-o antes de enviar. Veja a relação na tela 11(F11)|");
  EXPECT_EQ(utf8({0, 1, 0}),
            "Atenção! Declaração com problemas embora passe no programa da|"
            "Receita. Confira a relação na tela 11 (F11) antes de enviar.|");
  EXPECT_EQ(utf8({1, 0, 1}),
            "Atenção! O programa localizou alguns erros que devem|"
            "ser conferidos. Veja a relação na tela 11(F11)     |");
}

}  // namespace
}  // namespace vormel::maintenance
