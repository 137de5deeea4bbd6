// The one reader of the batch commands' command lines, over a table of options.
#include <gtest/gtest.h>

#include <sstream>

#include "shell/command_line.h"

namespace vormel::shell {
namespace {

// Covers each option shape: one value, several values that may also repeat and are checked as
// CPFs, a plain flag, and a required option.
const CommandSpec kSpec{
    .name = "exemplo",
    .options = {{.name = "--pasta", .takes = Takes::One, .value_name = "PASTA"},
     {.name = "--cpf", .takes = Takes::Several, .value_name = "CPF", .repeatable = true, .kind = ValueKind::Cpf},
     {.name = "--grava"},
     {.name = "--codigo", .takes = Takes::One, .value_name = "CODIGO", .required = true}},
};

// Operands are named for the usage line, and the custom message is used when they are missing.
const CommandSpec kWithOperands{.name = "importa",
                                .options = {{.name = "--pasta", .takes = Takes::One, .value_name = "PASTA"},
                                            {.name = "--substitui"}},
                                .operands = "ARQUIVO",
                                .operands_required = true,
                                .operands_missing = "falta o arquivo"};

TEST(CommandLine, ReadsOptionsAndTheirValues) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> cpfs;
    std::string folder;
    bool store;
  };
  // The cases show that --cpf takes every following word up to the next option, that its values
  // from separate occurrences accumulate in order, that a punctuated CPF comes back as its eleven
  // digits, and that options may appear in any order.
  const Case cases[] = {
      {{"--codigo", "1"}, {}, "", false},
      {{"--codigo", "1", "--cpf", "11144477735", "00000000191"}, {"11144477735", "00000000191"}, "", false},
      {{"--cpf", "111.444.777-35", "--codigo", "1", "--cpf", "00000000191"}, {"11144477735", "00000000191"}, "", false},
      {{"--cpf", "11144477735", "00000000191", "--grava", "--pasta", "/x/", "--codigo", "1"},
       {"11144477735", "00000000191"}, "/x/", true},
  };
  for (const Case& c : cases) {
    std::ostringstream err;
    const auto line = parse_command_line(kSpec, c.args, err);
    ASSERT_TRUE(line) << err.str();
    EXPECT_EQ(line->values("--cpf"), c.cpfs);
    EXPECT_EQ(line->value("--pasta"), c.folder);
    EXPECT_EQ(line->has("--grava"), c.store);
    // A successful parse writes nothing to the error stream.
    EXPECT_EQ(err.str(), "");
  }
}

TEST(CommandLine, RefusesAWrongLineWithTheReasonAndTheUsage) {
  struct Case {
    std::vector<std::string> args;
    std::string reason;
  };
  // The next word being an option counts as a missing value. A repeated option is refused unless
  // marked repeatable, flags included. A value of the CPF kind must be eleven digits, and it is
  // judged value by value. A stray word is refused because kSpec takes no operands.
  const Case cases[] = {
      {{"--codigo", "1", "--bogus"}, "argumento inválido: --bogus"},
      {{"--codigo", "1", "solto"}, "argumento inválido: solto"},
      {{"--codigo"}, "falta o valor de --codigo"},
      {{"--codigo", "1", "--cpf"}, "falta o valor de --cpf"},
      {{"--codigo", "1", "--cpf", "--grava"}, "falta o valor de --cpf"},
      {{"--codigo", "1", "--codigo", "2"}, "opção repetida: --codigo"},
      {{"--codigo", "1", "--grava", "--grava"}, "opção repetida: --grava"},
      {{"--codigo", "1", "--cpf", "123"}, "valor inválido em --cpf: 123"},
      {{"--codigo", "1", "--cpf", "11144477735", "1114447773X"}, "valor inválido em --cpf: 1114447773X"},
      {{"--pasta", "/x/"}, "falta a opção --codigo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    std::ostringstream err;
    EXPECT_FALSE(parse_command_line(kSpec, c.args, err));
    // Every refusal is the command's name plus the reason, then a usage line built from the spec:
    // optional options in brackets, a value name after options that take one, an ellipsis for
    // several values, and the required option bare.
    EXPECT_EQ(err.str(), "vormel exemplo: " + c.reason +
                             "\nuso: vormel exemplo [--pasta PASTA] [--cpf CPF ...] [--grava] --codigo CODIGO\n");
  }
}

TEST(CommandLine, OperandsAreTheWordsThatAreNotOptions) {
  std::ostringstream err;
  // Words that are not options, or option values, become operands in their order, even with
  // options between them.
  const auto line = parse_command_line(kWithOperands, {"A.DEC", "--substitui", "pasta", "--pasta", "/x/"}, err);
  ASSERT_TRUE(line) << err.str();
  EXPECT_EQ(line->operands(), (std::vector<std::string>{"A.DEC", "pasta"}));
  EXPECT_TRUE(line->has("--substitui"));
  // The error stream is reused here; the expected text holds only this failure, so the successful
  // parse above wrote nothing.
  EXPECT_FALSE(parse_command_line(kWithOperands, {"--substitui"}, err));
  EXPECT_EQ(err.str(), "vormel importa: falta o arquivo\nuso: vormel importa [--pasta PASTA] [--substitui] ARQUIVO ...\n");
}

}  // namespace
}  // namespace vormel::shell
