/*
 * Keeps a client's book of postings (area 13) under a chart of accounts (area 62) and carries the
 * postings not yet marked LANCADO into his declaration. LANCAMEN runs a Book, whose menu loops
 * over typing postings account by account, listing or editing them through section 25 of the entry
 * editor, and transferring. A transfer marks the client in use by this terminal (NUSUAT) and loads
 * his declaration into a Workspace. carry then writes each posting into income rows (area 22),
 * payment rows (area 26) or declaration variables, chosen by the account's section and line.
 * LANCADO is set only on postings carried into a declaration that was saved.
 */
#include "declaration/postings_book.h"

#include <algorithm>
#include <optional>

#include "core/cp850.h"
#include "core/cp850_literal.h"
#include "core/picture.h"
#include "core/text.h"
#include "declaration/working_copies.h"
#include "declaration/workspace.h"
#include "entry/form.h"
#include "entry/item_editor.h"
#include "entry/validation.h"
#include "storage/error.h"

namespace vormel::declaration {

using core::Decimal;
using core::Value;
using namespace core::literals;

namespace {

// Work areas: the client table, the postings book, the chart of accounts, and 33, under which list
// opens the book's file a second time.
constexpr int kClients = 9, kPostings = 13, kAccounts = 62, kPostingsList = 33;
std::string s(std::string_view v) { return std::string(v); }
// Two-digit month used to build field names: 3 gives "03", so prefix "I1_4" names "I1_403".
std::string mm(int m) { return core::pad_left(std::to_string(m), 2, '0'); }

// One chart row: section and line choose where carry puts a posting; the flags choose which fields
// a posting of it asks and needs.
struct Account {
  std::string code, description;
  bool detailed = false;
  int section = 0, line = 0;
  bool cpf = false, cnpj = false, months = false, source = false, other = false;
};

// Scans the whole chart comparing trimmed codes; the first match wins. Area 62 is opened when not
// in use and left open (run closes it). nullopt when it cannot be opened or the code is absent.
std::optional<Account> account(storage::Database& db, const std::string& code) {
  storage::WorkArea& a = db.area(kAccounts);
  if (!a.used() && !db.ABERTURA(kAccounts)) return std::nullopt;
  for (a.go_top(); !a.eof(); a.skip()) {
    if (core::trim(a.text("CDCONTA")) != core::trim(code)) continue;
    Account r;
    r.code = core::trim(a.text("CDCONTA"));
    r.description = core::trim(a.text("NMDESCRICA"));
    r.detailed = a.text("CDSTATUS") == "S";
    r.section = int(a.number("PAGINA").to_int());
    r.line = int(a.number("LINHA").to_int());
    r.cpf = a.text("TEMCPF") == "S";
    r.cnpj = a.text("TEMCGC") == "S";
    r.months = a.text("LIVROCX") == "S";
    r.source = a.text("TEMDESCR") == "S";
    r.other = a.text("TEMOBSV") == "S";
    return r;
  }
  return std::nullopt;
}

// In section 2 the CPF an account asks is the dependant's whose carnê-leão it is.
bool asks_dependant(const Account& a) { return a.section == 2 && a.cpf; }

// The client's persons (dependants and alimentandos) as the folder has them: CPF and number.
std::vector<std::pair<std::string, int>> persons_of(storage::Database& db, const std::string& cpf) {
  std::vector<std::pair<std::string, int>> out;
  storage::QuietOpens quiet(db);
  if (!db.ABERTURA(3)) return out;
  storage::WorkArea& a = db.area(3);
  int position = 0;
  // Rows are read from the client's CPF on while CPF matches. A zero NRODEPEN takes the row's
  // position: a third row with NRODEPEN 0 gets number 3.
  for (bool f = a.seek(cpf); f && !a.eof() && a.text("CPF") == cpf; a.skip()) {
    ++position;
    const int number = int(a.number("NRODEPEN").to_int());
    out.emplace_back(core::trim(a.text("CPFDEPEN")), number ? number : position);
  }
  db.close_area(3);
  return out;
}

// The refusal of a posting for a person the client does not have; empty when he has him.
std::vector<std::string> unknown_person(const std::vector<std::pair<std::string, int>>& persons,
                                        const std::string& dependant) {
  // A blank dependant is a posting for the holder and is always accepted.
  if (dependant.empty()) return {};
  for (const auto& p : persons)
    if (p.first == dependant) return {};
  // A client with no persons at all gets a message that names no CPF.
  if (persons.empty()) return {"O lancamento indicou CPF de dependente nao existente"};
  return {"Lancamento para dependente nao existente", "CPF " + core::TRANSFORM(Value(dependant), "@R 999.999.999-99")};
}

class Book {
 public:
  Book(screen::Ui& ui, storage::Database& db, const PostingsSettings& settings, std::string cpf)
      : ui_(ui), db_(db), settings_(settings), cpf_(std::move(cpf)) {}

