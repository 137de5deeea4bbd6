// vormel backup and vormel restaura on a real folder: a backup, three clients deleted and
// a restore give the folder back byte for byte; a damaged archive is refused with the
// folder untouched; a restore killed at each of its writes is finished by the next batch
// command; a backup taken while another process appends rows holds whole tables.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <fcntl.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "../support/stopped_probe.h"
#include "core/date.h"
#include "core/decimal.h"
#include "core/text.h"
#include "harness.h"
#include "storage/database.h"
#include "storage/dbf_table.h"

namespace {

namespace fs = std::filesystem;
using vormel::core::Decimal;

// A Python script reads the tables on its own, giving a view that does not go through the
// program's storage code. The tests rely on it printing one line per table with its header, file,
// deleted and whole figures.
const std::string kTables = std::string(SCREENS_DIR) + "/../backup_tables.py";
const std::vector<std::string> kCpfs = {"11144477735", "00000000191", "52998224725", "39053344705", "12345678909"};

// Five clients over the identification, income, dependants and payments tables; every
// declaration table of the folder made.
void build_folder(const std::string& folder) {
  vormel::storage::QuietReporter reporter;
  vormel::storage::Database db(reporter, {folder, folder, "00"});
  // Creates all twenty tables; this is the TABELAS=20 the backup reports.
  for (int n = 1; n <= 20; ++n) ASSERT_TRUE(db.ABERTURA(n, true));
  auto add = [&](int area, const vormel::storage::WorkArea::FieldValues& fields) {
    db.select(area);
    ASSERT_TRUE(db.ADD_REC(1, fields));
  };
  int i = 0;
  // Client i gets I1_4 of 10000 × i and I6_4 of 100 × i, so no two clients' rows are alike.
  for (const std::string& cpf : kCpfs) {
    ++i;
    add(9, {{"CPF", cpf}, {"NOMECONTR", "CLIENTE " + std::to_string(i)}, {"USAPADRAO", std::string("S")}});
    add(1, {{"CPF", cpf}});
    add(2, {{"CPF", cpf}, {"I1_1", std::string("J")}, {"I1_11", std::string("S")}, {"I1_4", Decimal(10000 * i)}});
    add(6, {{"CPF", cpf}, {"I6_3", Decimal(1)}, {"I6_4", Decimal(100 * i)}});
    // Only odd i gets a dependant: clients 1, 3 and 5.
    if (i % 2) add(3, {{"CPF", cpf}, {"CODIDEPEN", Decimal(21)}, {"NOMEDEPEN", std::string("FILHO")}});
  }
}

// The rows of these clients marked deleted in every table, straight through the tables.
void delete_clients(const std::string& folder, const std::vector<std::string>& cpfs) {
  for (int n : {1, 2, 3, 6, 9}) {
    // For n = 9 the path ends in IMP0916.DBF.
    const std::string path = folder + "IMP" + vormel::core::pad_left(std::to_string(n), 2, '0') + "16.DBF";
    // The table is opened directly with Table, without going through Database.
    auto table = vormel::storage::Table::open(path);
    const vormel::storage::Field* cpf = table->field("CPF");
    std::string record;
    // Reads records from 1 until read fails; each row whose CPF is listed gets its deleted mark
    // and stays in the file.
    for (uint32_t r = 1; table->read(r, record); ++r)
      for (const std::string& gone : cpfs)
        if (std::get<std::string>(table->get(*cpf, record)) == gone) table->write_deleted_mark(r, true);
  }
}

// Every file of the folder but the index files, byte for byte.
std::map<std::string, std::string> tables_of(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    // Index files are skipped because the program may remove or rebuild them.
    if (name.ends_with(".CDX")) continue;
    if (e.is_directory()) {
      // A folder is recorded under its name, so a folder left behind shows up in the comparison.
      files[name] = "a folder";
      continue;
    }
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    files[name] = bytes.str();
  }
  return files;
}

std::string independent_view(const std::string& folder) {
  std::string out;
  // The script must exit with 0; its output is the view that gets compared.
  EXPECT_EQ(scenario::run_command({"/usr/bin/python3", kTables, folder}, &out), 0);
  return out;
}

