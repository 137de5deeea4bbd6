// The fields of the office's small dialogs: the order they are read in, and the secret
// typed hidden.
#include "shell/dialog_fields.h"

#include <gtest/gtest.h>

#include "console_fixture.h"

namespace vormel::shell {
namespace {

using core::Key;
using core::Value;
using testing::ConsoleFixture;

// The console fixture supplies the scripted backend, the ui used by the dialogs and the console
// that presents screens.
struct DialogFields : ConsoleFixture {};

TEST_F(DialogFields, TheSecretIsNeverShownAndEnterAloneKeepsTheOneBefore) {
  struct Case {
    const char* what;
    std::string typed;
    std::optional<std::string> answer;
  };
  // read_hidden_text starts from the previous value: Enter alone returns it, new typing replaces
  // it, rubbing out leaves an empty string, and Esc returns nothing.
  const Case cases[] = {
      {"Enter alone", "\n", "antiga"},
      {"typed anew", "nova1\n", "nova1"},
      {"typed and rubbed out", "x\b\n", ""},
      {"Esc", "abc\x1b", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    backend.screens.clear();
    for (char ch : c.typed)
      if (ch == '\b') backend.keys.emplace_back(Key::Backspace);
      else backend.type(std::string(1, ch));
    EXPECT_EQ(read_hidden_text(ui, 3, 10, "antiga"), c.answer);
    // Presenting pushes the drawn screen to the backend, so the checks below inspect what was
    // really shown and not just the call's result.
    con.present();
    ASSERT_FALSE(backend.screens.empty());
    EXPECT_FALSE(backend.showed("nova1"));
    EXPECT_FALSE(backend.showed("antiga"));
  }
}

TEST_F(DialogFields, FieldsAreReadInOrderSkippingThoseNotEditableAndUpGoesBack) {
  Value first = std::string(" "), skipped = std::string(" "), last = std::string(" ");
  // Each field gives its position, the value it edits and its help text; the middle field's
  // predicate returns false, so it is never entered.
  const std::vector<DialogField> fields = {
      {2, 2, &first, "", 1, 0, "primeiro"},
      {3, 2, &skipped, "", 1, 0, "nunca", {}, [] { return false; }},
      {4, 2, &last, "", 1, 0, "ultimo"},
  };
  backend.type("1\n");
  backend.keys.emplace_back(Key::Up);
  // After 1 and Enter the cursor lands on the last field, since the middle one is skipped; Up then
  // returns to the first field, skipping the middle one again, so 2 replaces 1 before 3 fills the
  // last field.
  backend.type("2\n3\n");
  EXPECT_TRUE(read_fields(ui, fields));
  EXPECT_EQ(std::get<std::string>(first), "2");
  EXPECT_EQ(std::get<std::string>(skipped), " ");
  EXPECT_EQ(std::get<std::string>(last), "3");
  EXPECT_TRUE(backend.showed("ultimo"));  // each field's help while it is in hand
  EXPECT_FALSE(backend.showed("nunca"));

  // Esc in any field makes the whole read fail.
  backend.type("\x1b");
  EXPECT_FALSE(read_fields(ui, fields));
}

}  // namespace
}  // namespace vormel::shell
