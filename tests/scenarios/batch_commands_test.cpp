// The batch commands as a new office meets them: a program folder where the program never
// started, every output in UTF-8, several CPFs after one --cpf, folders that are not there,
// and the program open at a terminal meanwhile.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "../interchange/official_file_writer.h"
#include "harness.h"

namespace {

namespace fs = std::filesystem;
using vormel::interchange::testing::header_line;
using vormel::interchange::testing::join;
using vormel::interchange::testing::Line;
namespace r = vormel::interchange::testing::records;

constexpr std::string_view kAna = "11144477735", kCaio = "00000000191";

// Strict UTF-8: every sequence complete and shortest, no surrogate, nothing above U+10FFFF.
bool strict_utf8(const std::string& text) {
  // Walks one encoded character per pass; i advances by the sequence length at the end, so a
  // malformed byte anywhere fails the whole text.
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Sequence length from the lead byte: 0xC3 gives 1 continuation byte, 0xE2 gives 2, 0xF0 gives
    // 3; a continuation byte (10xxxxxx) or 0xF8 and up cannot lead and is marked 9.
    size_t extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 9;
    if (extra == 9 || i + extra >= text.size() + (extra == 0 ? 1 : 0)) return false;
    // Keeps only the payload bits of the lead byte: mask 0x1F for two-byte, 0x0F for three-byte,
    // 0x07 for four-byte sequences.
    uint32_t code = extra == 0 ? c : c & (0x3F >> extra);
    for (size_t k = 1; k <= extra; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = code << 6 | (next & 0x3F);
    }
    const uint32_t least[] = {0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms (C0 80 decodes to 0, below 0x80 for its length), code points past
    // U+10FFFF and UTF-16 surrogates.
    if (code < least[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

// The result of one run: status stays -1 unless run_command sets it; out and err hold the captured
// standard output and error.
struct Outcome {
  int status = -1;
  std::string out, err;
};

// `vormel ARGS` with DVORMEL = `program` (and the other variables given).
Outcome vormel(const fs::path& program, const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
  // The program runs under `env`, so DVORMEL and the extra NAME=value pairs are set only in the
  // child, never in the test process.
  std::vector<std::string> argv{"env", "DVORMEL=" + program.string()};
  argv.insert(argv.end(), env.begin(), env.end());
  argv.push_back(VORMEL_BIN);
  argv.insert(argv.end(), args.begin(), args.end());
  Outcome o;
  o.status = scenario::run_command(argv, &o.out, &o.err);
  // Every run through this helper also checks both streams for strict UTF-8; args must be
  // non-empty since args[0] labels the failure.
  EXPECT_TRUE(strict_utf8(o.out)) << args[0] << " stdout: " << o.out;
  EXPECT_TRUE(strict_utf8(o.err)) << args[0] << " stderr: " << o.err;
  return o;
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Counts newline characters, so a last line without one is not counted.
size_t lines_in(const std::string& text) { return size_t(std::count(text.begin(), text.end(), '\n')); }

// A declaration file of the official program: JOSÉ (a Windows-1252 É), an employer, an
// apartment in Brazil and an account in Germany.
std::string declaration_file(const fs::path& folder, std::string_view cpf, std::string_view name) {
  // Field 17 gets 023, the code the envia check expects to be written as "023 - Alemanha" in the
  // document.
  Line abroad = r::asset(cpf, "61", 100000, 150000, "CONTA CORRENTE NO EXTERIOR");
  abroad.put(16, "1").put(17, "023");
  const std::vector<std::string> lines{header_line("2016", "2600"),
                                       r::identification(cpf, name).record(),
                                       r::employer(cpf, 6000000, 660000, 450000, 500000).record(),
                                       r::asset(cpf, "11", 25000000, 25000000).record(),
                                       abroad.record(),
                                       r::closing(cpf).record()};
  // The file is named in the official pattern, CPF first; a refused file's CPF can be taken from
  // such a name, as ARefusedFileNamesItsCpfInUtf8 shows.
  const fs::path path = folder / (std::string(cpf) + "-IRPF-A-2016-2015-ORIGI.DEC");
  // Written in binary so the bytes, including the Windows-1252 name, reach the file exactly as
  // join produced them.
  std::ofstream(path, std::ios::binary) << join(lines);
  return path.string();
}

// One darf computation shared by several tests; every run of it must print the same PRINCIPAL,
// MULTA, JUROS and TOTAL line.
const std::vector<std::string> kDarf{"darf",         "--codigo",    "0190",       "--apuracao", "30/11/2015",
                                     "--vencimento", "30/12/2015", "--pagamento", "29/02/2016", "--valor",
                                     "500.00"};

// Three fresh folders: the program folder stays empty until the import, so each command below
// meets it with none of the program's start-up work done.
TEST(BatchCommands, EveryCommandWorksInAProgramFolderWhereTheProgramNeverStarted) {
  const fs::path program = scenario::fresh_dir("lote-programa");
  const fs::path files = scenario::fresh_dir("lote-arquivos");
  const fs::path official = scenario::fresh_dir("lote-receita");
  // The name carries the single byte 0xC9, a Windows-1252 É; the import must print it as UTF-8,
  // and vormel() would fail the stdout check if that byte passed through raw.
  const std::string file = declaration_file(files, kAna, "JOS\xC9 DA SILVA");

  Outcome o = vormel(program, {"importa", file});
  ASSERT_EQ(o.status, 0) << o.out << o.err;
  // An empty MOTIVO is printed as a quoted empty string, not left out, so the line keeps the same
  // keys for an included file.
  EXPECT_EQ(o.out, "CPF=11144477735 NOME=\"JOSÉ DA SILVA\" SITUACAO=incluido MOTIVO=\"\"\n");

  o = vormel(program, {"calcula"});
  EXPECT_EQ(o.status, 0) << o.err;
  // One line per declaration: the folder holds only the client just imported.
  EXPECT_EQ(lines_in(o.out), 1u) << o.out;
  EXPECT_TRUE(has(o.out, "CPF=11144477735 USAPADRAO=N I13_01=60000.00")) << o.out;

  o = vormel(program, {"confere"});
  // Status 2 is kept for usage errors (see the bad --cpf below); confere may end with 0 or 1
  // depending on what it finds, so only 2 is ruled out.
  EXPECT_NE(o.status, 2) << o.err;
  EXPECT_TRUE(has(o.out, "DECLARACOES=1 ")) << o.out << o.err;

  o = vormel(program, {"painel", "--saida", (files / "painel.html").string()});
  EXPECT_EQ(o.status, 0) << o.err;
  // The panel line echoes the --saida path as given and counts declarations and folders.
  EXPECT_EQ(o.out, "PAINEL=" + (files / "painel.html").string() + " DECLARACOES=1 PASTAS=1\n");

  // The document names the account's country from the country list, which the program
  // folder did not have: it is made from the program's own list, as at start.
  o = vormel(program, {"envia", "--receita", official.string(), "--sem-hash"});
  EXPECT_EQ(o.status, 0) << o.out << o.err;
  std::ifstream in(official / std::string(kAna) / (std::string(kAna) + ".xml"), std::ios::binary);
  const std::string document((std::istreambuf_iterator<char>(in)), {});
  EXPECT_TRUE(has(document, "nomePais=\"023 - Alemanha\"")) << document.substr(0, 300);

  // The SELIC rates come from the program's own list too.
  o = vormel(program, kDarf);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "PRINCIPAL=500.00 MULTA=100.00 JUROS=10.30 TOTAL=610.30 VENCIMENTO=30/12/2015\n");
  // A second program folder where nothing was ever imported must give the same figures, so the
  // rates cannot depend on state left by earlier commands in the first folder.
  const fs::path fresh = scenario::fresh_dir("lote-darf");
  o = vormel(fresh, kDarf);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "PRINCIPAL=500.00 MULTA=100.00 JUROS=10.30 TOTAL=610.30 VENCIMENTO=30/12/2015\n");
  // No warning either: making the rate list must pass silently.
  EXPECT_EQ(o.err, "");
}

TEST(BatchCommands, SeveralCpfsFollowOneOptionOrEachItsOwn) {
  const fs::path program = scenario::fresh_dir("lote-cpfs");
  const fs::path files = scenario::fresh_dir("lote-cpfs-arquivos");
  const fs::path official = scenario::fresh_dir("lote-cpfs-receita");
  declaration_file(files, kAna, "ANA");
  declaration_file(files, kCaio, "CAIO");
  // Both files are imported in one run by giving their folder.
  ASSERT_EQ(vormel(program, {"importa", files.string()}).status, 0);

  const std::string ana(kAna), caio(kCaio);
  for (const std::vector<std::string>& command : {std::vector<std::string>{"calcula"}, {"confere"},
                                                 {"envia", "--receita", official.string(), "--sem-hash"}}) {
    SCOPED_TRACE(command[0]);
    // Builds each run from the command's own arguments followed by the CPF arguments under test.
    auto with = [&](std::vector<std::string> cpfs) {
      std::vector<std::string> args = command;
      args.insert(args.end(), cpfs.begin(), cpfs.end());
      return vormel(program, args);
    };
    // One --cpf followed by two values, the second punctuated, must select the same declarations
    // as one --cpf per value.
    const Outcome one_option = with({"--cpf", caio, "111.444.777-35"});
    const Outcome repeated = with({"--cpf", caio, "--cpf", "111.444.777-35"});
    EXPECT_NE(one_option.status, 2) << one_option.err;
    EXPECT_EQ(one_option.out, repeated.out);
    EXPECT_TRUE(has(one_option.out, "CPF=" + caio)) << one_option.out;
    EXPECT_TRUE(has(one_option.out, "CPF=" + ana)) << one_option.out;
    // CAIO is given first and must come out first even though the files hold ANA too, so output
    // follows the order asked, not the folder's.
    EXPECT_LT(one_option.out.find("CPF=" + caio), one_option.out.find("CPF=" + ana)) << "in the order given";
    // A value that cannot be a CPF is a usage error: status 2 and the command's usage text on
    // standard error.
    const Outcome wrong = with({"--cpf", caio, "123"});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_TRUE(has(wrong.err, "valor inválido em --cpf: 123")) << wrong.err;
    EXPECT_TRUE(has(wrong.err, "uso: vormel " + command[0])) << wrong.err;
  }
}

TEST(BatchCommands, AProgramFolderThatIsNotThereIsSaidSo) {
  // The program folder is a child of a fresh folder and never created.
  const fs::path missing = scenario::fresh_dir("lote-sem-programa") / "nada";
  const fs::path files = scenario::fresh_dir("lote-sem-programa-arquivos");
  const std::string file = declaration_file(files, kAna, "ANA");
  const std::vector<std::vector<std::string>> commands{
      {"calcula"}, {"confere"}, {"envia", "--receita", files.string()}, {"importa", file}, kDarf};
  for (const auto& command : commands) {
    SCOPED_TRACE(command[0]);
    // TERMINAL is set, yet the missing folder must still be reported before any terminal work.
    const Outcome o = vormel(missing, command, {"TERMINAL=05"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    // The exact message, nothing else on standard error, and no output.
    EXPECT_EQ(o.err, "vormel " + command[0] + ": a pasta do programa " + missing.string() + " não existe\n");
  }
  // None of the five commands may create the folder it was told is missing.
  EXPECT_FALSE(fs::exists(missing));
}

TEST(BatchCommands, ARefusedFileNamesItsCpfInUtf8) {
  const fs::path program = scenario::fresh_dir("lote-recusa");
  const fs::path files = scenario::fresh_dir("lote-recusa-arquivos");
  // A control number broken in the employer's record: the identification still names the
  // client, and so does the official file name.
  auto damaged = [&](const std::string& name) {
    std::vector<std::string> lines{header_line("2016", "2600"), r::identification(kAna, "ANA").record(),
                                   r::employer(kAna, 100, 0, 0).record(), r::closing(kAna).record()};
    lines[2][40] = 'X';
    std::ofstream(files / name, std::ios::binary) << join(lines);
    return (files / name).string();
  };
  // A name outside the official pattern, with a non-ASCII letter: the CPF must come from the
  // identification record, and the name must appear in UTF-8 in MOTIVO.
  const std::string by_record = damaged("CÓPIA DA ANA.DEC");
  // Content that is no declaration at all, under an official name: here the CPF can only come from
  // the file name.
  std::ofstream(files / "00000000191-IRPF-A-2016-2015-ORIGI.DEC", std::ios::binary) << "lixo\r\n";

  const Outcome o = vormel(program, {"importa", by_record, (files / "00000000191-IRPF-A-2016-2015-ORIGI.DEC").string()});
  // Status 1 when any file is refused; one line per file, in the order given.
  EXPECT_EQ(o.status, 1);
  ASSERT_EQ(lines_in(o.out), 2u) << o.out;
  EXPECT_EQ(o.out.substr(0, o.out.find('\n')),
            "CPF=11144477735 NOME=\"\" SITUACAO=recusado MOTIVO=\"Arquivo CÓPIA DA ANA.DEC, linha 3: número de "
            "controle errado: registro danificado\"");
  EXPECT_TRUE(has(o.out, "CPF=00000000191 NOME=\"\" SITUACAO=recusado MOTIVO=\"Arquivo "
                         "00000000191-IRPF-A-2016-2015-ORIGI.DEC, linha 1: não é uma declaração do IRPF\""))
      << o.out;
}

TEST(BatchCommands, EnviaNeverMakesTheOfficialProgramsFolder) {
  const fs::path program = scenario::fresh_dir("lote-envia-pasta");
  const fs::path home = scenario::fresh_dir("lote-envia-casa");
  const fs::path files = scenario::fresh_dir("lote-envia-arquivos");
  ASSERT_EQ(vormel(program, {"importa", declaration_file(files, kAna, "ANA")}).status, 0);
  // The program started once at terminal 00 makes its settings, the official program's
  // folder among them, under the home folder.
  scenario::Program p;
  p.binary = VORMEL_BIN;
  p.cwd = program;
  p.args = {"00"};
  p.env = {{"DVORMEL", program.string()}, {"HOME", home.string()}};
  scenario::run(p, "<Alt+F><Enter>");
  ASSERT_TRUE(fs::exists(program / "CONFIG.DBF"));

  const fs::path missing = home / "nada" / "dados";
  // An official folder given by --receita that is not there is reported with status 1 and no
  // output.
  Outcome o = vormel(program, {"envia", "--receita", missing.string()}, {"HOME=" + home.string()});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "");
  EXPECT_TRUE(has(o.err, "a pasta do programa da Receita não existe: " + missing.string())) << o.err;
  // Without --receita, envia takes the folder from the settings written at start; it is missing
  // too.
  o = vormel(program, {"envia"}, {"HOME=" + home.string()});
  EXPECT_EQ(o.status, 1) << o.out;
  EXPECT_TRUE(has(o.err, "a pasta do programa da Receita não existe")) << o.err;
  // Neither run may create the official program's folder or anything else under home.
  EXPECT_EQ(std::distance(fs::directory_iterator(home), {}), 0) << "nothing made in the home folder";
}

// Starts the program headless at terminal 00 in its import window, which holds the folder
// list alone, and keeps it there a while; gives its pid.
pid_t program_open(const fs::path& program, const fs::path& scratch) {
  const fs::path keys = scratch / "keys.txt";
  std::ofstream(keys) << "<Alt+D>i<Wait 60000>";
  // The child runs the program; the parent only gets the pid to kill it later.
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("DVORMEL", program.c_str(), 1);
    // _exit rather than return, so a failed child never goes on to run the parent's test code or
    // destructors.
    if (chdir(program.c_str()) != 0) _exit(127);
    // Output of the headless run goes to /dev/null so it cannot mix with the test's own output.
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execl(VORMEL_BIN, VORMEL_BIN, "00", "--headless", "--keys", keys.c_str(), "--dump", (scratch / "dump").c_str(),
          "--hoje", "15/04/2016", static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

TEST(BatchCommands, SayNothingOfTheTablesTheProgramHoldsMeanwhile) {
  const fs::path program = scenario::fresh_dir("lote-aberto");
  const fs::path files = scenario::fresh_dir("lote-aberto-arquivos");
  const fs::path official = scenario::fresh_dir("lote-aberto-receita");
  ASSERT_EQ(vormel(program, {"importa", declaration_file(files, kAna, "ANA")}).status, 0);
  const pid_t open = program_open(program, scenario::fresh_dir("lote-aberto-tela"));
  // The program holds its terminal once it has started.
  for (int tries = 0; tries < 100 && !fs::exists(program / "DIRET00.LCK"); ++tries) usleep(50000);
  usleep(500000);
  for (const std::vector<std::string>& command : std::vector<std::vector<std::string>>{
           {"calcula"}, {"confere"}, {"envia", "--receita", official.string(), "--sem-hash"}, kDarf,
           {"painel", "--saida", (files / "painel.html").string()}}) {
    SCOPED_TRACE(command[0]);
    const Outcome o = vormel(program, command);
    EXPECT_NE(o.status, 2);
    // While the open program holds its tables, no command may report something unavailable; each
    // must still print its result.
    EXPECT_FALSE(has(o.err, "disponível")) << o.err;
    EXPECT_FALSE(o.out.empty());
  }
  // The open program waits much longer than the test runs, so it is killed and reaped to leave no
  // process behind.
  kill(open, SIGKILL);
  waitpid(open, nullptr, 0);
}

}  // namespace

namespace {

// Read and execute for everyone, write for no one, the folder and each file in it.
void make_read_only(const fs::path& folder) {
  // Files become r--r--r--; the folder r-xr-xr-x, since execute is still needed to open the files
  // in it.
  for (const auto& e : fs::directory_iterator(folder))
    fs::permissions(e.path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
}

TEST(BatchCommands, AFolderTheUserMayNotWriteIsSaidWithStatus1NeverAnAbort) {
  auto as_user = scenario::restricted_user();
  // Root ignores these permissions, so without a restricted user the checks would prove nothing.
  if (!as_user) GTEST_SKIP() << "no user without root's power over permissions to run the program as";
  // A program folder with a client (and terminal 00's lock file, from the import), one
  // where the program never ran, and the official program's folder: none writable.
  const fs::path used = scenario::fresh_dir("lote-so-leitura");
  const fs::path bare = scenario::fresh_dir("lote-so-leitura-vazia");
  const fs::path official = scenario::fresh_dir("lote-so-leitura-receita");
  const fs::path files = scenario::fresh_dir("lote-so-leitura-arquivos");
  const std::string file = declaration_file(files, kAna, "ANA");
  // The import leaves terminal 00's lock file, which the first case then cannot open.
  ASSERT_EQ(vormel(used, {"importa", file}).status, 0);
  ASSERT_TRUE(fs::exists(used / "DIRET00.LCK"));
  for (const fs::path& f : {used, bare, official}) make_read_only(f);
  // Taken after the permission change so any write by the failing commands shows as a difference.
  const auto before = scenario::snapshot(used);

  struct Case {
    fs::path program;
    std::vector<std::string> args;
    int status;
    std::string said;  // on standard error
  };
  // Each case names its command's failure on standard error; calcula without --grava and darf need
  // no writing and must succeed.
  const std::vector<Case> cases{
      {used, {"importa", file}, 1, "Não foi possível abrir " + (used / "DIRET00.LCK").string() + ": Permission denied"},
      {bare, {"importa", file}, 1, "Não foi possível criar " + (bare / "DIRET00.LCK").string() + ": Permission denied"},
      {used, {"calcula", "--grava"}, 1, "Não foi possível abrir " + (used / "IMP0916.DBF").string()},
      {used, {"confere"}, 1, "Não foi possível abrir " + (used / "IMP0916.DBF").string()},
      {used, {"envia", "--receita", official.string(), "--sem-hash"}, 1, "Problemas ao criar a pasta indicada abaixo"},
      {used, {"calcula"}, 0, ""},  // only reads
      {bare, kDarf, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " in " + c.program.string());
    // The restricted user's prefix comes first, then the DVORMEL assignment and the binary.
    std::vector<std::string> argv = *as_user;
    argv.push_back("DVORMEL=" + c.program.string());
    argv.push_back(VORMEL_BIN);
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    Outcome o;
    o.status = scenario::run_command(argv, &o.out, &o.err);
    EXPECT_EQ(o.status, c.status) << o.out << o.err;
    // "terminate" would mean an uncaught exception ended the program instead of an orderly status
    // 1.
    EXPECT_FALSE(has(o.err, "terminate")) << o.err;
    // The lock file exists but no program holds it, so an "in use" report would be wrong.
    EXPECT_FALSE(has(o.err, "em uso")) << o.err;  // nobody else is
    if (!c.said.empty()) {
      EXPECT_TRUE(has(o.err, "vormel " + c.args[0] + ": ") && has(o.err, c.said)) << o.err;
    }
  }
  EXPECT_EQ(scenario::snapshot(used), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(bare), {}), 0);
  // Owner write comes back so the folders can be removed after the test.
  for (const fs::path& f : {used, bare, official}) fs::permissions(f, fs::perms::owner_all, fs::perm_options::add);
}

}  // namespace
