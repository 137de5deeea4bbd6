// Whole printouts of a few realistic declarations, computed as the batch computes them,
// against the page texts kept under goldens/ (VORMEL_UPDATE_GOLDENS=1 rewrites them, to be
// read line by line before they are committed); and what every printout must respect
// whatever its content: the width of the wide tables, the page length, one form feed
// between pages and the header on top of each.
#include <gtest/gtest.h>

#include "golden_pages.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "core/text.h"
#include "declaration_fixture.h"
#include "tax/computation.h"

namespace vormel::print {
namespace {

using namespace testing;

// Takes year, month, day, unlike the DARF tests' helpers; the optional is dereferenced unchecked.
core::Date day(int y, int m, int d) { return *core::Date::from_ymd(y, m, d); }
// Wraps a C string as a text Value.
core::Value text(const char* t) { return std::string(t); }
// A CPF or CNPJ as the entry stores it in an 18-column field: punctuated.
core::Value document(const char* digits) { return core::CONTAPONTO(digits); }

// What every fixture shares: a titular with an address in Brazil, the year's dates.
tax::DeclarationData titular(const char* name, const char* cpf, const char* model) {
  // Every fixture starts here: model goes to USAPADRAO, "S" for the simplified model and "N" for
  // the complete one.
  tax::DeclarationData d;
  // A fixed today keeps every run on the same date.
  d.today = day(2016, 4, 20);
  // The flags DECFINAL, DECSAIDA, RETIFICA and NOVOEND start as "N"; fixtures switch some of them
  // afterwards with set_text.
  d.vars = record({{"NOMECONTR", text(name)},
                   {"CPF", text(cpf)},
                   {"USAPADRAO", text(model)},
                   {"DECFINAL", text("N")},
                   {"DECSAIDA", text("N")},
                   {"RETIFICA", text("N")},
                   {"NOVOEND", text("N")},
                   {"ESTATUS", money("1")},
                   {"NOMEAG", text("PRONTO")},
                   {"INDALERTA", money("10")},
                   {"NASCIMENTO", day(1970, 5, 17)},
                   {"TITULO", text("0123456789012")},
                   {"TIPOEND", text("RUA")},
                   {"ENDERECO", text("DAS ACACIAS")},
                   {"NUMERO", text("120")},
                   {"COMPLEM", text("APTO 32")},
                   {"BAIRRO", text("CENTRO")},
                   {"CEP", text("13010050")},
                   {"MUNICIPIO", text("CAMPINAS")},
                   {"UF", text("SP")},
                   {"DDDTEL", text("19")},
                   {"TELEFO", text(" 32345678")},  // a landline: a blank, then eight digits
                   {"EMAIL", text("contato@exemplo.com.br")},
                   {"CODAT", text("11")},
                   {"DESCRAT", text("Empregado de empresa do setor privado")},
                   {"CDPRO", text("212")},
                   {"OCUPACAO", text("Analista de sistemas")},
                   {"RECIBOANT", text("123456789012")},
                   {"CAL_AUTO", money("1")}});
  return d;
}

// The arguments fill I1_2 to I1_7 in order, with the CNPJ stored punctuated through document().
// I1_1 and I1_11 start as "J" and "S", which callers may change afterwards.
tax::Record company(const char* name, const char* cnpj, const char* income, const char* withheld, const char* inss,
                    const char* thirteenth) {
  return record({{"I1_1", text("J")}, {"I1_11", text("S")}, {"I1_2", text(name)}, {"I1_3", document(cnpj)},
                 {"I1_4", money(income)}, {"I1_5", money(withheld)}, {"I1_6", money(inss)},
                 {"I1_7", money(thirteenth)}});
}

// (a) One employer, simplified model, nothing else.
tax::DeclarationData one_employer() {
  // Simplified model with one income row and one asset row.
  tax::DeclarationData d = titular("JOANA PEREIRA LIMA", "52998224725", "S");
  d.income.push_back(company("METALURGICA BOA VISTA LTDA", "11222333000181", "48000", "2150.40", "5280", "4000"));
  // A single asset row, whose two amounts in I7_3 and I7_4 are 3,200.00 and 8,750.25.
  d.assets.push_back(record({{"I7_0", money("1")}, {"I7_1", money("1")}, {"I7_5", money("61")},
                             {"I7_2", text("SALDO EM CONTA CORRENTE NO BANCO 001 AGENCIA 1234 CONTA 56789-0")},
                             {"I7_3", money("3200")}, {"I7_4", money("8750.25")}}));
  d.vars.set_money("OUTRDES", *core::Money::parse("30000"));  // a reserve under the alert
  return d;
}

// (b) The final declaration of an estate: inventor, public deed, heirs and their shares of
// a flat.
tax::DeclarationData final_estate() {
  // DECFINAL "S", with inventor, deed and partition data set below.
  tax::DeclarationData d = titular("ESPOLIO DE ANTONIO CARLOS SOUZA", "11144477735", "S");
  d.vars.set_text("DECFINAL", "S");
  d.vars.set_text("DECJUDI", "N");
  d.vars.set_text("CPFINVENT", "39053344705");
  d.vars.set_text("NOMINVENT", "HELENA SOUZA MARTINS");
  d.vars.set_text("ENDINVENT", "RUA DOS GIRASSOIS, 45 - CAMPINAS SP");
  d.vars.set_text("CNPJCARTO", "12345678000195");
  d.vars.set("DATALAVRA", day(2015, 9, 30));
  d.vars.set_text("NOMECARTO", "SEGUNDO TABELIAO DE NOTAS E PROTESTO DE LETRAS E TITULOS DE CAMPINAS");
  d.vars.set_number("LIVRCARTO", 1532);
  d.vars.set_number("FOLHCARTO", 87);
  d.vars.set_text("MUNICARTO", "CAMPINAS");
  d.vars.set_text("UFPROCES", "SP");
  d.vars.set("DATAPARTI", day(2015, 11, 10));
  d.income.push_back(company("INSTITUTO NACIONAL DO SEGURO SOCIAL", "29979036000140", "18400", "0", "0", "1533.33"));
  // Both heirs also go in as dependant rows, with CODIDEPEN 100 and their CPFs in CPFHERDE.
  for (auto [name, cpf] : {std::pair{"HELENA SOUZA MARTINS", "39053344705"}, {"PAULO SOUZA", "86288366757"}})
    d.dependants.push_back(record({{"NOMEDEPEN", text(name)}, {"CODIDEPEN", money("100")}, {"CPFHERDE", document(cpf)}}));
  // The flat's address and registry fields sit on the asset row itself.
  d.assets.push_back(record({{"I7_0", money("1")}, {"I7_1", money("1")}, {"I7_5", money("11")}, {"I7_6", money("1")},
                             {"I7_2", text("APARTAMENTO COM 2 DORMITORIOS, ADQUIRIDO EM 1998")},
                             {"I7_3", money("180000")}, {"I7_4", money("180000")},
                             {"ENDEIMO", text("AVENIDA BRASIL")}, {"NUMIMO", text("1500")},
                             {"COMPIMO", text("APTO 81")}, {"BAIRIMO", text("JARDIM GUANABARA")},
                             {"CEPIMO", text("13073001")}, {"MUNICIMO", text("CAMPINAS")}, {"UFIMO", text("SP")},
                             {"REGISTRO", text("S")}, {"MATRICU", text("45.321")},
                             {"LIVRORG", text("LIVRO 2 - REGISTRO GERAL")},
                             {"CARTORIO", text("SEGUNDO OFICIAL DE REGISTRO DE IMOVEIS")},
                             {"AREAIMO", money("78.5")}, {"UNIDADE", text("S")}}));
  d.assets.push_back(record({{"I7_0", money("2")}, {"I7_1", money("2")}, {"I7_5", money("45")}, {"I7_6", money("2")},
                             {"I7_2", text("APLICACAO EM CDB NO BANCO 237")},
                             {"I7_3", money("25000")}, {"I7_4", money("27890.12")}}));
  // Four share rows: each heir takes 50 of each asset, with REFEREN naming asset 1 or 2, so each
  // asset's shares add up to 100.
  for (int asset : {1, 2})
    for (auto [name, cpf, share] : {std::tuple{"HELENA SOUZA MARTINS", "39053344705", "50"},
                                    {"PAULO SOUZA", "86288366757", "50"}})
      d.heir_shares.push_back(record({{"REFEREN", money(std::to_string(asset).c_str())}, {"NOMEDEPEN", text(name)},
                                      {"CPFHERDE", document(cpf)}, {"PERCENT", money(share)}}));
  return d;
}

// (c) Leaving the country: the address abroad, the attorney, an account abroad.
tax::DeclarationData departure() {
  // The address abroad is UF "EX" with CODPAIS 149, a code kCountries can name.
  tax::DeclarationData d = titular("RICARDO TANAKA", "71428793860", "S");
  d.vars.set_text("DECSAIDA", "S");
  d.vars.set_text("UF", "EX");
  d.vars.set_text("CODPAIS", "149");
  d.vars.set_text("CODEMB", "001");
  d.vars.set_text("DDDTEL", "1");
  d.vars.set_text("ENDERECO", "MAPLE STREET");
  // A blank street type for the foreign address.
  d.vars.set_text("TIPOEND", "");
  d.vars.set_text("MUNICIPIO", "TORONTO");
  d.vars.set_text("CEP", "M5V2T6");
  d.vars.set_text("CPFINVENT", "52998224725");
  d.vars.set_text("NOMINVENT", "JOANA PEREIRA LIMA");
  d.vars.set_text("ENDINVENT", "RUA DAS ACACIAS, 120 - CAMPINAS SP");
  d.vars.set("DATASAIDA", day(2015, 8, 1));
  d.income.push_back(company("SOFTWARE DO BRASIL S.A.", "44555666000110", "42000", "3900", "4620", "0"));
  // The account abroad carries the same country code in I7_8.
  d.assets.push_back(record({{"I7_0", money("1")}, {"I7_1", money("1")}, {"I7_5", money("62")}, {"I7_8", text("149")},
                             {"I7_2", text("CONTA CORRENTE NO ROYAL BANK, TORONTO")},
                             {"I7_3", money("0")}, {"I7_4", money("15400")}}));
  d.vars.set_money("OUTRDES", *core::Money::parse("40000"));  // more spent than received
  return d;
}

// (d) A farmer: the year's rural receipts and expenses typed as monthly totals, and the
// activity's debt (kept in the rural rows, not among the debts).
tax::DeclarationData farmer() {
  // A rural activity with only monthly totals typed (SO_TOTAL).
  tax::DeclarationData d = titular("JOSE APARECIDO FERREIRA", "86288366757", "S");
  d.vars.set_text("TEMRURAL", "S");
  d.vars.set_text("ATV_BRASIL", "S");
  d.vars.set("SO_TOTAL", true);
  d.vars.set_text("OPT_20", "S");  // taxed on a fifth of the receipts, the rest of the result exempt
  // Receipts add up to 126,500.00 and expenses to 57,700.00.
  const char* receipts[12] = {"0", "0", "35000", "42000", "18000", "0", "0", "0", "22000", "0", "0", "9500"};
  const char* expenses[12] = {"6500", "4200", "7000", "9000", "3000", "2500", "2500", "4000", "8000", "3500", "2500",
                              "5000"};
  for (int m = 0; m < 12; ++m) {
    // m counts from 0, so mm is the month two digits wide: m = 0 gives "01" and m = 9 gives "10".
    // The keys run from I3_01OR to I3_12OD.
    const std::string mm = (m < 9 ? "0" : "") + std::to_string(m + 1);
    d.vars.set_money("I3_" + mm + "OR", *core::Money::parse(receipts[m]));
    d.vars.set_money("I3_" + mm + "OD", *core::Money::parse(expenses[m]));
  }
  d.assets.push_back(record({{"I7_0", money("1")}, {"I7_1", money("1")}, {"I7_5", money("13")},
                             {"I7_2", text("SITIO SANTA LUZIA, 24 HA, MUNICIPIO DE MOGI MIRIM SP")},
                             {"I7_3", money("320000")}, {"I7_4", money("320000")}}));
  // I9R_2's 40,000.00 equals I9R_3's 25,000.00 plus I9R_4's 15,000.00.
  d.rural_debts.push_back(record({{"ATV_BRASIL", text("S")}, {"I9R_1", text("CUSTEIO AGRICOLA NO BANCO 001")},
                                  {"I9R_2", money("40000")}, {"I9R_3", money("25000")}, {"I9R_4", money("15000")}}));
  return d;
}

// (e) A truck sold in March, paid in two instalments, the rest due next year; besides the
// wages, arrears of a labour suit taxed apart and a bonus whose tax the courts suspended.
tax::DeclarationData instalment_sale() {
  // Three income rows from two payers, one being a zero-income copy of the employer.
  tax::DeclarationData d = titular("MARCOS VINICIUS ALVES", "39053344705", "S");
  d.income.push_back(company("TRANSPORTADORA RAPIDA LTDA", "55666777000102", "60000", "6100", "5500", "5000"));
  // A second payer, with I1_1 "A" and the extra fields TIPOCR, I1_36 and I1_21.
  d.income.push_back(record({{"I1_1", text("A")}, {"I1_11", text("S")}, {"I1_2", text("VIACAO CENTRO OESTE LTDA")},
                             {"I1_3", document("88999000000144")}, {"I1_4", money("30000")},
                             {"I1_5", money("900")}, {"I1_6", money("2400")}, {"TIPOCR", text("N")},
                             {"I1_36", text("6")}, {"I1_21", money("24")}}));
  // Same payer and CNPJ as the wages row but with zero income, so it carries only its I1_19 and
  // I1_20 amounts.
  tax::Record suspended = company("TRANSPORTADORA RAPIDA LTDA", "55666777000102", "0", "0", "0", "0");
  suspended.set_money("I1_19", *core::Money::parse("3000"));
  suspended.set_money("I1_20", *core::Money::parse("1200"));
  d.income.push_back(suspended);
  // A sale for 300,000.00, with 100,000.00 received in March and 50,000.00 in September.
  d.gains.push_back(record({{"BEM_NRO", money("1")}, {"TIPO_BEM", money("2")}, {"VEN_PRAZO", text("S")},
                            {"ESPC_BEM", text("CAMINHAO MERCEDES 1620 ANO 2010")}, {"DATA_ALI", day(2015, 3, 10)},
                            {"DATA_ADQ", day(2010, 6, 1)}, {"VAL_ALI", money("300000")},
                            {"CUS_ATUAL", money("200000")}, {"REC_MES03", money("100000")},
                            {"REC_MES09", money("50000")}, {"IMP_PAG04", money("5000")}}));
  // The truck's asset row ends the year at zero.
  d.assets.push_back(record({{"I7_0", money("1")}, {"I7_1", money("1")}, {"I7_5", money("21")},
                             {"I7_2", text("CAMINHAO MERCEDES 1620 ANO 2010, VENDIDO EM 10/03/2015 A PRAZO")},
                             {"I7_3", money("200000")}, {"I7_4", money("0")}}));
  // The credit left from the sale: 300,000 − 100,000 − 50,000 = 150,000.
  d.assets.push_back(record({{"I7_0", money("2")}, {"I7_1", money("2")}, {"I7_5", money("99")},
                             {"I7_2", text("CREDITO A RECEBER DA VENDA DO CAMINHAO")},
                             {"I7_3", money("0")}, {"I7_4", money("150000")}}));
  return d;
}

// (f) The complete model: dependants and an alimentando, payments, an asset described at
// length over continuation rows, a debt, and income from individuals month by month.
tax::DeclarationData complete_model() {
  tax::DeclarationData d = titular("ANA BEATRIZ CARVALHO MENDES", "11144477735", "N");
  // The bank account and the automatic-debit flag, set to "N".
  d.vars.set_text("BANCO", "341");
  d.vars.set_text("AGENCIA", "045618");
  d.vars.set_text("CONTACO", "000000001234599");
  d.vars.set_text("DEBITAUT", "N");
  d.vars.set_text("CPFCONJU", "86288366757");
  // The spouse's own declaration, as its figures were copied in.
  d.vars.set_text("CONJPAD", "S");
  // The spouse's figures go in under the I13_…C names, alongside CONJPAD "S".
  for (auto [name, value] : {std::pair{"I13_1C", "52000"}, {"I13_4C", "4800"}, {"I13_5C", "0"}, {"I13_2C", "3000"},
                             {"I13_3C", "4333.33"}})
    d.vars.set_money(name, *core::Money::parse(value));
  d.vars.set_money("I9_3", *core::Money::parse("18000"));  // what is left of it to the household
  // The titular's employer; the next row reuses the same helper for a dependant's job.
  d.income.push_back(company("HOSPITAL SAO LUCAS S.A.", "33444555000166", "96000", "14800", "5189.82", "8000"));
  tax::Record dependant_job = company("PADARIA DO BAIRRO LTDA", "77888999000133", "14400", "0", "1296", "1200");
  // I1_1 becomes "D" and I1_11 "N", and I1_8 gets the CPF that the first dependant row holds in
  // CPFDEPEN.
  dependant_job.set_text("I1_1", "D");
  dependant_job.set_text("I1_11", "N");
  dependant_job.set_text("I1_8", "71428793860");
  d.income.push_back(dependant_job);
  // Exempt and exclusively taxed income, listed by source under their lines.
  d.income.push_back(record({{"I1_1", text("J")}, {"I1_11", text("S")}, {"I1_2", text("CLINICA MENDES LTDA")},
                             {"I1_3", document("44333222000177")}, {"I1_15", money("24000")}}));
  // Two amounts, in I1_37 and I1_38, and none of the regular income fields.
  d.income.push_back(record({{"I1_1", text("J")}, {"I1_11", text("S")}, {"I1_2", text("ITAU UNIBANCO S.A.")},
                             {"I1_3", document("60701190000104")}, {"I1_37", money("850.40")},
                             {"I1_38", money("1200.55")}}));
  // A dependant's source, with I1_8 naming the same CPF as the dependant's job.
  d.income.push_back(record({{"I1_1", text("D")}, {"I1_11", text("N")}, {"I1_8", text("71428793860")},
                             {"I1_2", text("CAIXA ECONOMICA FEDERAL")}, {"I1_3", document("00360305000104")},
                             {"I1_37", money("120.30")}}));
  // Dependants are numbered 1 to 3 in NRODEPEN, and payments below carry the same numbers in I6_6.
  d.dependants.push_back(record({{"NOMEDEPEN", text("LUCAS CARVALHO MENDES")}, {"CODIDEPEN", money("21")},
                                 {"DATADEPEN", day(2005, 2, 14)}, {"CPFDEPEN", text("71428793860")},
                                 {"NRODEPEN", money("1")}}));
  d.dependants.push_back(record({{"NOMEDEPEN", text("MARINA CARVALHO MENDES")}, {"CODIDEPEN", money("21")},
                                 {"DATADEPEN", day(2009, 7, 3)}, {"CPFDEPEN", text("39053344705")},
                                 {"NRODEPEN", money("2")}}));
  // The third dependant's CPF reappears as the payee of the third payment row, whose I6_6 is 3.
  d.dependants.push_back(record({{"NOMEDEPEN", text("PEDRO HENRIQUE MENDES")}, {"CODIDEPEN", money("99")},
                                 {"DATADEPEN", day(2001, 10, 22)}, {"CPFDEPEN", text("52998224725")},
                                 {"NRODEPEN", money("3")}}));
  d.payments.push_back(record({{"I6_3", money("1")}, {"I6_1", text("COLEGIO PEQUENO PRINCIPE")},
                               {"I6_2", document("22333444000155")}, {"I6_4", money("14200")}, {"I6_6", money("1")}}));
  d.payments.push_back(record({{"I6_3", money("10")}, {"I6_1", text("CLINICA ODONTOLOGICA SORRISO")},
                               {"I6_2", document("66777888000199")}, {"I6_4", money("3850")}}));
  d.payments.push_back(record({{"I6_3", money("30")}, {"I6_1", text("PEDRO HENRIQUE MENDES")},
                               {"I6_2", document("52998224725")}, {"I6_4", money("12000")}, {"I6_6", money("3")}}));
  d.payments.push_back(record({{"I6_3", money("36")}, {"I6_1", text("BRASILPREV SEGUROS E PREVIDENCIA S.A.")},
                               {"I6_2", document("27665207000131")}, {"I6_4", money("6000")}}));
  // Receipts from patients month by month, with the livro-caixa expenses.
  tax::Record patients = record({{"I1_1", text("F")}, {"I1_11", text("S")}, {"I1_2", text("PACIENTES PARTICULARES")},
                                 {"I1_3", document("11144477735")}, {"I1_4", money("27600")}});
  // Twelve months of 1,200.00 give the 14,400.00 in I1_4.
  tax::Record office = record({{"I1_1", text("L")}, {"I1_11", text("S")}, {"I1_2", text("ALUGUEL DO CONSULTORIO")},
                               {"I1_3", document("86288366757")}, {"I1_4", money("14400")}});
  // The titular's monthly row has a blank CPFDEPEN; the dependant's row below carries a CPF.
  tax::Record monthly = record({{"CPFDEPEN", text("")}});
  for (int m = 1; m <= 12; ++m) {
    const std::string mm = (m < 10 ? "0" : "") + std::to_string(m);
    // e.g. m = 3 gives 2300, m = 7 gives 0 and m = 10 gives 2760.
    const core::Money receipt = *core::Money::parse(m == 7 ? "0" : m < 7 ? "2300" : "2760");
    patients.set_money("I1_4" + mm, receipt);
    office.set_money("I1_4" + mm, *core::Money::parse("1200"));
    // Receipts go to I2_1mm and the 1,200.00 expense to I2_3mm, each month.
    monthly.set_money("I2_1" + mm, receipt);
    monthly.set_money("I2_3" + mm, *core::Money::parse("1200"));
  }
  d.income.push_back(patients);
  d.income.push_back(office);
  d.monthly.push_back(monthly);
  // A dependant's rent from a tenant, month by month too.
  tax::Record rent = record({{"I1_1", text("F")}, {"I1_11", text("N")}, {"I1_8", text("71428793860")},
                             {"I1_2", text("ALUGUEL SALA COMERCIAL - INQUILINO")}, {"I1_3", document("52998224725")},
                             {"I1_4", money("9600")}});
  // The rent's monthly row, keyed by the dependant's CPF; 12 × 800.00 = 9,600.00, the rent's I1_4.
  tax::Record rent_months = record({{"CPFDEPEN", text("71428793860")}});
  for (int m = 1; m <= 12; ++m) {
    const std::string mm = (m < 10 ? "0" : "") + std::to_string(m);
    rent.set_money("I1_4" + mm, *core::Money::parse("800"));
    rent_months.set_money("I2_1" + mm, *core::Money::parse("800"));
  }
  d.income.push_back(rent);
  d.monthly.push_back(rent_months);
  // A description typed over three rows of the item (two without values, then the row
  // with them), and one typed long in a single row.
  const char* house[] = {
      "CASA RESIDENCIAL DE ALVENARIA COM TRES DORMITORIOS, SENDO UMA SUITE, SALA, COZINHA, LAVANDERIA,",
      "GARAGEM PARA DOIS CARROS E QUINTAL, SITUADA NA RUA DOS IPES, 310, BAIRRO JARDIM PAULISTA,",
      "CAMPINAS SP, ADQUIRIDA EM 12/05/2008 DE JOAO DA SILVA, CPF 123.456.789-09, MATRICULA 98.765"};
  for (const char* row : house) {
    // Compares pointers, so only the third row counts as the last; it alone carries I7_5 11 and
    // the amounts, while the first two hold zeros.
    const bool last = row == house[2];
    d.assets.push_back(record({{"I7_0", money("1")}, {"I7_1", money("1")}, {"I7_5", money(last ? "11" : "0")},
                               {"I7_2", text(row)}, {"I7_3", money(last ? "350000" : "0")},
                               {"I7_4", money(last ? "350000" : "0")}}));
  }
  // A description far wider than a printed line, typed in a single row.
  d.assets.push_back(record(
      {{"I7_0", money("2")}, {"I7_1", money("2")}, {"I7_5", money("21")},
       {"I7_2", text("AUTOMOVEL HONDA CIVIC LXR 2.0 FLEX, ANO E MODELO 2014, COR PRATA, PLACA ABC-1234, RENAVAM "
                     "00987654321, CHASSI 93HFB9640EZ123456, ADQUIRIDO EM 20/01/2014 DA CONCESSIONARIA HONDA "
                     "CAMPINAS LTDA, PAGO A VISTA")},
       {"I7_3", money("72000")}, {"I7_4", money("72000")}}));
  // I8_3's 180,000.00 minus I8_7's 15,000.00 gives I8_4's 165,000.00.
  d.debts.push_back(record({{"I8_0", money("1")}, {"I8_1", money("1")}, {"I8_5", money("11")},
                            {"I8_2", text("FINANCIAMENTO IMOBILIARIO JUNTO A CAIXA ECONOMICA FEDERAL, CONTRATO "
                                          "8.5555.0001234-5, PARA A COMPRA DO IMOVEL DO ITEM 1 DOS BENS")},
                            {"I8_3", money("180000")}, {"I8_4", money("165000")}, {"I8_7", money("15000")}}));
  d.vars.set_money("OUTRDES", *core::Money::parse("30000"));
  return d;
}

// (g) Long lists that run over pages: sources, assets, debts and payments.
tax::DeclarationData long_lists() {
  // Complete model with long lists: 24 sources, 30 assets, 12 debts and 40 payments.
  tax::DeclarationData d = titular("ROBERTO FONSECA DE ALMEIDA", "52998224725", "N");
  for (int n = 1; n <= 24; ++n) {
    const std::string k = std::to_string(n);
    const std::string nn = (n < 10 ? "0" : "") + k;
    // The CNPJ has 14 digits: the two-digit n on each side of ten fixed digits. Income is k
    // followed by 500 (n = 7 gives 7,500.00) and withheld tax k followed by 0. A thirteenth of
    // 1,000.00 goes only to n that are multiples of 3, eight rows.
    d.income.push_back(company(("CONSELHO FISCAL DA PARTICIPADA " + nn + " S.A.").c_str(), (nn + "2223330001" + nn).c_str(),
                               (k + "500").c_str(), (k + "0").c_str(), "0", n % 3 ? "0" : "1000"));
  }
  for (int n = 1; n <= 30; ++n) {
    const std::string k = std::to_string(n);
    // For n = 7, I7_3 is 7,000.00 and I7_4 is 7,250.00.
    d.assets.push_back(record({{"I7_0", money(k.c_str())}, {"I7_1", money(k.c_str())}, {"I7_5", money("31")},
                               {"I7_2", core::Value("ACOES DA COMPANHIA ABERTA DE NUMERO " + k + ", " + k +
                                                    "00 ACOES ORDINARIAS NOMINATIVAS, CUSTODIADAS NA CORRETORA "
                                                    "XP INVESTIMENTOS CCTVM S.A., CNPJ 02.332.886/0001-04")},
                               {"I7_3", money((k + "000").c_str())}, {"I7_4", money((k + "250").c_str())}}));
  }
  for (int n = 1; n <= 12; ++n) {
    const std::string k = std::to_string(n);
    // For n = 7, I8_3 is 7,000.00 and I8_4 is 700.00; I8_7 is 900.00 on every row.
    d.debts.push_back(record({{"I8_0", money(k.c_str())}, {"I8_1", money(k.c_str())}, {"I8_5", money("16")},
                              {"I8_2", core::Value("EMPRESTIMO PESSOAL " + k + " JUNTO AO BANCO DO BRASIL S.A., "
                                                   "CONTRATO 40.0" + k + ".123, EM 36 PARCELAS MENSAIS")},
                              {"I8_3", money((k + "000").c_str())}, {"I8_4", money((k + "00").c_str())},
                              {"I8_7", money("900")}}));
  }
  for (int n = 1; n <= 40; ++n) {
    const std::string k = std::to_string(n);
    // All 40 rows share one payee document, with amounts of k followed by 0: n = 40 gives 400.00.
    d.payments.push_back(record({{"I6_3", money("10")}, {"I6_1", core::Value("CONSULTA MEDICA " + k)},
                                 {"I6_2", document("11144477735")}, {"I6_4", money((k + "0").c_str())}}));
  }
  d.vars.set_money("OUTRDES", *core::Money::parse("60000"));
  return d;
}

// A fixture's name sets its golden file names, and make builds the data anew on each call.
struct Fixture {
  const char* name;
  std::function<tax::DeclarationData()> make;
};

// Seven fixtures, each printed in modes 1 and 2.
const Fixture kFixtures[] = {{"one_employer", one_employer}, {"final_estate", final_estate},
                             {"departure", departure},       {"farmer", farmer},
                             {"instalment_sale", instalment_sale}, {"complete_model", complete_model},
                             {"long_lists", long_lists}};

// Maps country codes to names; 149 is the departure fixture's country.
const CountryNames kCountries{{249, "ESTADOS UNIDOS"}, {149, "CANADA"}};

// The pages of a page choice and then page 17, as the batch prints them for one client.
Printed print_declaration(const Fixture& fixture, int pages, int mode) {
  tax::DeclarationData d = fixture.make();
  tax::Computation(d).BALANCO();
  DeclarationChoice choice;
  choice.pages = pages;
  choice.mode = mode;
  StringSink sink;
  PrintChannel channel(sink);
  PageWriter writer(channel, convert_profile("<018>", "<015>", "<027>A", "<014>//<020>"));
  DeclarationPrintout printout(writer, d, choice, kCountries);
  for (int page : DeclarationPrintout::pages_of(pages)) printout.FOLHA(page);
  writer.end_page();
  // The end_page before it puts page 17 on a sheet of its own.
  printout.FOLHA(17);
  writer.end_page();
  return {sink.text(), printed_text(sink.text())};
}

// e.g. page_marker(3) is "======== page 3 ========".
std::string page_marker(size_t n) { return "======== page " + std::to_string(n) + " ========"; }

struct PrintRun {
  // A reference into kFixtures, which outlives every run.
  const Fixture& fixture;
  int pages, mode;
  std::string file() const {
    // e.g. complete_model with choice 2 in mode 1 gives "complete_model_choice2_mode1.txt"; choice
    // 1 leaves the choice part out, as in "farmer_mode2.txt".
    return std::string(fixture.name) + (pages == 1 ? "" : "_choice" + std::to_string(pages)) + "_mode" +
           std::to_string(mode) + ".txt";
  }
};

// 7 fixtures × 2 modes, plus choice 2 for complete_model in both modes, make 16 runs.
std::vector<PrintRun> all_runs() {
  std::vector<PrintRun> runs;
  for (const Fixture& f : kFixtures)
    for (int mode : {1, 2}) {
      runs.push_back({f, 1, mode});
      if (std::string(f.name) == "complete_model") runs.push_back({f, 2, mode});
    }
  return runs;
}

TEST(DeclarationGoldens, EveryFixtureAndModePrintsAsKept) {
  for (const PrintRun& run : all_runs()) {
    SCOPED_TRACE(run.file());
    // Compares the pages with the kept file the run names.
    testing::expect_golden(run.file(), print_declaration(run.fixture, run.pages, run.mode).pages);
  }
}

TEST(DeclarationGoldens, EveryPageKeepsToTheSheet) {
  for (const PrintRun& run : all_runs()) {
    SCOPED_TRACE(run.file());
    const Printed printed = print_declaration(run.fixture, run.pages, run.mode);
    // One form feed between pages: no page without a line printed on it.
    std::vector<std::string> between;
    size_t start = 0;
    // The bytes before each form feed make one page; start then moves past that feed.
    for (size_t at; (at = printed.bytes.find('\f', start)) != std::string::npos; start = at + 1)
      between.push_back(printed.bytes.substr(start, at - start));
    ASSERT_FALSE(between.empty());
    // start now lies past the last form feed, so no newline may follow it.
    EXPECT_EQ(printed.bytes.find('\n', start), std::string::npos) << "a line after the last page";
    // There must be as many form feeds as pages read back.
    ASSERT_EQ(between.size(), printed.pages.size());
    for (size_t n = 0; n < printed.pages.size(); ++n) {
      SCOPED_TRACE("page " + std::to_string(n + 1));
      const auto& page = printed.pages[n];
      EXPECT_NE(between[n].find('\n'), std::string::npos);
      // At most 60 lines a page and 136 columns a line.
      EXPECT_LE(page.size(), 60u);
      for (const std::string& line : page) EXPECT_LE(line.size(), 136u) << line;
      ASSERT_GT(page.size(), 5u) << "a page with its header alone";
      EXPECT_EQ(page[0].find_first_not_of('-'), std::string::npos);
      EXPECT_GE(page[0].size(), 79u);
      // rfind from position 0 returns 0 only when the line starts with the text.
      EXPECT_EQ(page[1].rfind("Nome:", 0), 0u);
      EXPECT_EQ(page[2].rfind("CPF:", 0), 0u);
      EXPECT_EQ(page[4], page[0]);
    }
  }
}

}  // namespace
}  // namespace vormel::print