int vormel(const std::string& program, std::vector<std::string> args, std::string* out, std::string* err = nullptr) {
  // env sets DVORMEL to the program folder for the binary. The exit code is returned, and the
  // output goes to out and err.
  std::vector<std::string> argv{"/usr/bin/env", "DVORMEL=" + program, VORMEL_BIN};
  argv.insert(argv.end(), args.begin(), args.end());
  return scenario::run_command(argv, out, err);
}

// copies is not created here; the backup has to make it.
struct Folders {
  std::string root, program, work, copies;
  explicit Folders(const std::string& name) {
    // fresh_dir gives each test its own empty root.
    root = scenario::fresh_dir(name).string() + "/";
    program = root + "prog/", work = root + "work/", copies = root + "copia/";
    fs::create_directories(program);
    fs::create_directories(work);
    build_folder(work);
  }
};

TEST(Backup, ABackupADeletionAndARestoreGiveTheFolderBackByteForByte) {
  Folders f("backup-restore");
  const auto before = tables_of(f.work);
  std::string out, err;
  ASSERT_EQ(vormel(f.program, {"backup", "--pasta", f.work, "--destino", f.copies}, &out, &err), 0) << err;
  const std::string archive = f.copies + "VM_ZIP16.zip";
  // The report is a single line whose BYTES equals the archive's size.
  EXPECT_TRUE(out.starts_with("PASTA=\"" + f.work + "\" ARQUIVO=\"" + archive + "\" RESULTADO=OK TABELAS=20 BYTES=" +
                              std::to_string(fs::file_size(archive)) + "\n"))
      << out;
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1);
  // Every table compared byte for byte shows the backup left the folder as it was.
  EXPECT_EQ(tables_of(f.work), before) << "the backup changed nothing";
  // Nothing of the backup's own is left beside the archive.
  EXPECT_EQ(std::distance(fs::directory_iterator(f.copies), fs::directory_iterator()), 1);

  // Three of the five clients are marked deleted, so the folder now differs from the backup.
  delete_clients(f.work, {kCpfs[0], kCpfs[2], kCpfs[4]});
  ASSERT_NE(tables_of(f.work), before);
  ASSERT_EQ(vormel(f.program, {"restaura", "--origem", f.copies, "--pasta", f.work}, &out, &err), 0) << err;
  EXPECT_EQ(out, "PASTA=\"" + f.work + "\" ARQUIVO=\"" + archive + "\" RESULTADO=OK ARQUIVOS=20 BYTES=" +
                     std::to_string(fs::file_size(archive)) + "\n");
  // After the restore every table matches its bytes from before the deletion.
  EXPECT_EQ(tables_of(f.work), before);
  // No index file of the old rows is left to be used; the first open builds them from
  // the restored tables, and the clients are found.
  for (const auto& e : fs::directory_iterator(f.work)) EXPECT_NE(e.path().extension(), ".CDX") << e.path();
  std::string figures;
  // calcula must find a restored client although the restore left no index files.
  EXPECT_EQ(vormel(f.program, {"calcula", "--pasta", f.work, "--cpf", kCpfs[2], "--hoje", "30/04/2016"}, &figures, &err), 0)
      << err;
  EXPECT_TRUE(figures.starts_with("CPF=" + kCpfs[2])) << figures;
  {
    vormel::storage::QuietReporter reporter;
    vormel::storage::Database db(reporter, {f.work, f.work, "00"});
    ASSERT_TRUE(db.ABERTURA(9));
    // The exact seek finds a client who had been deleted before the restore; after the open the
    // client list's index file exists again.
    EXPECT_TRUE(db.area(9).seek(kCpfs[4], vormel::storage::Seek::Exact));
  }
  EXPECT_TRUE(fs::exists(f.work + "IMP0916.CDX"));
}