  void run() {
    for (;;) {
      // Buttons 3 and 4 both open the same editable list. Any other answer, Esc included, leaves
      // the loop.
      const auto a = screen::AVISOSN(ui_, std::vector<std::string>{"CPF " + core::TRANSFORM(Value(cpf_), "@R 999.999.999-99")},
                                     6, {"Lancar", "Transferir", "Visualizar", "Modificar", "Sair"}, s("Lançamentos"_cp));
      if (a.button == 1) post();
      else if (a.button == 2) transfer();
      else if (a.button == 3 || a.button == 4) list();
      else break;
    }
    // The chart that account opened stays open over the whole session and is closed here.
    db_.close_area(kAccounts);
  }

 private:
  void notice(const std::vector<std::string>& lines) { screen::AVISOSN(ui_, lines, 0); }

  // "Criando Lancamentos": postings typed one after another under one account.
  void post() {
    core::Record p;
    // Every field gets its blank width, the width its form field edits.
    for (const char* name : {"CDCONTA", "DESCONTA", "NROCGCCPF", "CPFDEPEN", "DESCRI"}) p.set_text(name, "");
    p.set_text("CDCONTA", std::string(4, ' '));
    p.set_text("DESCONTA", std::string(60, ' '));
    p.set_text("NROCGCCPF", std::string(18, ' '));
    p.set_text("CPFDEPEN", std::string(11, ' '));
    p.set_text("DESCRI", std::string(50, ' '));
    for (const char* name : {"MESINI", "MESFIM"}) p.set_number(name, Decimal(0));
    p.set_number("VALODESP", *Decimal::parse("0.00"));
    ui_.con.show_dialog(screen::Rect{0, 0, 11, 66}, "Criando Lancamentos");
    screen::Grid& g = ui_.con.grid();
    const screen::Attr text = screen::attr_of(screen::colour_part(ui_.colours.CORNORM, 0));
    // The labels are written once; each new account's description is written on row 2.
    g.write(1, 1, "Conta       :", text);
    g.write(3, 1, "Fonte       :", text);
    g.write(4, 1, "Valor       :", text);
    g.write(5, 1, "CPF/CNPJ    :", text);
    g.write(6, 1, s("Meses       :    a"_cp), text);
    g.write(7, 1, "CPF depend. :", text);
    g.write(8, 1, s("Descrição   :"_cp), text);
    for (;;) {
      std::optional<Account> chosen;
      entry::Form code(ui_, p, 0, 0);
      // Unknown codes and title accounts (not detailed) are refused, so the code is asked again.
      code.add(entry::FormField(1, 15, "CDCONTA", "@R 9.999", 4, 0, [&](Value& v) {
        chosen = account(db_, std::get<std::string>(v));
        if (!chosen) {
          notice({"Codigo nao existente!"});
          return false;
        }
        if (!chosen->detailed) {
          notice({s("Atenção! Essa conta é só título. Use uma conta detalhada"_cp)});
          return false;
        }
        return true;
      }));
      // Esc on the code, or no account chosen, ends the typing of postings.
      if (code.read() == core::Key(core::Key::Esc) || !chosen) break;
      const Account acc = *chosen;
      g.write(2, 1, core::pad_right(acc.description, 64).substr(0, 64), text);
      for (;;) {
        if (!edit_posting(p, acc)) break;
        // A refused confirmation goes back to editing with the typed values kept.
        if (!screen::AVISOSN(ui_, std::vector<std::string>{" Confirma ? "}, 1).yes) continue;
        if (!complete(p, acc)) continue;
        append(p, acc);
        // The amounts clear; the account stays for the next posting.
        p.set_number("VALODESP", *Decimal::parse("0.00"));
      }
    }
    ui_.con.close_dialog();
  }

