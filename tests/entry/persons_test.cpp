// The persons of a declaration (dependants, alimentandos, heirs) and its payments typed
// through the item editor over real working copies: each column's check with its
// message, the code lists for unknown codes, the delete cascade that keeps every payment
// on its person, the dependants turned into heirs, and the auxiliary list of payees.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../storage/temp_folder.h"
#include "../support/scripted_backend.h"
#include "declaration_lists_fixture.h"
#include "core/text.h"
#include "entry/item_editor.h"
#include "entry/persons.h"
#include "entry/sections_persons.h"
#include "storage/catalogue.h"
#include "storage/database.h"

namespace {

using namespace vormel;
using core::Decimal;
using core::Key;
using core::Value;
using entry::EditContext;

// The holder's CPF. add stamps it on every row it appends, so each row made here belongs to the
// holder. The wrong-CPF case types this same number ending in 36 and is told the digit is 35, so
// this one passes the check.
constexpr const char* kCpf = "11144477735";  // the holder
// kJoao passes the CPF check (the right-CPF case keeps it) and is also typed as a doctor's CPF
// among the payments.
constexpr const char* kJoao = "12345678909";
constexpr const char* kPedro = "98765432100";
constexpr const char* kMaria = "22233344405";

// Turns text into the keys the scripted backend feeds the editor: '\n' becomes Enter and every
// other byte a character key, taken as unsigned so bytes above 127 stay positive. For example
// typed("21\n") gives 2, 1, Enter.
std::vector<Key> typed(const std::string& text) {
  std::vector<Key> keys;
  for (char c : text) keys.push_back(c == '\n' ? Key(Key::Enter) : Key::ch(static_cast<unsigned char>(c)));
  return keys;
}

// Joins key scripts into a new vector, since a is taken by value. The left side must already be a
// std::vector<Key>, which is why scripts start with an explicit std::vector<Key>{...}.
std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

using Fields = std::vector<std::pair<std::string, Value>>;

// Fixture over a declaration of the holder kCpf. SetUp gives every test copies of tables 2, 3, 6,
// 7, 8 and 12, and case loops call copy again so that each case sees only the rows it adds.
struct Persons : declaration_lists::DeclarationLists {
  Persons() : DeclarationLists(kCpf) {}

  void SetUp() override {
    DeclarationLists::SetUp();
    for (int table : {2, 3, 6, 7, 8, 12}) copy(table);
  }

