// The income lists of screen 1 over a real IMP02 copy: every column's check, the
// footings, the dependants' CPFs, the row limits asked and answered, the RRA tax and its
// refusals, the paying sources kept and taken back, the banks, the full-row forms, Ins
// before a row, and the totals on the summary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../storage/temp_folder.h"
#include "../support/scripted_backend.h"
#include "declaration_lists_fixture.h"
#include "core/cp850.h"
#include "core/text.h"
#include "entry/item_editor.h"
#include "entry/sections_income.h"
#include "storage/catalogue.h"
#include "storage/database.h"

namespace {

using namespace vormel;
using core::Decimal;
using core::Key;
using core::Value;
using entry::EditContext;

constexpr const char* kCpf = "11144477735";
constexpr const char* kSon = "52998224725";      // a dependant, code 21
constexpr const char* kExWife = "39053344705";   // an alimentanda, code 99
constexpr const char* kStranger = "86288366757";  // a valid CPF of nobody here

std::vector<Key> typed(const std::string& text) {
  std::vector<Key> keys;
  for (char c : text) keys.push_back(c == '\n' ? Key(Key::Enter) : Key::ch(static_cast<unsigned char>(c)));
  return keys;
}

std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<Key> rights(int n) { return std::vector<Key>(size_t(n), Key(Key::Right)); }

using Fields = std::vector<std::pair<std::string, Value>>;

struct IncomeSections : declaration_lists::DeclarationLists {
  IncomeSections() : DeclarationLists(kCpf) {}

  void SetUp() override {
    DeclarationLists::SetUp();
    vars.set_text("CODAT", "61");
    vars.set("NASCIMENTO", Value(*core::Date::from_ymd(1940, 5, 10)));
    copy(2);
    copy(3);
    person("FILHO", 21, kSon, *core::Date::from_ymd(2000, 1, 1));
    person("EX ESPOSA", 99, kExWife, *core::Date::from_ymd(1970, 1, 1));
  }