  // The fields the account asks; false on Esc.
  bool edit_posting(core::Record& p, const Account& acc) {
    entry::Form f(ui_, p, 0, 0);
    // Only the fields the account's flags ask are added; the rest keep their blank values.
    if (acc.source) f.add(entry::FormField(3, 15, "DESCONTA", "@S48", 60));
    f.add(entry::FormField(4, 15, "VALODESP", "@E 9,999,999,999.99", 13, 2));
    // In section 2 the document field is not asked: the CPF there is the dependant's.
    if ((acc.cpf || acc.cnpj) && !asks_dependant(acc))
      f.add(entry::FormField(5, 15, "NROCGCCPF", "@S18", 18, 0, [&](Value& v) {
        const std::string typed = core::trim(std::get<std::string>(v));
        if (typed.empty()) return true;
        const entry::DocumentVerdict d = entry::CPFCGC(typed, false);
        if (!d.ok && !d.notice.empty()) notice(d.notice);
        // The verdict's text, when CPFCGC gives one, replaces what was typed.
        if (d.ok && !d.text.empty()) v = Value(d.text);
        return d.ok;
      }));
    if (acc.months) {
      // MESINI takes 0 to 12. MESFIM takes 0, or MESINI to 12: with MESINI 4, MESFIM 3 is refused
      // and 0 accepted.
      f.add(entry::FormField(6, 15, "MESINI", "99", 2, 0, [](Value& v) {
        const Decimal m = std::get<Decimal>(v);
        return m >= Decimal(0) && m <= Decimal(12);
      }));
      f.add(entry::FormField(6, 21, "MESFIM", "99", 2, 0, [&p](Value& v) {
        const Decimal m = std::get<Decimal>(v);
        return m.is_zero() || (m >= p.number("MESINI") && m <= Decimal(12));
      }));
    }
    f.add(entry::FormField(7, 15, "CPFDEPEN", "@R 999.999.999-99", 11, 0, [&](Value& v) {
      const std::string typed = core::trim(std::get<std::string>(v));
      if (typed.empty()) return true;
      // The persons are read again from area 3 at each check of a typed CPF.
      const auto refusal = unknown_person(persons_of(db_, cpf_), typed);
      if (!refusal.empty()) notice(refusal);
      return refusal.empty();
    }));
    if (acc.other) f.add(entry::FormField(8, 15, "DESCRI", "@S48", 50));
    f.show();
    return f.read() != core::Key(core::Key::Esc);
  }

  // The checks of " Confirma ? ", in order.
  bool complete(core::Record& p, const Account& acc) {
    // The checks run in this order and only the first failure is told. A document is not required
    // in section 2, which needs the dependant's CPF instead.
    const bool document = acc.cpf || acc.cnpj;
    if (document && acc.section != 2 && core::trim(p.text("NROCGCCPF")).empty())
      return notice({"Falta preencher o CNPJ ou CPF"}), false;
    if (asks_dependant(acc) && core::trim(p.text("CPFDEPEN")).empty())
      return notice({"Falta preencher o CPF do dependente"}), false;
    if (acc.months && p.integer("MESINI") == 0 && acc.section < 5 && !(acc.section == 2 && acc.line == 6))
      return notice({s("Falta preencher o mês de lançamento"_cp)}), false;
    // The value must be above zero.
    if (p.money("VALODESP") <= core::Money()) return notice({"Falta preencher o valor"}), false;
    if (acc.source && core::trim(p.text("DESCONTA")).empty()) return notice({"Falta preencher o Nome da fonte"}), false;
    if (acc.other && core::trim(p.text("DESCRI")).empty())
      return notice({s("Falta preencher a Descrição do Outros"_cp)}), false;
    return true;
  }