TEST(Backup, ADamagedArchiveIsRefusedAndTheFolderIsUntouched) {
  Folders f("backup-damaged");
  std::string out, err;
  ASSERT_EQ(vormel(f.program, {"backup", "--pasta", f.work, "--destino", f.copies}, &out, &err), 0) << err;
  const std::string archive = f.copies + "VM_ZIP16.zip";
  std::string good;
  {
    std::ifstream in(archive, std::ios::binary);
    good.assign(std::istreambuf_iterator<char>(in), {});
  }
  // A deletion after the backup, so a restore that went through would change the folder.
  delete_clients(f.work, {kCpfs[1]});
  // The snapshot is compared after each refused restore.
  const auto folder_before = scenario::snapshot(f.work);
  struct Damage {
    const char* what;
    std::string bytes;
  };
  std::string flipped = good;
  // Sixteen bytes a third of the way into the archive are inverted bit by bit.
  for (size_t at = flipped.size() / 3; at < flipped.size() / 3 + 16; ++at) flipped[at] = char(~flipped[at]);
  // A truncated copy keeps only the first half of the archive; the last case is 500 bytes that are
  // no archive at all.
  const Damage cases[] = {{"bytes flipped", flipped},
                          {"truncated", good.substr(0, good.size() / 2)},
                          {"not an archive", std::string(500, 'x')}};
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.what);
    // Each case overwrites the archive at the path the restore reads.
    std::ofstream(archive, std::ios::binary | std::ios::trunc) << d.bytes;
    // A refused restore exits with 1.
    EXPECT_EQ(vormel(f.program, {"restaura", "--origem", f.copies, "--pasta", f.work}, &out, &err), 1);
    EXPECT_TRUE(scenario::contains(out, "RESULTADO=RECUSADO MOTIVO=\"O arquivo compactado " + archive +
                                            " está danificado A pasta " + f.work + " não foi alterada.\""))
        << out;
    EXPECT_EQ(scenario::snapshot(f.work), folder_before);
  }
  // An archive whose table is a link to a file elsewhere.
  {
    const std::string made = f.root + "linked/";
    fs::create_directories(made);
    fs::copy_file(f.work + "IMP0916.DBF", made + "IMP0916.DBF");
    // The second table goes into the archive as a symbolic link to the work folder's table.
    fs::create_symlink(f.work + "IMP0116.DBF", made + "IMP0116.DBF");
    fs::remove(archive);
    // -snl makes 7z store the link itself rather than the file it points to.
    ASSERT_EQ(scenario::run_command({"7z", "a", "-tzip", "-snl", archive, made + "IMP0916.DBF", made + "IMP0116.DBF"}), 0);
    EXPECT_EQ(vormel(f.program, {"restaura", "--origem", f.copies, "--pasta", f.work}, &out, &err), 1);
    EXPECT_TRUE(scenario::contains(out, "RESULTADO=RECUSADO MOTIVO=\"O arquivo compactado tem um atalho: IMP0116.DBF"))
        << out;
    EXPECT_EQ(scenario::snapshot(f.work), folder_before);
  }
  // An archive whose client list holds more bytes than its header counts.
  {
    const std::string made = f.root + "uneven/";
    fs::create_directories(made);
    fs::copy_file(f.work + "IMP0116.DBF", made + "IMP0116.DBF");
    fs::copy_file(f.work + "IMP0916.DBF", made + "IMP0916.DBF");
    // Seven spaces go after the rows the header counts.
    std::ofstream(made + "IMP0916.DBF", std::ios::binary | std::ios::app) << std::string(7, ' ');
    fs::remove(archive);
    ASSERT_EQ(scenario::run_command({"7z", "a", "-tzip", archive, made + "IMP0116.DBF", made + "IMP0916.DBF"}), 0);
    EXPECT_EQ(vormel(f.program, {"restaura", "--origem", f.copies, "--pasta", f.work}, &out, &err), 1);
    EXPECT_TRUE(scenario::contains(out, "RESULTADO=RECUSADO MOTIVO=\"O arquivo compactado " + archive +
                                            " está danificado (IMP0916.DBF não está inteiro) A pasta " + f.work +
                                            " não foi alterada.\""))
        << out;
    EXPECT_EQ(scenario::snapshot(f.work), folder_before);
  }
  // No archive at all, and a wrong command line.
  fs::remove(archive);
  // A missing archive also exits with 1, with its own reason.
  EXPECT_EQ(vormel(f.program, {"restaura", "--origem", f.copies, "--pasta", f.work}, &out, &err), 1);
  EXPECT_TRUE(scenario::contains(out, "MOTIVO=\"Não encontrado o arquivo compactado " + archive + "\"")) << out;
  // Without --origem the command line is refused with exit code 2.
  EXPECT_EQ(vormel(f.program, {"restaura", "--pasta", f.work}, &out, &err), 2);
  // This backup command line with --todas also gives exit code 2.
  EXPECT_EQ(vormel(f.program, {"backup", "--todas", "--pasta", f.work, "--destino", f.copies}, &out, &err), 2);
  // None of the refused commands touched the folder.
  EXPECT_EQ(scenario::snapshot(f.work), folder_before);
}