  // A table's work area is number table + 20 in db, so the payments of table 6 are area 26. Every
  // helper below goes through here.
  storage::WorkArea& area(int table) { return db.area(table + 20); }
  void add(int table, const Fields& fields) {
    storage::WorkArea& a = area(table);
    // The row is created already carrying the holder's CPF. A refused append fails the test and
    // returns from add, but the caller carries on.
    ASSERT_TRUE(a.try_append(a.new_record({{"CPF", Value(std::string(kCpf))}})));
    for (const auto& [name, value] : fields) a.set(name, value);
    a.unlock();
  }
  // One person of table 3. CODIDEPEN is the kind, as the cases here use it: the 20s for
  // dependants, 98 and 99 for alimentandos abroad and in Brazil, 100 for heirs. NRODEPEN is the
  // number that payments point at.
  void person(const std::string& name, int code, const std::string& cpf = "", int number = 0) {
    add(3, {{"NOMEDEPEN", Value(name)}, {"CODIDEPEN", Value(Decimal(code))}, {"CPFDEPEN", Value(cpf)},
            {"NRODEPEN", Value(Decimal(number))}});
  }
  // One payment of table 6. I6_3 is its code, I6_6 the number of its person (0 is the holder,
  // listed as " 0 - Titular "), I6_4 the amount and I6_5 the part not deductible or reimbursed.
  void payment(const std::string& name, int code, int person, int paid, int part = 0) {
    add(6, {{"I6_1", Value(name)}, {"I6_3", Value(Decimal(code))}, {"I6_6", Value(Decimal(person))},
            {"I6_4", Value(Decimal(paid))}, {"I6_5", Value(Decimal(part))}});
  }
  // A field of every live row, in record order.
  std::vector<std::string> column(int table, const std::string& field) {
    std::vector<std::string> out;
    storage::WorkArea& a = area(table);
    // Records are numbered from 1, and a deleted one drops out, so a delete cascade shows as
    // missing rows.
    for (uint32_t r = 1; r <= a.record_count(); ++r) {
      a.go_to(r);
      if (a.deleted()) continue;
      const Value v = a.get(field);
      // The text follows the field's decimals: NRODEPEN reads "1" and I1_4 reads "700.00". Dates
      // go through DTOC, and text loses its padding.
      if (core::is_number(v)) out.push_back(std::get<Decimal>(v).to_string());
      else if (core::is_date(v)) out.push_back(core::DTOC(std::get<core::Date>(v)));
      else out.push_back(core::rtrim(std::get<std::string>(v)));
    }
    return out;
  }
  Key run(int section, int mode, const std::vector<Key>& keys) {
    // The whole script is queued before EDITA starts and is consumed as if typed, so each script
    // here ends in Esc to leave the editor. Section 3 is used with items 41, 42 and 45 (the
    // deletion questions name a dependant, an alimentando and an heir); section 4 with mode 0 is
    // the payments.
    backend.keys.assign(keys.begin(), keys.end());
    return entry::EDITA(ui, db, section, ctx, mode);
  }
  // A message as the box shows it (its trailing blanks are the box's own).
  bool showed(const std::string& text) const { return backend.showed(core::rtrim(text)); }
};

// --- section 3 ---

struct ColumnCase {
  const char* name;
  int item;  // 41 dependants, 42 alimentandos
  int code;  // of the one person there is
  // Keys start on the first column. Each Right moves on one column (CODIDEPEN, DATADEPEN,
  // CPFDEPEN, NITDEPEN), and Enter closes a message box or takes a list entry.
  std::vector<Key> keys;
  const char* field;
  // The one value the field must hold afterwards. It is "" where the check refused the typed value
  // and the cell stayed in edit.
  const char* stored;
  std::vector<const char*> shown;
  // Messages that must not appear. "ATENÇÃO!" here proves that no age notice came at all.
  std::vector<const char*> not_shown = {};
};

TEST_F(Persons, EachColumnOfThePersonsChecksItsValueWithItsMessage) {
  // Ok is Enter under another name. A second Esc is needed where a check keeps the cell in edit or
  // a list is left without a choice.
  const Key Esc(Key::Esc), Right(Key::Right), Ok(Key::Enter);
  // For example, the unknown code 77 opens the code list, and Ok takes its first entry, storing
  // 11; leaving the same list with Esc stores 0.
  const std::vector<ColumnCase> cases = {
      {"a dependant code found is named", 41, 0, std::vector<Key>{Right} + typed("21\n") + std::vector<Key>{Ok, Esc},
       "CODIDEPEN", "21", {"Filho(a) ou enteado(a), até 21 anos de idade"}},
      {"an unknown dependant code opens the list", 41, 0, std::vector<Key>{Right} + typed("77\n") + std::vector<Key>{Ok, Esc},
       "CODIDEPEN", "11", {"Relação de dependência"}},
      {"the list left without a choice gives 0", 41, 21, std::vector<Key>{Right} + typed("77\n") + std::vector<Key>{Esc, Esc},
       "CODIDEPEN", "0", {"Relação de dependência"}},
      {"code 21 born in 1992: the wrong code", 41, 21, std::vector<Key>{Right, Right} + typed("10051992\n") + std::vector<Key>{Ok, Esc},
       "DATADEPEN", "10/05/1992",
       {"ATENÇÃO! Ou o código está  errado ou essa pessoa ", "22 ou 25. Se for incapaz troque código para 23 "}},
      {"code 21 born in 1993: nothing", 41, 21, std::vector<Key>{Right, Right} + typed("10051993\n") + std::vector<Key>{Esc},
       "DATADEPEN", "10/05/1993", {}, {"ATENÇÃO!"}},
      {"code 22 aged below 21", 41, 22, std::vector<Key>{Right, Right} + typed("01011996\n") + std::vector<Key>{Ok, Esc},
       "DATADEPEN", "01/01/1996",
       {"ATENÇÃO! O código para essa idade mesmo sendo", "universitário ou escola técnica deve ser  21"}},
      {"code 25 born before 1990", 41, 25, std::vector<Key>{Right, Right} + typed("01011989\n") + std::vector<Key>{Ok, Esc},
       "DATADEPEN", "01/01/1989", {"ATENÇÃO! Utrapassou a idade de ser dependente."}},
      {"code 41 born before 1993: nothing", 41, 41, std::vector<Key>{Right, Right} + typed("01011980\n") + std::vector<Key>{Esc},
       "DATADEPEN", "01/01/1980", {}, {"ATENÇÃO!"}},
      {"a wrong CPF stays in edit", 41, 21,
       std::vector<Key>{Right, Right, Right} + typed("11144477736\n") + std::vector<Key>{Ok, Esc, Esc}, "CPFDEPEN", "",
       {"ATENÇÃO! CPF 111.444.777-36 está incorreto. ", "O dígito para esse número é:35"}},
      {"a right CPF is kept", 41, 21, std::vector<Key>{Right, Right, Right} + typed(std::string(kJoao) + "\n") + std::vector<Key>{Esc},
       "CPFDEPEN", kJoao, {}},
      {"a wrong NIT stays in edit", 41, 21,
       std::vector<Key>{Right, Right, Right, Right} + typed("12345678901\n") + std::vector<Key>{Ok, Esc, Esc}, "NITDEPEN", "",
       {"ATENÇÃO! NIT está incorreto. "}},
      {"an alimentando code below 98 becomes 99", 42, 98, std::vector<Key>{Right} + typed("50\n") + std::vector<Key>{Ok, Esc},
       "CODIDEPEN", "99", {"Informe com 99 se alimentando no Brasil ", "ou com 98 se alimentando  no Exterior"}},
      {"an alimentando abroad keeps 98", 42, 99, std::vector<Key>{Right} + typed("98\n") + std::vector<Key>{Ok, Esc},
       "CODIDEPEN", "98", {"Informe com 99 se alimentando no Brasil "}},
      {"no age notice for an alimentando", 42, 99, std::vector<Key>{Right, Right} + typed("01011950\n") + std::vector<Key>{Esc},
       "DATADEPEN", "01/01/1950", {}, {"ATENÇÃO!"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Resetting table 3 and the screens means every case has a single person and none of the
    // earlier messages, so the column holds one value and showed sees this case alone.
    copy(3);
    backend.screens.clear();
    // ANA is number 1, with the case's code and no CPF.
    person("ANA", c.code, "", 1);
    run(3, c.item, c.keys);
    EXPECT_EQ(column(3, c.field), std::vector<std::string>{c.stored});
    for (const char* text : c.shown) EXPECT_TRUE(showed(text)) << text;
    for (const char* text : c.not_shown) EXPECT_FALSE(showed(text)) << text;
  }
}

TEST_F(Persons, NewPersonsGetTheirKindsCodeAndTheNextNumber) {
  person("ANA", 21, kJoao, 1);
  person("BIA", 99, "", 2);
  // An alimentando typed on the blank line of the alimentandos, an heir in a final
  // espólio's heirs: each gets its kind's code and the number after the others.
  run(3, 42, std::vector<Key>{Key::Down} + typed("CARLA\n") + std::vector<Key>{Key::Esc});
  run(3, 45, typed("DECIO\n") + std::vector<Key>{Key::Esc});
  EXPECT_EQ(column(3, "NOMEDEPEN"), (std::vector<std::string>{"ANA", "BIA", "CARLA", "DECIO"}));
  // The codes come from the item they were typed under: 99 for the alimentandos and 100 for the
  // heirs. The numbers 3 and 4 follow the highest number already held.
  EXPECT_EQ(column(3, "CODIDEPEN"), (std::vector<std::string>{"21", "99", "99", "100"}));
  EXPECT_EQ(column(3, "NRODEPEN"), (std::vector<std::string>{"1", "2", "3", "4"}));
  // NRODP both returns the counts and writes N_DEPEN and DESPALIM into vars. There is one
  // dependant (ANA, 21) and there are two code-99 alimentandos (BIA, CARLA). The heir DECIO is in
  // none of the lists.
  const entry::PersonsCount n = entry::NRODP(db, &vars);
  EXPECT_EQ(n.N_DEPEN, 1);
  EXPECT_EQ(n.DESPALIM, 2);
  EXPECT_EQ(n.LISDEP, (std::vector<std::string>{" 1 - ANA,", " 2 - BIA,", " 3 - CARLA,"}));
  EXPECT_EQ(n.LISALIB, (std::vector<std::string>{" 2 - BIA,", " 3 - CARLA,"}));
  EXPECT_TRUE(n.LISALIE.empty());
  EXPECT_EQ(vars.integer("N_DEPEN"), 1);
  EXPECT_EQ(vars.integer("DESPALIM"), 2);
}

TEST_F(Persons, ANewPersonNeverTakesANumberAnotherHolds) {
  // Numbers from an import need not be places: the second place is taken by ANA here.
  person("ANA", 21, kJoao, 2);
  person("BIA", 21, kPedro, 0);
  // NRODP renumbers the rows too. BIA's place would give her 2, but ANA holds that number, so BIA
  // takes 3 and ANA keeps her 2.
  entry::NRODP(db, &vars);
  EXPECT_EQ(column(3, "NRODEPEN"), (std::vector<std::string>{"2", "3"}));
}

TEST_F(Persons, TheCursorPassesTheNumberByAfterACodeOfNoPerson) {
  person("ANA", 21, kJoao, 1);
  // A code above 35 goes on to the document; a code of a person's expense to his number
  // (the code as typed decides, not the one it replaced).
  payment("", 40, 0, 0);
  // The 40 is overtyped with 10, and the Enters move on until the typed 1 lands in I6_6. This
  // shows that the cursor stopped on the number column.
  run(4, 0, std::vector<Key>{Key::Right} + typed("10\n") + std::vector<Key>{Key::Enter, Key::Enter, Key::Enter} +
                typed("1\n") + std::vector<Key>{Key::Esc});
  EXPECT_EQ(column(6, "I6_6"), std::vector<std::string>{"1"});
  // Payments are reset to a single row of code 0 for the opposite case.
  copy(6);
  payment("", 0, 0, 0);
  // After code 40 a single Enter reaches the document. The CNPJ lands in I6_2 with its separators,
  // and nothing is written to the number.
  run(4, 0, std::vector<Key>{Key::Right} + typed("40\n") + std::vector<Key>{Key::Enter} + typed("11222333000181\n") +
                std::vector<Key>{Key::Esc});
  EXPECT_EQ(column(6, "I6_2"), std::vector<std::string>{"11.222.333/0001-81"});
}

TEST_F(Persons, TheNumberColumnIsTheProgramsAndOnlyADepartureShowsSai) {
  person("ANA", 21, "", 1);
  // Left, Home and a click on the number stay off it: the name is typed over instead.
  run(3, 41, std::vector<Key>{Key::Left, Key::Home, Key::mouse(8, 2)} + typed("7\n") +
                 std::vector<Key>{Key(Key::End | Key::Ctrl), Key::Esc});
  EXPECT_EQ(column(3, "NRODEPEN"), std::vector<std::string>{"1"});
  EXPECT_EQ(column(3, "NOMEDEPEN"), std::vector<std::string>{"7NA"});
  // Grid row 5 holds the list's first row. It lacks "Sai" until DECSAIDA is "S", and the same run
  // then shows it.
  EXPECT_EQ(con.grid().row_text(5).find("Sai"), std::string::npos);
  vars.set_text("DECSAIDA", "S");
  run(3, 41, {Key(Key::End | Key::Ctrl), Key::Esc});
  EXPECT_NE(con.grid().row_text(5).find("Sai"), std::string::npos);
}

// --- the delete cascade ---

struct Declaration : Persons {
  // JOAO (dependant, with income, monthly income, a gain and variable income), MARIA
  // (alimentanda in Brazil), PEDRO (dependant); payments for each of them and the holder.
  void fill() {
    // Numbers 1 to 3 follow record order, and the payments below point at them.
    person("JOAO", 21, kJoao, 1);
    person("MARIA", 99, kMaria, 2);
    person("PEDRO", 22, kPedro, 3);
    // Table 2 rows belong to a person through I1_8, which holds his CPF. JOAO has two rows (one
    // with I1_4, one with I1_29) and PEDRO has one; the "J" row has no I1_8, so it is the
    // holder's.
    add(2, {{"I1_1", Value(std::string("D"))}, {"I1_8", Value(std::string(kJoao))}, {"I1_4", Value(Decimal(1000))}});
    add(2, {{"I1_1", Value(std::string("D"))}, {"I1_8", Value(std::string(kJoao))}, {"I1_29", Value(Decimal(500))}});
    add(2, {{"I1_1", Value(std::string("D"))}, {"I1_8", Value(std::string(kPedro))}, {"I1_4", Value(Decimal(700))}});
    add(2, {{"I1_1", Value(std::string("J"))}, {"I1_4", Value(Decimal(9000))}});
    add(12, {{"CPFDEPEN", Value(std::string(kJoao))}, {"I2_101", Value(Decimal(300))}});
    // In table 7, gain 1 belongs to JOAO and gain 2 to the holder through CPFALIEN, and a TIPO_BEM
    // 4 row is tied to JOAO through CPF_DEPE. Table 8 rows hang off a gain through BEM_NRO: two
    // under gain 1 and one under gain 2.
    add(7, {{"TIPO_BEM", Value(Decimal(1))}, {"BEM_NRO", Value(Decimal(1))}, {"CPFALIEN", Value(std::string(kJoao))}});
    add(7, {{"TIPO_BEM", Value(Decimal(2))}, {"BEM_NRO", Value(Decimal(2))}, {"CPFALIEN", Value(std::string(kCpf))}});
    add(7, {{"TIPO_BEM", Value(Decimal(4))}, {"DAY_TRADE", Value(std::string("1"))}, {"CPF_DEPE", Value(std::string(kJoao))}});
    add(8, {{"BEM_NRO", Value(Decimal(1))}, {"VALOR_CUST", Value(Decimal(10))}});
    add(8, {{"BEM_NRO", Value(Decimal(1))}, {"VALOR_CUST", Value(Decimal(20))}});
    add(8, {{"BEM_NRO", Value(Decimal(2))}, {"VALOR_CUST", Value(Decimal(30))}});
    // I6_6 points at JOAO, MARIA, PEDRO and the holder (0), in that order.
    payment("ESCOLA JOAO", 1, 1, 100);
    payment("PENSAO MARIA", 30, 2, 200);
    payment("ESCOLA PEDRO", 1, 3, 300);
    payment("MEDICO", 10, 0, 400);
  }
};

TEST_F(Declaration, DeletingADependantWithDataAsksAndTakesItAllWithHim) {
  fill();
  // Del is pressed on the first dependant row, JOAO, and S answers the question that lists his
  // data.
  run(3, 41, {Key::Del, Key::ch('S'), Key::Esc});
  // The list of his data, wrapped in the box.
  EXPECT_TRUE(showed("Esse dependente tem Rend. P.Juridica, Rend. P.Fisica, Rend. Isentos, Ganho"));
  EXPECT_TRUE(showed("Capital, Pagamentos, Rend. Variavel"));
  EXPECT_TRUE(showed("que também serão retirados. Exclui mesmo assim? "));
  // The rest renumber by place, so MARIA and PEDRO become 1 and 2. Both of JOAO's table 2 rows are
  // gone, the one with I1_29 included, which leaves PEDRO's 700 and the holder's 9000.
  EXPECT_EQ(column(3, "NOMEDEPEN"), (std::vector<std::string>{"MARIA", "PEDRO"}));
  EXPECT_EQ(column(3, "NRODEPEN"), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(column(2, "I1_4"), (std::vector<std::string>{"700.00", "9000.00"}));
  EXPECT_TRUE(column(12, "CPFDEPEN").empty());
  EXPECT_EQ(column(7, "BEM_NRO"), std::vector<std::string>{"2"});  // the holder's gain stays
  EXPECT_EQ(column(8, "VALOR_CUST"), std::vector<std::string>{"30.00"});  // with its cost part
  // Every payment still points at its person under his new number.
  EXPECT_EQ(column(6, "I6_1"), (std::vector<std::string>{"PENSAO MARIA", "ESCOLA PEDRO", "MEDICO"}));
  // MARIA's pension moved from 2 to 1 with her and PEDRO's school from 3 to 2. The holder's 0 is
  // unchanged, and JOAO's school went with him.
  EXPECT_EQ(column(6, "I6_6"), (std::vector<std::string>{"1", "2", "0"}));
}

TEST_F(Declaration, SayingNoKeepsEverything) {
  fill();
  // N to the same question deletes and renumbers nothing; size 4 counts every row of table 2.
  run(3, 41, {Key::Del, Key::ch('N'), Key::Esc});
  EXPECT_EQ(column(3, "NRODEPEN"), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(column(6, "I6_6"), (std::vector<std::string>{"1", "2", "3", "0"}));
  EXPECT_EQ(column(2, "I1_4").size(), 4u);
}

TEST_F(Declaration, APersonWithoutDataIsConfirmedByHisKind) {
  struct Case {
    int item;
    int code;
    const char* question;
  };
  // The question names the kind of the item the person is deleted from: 41, 42 or 45.
  for (const Case& c : {Case{41, 21, "Confirma a Exclusão desse Dependente?"},
                        Case{42, 98, "Confirma a Exclusão desse Alimentando?"},
                        Case{45, 100, "Confirma a Exclusão desse Herdeiro?"}}) {
    SCOPED_TRACE(c.question);
    // Both tables are reset for each case, since the previous case deleted its person.
    copy(3);
    copy(6);
    backend.screens.clear();
    person("SO", c.code, "", 1);
    run(3, c.item, {Key::Del, Key::ch('S'), Key::Esc});
    EXPECT_TRUE(showed(c.question));
    EXPECT_TRUE(column(3, "NOMEDEPEN").empty());
  }
}

TEST_F(Declaration, AnHeirGoneBeforeTheDependantsLeavesEveryPaymentOnItsPerson) {
  // The heir holds number 1; the dependants' numbers move down when he goes, and so
  // must their payments, although an heir has no payments of his own.
  person("HERDEIRO", 100, "", 1);
  person("ANA", 21, kJoao, 2);
  person("BIA", 99, kMaria, 3);
  payment("ESCOLA ANA", 1, 2, 100);
  payment("PENSAO BIA", 30, 3, 200);
  vars.set_text("DECFINAL", "S");
  run(3, 45, {Key::Del, Key::ch('S'), Key::Esc});
  EXPECT_EQ(column(3, "NOMEDEPEN"), (std::vector<std::string>{"ANA", "BIA"}));
  EXPECT_EQ(column(3, "NRODEPEN"), (std::vector<std::string>{"1", "2"}));
  // ESCOLA ANA went from 2 to 1 and PENSAO BIA from 3 to 2, although the heir who left had no
  // payment.
  EXPECT_EQ(column(6, "I6_6"), (std::vector<std::string>{"1", "2"}));
}

TEST_F(Declaration, NumbersThatAreNotPlacesFollowTheirPersons) {
  // Numbers from elsewhere (an import) need not be the places: a payment follows its
  // person, not an arithmetic on the number deleted.
  person("ANA", 21, kJoao, 5);
  person("BIA", 21, kPedro, 2);
  person("CAIO", 99, kMaria, 7);
  payment("ESCOLA BIA", 1, 2, 100);
  payment("PENSAO CAIO", 30, 7, 200);
  payment("ESCOLA ANA", 1, 5, 300);
  // ANA holds 5, BIA 2 and CAIO 7. Once ANA is gone they are renumbered by place, BIA to 1 and
  // CAIO to 2, and each payment takes its person's new number: 2 becomes 1, 7 becomes 2, and ANA's
  // 5 is deleted. Lowering only the numbers above 5 would have left 2 and made 6.
  run(3, 41, {Key::Del, Key::ch('S'), Key::Esc});  // ANA, with her payment
  EXPECT_EQ(column(3, "NOMEDEPEN"), (std::vector<std::string>{"BIA", "CAIO"}));
  EXPECT_EQ(column(3, "NRODEPEN"), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(column(6, "I6_1"), (std::vector<std::string>{"ESCOLA BIA", "PENSAO CAIO"}));
  EXPECT_EQ(column(6, "I6_6"), (std::vector<std::string>{"1", "2"}));
}

TEST_F(Declaration, ACorrectedCpfTakesTheDependantsRowsAlong) {
  fill();
  const std::string corrected = "39053344705";
  // Three Rights reach CPFDEPEN on the first row, JOAO's.
  run(3, 41, std::vector<Key>{Key::Right, Key::Right, Key::Right} + typed(corrected + "\n") + std::vector<Key>{Key::Esc});
  EXPECT_EQ(column(3, "CPFDEPEN")[0], corrected);
  // Every row tied to kJoao takes the new CPF: both of JOAO's table 2 rows, his table 12 row, gain
  // 1's CPFALIEN and the variable income's CPF_DEPE. PEDRO's rows and the holder's keep what they
  // had.
  EXPECT_EQ(column(2, "I1_8"), (std::vector<std::string>{corrected, corrected, kPedro, ""}));
  EXPECT_EQ(column(12, "CPFDEPEN"), std::vector<std::string>{corrected});
  EXPECT_EQ(column(7, "CPFALIEN"), (std::vector<std::string>{corrected, kCpf, ""}));
  EXPECT_EQ(column(7, "CPF_DEPE"), (std::vector<std::string>{"", "", corrected}));
}

TEST_F(Declaration, DependantsBecomeHeirsUnlessTheyHaveDataOfTheirOwn) {
  fill();
  // LUIZ is a dependant with a CPF and no data; SEMCPF is code 23 without a CPF.
  person("LUIZ", 21, "11122233396", 4);
  person("SEMCPF", 23, "", 5);
  backend.keys = {Key::ch('S'), Key::Enter, Key::Enter};  // yes; the notices of JOAO and PEDRO
  // The count returned is the two persons turned into heirs, LUIZ and SEMCPF. JOAO and PEDRO have
  // data and stay dependants, and MARIA keeps her 99.
  EXPECT_EQ(entry::dependants_into_heirs(ui, db), 2);
  EXPECT_TRUE(showed("Deseja transformar os dependentes em Herdeiros?"));
  EXPECT_TRUE(showed("O dependente JOAO tem Rend. P.Juridica, "));
  EXPECT_TRUE(showed("e não foi transformado em Herdeiro."));
  EXPECT_EQ(column(3, "CODIDEPEN"), (std::vector<std::string>{"21", "99", "22", "100", "100"}));
  // Only LUIZ had a CPF, and it was copied into CPFHERDE with separators.
  EXPECT_EQ(column(3, "CPFHERDE"), (std::vector<std::string>{"", "", "", "111.222.333-96", ""}));
  EXPECT_EQ(column(3, "NOMEDEPEN")[3], "LUIZ");
}

TEST_F(Declaration, MonthlyRowsOfOthersGoEmptyAtOnceAndWithValuesWhenAgreed) {
  fill();
  add(12, {{"CPFDEPEN", Value(std::string(kMaria))}});                                 // empty
  add(12, {{"CPFDEPEN", Value(std::string("39053344705"))}, {"I2_501", Value(Decimal(5))}});  // values
  add(12, {{"CPFDEPEN", Value(std::string(""))}, {"I2_101", Value(Decimal(1))}});     // the holder's
  // On the first pass MARIA's empty row goes without a question. The row with values, whose CPF
  // belongs to no person, brings up the question, and N keeps it; JOAO's row and the holder's are
  // never touched.
  backend.keys = {Key::ch('N')};
  entry::drop_monthly_rows_of_others(ui, db);
  EXPECT_TRUE(showed("O CPF 390.533.447-05 não é de um dependente e tem"));
  EXPECT_EQ(column(12, "CPFDEPEN"), (std::vector<std::string>{kJoao, "39053344705", ""}));
  // On the second pass, S, the row with values goes as well.
  backend.keys = {Key::ch('S')};
  entry::drop_monthly_rows_of_others(ui, db);
  EXPECT_EQ(column(12, "CPFDEPEN"), (std::vector<std::string>{kJoao, ""}));
}

// --- section 4 ---

struct PaymentCase {
  const char* name;
  int code;         // of the one payment there is
  int person = 0;
  std::vector<Key> keys;
  const char* field;
  const char* stored;
  std::vector<const char*> shown = {};
  std::vector<std::pair<const char*, const char*>> also = {};  // other fields of the row
};

TEST_F(Persons, EachColumnOfThePaymentsChecksItsValueWithItsMessage) {
  const Key Esc(Key::Esc), Right(Key::Right), Ok(Key::Enter);
  // to(n) is n presses of Right. 1 reaches the code I6_3, 2 the number I6_6, 3 the document I6_2,
  // 4 the amount I6_4, 5 the part I6_5 and 6 reaches I6_7.
  auto to = [&](int column) { return std::vector<Key>(size_t(column), Right); };
  // For example, code 7 is unknown, so the codes list opens and Ok takes its first entry, 1. A
  // part of 600 over an amount of 500 is refused, leaving 0.00. With only 5000 typed for
  // education, the editor itself fills I6_5 with 1438.50.
  const std::vector<PaymentCase> cases = {
      {"a code found is named", 0, 0, to(1) + typed("10\n") + std::vector<Key>{Ok, Esc}, "I6_3", "10",
       {"Médicos no Brasil"}},
      {"an unknown code opens the list", 0, 0, to(1) + typed("7\n") + std::vector<Key>{Ok, Esc}, "I6_3", "1",
       {"Doação ou Pagamento"}},
      {"a pension without alimentandos becomes 0", 0, 0, to(1) + typed("30\n") + std::vector<Key>{Ok, Esc}, "I6_3", "0",
       {"Para lançar a pensão precisa antes cadastrar o alimentando"}},
      {"a pension alimentando abroad for a code in Brazil", 33, 0, to(2) + std::vector<Key>{Ok, Ok} + typed("2\n") + std::vector<Key>{Ok, Esc, Esc},
       "I6_6", "0",
       {"Informe o número do Alimentando conforme a relação.", " 1 - ANA,", "Não existe alimentando no Brasil com esse número.",
        "ou o código 33 não está correto!"}},
      {"a pension to an alimentando in Brazil takes his name and CPF", 30, 0, to(2) + std::vector<Key>{Ok, Ok} + typed("1\n") + std::vector<Key>{Esc},
       "I6_6", "1", {}, {{"I6_1", "ANA"}, {"I6_2", "222.333.444-05"}}},
      {"a pension abroad lists the alimentandos abroad", 31, 0, to(2) + std::vector<Key>{Ok, Ok} + typed("2\n") + std::vector<Key>{Esc}, "I6_6", "2",
       {" 2 - BETO,"}, {{"I6_1", "BETO"}}},
      {"an unknown person", 10, 0, to(2) + std::vector<Key>{Ok, Ok} + typed("5\n") + std::vector<Key>{Ok, Esc, Esc}, "I6_6", "0",
       {"Informe o número do Dependente ou Alimentando conforme a relação.", " 0 - Titular ", " 3 - CAIO,",
        "Não existe dependente ou alimentando com esse número."}},
      {"a dependant's medical bill", 10, 0, to(2) + std::vector<Key>{Ok, Ok} + typed("3\n") + std::vector<Key>{Esc}, "I6_6", "3", {}},
      {"a number refused on entering leaves the cell unedited", 10, 9, to(2) + std::vector<Key>{Ok, Ok, Esc}, "I6_6", "9",
       {"Não existe dependente ou alimentando com esse número."}},
      {"no person for a donation", 40, 0, to(2) + typed("3\n") + std::vector<Key>{Esc}, "I6_6", "0", {}},
      {"an expense abroad keeps no CPF", 16, 0, to(3) + std::vector<Key>{Ok, Ok} + typed(std::string(kJoao) + "\n") +
                                                  std::vector<Key>{Esc},
       "I6_2", "", {"Nao colocar CPF ou CNPJ em despesa no exterior"}},
      {"a doctor's CPF with its separators", 10, 0, to(3) + typed(std::string(kJoao) + "\n") + std::vector<Key>{Esc}, "I6_2",
       "123.456.789-09", {}},
      {"a hospital's CNPJ", 21, 0, to(3) + typed("11222333000181\n") + std::vector<Key>{Esc}, "I6_2", "11.222.333/0001-81", {}},
      {"a wrong CNPJ stays in edit", 21, 0, to(3) + typed("11222333000182\n") + std::vector<Key>{Ok, Esc, Esc}, "I6_2", "",
       {"ATENÇÃO! CNPJ 11.222.333/0001-82 está incorreto. "}},
      {"a domestic employee's NIT", 50, 0, to(3) + typed("12345678900\n") + std::vector<Key>{Esc}, "I6_2", "123.45678.90-0", {}},
      {"a wrong NIT", 50, 0, to(3) + typed("12345678901\n") + std::vector<Key>{Ok, Esc, Esc}, "I6_2", "",
       {"ATENÇÃO! NIT está incorreto. ", "Se estiver digitado CPF use seta direita"}},
      {"education over its limit", 1, 0, to(4) + typed("5000\n") + std::vector<Key>{Esc}, "I6_4", "5000.00", {},
       {{"I6_5", "1438.50"}}},
      {"a reimbursed part above the amount", 10, 0, to(4) + typed("500\n600\n") + std::vector<Key>{Ok, Esc}, "I6_5", "0.00",
       {"O valor não dedutível ou reembolsado"}},
      {"a reimbursed medical part", 10, 0, to(4) + typed("500\n200\n") + std::vector<Key>{Esc}, "I6_5", "200.00", {}},
      {"no part not deductible on a pension plan", 36, 0, to(5) + typed("200\n") + std::vector<Key>{Ok, Esc}, "I6_5", "0.00",
       {"Valores não dedutíveis só deve ser preenchido para convênios"}},
      {"a wrong employee's CPF stays in edit", 50, 0, to(6) + typed("11144477736\n") + std::vector<Key>{Ok, Esc, Esc}, "I6_7", "",
       {"O dígito para esse número é:35"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    copy(3);
    copy(6);
    backend.screens.clear();
    // Alimentandos only where a pension is tried on them.
    if (std::string(c.name).find("without alimentandos") == std::string::npos) {
      // ANA is an alimentando in Brazil (99) whose kMaria CPF a pension copies into I6_2. BETO is
      // one abroad (98), and CAIO is a dependant (21). They are numbers 1 to 3 as the lists show
      // them.
      person("ANA", 99, kMaria, 1);
      person("BETO", 98, "", 2);
      person("CAIO", 21, kJoao, 3);
    }
    // The one payment carries the case's code and person, with amount 0.
    payment("", c.code, c.person, 0);
    run(4, 0, c.keys);
    EXPECT_EQ(column(6, c.field), std::vector<std::string>{c.stored});
    for (const char* text : c.shown) EXPECT_TRUE(showed(text)) << text;
    for (const auto& [field, value] : c.also) EXPECT_EQ(column(6, field), std::vector<std::string>{value}) << field;
  }
}

TEST_F(Persons, TheRefundsOfDoctorsAreShownUnderThePayments) {
  payment("MEDICO", 10, 0, 1000, 250);
  payment("HOSPITAL", 21, 0, 500, 100);
  payment("ESCOLA", 1, 0, 5000, 1438);
  run(4, 0, {Key::Esc});
  // I13_14D sums the I6_5 parts of the doctor and the hospital, 250 + 100 = 350; the school's 1438
  // is left out.
  EXPECT_EQ(vars.number("I13_14D"), Decimal(350));
  // The same total shows on grid row 23, in columns 67 to 77, right-aligned with a decimal comma.
  EXPECT_EQ(con.grid().row_text(23).substr(67, 11), "     350,00");
  // In code order: the school first.
  EXPECT_NE(con.grid().row_text(5).find("ESCOLA"), std::string::npos);
}

TEST_F(Persons, PayeesGoIntoTheAuxiliaryListAndComeBackAsPayments) {
  payment("CLINICA SAO JOSE", 21, 0, 800);
  // payment takes no document, so I6_2 is set on record 1 directly, with the record locked around
  // the set.
  area(6).go_to(1);
  area(6).try_lock_record();
  area(6).set("I6_2", Value(std::string("11.222.333/0001-81")));
  area(6).unlock();
  // Ctrl+Enter twice keeps one entry; Alt+F4 opens the list, Ctrl+Enter takes the entry
  // into a new payment row.
  run(4, 0, {Key(Key::Enter | Key::Ctrl), Key(Key::Enter | Key::Ctrl), Key(Key::F4 | Key::Alt), Key(Key::Enter | Key::Ctrl),
             Key::Esc});
  EXPECT_TRUE(showed("Anote dados repetitivos - Crtl Enter - Transfere os dados"));
  // The auxiliary list is area 53, opened with ABERTURA before it is read.
  ASSERT_TRUE(db.ABERTURA(53));
  int entries = 0;
  for (db.area(53).go_top(); !db.area(53).eof(); db.area(53).skip()) {
    ++entries;
    EXPECT_EQ(core::rtrim(db.area(53).text("NOME")), "CLINICA SAO JOSE");
    EXPECT_EQ(core::rtrim(db.area(53).text("CGCCPF")), "11.222.333/0001-81");
    EXPECT_EQ(db.area(53).number("CODIGO"), Decimal(21));
  }
  // There is exactly one entry, although Ctrl+Enter was pressed twice on the same row.
  EXPECT_EQ(entries, 1);
  // The entry came back as a second payment carrying the name, the document and the code, with the
  // holder's CPF and amount 0.
  EXPECT_EQ(column(6, "I6_1"), (std::vector<std::string>{"CLINICA SAO JOSE", "CLINICA SAO JOSE"}));
  EXPECT_EQ(column(6, "I6_2"), (std::vector<std::string>{"11.222.333/0001-81", "11.222.333/0001-81"}));
  EXPECT_EQ(column(6, "I6_3"), (std::vector<std::string>{"21", "21"}));
  EXPECT_EQ(column(6, "CPF"), (std::vector<std::string>{kCpf, kCpf}));
  EXPECT_EQ(column(6, "I6_4"), (std::vector<std::string>{"800.00", "0.00"}));
}

TEST_F(Persons, ThePayeesListChecksItsDocumentAndCode) {
  ASSERT_TRUE(db.ABERTURA(53));
  // A code found is taken silently (the list says what it is); one not found opens the
  // payment codes; the document gets its separators.
  run(30, 0, typed("LABORATORIO\n11222333000181\n21\n") + typed("FARMACIA\n11144477735\n77\n") +
                 std::vector<Key>{Key::Enter, Key::Esc});
  EXPECT_FALSE(showed("Hospitais, clínicas e laboratórios no Brasil"));
  EXPECT_TRUE(showed("Doação ou Pagamento"));
  storage::WorkArea& a = db.area(53);
  std::vector<std::string> rows;
  // Read in the area's own order, FARMACIA comes before LABORATORIO although it was typed second.
  // Each CPF or CNPJ gained its separators.
  for (a.go_top(); !a.eof(); a.skip())
    rows.push_back(core::rtrim(a.text("NOME")) + "|" + core::rtrim(a.text("CGCCPF")) + "|" + a.number("CODIGO").to_string());
  EXPECT_EQ(rows, (std::vector<std::string>{"FARMACIA|111.444.777-35|1", "LABORATORIO|11.222.333/0001-81|21"}));
}

TEST_F(Persons, AltUOnTheAmountIsTheMonthlyDetailsCallPoint) {
  payment("ESCOLA", 1, 0, 100);
  int calls = 0;
  std::string field;
  // monthly_detail counts its calls and keeps the field name it is handed.
  ctx.monthly_detail = [&](entry::SectionKey&, const std::string& f) {
    ++calls;
    field = f;
  };
  // The first Alt+U is pressed on the name column and calls nothing. Four Rights reach the amount,
  // where Alt+U calls it with I6_4.
  run(4, 0, {Key::alt('U'), Key::Right, Key::Right, Key::Right, Key::Right, Key::alt('U'), Key::Esc});
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(field, "I6_4");
}

}  // namespace
