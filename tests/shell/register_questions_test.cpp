// The questions of the register, the labels and the receipts on a scripted console.
#include "shell/register_questions.h"

#include <gtest/gtest.h>

#include "console_fixture.h"
#include "print/media_labels.h"

namespace vormel::shell {
namespace {

using core::Key;
using testing::ConsoleFixture;

struct RegisterQuestions : ConsoleFixture {
  core::Record config() {
    core::Record c;
    c.set_number("MARESQ", core::Decimal(0));
    c.set_number("INIFOL", core::Decimal(0));
    c.set_number("LINETI", core::Decimal(6));
    c.set_number("NRO_LIN", core::Decimal(60));
    return c;
  }
};

TEST_F(RegisterQuestions, TheLabelSettingsAreTypedAndKeptBroughtInside) {
  core::Record CONFIG = config();
  backend.type("02\n01\n03\n40\n");
  const auto labels = ask_label_settings(ui, CONFIG);
  ASSERT_TRUE(labels);
  EXPECT_TRUE(backend.showed("Configura a etiqueta"));
  EXPECT_TRUE(backend.showed("Informe a distância da margem esquerda"));
  EXPECT_EQ(labels->NESQ, 2);
  EXPECT_EQ(labels->NINIF, 1);
  EXPECT_EQ(labels->NLINE, 5);  // three lines make no label
  EXPECT_EQ(labels->NNROL, 40);
  EXPECT_EQ(CONFIG.integer("LINETI"), 5);
  EXPECT_EQ(CONFIG.integer("MARESQ"), 2);
  // Esc on the third question: nothing, and the settings as they were.
  backend.type("07\n00\n\x1b");
  EXPECT_FALSE(ask_label_settings(ui, CONFIG));
  EXPECT_EQ(CONFIG.integer("MARESQ"), 2);
  EXPECT_TRUE(backend.keys.empty());
}

TEST_F(RegisterQuestions, ByMonthOfBirthWithAStatusRangeAndRefundsOnly) {
  core::Record CONFIG = config();
  MonthChoice months;
  backend.type("4\n");                                              // the order: month of birth
  backend.keys.insert(backend.keys.end(), {Key(Key::Down), Key(Key::Enter)});  // one month
  backend.type("07\n");
  backend.type("n");        // a status range
  backend.type("03\n05\n");
  backend.type("3\n");      // refunds only
  const auto run = ask_register(ui, 3, 2, true, CONFIG, months);
  ASSERT_TRUE(run);
  EXPECT_TRUE(backend.showed("(4) pelo Mês do Nascimento"));
  EXPECT_TRUE(backend.showed("Faixa de Estatus"));
  EXPECT_TRUE(backend.showed("3) Somente c/devolução"));
  EXPECT_EQ(run->choice.OPC_IND, 4);
  EXPECT_EQ(run->choice.QUEMES, 2);
  EXPECT_EQ(run->choice.MES_INIC, 7);
  EXPECT_EQ(run->choice.QUESTAT, 'N');
  EXPECT_EQ(run->choice.STAT_INIC, 3);
  EXPECT_EQ(run->choice.STAT_FINAL, 5);
  EXPECT_EQ(run->choice.SEPIMP, 3);
  EXPECT_EQ(run->choice.OPC_CAD, 'N');  // by month: the complete sheet, not asked
  EXPECT_FALSE(backend.showed("Sim para o Cadastro resumido"));
  EXPECT_TRUE(backend.keys.empty());
}

TEST_F(RegisterQuestions, AddressLabelsAskTheSettingsAndEscEndsTheRun) {
  core::Record CONFIG = config();
  MonthChoice months;
  // Compressed print, the settings kept, by name, every status, any tax.
  backend.type("s\n\n\n\n2\ns1\n");
  auto run = ask_register(ui, 2, 1, true, CONFIG, months);
  ASSERT_TRUE(run);
  EXPECT_TRUE(run->choice.reduced);
  EXPECT_EQ(run->labels.NLINE, 6);
  EXPECT_EQ(run->choice.OPC_IND, 2);
  EXPECT_EQ(run->choice.QUESTAT, 'S');
  EXPECT_EQ(run->choice.SEPIMP, 1);
  // The sheet by CPF asks for the summary; Esc or 0 in the order asks nothing more.
  backend.type("1\ns1\ns");
  run = ask_register(ui, 3, 2, true, CONFIG, months);
  ASSERT_TRUE(run);
  EXPECT_EQ(run->choice.OPC_CAD, 'S');
  EXPECT_EQ(run->labels.NLINE, 6);  // no labels: the plain settings
  backend.type("0\n");
  EXPECT_FALSE(ask_register(ui, 3, 2, true, CONFIG, months));
  backend.type("\x1b");
  EXPECT_FALSE(ask_register(ui, 3, 2, true, CONFIG, months));
  EXPECT_TRUE(backend.keys.empty());
}

TEST_F(RegisterQuestions, MediaLabelsAndTheResponsibleName) {
  core::Record CONFIG = config();
  // A line printer: the layout's own settings, nothing asked.
  const auto strip = ask_media_labels(ui, print::kEightPerSheet, false, CONFIG);
  ASSERT_TRUE(strip);
  EXPECT_EQ(strip->NLINE, 9);
  EXPECT_FALSE(backend.showed("Configura a etiqueta"));
  backend.type("\x1b");
  EXPECT_FALSE(ask_media_labels(ui, print::kTwelvePerSheet, true, CONFIG));
  EXPECT_TRUE(ask_media_labels(ui, print::kPimaco8296, true, CONFIG));  // fixed sheet: not asked
  std::string CNOMERES;
  backend.type("MARIA CONTADORA\n");
  ask_responsible(ui, CNOMERES);
  EXPECT_EQ(CNOMERES, "MARIA CONTADORA");
  EXPECT_TRUE(backend.showed("Informe nome do Responsavel:"));
  ask_responsible(ui, CNOMERES);  // asked only while blank
  EXPECT_EQ(CNOMERES, "MARIA CONTADORA");
  EXPECT_TRUE(backend.keys.empty());
}

}  // namespace
}  // namespace vormel::shell