// A process holding `args` (storage_probe ...) until killed, started once it said "ready".
struct Holder {
  pid_t pid = -1;
  // Spawns args[0] with its standard output on a pipe and blocks until the child writes its first
  // line, so the hold is in place before the test goes on.
  explicit Holder(std::vector<std::string> args) {
    int out[2];
    EXPECT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    // The child closes its copy of the read end.
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string line;
    char ch;
    while (::read(out[0], &ch, 1) == 1 && ch != '\n') line += ch;
    ::close(out[0]);
    EXPECT_EQ(line, "ready");
  }
  // SIGKILL ends the holder at once, and waitpid reaps it.
  ~Holder() {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
};

TEST(Backup, AFolderAnotherTerminalIsUsingIsNotRestored) {
  Folders f("backup-in-use");
  std::string out, err;
  ASSERT_EQ(vormel(f.program, {"backup", "--pasta", f.work, "--destino", f.copies}, &out, &err), 0) << err;
  delete_clients(f.work, {kCpfs[3]});
  const auto before = tables_of(f.work);
  // Table 9 and table 6 are each held in turn. The Holder is destroyed at the end of each pass, so
  // only one is held at a time.
  for (const char* table : {"9", "6"}) {
    SCOPED_TRACE(std::string("IMP") + table + " open at another terminal");
    Holder other({STORAGE_PROBE_BIN, "hold-shared", f.work, f.program, table, "60"});
    EXPECT_EQ(vormel(f.program, {"restaura", "--origem", f.copies, "--pasta", f.work}, &out, &err), 1);
    EXPECT_TRUE(scenario::contains(out, "RESULTADO=RECUSADO MOTIVO=\"A pasta " + f.work +
                                            " está em uso em algum terminal. Feche o VORMEL nos demais terminais e tente de novo.\""))
        << out;
    // A refused restore leaves the tables as they were.
    EXPECT_EQ(tables_of(f.work), before);
  }
  // Once the other terminal has left, the restore goes through.
  EXPECT_EQ(vormel(f.program, {"restaura", "--origem", f.copies, "--pasta", f.work}, &out, &err), 0) << out << err;
  // The restore brought back the client deleted after the backup, so the tables differ from
  // before.
  EXPECT_NE(tables_of(f.work), before);
}

TEST(Backup, ARestoreKilledAtAnyWriteIsFinishedByTheNextBatchCommand) {
  Folders f("backup-crash");
  std::string out, err;
  ASSERT_EQ(vormel(f.program, {"backup", "--pasta", f.work, "--destino", f.copies}, &out, &err), 0) << err;
  // The view a finished restore must give, taken from the backed-up folder.
  const std::string after = independent_view(f.work);
  const std::string template_folder = f.root + "template/", run = f.root + "run/";
  // The template is the folder each restore starts from: the backup's contents with three clients
  // deleted.
  fs::copy(f.work, template_folder, fs::copy_options::recursive);
  delete_clients(template_folder, {kCpfs[0], kCpfs[2], kCpfs[4]});
  const std::string before = independent_view(template_folder);
  ASSERT_NE(before, after);
  // The backed-up client list has five rows and none deleted.
  ASSERT_TRUE(scenario::contains(after, "IMP0916.DBF header=5 file=5 deleted=0 whole=yes")) << after;

  long nth = 1, killed = 0, finished_later = 0;
  // nth goes up by 1 to 40 and then by 25, so every early write is tried and later ones are
  // sampled. The loop ends when the probe is not killed at the nth write.
  for (; nth < 2000; nth += nth < 40 ? 1 : 25) {
    fs::remove_all(run);
    // Each try starts from a fresh copy of the template.
    fs::copy(template_folder, run, fs::copy_options::recursive);
    if (!vormel::testing::killed_when_stopped(BATCH_PROBE_BIN, {BATCH_PROBE_BIN, std::to_string(nth), f.program,
                                                                "restaura", "--origem", f.copies, "--pasta", run}))
      break;
    ++killed;
    SCOPED_TRACE("killed before write " + std::to_string(nth));
    // The note VMREST16.NOT shows the restore had got as far as writing it before it was killed.
    const bool noted = fs::exists(run + "VMREST16.NOT");
    finished_later += noted;
    // Any batch command on the folder finishes what the note names.
    EXPECT_EQ(vormel(f.program, {"calcula", "--pasta", run, "--hoje", "30/04/2016"}, &out, &err), 0) << err;
    const std::string now = independent_view(run);
    // The folder is wholly in one state or the other, never a mix.
    EXPECT_TRUE(now == before || now == after) << now;
    if (noted) {
      // With the note present, the restore must have been carried through rather than undone.
      EXPECT_EQ(now, after);
      // The old rows' index files went with them.
      for (const auto& e : fs::directory_iterator(run)) EXPECT_NE(e.path().extension(), ".CDX") << e.path();
    }
    EXPECT_FALSE(fs::exists(run + "VMREST16.NOT"));
    // No working folder of the restore is left behind.
    for (const auto& e : fs::directory_iterator(run)) EXPECT_FALSE(e.is_directory()) << e.path();
    // Stops at the first failing try, so the trace reported is that try's.
    if (HasFailure()) break;
  }
  // More than 20 tries must have been killed, and at least 20 of them must have left the note.
  EXPECT_GT(killed, 20) << "the note and every rename were places to crash";
  EXPECT_GE(finished_later, 20);
}

TEST(Backup, ABackupTakenWhileAnotherProcessAppendsHoldsWholeTables) {
  Folders f("backup-busy");
  // Another terminal appending clients to the client list all along.
  std::vector<std::string> args{STORAGE_PROBE_BIN, "append", f.work, f.program, "4000", "9"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The appender's output goes to /dev/null.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t writer = -1;
  ASSERT_EQ(::posix_spawn(&writer, STORAGE_PROBE_BIN, &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);

  int overlapped = 0, taken = 0, status = 0;
  std::string out, err;
  while (taken < 12) {
    // waitpid with WNOHANG returns 0 while the appender is still running; it is sampled before the
    // backup starts.
    const bool writing = ::waitpid(writer, &status, WNOHANG) == 0;
    // Each backup goes into its own numbered folder.
    const std::string into = f.copies + std::to_string(taken) + "/";
    ASSERT_EQ(vormel(f.program, {"backup", "--pasta", f.work, "--destino", into}, &out, &err), 0) << out << err;
    const std::string unpacked = into + "x/";
    // The archive is unpacked with 7z, so the check does not go through the program's own reader.
    ASSERT_EQ(scenario::run_command({"7z", "x", "-y", "-o" + unpacked, into + "VM_ZIP16.zip"}), 0);
    const std::string view = independent_view(unpacked);
    // Twenty lines, one per table, with no table cut short and none unreadable.
    EXPECT_EQ(std::count(view.begin(), view.end(), '\n'), 20) << view;
    EXPECT_EQ(view.find("whole=no"), std::string::npos) << view;
    EXPECT_EQ(view.find("unreadable"), std::string::npos) << view;
    ++taken;
    // A backup counts as overlapping if the appender was alive when it began; the loop stops after
    // the first backup that began once the appender had ended.
    if (writing) ++overlapped;
    else break;
  }
  // An appender still running after twelve backups is killed and reaped.
  if (::waitpid(writer, &status, WNOHANG) == 0) {
    ::kill(writer, SIGKILL);
    ::waitpid(writer, &status, 0);
  }
  EXPECT_GE(overlapped, 1) << "a backup ran while the other process wrote";
}

TEST(Backup, ABackupWaitsForARowBeingWrittenAtAnotherTerminal) {
  Folders f("backup-waits");
  std::string out, err;
  // The other terminal keeps a client's row locked for writing for three seconds.
  Holder other({STORAGE_PROBE_BIN, "hold-record", f.work, f.program, "2", "3"});
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(vormel(f.program, {"backup", "--pasta", f.work, "--destino", f.copies}, &out, &err), 0) << out << err;
  const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The backup has to wait out the three-second lock, so more than two seconds pass.
  EXPECT_GT(waited, 2.0) << "the client list was copied while a row of it was being written";
}

}  // namespace

namespace {

TEST(Backup, CompactaUmaPastaFromTheMenuWritesTheArchiveIntoTheBackupFolder) {
  scenario::Program p = scenario::vormel_in("backup-menu");
  const std::string work = p.cwd.string() + "/";
  build_folder(work);
  // The copies folder sits beside the work folder, not inside it.
  const std::string copies = p.cwd.parent_path().string() + "/backup-menu-copia";
  fs::remove_all(copies);
  fs::create_directories(copies);
  // Backup / Compacta uma Pasta / Do Zorn 2016: the work folder proposed as the origin,
  // the backup folder typed, then the question.
  auto r = scenario::run(p, "<Alt+B><Down><Down><Enter><Enter><Dump dialog><Enter>" + copies +
                                "<Enter><Dump ask><Enter><Dump done><Esc><Enter>");
  EXPECT_TRUE(scenario::contains(r.screen("dialog"), "Faz o Backup")) << r.screen("dialog");
  EXPECT_TRUE(scenario::contains(r.screen("ask"), "Compacta os dados da pasta")) << r.screen("ask");
  EXPECT_TRUE(fs::exists(copies + "/VM_ZIP16.zip")) << r.screen("done");
  std::string listing;
  ASSERT_EQ(scenario::run_command({"7z", "l", "-slt", copies + "/VM_ZIP16.zip"}, &listing), 0);
  // The listing runs to more than twenty lines.
  EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n') > 20, true);
  EXPECT_TRUE(scenario::contains(listing, "Path = IMP0916.DBF")) << listing;
  // The backup folder is kept for the terminal, and the day of the backup.
  scenario::FolderTables tables(p);
  ASSERT_TRUE(tables.db.ABERTURA(42));
  vormel::storage::WorkArea& config = tables.db.area(42);
  // The settings row of terminal 07 is found by an exact seek on its code.
  ASSERT_TRUE(config.seek(std::string("07"), vormel::storage::Seek::Exact));
  // ROTABACK holds the backup folder typed, trimmed of the field's padding.
  EXPECT_EQ(vormel::core::trim(std::get<std::string>(config.get("ROTABACK"))), copies);
  // ULTBACK holds the run's day.
  EXPECT_EQ(vormel::core::DTOC(std::get<vormel::core::Date>(config.get("ULTBACK"))), "15/04/2016");
}

}  // namespace

namespace {

TEST(Backup, ARestoreCutShortIsFinishedWhenTheProgramStarts) {
  scenario::Program p = scenario::vormel_in("backup-start");
  const std::string work = p.cwd.string() + "/";
  build_folder(work);
  const std::string copies = p.cwd.parent_path().string() + "/backup-start-copia/";
  std::string out, err;
  // The program folder given here is the work folder itself.
  ASSERT_EQ(vormel(work, {"backup", "--pasta", work, "--destino", copies}, &out, &err), 0) << err;
  const std::string after = independent_view(work);
  delete_clients(work, {kCpfs[1]});
  // Killed after the note and the first table put in place.
  ASSERT_TRUE(vormel::testing::killed_when_stopped(
      BATCH_PROBE_BIN, {BATCH_PROBE_BIN, "3", work, "restaura", "--origem", copies, "--pasta", work}));
  // The note is present, so the restore was cut short after it started.
  ASSERT_TRUE(fs::exists(work + "VMREST16.NOT"));
  ASSERT_NE(independent_view(work), after);
  // Starting the program and leaving at once is enough for it to finish the restore.
  auto r = scenario::run(p, "<Dump menu><Esc><Enter>");
  EXPECT_EQ(independent_view(work), after) << r.screen("menu");
  EXPECT_FALSE(fs::exists(work + "VMREST16.NOT"));
}

}  // namespace

namespace {

TEST(Backup, ADirectCopyFromTheMenuAndItsRecoveryGiveTheLiveRowsBack) {
  scenario::Program p = scenario::vormel_in("backup-copy");
  const std::string work = p.cwd.string() + "/";
  build_folder(work);
  delete_clients(work, {kCpfs[4]});  // a row deleted before: the copy leaves it out
  const std::string copies = p.cwd.parent_path().string() + "/backup-copy-copia/";
  fs::remove_all(copies);
  fs::create_directories(copies);
  // Fazer a cópia / Do Zorn 2016: the notice, the dialog (the work folder, the copy's folder).
  auto made = scenario::run(p, "<Alt+B><Enter><Enter><Dump notice><Enter><Dump dialog><Enter>" + copies +
                                   "<Enter><Dump done><Esc><Enter>");
  EXPECT_TRUE(scenario::contains(made.screen("notice"), "Essa opção faz uma cópia direta dos dados"))
      << made.screen("notice");
  const std::string copied = independent_view(copies);
  // Four rows and none deleted: the row deleted before the copy is not carried over.
  EXPECT_TRUE(scenario::contains(copied, "IMP0916.DBF header=4 file=4 deleted=0 whole=yes")) << copied;
  // No index file is copied.
  EXPECT_FALSE(fs::exists(copies + "IMP0916.CDX"));

  // Two more clients are deleted after the copy; recovering the copy must bring them back.
  delete_clients(work, {kCpfs[0], kCpfs[1]});
  // Recuperar a cópia / Do Zorn 2016: the question, the dialog (the copy's folder kept
  // as the backup folder, the work folder).
  auto back = scenario::run(p, "<Alt+B><Down><Down><Down><Enter><Enter><Dump ask><Enter><Dump dialog><Enter><Enter>"
                               "<Dump done><Esc><Enter>");
  EXPECT_TRUE(scenario::contains(back.screen("ask"), "Recuperar uma cópia significa copiar TODOS os CPF"))
      << back.screen("ask");
  EXPECT_TRUE(scenario::contains(back.screen("dialog"), "Recupera o Backup")) << back.screen("dialog");
  // After recovery the work folder's view equals the copy's: its live rows, with the client
  // deleted before the copy still absent.
  EXPECT_EQ(independent_view(work), copied) << back.screen("done");
  EXPECT_FALSE(fs::exists(work + "VMREST16.NOT"));
}

}  // namespace

namespace {

TEST(Backup, ABatchBackupSetsTheTerminalsLastBackupDay) {
  scenario::Program p = scenario::vormel_in("backup-ultback");
  const std::string work = p.cwd.string() + "/";
  build_folder(work);
  scenario::run(p, "<Esc><Enter>");  // the terminal's settings made by a first start
  const std::string copies = p.cwd.parent_path().string() + "/backup-ultback-copia/";
  std::string out, err;
  // With TERMINAL=07 the batch backup updates terminal 07's settings row, and --hoje gives the day
  // recorded.
  ASSERT_EQ(scenario::run_command({"/usr/bin/env", "DVORMEL=" + work, "TERMINAL=07", VORMEL_BIN, "backup", "--pasta",
                                   work, "--destino", copies, "--hoje", "20/04/2016"},
                                  &out, &err),
            0)
      << err;
  scenario::FolderTables tables(p);
  ASSERT_TRUE(tables.db.ABERTURA(42));
  vormel::storage::WorkArea& config = tables.db.area(42);
  ASSERT_TRUE(config.seek(std::string("07"), vormel::storage::Seek::Exact));
  // ULTBACK takes the day from --hoje, not the run's clock.
  EXPECT_EQ(vormel::core::DTOC(std::get<vormel::core::Date>(config.get("ULTBACK"))), "20/04/2016");
  // A folder without declarations is said and is no failure; nothing is archived.
  const std::string empty = p.cwd.parent_path().string() + "/backup-ultback-vazia/";
  fs::create_directories(empty);
  // A folder without data still exits with 0.
  EXPECT_EQ(vormel(work, {"backup", "--pasta", empty, "--destino", copies + "x/"}, &out, &err), 0) << err;
  EXPECT_EQ(out, "PASTA=\"" + empty + "\" ARQUIVO=\"" + copies + "x/VM_ZIP16.zip\" RESULTADO=SEM_DADOS MOTIVO=\"A pasta " +
                     empty + " não contém dados do VORMEL.\"\n");
}

}  // namespace