  void append(const core::Record& p, const Account& acc) {
    storage::QuietOpens quiet(db_);
    if (!db_.area(kPostings).used() && !db_.ABERTURA(kPostings)) return;
    storage::WorkArea& a = db_.area(kPostings);
    int items = 0;
    // NROITEM is the client's count of postings plus one: a client with three gets item 4.
    for (bool f = a.seek(cpf_); f && !a.eof() && a.text("CPF") == cpf_; a.skip()) ++items;
    db_.select(kPostings);
    // The typed source when the account asks one, otherwise the account's description.
    const std::string source = acc.source ? p.text("DESCONTA") : acc.description;
    if (!db_.ADD_REC(5, {{"CPF", cpf_},
                         {"CDCONTA", acc.code},
                         {"DESCONTA", source},
                         {"VALODESP", p.money("VALODESP").to_decimal()},
                         {"NROITEM", Decimal(items + 1)},
                         {"NROCGCCPF", p.text("NROCGCCPF")},
                         {"LANCADO", false},
                         {"MESINI", Decimal(p.integer("MESINI"))},
                         {"MESFIM", Decimal(p.integer("MESFIM"))},
                         {"CPFDEPEN", core::trim(p.text("CPFDEPEN"))},
                         {"DESCRI", p.text("DESCRI")}}))
      return;
    // Reached only when ADD_REC succeeded; the new row's lock is released.
    a.unlock();
  }

  // "Visualizar" and "Modificar": the client's postings in the folder's table, each
  // change written under the row's lock.
  void list() {
    storage::QuietOpens quiet(db_);
    const std::string path = db_.table_path(kPostings);
    // The book's file is opened again under area 33, so this list does not move area 13.
    if (!db_.ABREARQ(std::to_string(kPostingsList), false, path, "CPF")) return;
    entry::EditContext context;
    context.cpf = cpf_;
    std::optional<entry::Section> section = entry::section_definition(25, context, 0);
    if (section) {
      const std::string cpf = cpf_;
      // The editor shows only this client's rows.
      section->filter = [cpf](storage::WorkArea& a) { return a.text("CPF") == cpf; };
      entry::EDITA(ui_, db_, *section, context);
    }
    db_.close_area(kPostingsList);
  }

  void transfer();