  storage::WorkArea& income() { return db.area(22); }
  uint32_t add(storage::WorkArea& a, const Fields& fields) {
    EXPECT_TRUE(a.try_append(a.new_record({{"CPF", Value(std::string(kCpf))}})));
    for (const auto& [name, value] : fields) a.set(name, value);
    const uint32_t r = a.recno();
    a.unlock();
    return r;
  }
  void person(const std::string& name, int code, const std::string& cpf, core::Date born) {
    add(db.area(23), {{"NOMEDEPEN", Value(name)}, {"CODIDEPEN", Value(Decimal(code))}, {"CPFDEPEN", Value(cpf)},
                      {"DATADEPEN", Value(born)}});
  }
  uint32_t row(const Fields& fields) { return add(income(), fields); }
  Value field(uint32_t recno, const std::string& name) {
    income().go_to(recno);
    return income().get(name);
  }
  std::string text(uint32_t recno, const std::string& name) { return core::rtrim(std::get<std::string>(field(recno, name))); }
  Decimal number(uint32_t recno, const std::string& name) { return std::get<Decimal>(field(recno, name)); }
  // The live rows of the copy, in record order.
  std::vector<uint32_t> rows() {
    std::vector<uint32_t> out;
    for (uint32_t r = 1; r <= income().record_count(); ++r) {
      income().go_to(r);
      if (!income().deleted()) out.push_back(r);
    }
    return out;
  }
  Key run(int section, const std::vector<Key>& keys) {
    backend.keys.assign(keys.begin(), keys.end());
    backend.screens.clear();
    return entry::EDITA(ui, db, section, ctx);
  }
  bool showed(const char* utf8) const { return backend.showed(utf8); }
};

// --- the columns of section 1 ---

struct CellCase {
  const char* name;
  int column;             // 0-based
  std::string typed;      // then Enter; a refused value is left with Esc
  Fields row;             // the row before
  const char* message;    // shown (UTF-8), or nullptr for none at all
  const char* field;
  Value stored;
  bool notice_first = false;  // the notice comes when the edit starts, before the typing
};

TEST_F(IncomeSections, EachColumnOfTheHoldersListChecksAndStoresWhatIsTyped) {
  const std::vector<CellCase> cases = {
      {"payer", 0, "EMPRESA ALFA LTDA", {}, nullptr, "I1_2", Value(std::string("EMPRESA ALFA LTDA"))},
      {"income", 1, "1234,56", {}, nullptr, "I1_4", Value(Decimal::parse("1234.56").value())},
      {"CNPJ gets its separators", 6, "11222333000181", {}, nullptr, "I1_3", Value(std::string("11.222.333/0001-81"))},
      {"CPF gets its separators", 6, "11144477735", {}, nullptr, "I1_3", Value(std::string("111.444.777-35"))},
      {"wrong CNPJ refused", 6, "11222333000182", {}, "ATENÇÃO! CNPJ", "I1_3", Value(std::string())},
      {"notice A before the income", 1, "100", {{"I1_18", Value(Decimal(500))}},
       "Já existe nessa linha valor na aposentadoria por moléstia grave", "I1_4", Value(Decimal(100)), true},
      {"notice B before the illness pension", 11, "100", {{"I1_4", Value(Decimal(500))}},
       "Já existe um lançamento nessa linha no rendimento tributavével.", "I1_18", Value(Decimal(100)), true},
      {"age 65 within the limit", 10, "20000", {}, nullptr, "I1_17", Value(Decimal(20000))},
      {"FIFA within the limit", 20, "40000", {}, nullptr, "I1_25", Value(Decimal(40000))},
      {"description of the others", 24, "ALUGUEL", {}, nullptr, "I1_35", Value(std::string("ALUGUEL"))},
      {"judicial deposit", 30, "77", {}, nullptr, "I1_20", Value(Decimal(77))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    db.close_area(22);
    copy(2);
    Fields before = c.row;
    before.emplace_back("I1_1", Value(std::string("J")));
    const uint32_t r = row(before);
    // The first key typed starts the edit; a notice before it takes an Enter.
    std::vector<Key> keys = rights(c.column) + typed(c.typed.substr(0, 1));
    if (c.notice_first) keys.push_back(Key::Enter);
    keys = keys + typed(c.typed.substr(1) + "\n") + std::vector<Key>{Key::Esc, Key::Esc, Key::Esc};
    run(1, keys);
    if (c.message) {
      EXPECT_TRUE(showed(c.message));
    }
    const Value got = field(r, c.field);
    if (core::is_text(c.stored)) {
      EXPECT_EQ(core::rtrim(std::get<std::string>(got)), std::get<std::string>(c.stored));
    } else {
      EXPECT_EQ(got, c.stored);
    }
  }
}

TEST_F(IncomeSections, TheFootingsAreTheColumnsOfTheOfficialForm) {
  row({{"I1_1", Value(std::string("J"))}});
  row({{"I1_1", Value(std::string("D"))}, {"I1_8", Value(std::string(kSon))}});
  run(1, {Key::Esc});
  EXPECT_NE(con.grid().row_text(14).find("Coluna 01"), std::string::npos) << con.grid().row_text(14);
  run(1, {Key(Key::End | Key::Ctrl), Key::Esc});
  EXPECT_NE(con.grid().row_text(14).find("Coluna 31"), std::string::npos) << con.grid().row_text(14);
  EXPECT_EQ(con.grid().row_text(14).find("Coluna 32"), std::string::npos);
  // The dependants' list starts at "Coluna 00", the dependant's CPF.
  run(2, {Key::Esc});
  EXPECT_NE(con.grid().row_text(14).find("Coluna 00"), std::string::npos) << con.grid().row_text(14);
  EXPECT_NE(con.grid().row_text(2).find("CPF Dependente"), std::string::npos);
  // A declaration of saída definitiva has the date of leaving as column 32.
  vars.set_text("DECSAIDA", "S");
  run(1, {Key(Key::End | Key::Ctrl), Key::Esc});
  EXPECT_NE(con.grid().row_text(14).find("Coluna 32"), std::string::npos) << con.grid().row_text(14);
  EXPECT_NE(con.grid().row_text(2).find("Data Saida"), std::string::npos);
}

// --- the dependants' CPFs ---

TEST_F(IncomeSections, ADependantsRowTakesOnlyTheCpfOfADependant) {
  struct Case {
    const char* name;
    std::string typed;
    const char* message;  // nullptr: none
    bool list;            // the persons' list opened (and Enter chose its first row)
    std::string stored;
  };
  const std::vector<Case> cases = {
      {"a dependant's CPF", kSon, nullptr, false, kSon},
      {"nobody's CPF", kStranger, "CPF digitado não consta na relação dos dependentes", true, kSon},
      {"the alimentanda is no dependant", kExWife, "CPF digitado não consta na relação dos dependentes", true, kSon},
      {"empty: the list at once", "", nullptr, true, kSon},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    db.close_area(22);
    copy(2);
    // A digit starts the edit; with nothing to type Enter does, and Enter again confirms.
    std::vector<Key> keys = typed(c.typed.empty() ? "\n\n" : c.typed + "\n");
    if (c.message) keys.push_back(Key::Enter);   // the notice
    if (c.list) keys.push_back(Key::Enter);      // the first person of the list
    keys.push_back(Key::Esc);
    run(2, keys);
    if (c.message) {
      EXPECT_TRUE(showed(c.message));
    }
    EXPECT_EQ(showed("FILHO"), c.list);
    EXPECT_FALSE(showed("EX ESPOSA"));  // never in the dependants' list
    ASSERT_EQ(rows().size(), 1u);
    const uint32_t r = rows().front();
    EXPECT_EQ(text(r, "I1_8"), c.stored);
    EXPECT_EQ(text(r, "I1_1"), "D");
  }
}

// --- the row limits ---

TEST_F(IncomeSections, TheLimitsOfAge65AndFifaAskWhereTheExcessGoes) {
  struct Case {
    const char* name;
    int column;
    std::string typed;
    char answer;
    const char* question;
    const char* field;
    const char* kept;
    const char* taxable;  // I1_4 afterwards
  };
  const std::vector<Case> cases = {
      {"age 65, excess moved", 10, "30000", 'S', "O limite para esse ano é de R$ 24.403,11 e o excedente", "I1_17",
       "24403.11", "6596.89"},
      {"age 65, excess not moved", 10, "30000", 'N', "de R$ 5.596,89 deve ser somado ao rendimento tributável", "I1_17",
       "24403.11", "1000"},
      {"FIFA, excess moved", 20, "50000", 'S', "O limite isento para esse Benefício é de R$ 43.440,00 e o excedente",
       "I1_25", "43440", "7560"},
      {"FIFA, excess not moved", 20, "50000", 'N', "Deseja que o programa faça isso?", "I1_25", "43440", "1000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    db.close_area(22);
    copy(2);
    const uint32_t r = row({{"I1_1", Value(std::string("J"))}, {"I1_4", Value(Decimal(1000))}});
    run(1, rights(c.column) + typed(c.typed + "\n") + std::vector<Key>{Key::ch(static_cast<unsigned char>(c.answer)), Key::Esc});
    EXPECT_TRUE(showed(c.question));
    EXPECT_EQ(number(r, c.field), Decimal::parse(c.kept).value());
    EXPECT_EQ(number(r, "I1_4"), Decimal::parse(c.taxable).value());
  }
}

TEST_F(IncomeSections, ADependantsFifaLimitCountsOnlyHisOwnRows) {
  // The holder's FIFA benefits are not the dependant's.
  row({{"I1_1", Value(std::string("J"))}, {"I1_25", Value(Decimal(40000))}});
  const uint32_t r = row({{"I1_1", Value(std::string("D"))}, {"I1_8", Value(std::string(kSon))}});
  run(2, rights(21) + typed("40000\n") + std::vector<Key>{Key::Esc});
  EXPECT_FALSE(showed("O limite isento"));
  EXPECT_EQ(number(r, "I1_25"), Decimal(40000));
}

// --- the totals ---

TEST_F(IncomeSections, TheTotalsOnTheSummaryFollowEveryChange) {
  run(1, typed("EMPRESA ALFA\n30000\n3000\n2500\n2000\n300\n") + std::vector<Key>{Key::Esc});
  EXPECT_EQ(vars.number("I13_01"), Decimal(30000));
  EXPECT_EQ(vars.number("I13_27"), Decimal(2500));
  EXPECT_EQ(vars.number("I4_01"), Decimal(2000));
  EXPECT_EQ(vars.number("NPREVTIT"), Decimal(3000));
  // Pessoa Jurídica on row 17, 13th salary on row 18; the holder's income at 18, taxes at 55.
  EXPECT_EQ(con.grid().row_text(17).substr(18, 12), "   30.000,00");
  EXPECT_EQ(con.grid().row_text(17).substr(55, 11), "   2.500,00");
  EXPECT_EQ(con.grid().row_text(18).substr(18, 12), "    2.000,00");
  EXPECT_EQ(con.grid().row_text(18).substr(55, 11), "   3.000,00");
  // A dependant's row goes to the dependants' column.
  run(2, typed(std::string(kSon) + "\nESCOLA\n1000\n") + std::vector<Key>{Key::Esc});
  EXPECT_EQ(vars.number("I13_02"), Decimal(1000));
  EXPECT_EQ(con.grid().row_text(17).substr(31, 12), "    1.000,00");
}

// --- Ins before a row ---

TEST_F(IncomeSections, InsertingBeforeAnIncomeRowMovesOnlyRowsOfThatList) {
  const uint32_t first = row({{"I1_1", Value(std::string("J"))}, {"I1_2", Value(std::string("ALFA"))}});
  const uint32_t other = row({{"I1_1", Value(std::string("D"))}, {"I1_2", Value(std::string("ESCOLA"))},
                              {"I1_8", Value(std::string(kSon))}});
  const uint32_t rra = row({{"I1_1", Value(std::string("A"))}, {"I1_11", Value(std::string("S"))},
                            {"I1_2", Value(std::string("INSS"))}});
  const uint32_t second = row({{"I1_1", Value(std::string("J"))}, {"I1_2", Value(std::string("BETA"))},
                               {"I1_4", Value(Decimal(900))}});
  run(1, {Key::Down, Key::Ins, Key::ch('S'), Key::Esc});
  EXPECT_TRUE(showed("Insere uma linha ANTES desse Item?"));
  // The rows of other lists are as they were, in their places.
  EXPECT_EQ(text(other, "I1_2"), "ESCOLA");
  EXPECT_EQ(text(other, "I1_1"), "D");
  EXPECT_EQ(text(rra, "I1_2"), "INSS");
  EXPECT_EQ(text(first, "I1_2"), "ALFA");
  // The holder's rows: ALFA, the blank one, BETA (moved down into the new record).
  EXPECT_EQ(text(second, "I1_2"), "");
  EXPECT_EQ(text(second, "I1_1"), "J");
  EXPECT_EQ(number(second, "I1_4"), Decimal(0));
  ASSERT_EQ(rows().size(), 5u);
  const uint32_t added = rows().back();
  EXPECT_EQ(text(added, "I1_2"), "BETA");
  EXPECT_EQ(number(added, "I1_4"), Decimal(900));
}

// --- RRA ---

TEST_F(IncomeSections, AnRraRowTaxedAtSourceGetsItsTaxAndNeverATypedOne) {
  vars.set_text("I1_11", "S");
  // Income, pension fund, withheld, CNPJ, alimony 0 (the alimentando's CPF is passed),
  // month 3, exclusive taxation, 10 months.
  run(20, typed("INSS\n100000\n0\n1000\n11222333000181\n0\n") + std::vector<Key>{Key::Enter, Key::Enter} +
              typed("03\nN\n10\n") + std::vector<Key>{Key::Esc});
  EXPECT_TRUE(showed("Deve ser informado o mês do recebimento!"));
  ASSERT_EQ(rows().size(), 1u);
  const uint32_t r = rows().front();
  EXPECT_EQ(text(r, "I1_1"), "A");
  EXPECT_EQ(text(r, "I1_11"), "S");
  EXPECT_EQ(text(r, "I1_36"), "03");
  EXPECT_EQ(text(r, "TIPOCR"), "N");
  EXPECT_EQ(number(r, "I1_21"), Decimal(10));
  // 100,000.00 over 10 months: 10,000.00 a month at 27.5% less 826.15 (table of March).
  EXPECT_EQ(number(r, "I1_20"), Decimal::parse("19238.50").value());
  EXPECT_EQ(vars.number("I13_25A"), Decimal::parse("19238.50").value());
  EXPECT_EQ(vars.number("I13_34A"), Decimal(1000));

  struct Case {
    const char* name;
    std::vector<Key> keys;
    const char* message;
  };
  const std::vector<Case> refusals = {
      {"the tax is not typed", rights(10) + std::vector<Key>{Key::Enter, Key::Enter}, "O imposto calculado não pode ser modificado!"},
      {"no months with exclusive taxation", rights(9) + typed("0\n") + std::vector<Key>{Key::Enter, Key::Esc},
       "É necessário informar a quantidade de meses"},
      {"neither S nor N", rights(8) + typed("X\n") + std::vector<Key>{Key::Enter, Key::Esc},
       "Informe com S (sim) se deseja lançar os rendimentos no Ajuste Anual"},
      {"a month out of the year", rights(7) + typed("13\n") + std::vector<Key>{Key::Enter, Key::Esc},
       "O mes deve ser de 01 ate 12"},
  };
  for (const auto& c : refusals) {
    SCOPED_TRACE(c.name);
    run(20, c.keys + std::vector<Key>{Key::Esc});
    EXPECT_TRUE(showed(c.message));
    EXPECT_EQ(number(r, "I1_20"), Decimal::parse("19238.50").value());
    EXPECT_EQ(number(r, "I1_21"), Decimal(10));
    EXPECT_EQ(text(r, "I1_36"), "03");
  }
  // The annual adjustment instead: no tax at source.
  run(20, rights(8) + typed("S\n") + std::vector<Key>{Key::Esc});
  EXPECT_EQ(number(r, "I1_20"), Decimal(0));
  EXPECT_EQ(vars.number("I13_05"), Decimal(100000));
}

TEST_F(IncomeSections, TheAlimonyOfAnRraRowGoesToAnAlimentandoOnly) {
  vars.set_text("I1_11", "S");
  const uint32_t r = row({{"I1_1", Value(std::string("A"))}, {"I1_11", Value(std::string("S"))},
                          {"I1_2", Value(std::string("INSS"))}});
  // Alimony typed: the cursor goes on to the alimentando's CPF; the son is no alimentando.
  run(20, rights(5) + typed("1000\n") + typed(std::string(kSon) + "\n") + std::vector<Key>{Key::Enter, Key::Enter, Key::Esc});
  EXPECT_TRUE(showed("CPF digitado não consta na relação dos alimentandos"));
  EXPECT_TRUE(showed("EX ESPOSA"));
  EXPECT_EQ(number(r, "I1_12"), Decimal(1000));
  EXPECT_EQ(text(r, "I1_22"), kExWife);
  // No alimony: the CPF column is passed and the month is next.
  run(20, rights(5) + typed("0\n") + std::vector<Key>{Key::Enter, Key::Enter, Key::Esc, Key::Esc});
  EXPECT_TRUE(showed("Deve ser informado o mês do recebimento!"));
}

TEST_F(IncomeSections, AltUOnTheMonthlyAmountsCallsTheMonthlyDetail) {
  std::vector<std::string> asked;
  ctx.monthly_detail = [&](entry::SectionKey&, const std::string& field) { asked.push_back(field); };
  row({{"I1_1", Value(std::string("J"))}, {"I1_2", Value(std::string("ALFA"))}});
  // On the payer nothing; on income, pension fund and tax withheld the field's detail.
  run(1, {Key::alt('U'), Key::Right, Key::alt('U'), Key::Right, Key::alt('U'), Key::Right, Key::alt('U'),
          Key::Right, Key::alt('U'), Key::Esc});
  EXPECT_EQ(asked, (std::vector<std::string>{"I1_4", "I1_6", "I1_5"}));
}

TEST_F(IncomeSections, AnEmptyMonthIsAskedForAndOffered) {
  vars.set_text("I1_11", "S");
  const uint32_t r = row({{"I1_1", Value(std::string("A"))}, {"I1_11", Value(std::string("S"))},
                          {"I1_2", Value(std::string("INSS"))}});
  run(20, rights(7) + std::vector<Key>{Key::Enter, Key::Enter, Key::Enter, Key::Esc});
  EXPECT_TRUE(showed("Deve ser informado o mês do recebimento!"));
  EXPECT_EQ(text(r, "I1_36"), "01");
}

// --- paying sources and banks ---

TEST_F(IncomeSections, APayerIsKeptOnceAndTakenBackIntoANewRow) {
  const uint32_t r = row({{"I1_1", Value(std::string("J"))}, {"I1_2", Value(std::string("EMPRESA ALFA LTDA"))},
                          {"I1_3", Value(std::string("11.222.333/0001-81"))}});
  // Ctrl+Enter twice: one entry.
  run(1, {Key(Key::Enter | Key::Ctrl), Key(Key::Enter | Key::Ctrl), Key::Esc});
  ASSERT_TRUE(db.ABERTURA(entry::kPayersTable));
  storage::WorkArea& payers = db.area(entry::kPayersTable);
  int entries = 0;
  for (payers.go_top(); !payers.eof(); payers.skip()) {
    ++entries;
    EXPECT_EQ(core::rtrim(payers.text("NOME")), "EMPRESA ALFA LTDA");
    EXPECT_EQ(core::rtrim(payers.text("CGCCPF")), "11.222.333/0001-81");
  }
  EXPECT_EQ(entries, 1);
  db.close_area(entry::kPayersTable);
  // Alt+F1 opens the list; Ctrl+Enter on its entry makes a new income row of it.
  run(1, {Key(Key::F1 | Key::Alt), Key(Key::Enter | Key::Ctrl), Key::Esc});
  EXPECT_TRUE(showed("Nome da fonte pagadora"));
  ASSERT_EQ(rows().size(), 2u);
  const uint32_t added = rows().back();
  EXPECT_NE(added, r);
  EXPECT_EQ(text(added, "I1_2"), "EMPRESA ALFA LTDA");
  EXPECT_EQ(text(added, "I1_3"), "11.222.333/0001-81");
  EXPECT_EQ(text(added, "I1_1"), "J");
  EXPECT_EQ(text(added, "CPF"), kCpf);
  EXPECT_FALSE(db.area(entry::kPayersTable).used());  // closed again
}

TEST_F(IncomeSections, TheBankOfThePayersNameGivesItsCnpj) {
  const uint32_t r = row({{"I1_1", Value(std::string("J"))}, {"I1_2", Value(std::string("BANCO DO BRASIL"))}});
  run(1, {Key::alt('B'), Key::Esc});
  EXPECT_EQ(text(r, "I1_3"), "00.000.000/0001-91");
  EXPECT_EQ(text(r, "I1_2"), "Banco do Brasil S.A.");
  // Alt+F1 on the CNPJ/CPF column: the banks' list, its choice into the row.
  const uint32_t second = row({{"I1_1", Value(std::string("J"))}, {"I1_2", Value(std::string("X"))}});
  run(1, std::vector<Key>{Key::Down} + rights(6) + std::vector<Key>{Key(Key::F1 | Key::Alt), Key::Enter, Key::Esc});
  EXPECT_TRUE(showed("Nome do Banco"));
  EXPECT_FALSE(core::trim(text(second, "I1_3")).empty());
}

// --- the full-row forms ---

TEST_F(IncomeSections, TheFullRowFormNeedsThePayerAndWritesEveryValue) {
  run(1, {Key::alt('='), Key::Enter, Key::Esc});
  EXPECT_TRUE(showed("Preencha o nome da fonte pagadora antes de usar esse recurso!"));
  EXPECT_TRUE(rows().empty());

  const uint32_t r = row({{"I1_1", Value(std::string("J"))}, {"I1_2", Value(std::string("EMPRESA ALFA"))}});
  // Income, pension fund, withheld tax, then Esc leaves the form.
  run(1, std::vector<Key>{Key::alt('+')} + typed("5000\n300\n450\n") + std::vector<Key>{Key::Esc, Key::Esc});
  EXPECT_TRUE(showed("Isento 65 anos"));
  EXPECT_EQ(number(r, "I1_4"), Decimal(5000));
  EXPECT_EQ(number(r, "I1_6"), Decimal(300));
  EXPECT_EQ(number(r, "I1_5"), Decimal(450));
  EXPECT_EQ(vars.number("I13_01"), Decimal(5000));
  // The summary is drawn again once the form is closed.
  EXPECT_EQ(con.grid().row_text(17).substr(18, 12), "    5.000,00");
}

TEST_F(IncomeSections, TheRraFormWorksTheTaxOutAsTheRowChanges) {
  vars.set_text("I1_11", "S");
  const uint32_t r = row({{"I1_1", Value(std::string("A"))}, {"I1_11", Value(std::string("S"))},
                          {"I1_2", Value(std::string("INSS"))}});
  // Income, pension fund, withheld, CNPJ, alimony 0 (its CPF is skipped), month, "X"
  // refused and the form left; again, through the fields kept, N and 10 months.
  run(20, std::vector<Key>{Key::alt('=')} + typed("100000\n0\n0\n\n0\n3\nX\n") +
              std::vector<Key>{Key::Enter, Key::Esc, Key::alt('=')} + typed("\n\n\n\n\n\nN\n10\n") +
              std::vector<Key>{Key::Esc, Key::Esc});
  EXPECT_TRUE(showed("Quant. de meses"));
  EXPECT_TRUE(showed("Informe com S (sim) se deseja lançar os rendimentos no Ajuste Anual"));
  EXPECT_EQ(text(r, "TIPOCR"), "N");
  EXPECT_EQ(number(r, "I1_21"), Decimal(10));
  EXPECT_EQ(number(r, "I1_20"), Decimal::parse("19238.50").value());
  EXPECT_TRUE(showed("19.238,50"));
}

}  // namespace
