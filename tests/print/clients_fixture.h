// Three clients of a folder as the client table holds them, and two income statements, for
// the office's printouts (register, media labels, receipts); the printout read back as
// text pages.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/date.h"
#include "core/decimal.h"
#include "core/record.h"
#include "print/page_writer.h"
#include "print/print_channel.h"
#include "print/printed_pages.h"

namespace vormel::print::clients_testing {

using Pages = std::vector<std::vector<std::string>>;

inline core::Date day(int y, int m, int d) { return *core::Date::from_ymd(y, m, d); }
inline core::Decimal amount_of(const char* text) { return *core::Decimal::parse(text); }

struct Address {
  const char *TIPOEND, *ENDERECO, *NUMERO, *COMPLEM, *BAIRRO, *CEP, *MUNICIPIO, *UF;
};

inline core::Record client(const char* cpf, const char* name, int status, core::Date born, const char* tax,
                           const char* marked, const Address& a) {
  core::Record r;
  r.set_text("CPF", cpf);
  r.set_text("NOMECONTR", name);
  r.set_number("ESTATUS", core::Decimal(status));
  r.set("NASCIMENTO", born);
  r.set_number("IMPPGRE", amount_of(tax));
  r.set_number("QTD_QUOTA", core::Decimal(1));
  r.set_number("VALOREC", core::Decimal(0));
  r.set_text("IMPRE", marked);
  r.set_text("TIPOEND", a.TIPOEND);
  r.set_text("ENDERECO", a.ENDERECO);
  r.set_text("NUMERO", a.NUMERO);
  r.set_text("COMPLEM", a.COMPLEM);
  r.set_text("BAIRRO", a.BAIRRO);
  r.set_text("CEP", a.CEP);
  r.set_text("MUNICIPIO", a.MUNICIPIO);
  r.set_text("UF", a.UF);
  r.set_text("TELEFO", "");
  r.set_text("SENACESSO", "");
  r.set_text("CODACESSO", "");
  return r;
}

// In the table's order: a client with tax to pay in three quotas, a fee and the password of
// the tax site (born in July, marked); one with a refund and a long address (born in
// February, not marked); one exempt, without district (born in July, marked).
inline std::vector<core::Record> three_clients() {
  core::Record joana = client("52998224725", "JOANA PEREIRA LIMA", 2, day(1970, 7, 17), "1234.56", "S",
                              {"RUA", "DAS ACACIAS", "120", "APTO 32", "CENTRO", "13010050", "CAMPINAS", "SP"});
  joana.set_number("QTD_QUOTA", core::Decimal(3));
  joana.set_number("VALOREC", amount_of("350"));
  joana.set_text("TELEFO", " 32345678");
  joana.set_text("SENACESSO", "ab12cd34");
  joana.set_text("CODACESSO", "998877665544");
  core::Record antonio =
      client("11144477735", "ANTONIO CARLOS SOUZA DE OLIVEIRA E ALBUQUERQUE", 7, day(1958, 2, 3), "-870.10", "N",
             {"AVENIDA", "PRESIDENTE JUSCELINO KUBITSCHEK", "1500", "CONJUNTO 81 BLOCO B", "VILA NOVA CONCEICAO",
              "04543000", "SAO PAULO", "SP"});
  antonio.set_text("TELEFO", "987654321");
  core::Record helena = client("39053344705", "Helena Martins", 1, day(1985, 7, 21), "0", "S",
                               {"RUA", "XV DE NOVEMBRO", "45", "", "", "80020310", "CURITIBA", "PR"});
  return {joana, antonio, helena};
}

// Two statements of the first client's employers.
inline std::vector<core::Record> two_statements() {
  core::Record a;
  a.set_text("CPF", "52998224725");
  a.set_text("NOMEFONTE", "METALURGICA BOA VISTA LTDA");
  a.set_text("CNPJFONTE", "11.222.333/0001-81");
  a.set_number("RENDIMENT", amount_of("48000"));
  a.set_number("PREVOFICA", amount_of("5280"));
  a.set_number("IRRETIDO", amount_of("2150.40"));
  a.set_number("DECIMO3RO", amount_of("4000"));
  a.set_text("OUTROS", "AUXILIO CRECHE");
  a.set_number("VALOUTRO", amount_of("1200"));
  a.set_text("COMPLENTA", "PLANO DE SAUDE 2.400,00");
  core::Record b;
  b.set_text("CPF", "52998224725");
  b.set_text("NOMEFONTE", "PADARIA DO BAIRRO LTDA");
  b.set_text("CNPJFONTE", "77.888.999/0001-33");
  b.set_number("RENDIMENT", amount_of("14400"));
  b.set_number("IDENIZA", amount_of("1234567.89"));
  return {a, b};
}

// A printout on a writer with the virtual printer's control strings, read back as pages.
struct ClientsPrint {
  std::string bytes;
  Pages pages;
};
inline ClientsPrint printed(const std::function<void(PageWriter&)>& print) {
  StringSink sink;
  PrintChannel channel(sink);
  PageWriter writer(channel, convert_profile("<018>", "<015>", "<027>A", "<014>//<020>"));
  print(writer);
  writer.end_page();
  return {sink.text(), printed_text(sink.text())};
}

// The first line of a page that holds `text`, or -1.
inline int line_holding(const std::vector<std::string>& page, const std::string& text) {
  for (size_t n = 0; n < page.size(); ++n)
    if (page[n].find(text) != std::string::npos) return static_cast<int>(n);
  return -1;
}

// How many lines of all the pages hold `text`.
inline int lines_holding(const Pages& pages, const std::string& text) {
  int n = 0;
  for (const auto& page : pages)
    for (const std::string& line : page) n += line.find(text) != std::string::npos;
  return n;
}

}  // namespace vormel::print::clients_testing