  screen::Ui& ui_;
  storage::Database& db_;
  const PostingsSettings& settings_;
  std::string cpf_;
};

// --- the transfer into the declaration ---

// The carried amount into twelve monthly fields from the start to the end month (an end
// before the start is the start month alone); gives their sum.
core::Money into_months(storage::WorkArea& row, const std::string& prefix, const core::Record& posting) {
  // MESINI is clamped to 1..12, and an end outside start..12 becomes the start. With MESINI 3,
  // MESFIM 5 and 100.00, fields 03 to 05 get 100.00 each. The sum covers all twelve months,
  // including months an earlier posting filled.
  const int start = std::clamp(posting.integer("MESINI"), 1, 12);
  int end = posting.integer("MESFIM");
  if (end < start || end > 12) end = start;
  for (int m = start; m <= end; ++m) row.set(prefix + mm(m), posting.money("VALODESP").to_decimal());
  core::Money sum;
  for (int m = 1; m <= 12; ++m) sum += core::Money::from(row.number(prefix + mm(m)));
  return sum;
}

// The row of the working copy `area` that `match` finds, or a new one with `values`.
bool find_or_add(storage::WorkArea& a, const std::function<bool(storage::WorkArea&)>& match,
                 const storage::WorkArea::FieldValues& values) {
  // Linear scan from the top; the first match becomes the current row. Otherwise the new row's
  // append result is returned.
  for (a.go_top(); !a.eof(); a.skip())
    if (match(a)) return true;
  return a.try_append(a.new_record(values));
}

std::string upper_trim(const std::string& t) { return core::cp850::upper(core::trim(t)); }

// One posting into the loaded declaration; false when its target is not one the
// postings book carries.
bool carry(Workspace& ws, storage::Database& db, const Account& acc, const core::Record& p, int person_number) {
  // Holder and dependant rows are told apart by I1_11 ("S" for the holder) and I1_8 (the
  // dependant's CPF, blank for the holder).
  const std::string cpf = ws.owner.cpf;
  const std::string dependant = core::trim(p.text("CPFDEPEN"));
  const bool holder = dependant.empty();
  const Decimal amount = p.money("VALODESP").to_decimal();
  const std::string source = p.text("DESCONTA");
  const std::string document = core::trim(p.text("NROCGCCPF"));
  storage::WorkArea& income = db.area(22);
  auto person_fields = [&](storage::WorkArea::FieldValues v) {
    v.push_back({"CPF", cpf});
    v.push_back({"I1_11", std::string(holder ? "S" : "N")});
    v.push_back({"I1_8", dependant});
    return v;
  };
  switch (acc.section) {
    case 1: {
      static const char* fields[] = {"I1_4", "I1_5", "I1_6", "I1_7", "I1_39", "I1_19", "I1_20"};
      if (acc.line < 4 || acc.line > 10) return false;
      const std::string kind = holder ? "J" : "D";
      if (!find_or_add(income,
                       [&](storage::WorkArea& a) {
                         return a.text("I1_1") == kind && upper_trim(a.text("I1_3")) == upper_trim(document) &&
                                core::trim(a.text("I1_8")) == dependant;
                       },
                       person_fields({{"I1_1", kind}, {"I1_3", document}})))
        return false;
      income.set(fields[acc.line - 4], amount);
      income.set("I1_2", source);
      return true;
    }
    case 2: {
      static const char kinds[] = {'F', 'E', 'L', 'P', 'I'};
      if (acc.line < 1 || acc.line > 5) return false;
      const std::string kind(1, kinds[acc.line - 1]);
      const std::string name = kind == "P" ? "Carne do INSS" : kind == "I" ? "Receita Federal" : source;
      if (!find_or_add(income,
                       [&](storage::WorkArea& a) {
                         return a.text("I1_1") == kind && upper_trim(a.text("I1_2")) == upper_trim(name) &&
                                a.text("I1_11") == (holder ? "S" : "N") && core::trim(a.text("I1_8")) == dependant;
                       },
                       person_fields({{"I1_1", kind}, {"I1_2", name}})))
        return false;
      if (!document.empty()) income.set("I1_3", document);
      income.set("I1_4", into_months(income, "I1_4", p).to_decimal());
      return true;
    }
    case 3: {
      static const std::pair<int, const char*> exempt[] = {
          {1, "I1_29"},  {3, "I1_30"},  {5, "I1_15"},  {6, "I1_17"},  {7, "I1_18"},  {8, "I1_37"},
          {9, "I1_16"},  {10, "I1_23"}, {12, "I1_31"}, {13, "I1_13"}, {14, "I1_14"}, {15, "I1_24"},
          {16, "I1_25"}, {17, "I1_26"}, {18, "I1_27"}, {19, "I1_28"}, {24, "I1_9"}};
      if (acc.line == 2 || (acc.line >= 21 && acc.line <= 23)) {
        ws.vars.set_money("I3_" + mm(acc.line), p.money("VALODESP"));
        return true;
      }
      if (acc.line == 4) {
        const char* field = acc.code == "5041" ? "I3_04GCPV" : acc.code == "5042" ? "I3_04UNIC"
                          : acc.code == "5043" ? "I3_04REDU" : acc.code == "5044" ? "I3_04EXTR" : nullptr;
        if (!field) return false;
        ws.vars.set_money(field, p.money("VALODESP"));
        return true;
      }
      for (const auto& [line, field] : exempt)
        if (line == acc.line) {
          storage::WorkArea::FieldValues v = person_fields(
              {{"I1_1", std::string(holder ? "J" : "D")}, {"I1_2", source}, {"I1_3", document}, {field, amount}});
          if (line == 24) v.push_back({"I1_35", p.text("DESCRI")});
          return income.try_append(income.new_record(v));
        }
      return false;
    }
    case 4: {
      const char* field = acc.line == 4 ? "I1_38" : acc.line == 8 ? "I1_32" : acc.line == 9 ? "I1_33"
                        : acc.line == 10 ? "I1_34" : nullptr;
      if (!field) return false;
      storage::WorkArea::FieldValues v = person_fields(
          {{"I1_1", std::string(holder ? "J" : "D")}, {"I1_2", source}, {"I1_3", document}, {field, amount}});
      if (acc.line == 10) v.push_back({"I1_35", p.text("DESCRI")});
      return income.try_append(income.new_record(v));
    }
    case 6: {
      storage::WorkArea& payments = db.area(26);
      const char* doc_field = acc.line == 50 ? "I6_7" : "I6_2";
      if (!find_or_add(payments,
                       [&](storage::WorkArea& a) {
                         return a.number("I6_3") == Decimal(acc.line) && upper_trim(a.text(doc_field)) == upper_trim(document) &&
                                a.number("I6_6") == Decimal(person_number);
                       },
                       {{"CPF", cpf}, {"I6_3", Decimal(acc.line)}, {doc_field, document}, {"I6_6", Decimal(person_number)}}))
        return false;
      payments.set("I6_1", source);
      // With months and a start month, I6_4 becomes the monthly total. Otherwise I6_4 is set to
      // this posting's amount.
      payments.set("I6_4", acc.months && p.integer("MESINI") > 0 ? into_months(payments, "I6_4", p).to_decimal() : amount);
      return true;
    }
    case 13:
      if (acc.line != 31 && acc.line != 32) return false;
      ws.vars.set_money("I13_" + mm(acc.line), p.money("VALODESP"));
      return true;
    default: return false;
  }
}

void Book::transfer() {
  storage::QuietOpens quiet(db_);
  // The declaration open at some terminal (this one included, left unfinished) would put
  // back what it loaded at its next save: the postings wait for it to be closed.
  if (!db_.area(kClients).used()) db_.ABERTURA(kClients);
  storage::WorkArea& clients = db_.area(kClients);
  if (!clients.used() || !clients.seek(cpf_, storage::Seek::Exact)) return;
  const std::string user = clients.text("NUSUAT");
  // A non-blank NUSUAT refuses the transfer.
  if (!core::trim(user).empty())
    return notice({s("A declaração desse contribuinte está aberta no terminal "_cp) + user + ".",
                   s("Os lançamentos serão transferidos depois que ela for fechada."_cp)});
  // This terminal's working copies of a declaration not finished are its only recovery.
  if (const auto held = whole_copies_cpf(settings_.LOCTRAB, settings_.NUSU); held && core::trim(*held) != core::trim(cpf_)) {
    const uint32_t here = clients.recno();
    const bool unfinished = clients.seek(core::pad_right(*held, 11), storage::Seek::Exact) && clients.text("NUSUAT") == settings_.NUSU;
    // The seek for the held client moves area 9, so the client's row is found again.
    clients.go_to(here);
    if (unfinished)
      return notice({s("A declaração do CPF "_cp) + core::TRANSFORM(Value(*held), "@R 999.999.999-99") +
                         s(" não terminou neste terminal."_cp),
                     s("Recupere-a (Alt+I) antes de transferir os lançamentos."_cp)});
  }
  // One transfer of the client's postings at a time: the book is held while it runs.
  if (!db_.area(kPostings).used() && !db_.ABERTURA(kPostings)) return;
  storage::WorkArea& book = db_.area(kPostings);
  db_.select(kPostings);
  // A failed lock of the book ends the transfer silently.
  if (!db_.FIL_LOCK(5)) return;
  std::vector<std::pair<uint32_t, core::Record>> pending;
  // Pending postings are copied with their record numbers, so only those later carried are marked.
  for (bool f = book.seek(cpf_); f && !book.eof() && book.text("CPF") == cpf_; book.skip())
    if (!std::get<bool>(book.get("LANCADO"))) {
      core::Record r;
      for (const auto& fld : book.table().fields()) r.set(fld.name, book.get(fld));
      pending.emplace_back(book.recno(), std::move(r));
    }
  if (pending.empty()) {
    book.unlock();
    return notice({"Nenhum lancamento a transferir"});
  }
  // In use by this terminal while the declaration is changed.
  db_.select(kClients);
  if (clients.seek(cpf_, storage::Seek::Exact) && db_.REC_LOCK(5)) {
    clients.set("NUSUAT", settings_.NUSU);
    clients.unlock();
  }
  // Clears NUSUAT again, reopening and seeking area 9 in case it is no longer positioned.
  auto free_client = [&] {
    if (!db_.area(kClients).used()) db_.ABERTURA(kClients);
    db_.select(kClients);
    if (db_.area(kClients).seek(cpf_, storage::Seek::Exact) && db_.REC_LOCK(5)) {
      db_.area(kClients).set("NUSUAT", std::string("  "));
      db_.area(kClients).unlock();
    }
  };
  Workspace ws(db_, settings_.LOCTRAB);
  ws.operator_name = settings_.NOMEAG;
  if (!ws.load(cpf_, false)) {
    free_client();
    book.unlock();
    return;
  }
  // The persons as the declaration has them.
  std::vector<std::pair<std::string, int>> persons;
  // The person numbers come from the loaded declaration's copy (area 23), not from the folder.
  storage::WorkArea& people = db_.area(23);
  int position = 0;
  for (people.go_top(); !people.eof(); people.skip()) {
    ++position;
    const int number = int(people.number("NRODEPEN").to_int());
    persons.emplace_back(core::trim(people.text("CPFDEPEN")), number ? number : position);
  }
  std::vector<uint32_t> carried;
  for (const auto& [recno, posting] : pending) {
    const std::optional<Account> acc = account(db_, posting.text("CDCONTA"));
    // A posting whose account is missing or only a title stays pending.
    if (!acc || !acc->detailed) continue;  // left for a chart that has the account
    const std::string dependant = core::trim(posting.text("CPFDEPEN"));
    if (const auto refusal = unknown_person(persons, dependant); !refusal.empty()) {
      // Not carried: it stays in the book to be corrected.
      std::vector<std::string> lines = refusal;
      lines.push_back("Conta " + acc->code + ": " + core::trim(posting.text("DESCONTA")));
      notice(lines);
      continue;
    }
    int number = 0;
    for (const auto& p : persons)
      if (!dependant.empty() && p.first == dependant) number = p.second;
    // Postings carry refuses also stay pending.
    if (carry(ws, db_, *acc, posting, number)) carried.push_back(recno);
  }
  bool saved = false;
  if (!carried.empty()) {
    // The declaration is balanced and saved only when something was carried; otherwise its working
    // copies are closed unsaved.
    ws.keep_variables();
    ws.BALANCO(ui_.con.clock().today());
    saved = ws.save(true).ok;
  } else {
    for (int table : copied_tables()) db_.close_area(table + 20);
  }
  // LANCADO is set only after a save succeeded. Otherwise nothing is marked and the client is
  // freed.
  if (saved) {
    for (uint32_t recno : carried) {
      book.go_to(recno);
      book.set("LANCADO", true);
    }
  } else {
    free_client();
  }
  book.unlock();
  if (!saved && !carried.empty())
    return notice({s("ATENÇÃO! A declaração não foi gravada por inteiro."_cp), "Nada foi transferido."});
  const size_t n = saved ? carried.size() : 0;
  const std::string plural = n > 1 ? "s" : "";
  // The count is padded to three: two postings give "Feitos   2 lancamentos", none gives "Feito
  // 0 lancamento".
  notice({"Feito" + plural + " " + core::pad_left(std::to_string(n), 3) + " lancamento" + plural});
}

}  // namespace

void LANCAMEN(screen::Ui& ui, storage::Database& db, const PostingsSettings& settings, const std::string& cpf) {
  // Padded to eleven so comparisons with the tables' CPF fields match.
  Book(ui, db, settings, core::pad_right(cpf, 11)).run();
}

}  // namespace vormel::declaration
