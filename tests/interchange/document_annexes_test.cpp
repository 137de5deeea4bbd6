// The XML document's persons, payments, assets and debts, the heirs' shares of an estate
// and the annexes (variable income, rural activity, capital gains, foreign currency): two
// goldens compared element by element and read by xmllint, and the rules that decide
// single values, each on the smallest declaration that shows it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/check_digits.h"
#include "core/cp850.h"
#include "document_fixture.h"
#include "tax/computation.h"

namespace {

using interchange_test::attribute;
using interchange_test::document;
using interchange_test::row;
using interchange_test::section;
using vormel::tax::DeclarationData;
using namespace vormel::core::literals;

DeclarationData holder() {
  DeclarationData d;
  d.today = vormel::core::STOD("20160310");
  d.vars = row({{"CPF", "11144477735"}, {"NOMECONTR", "ANA PEREIRA"}, {"USAPADRAO", "N"}, {"EBRASIL", "S"},
                {"ATV_BRASIL", "S"}});
  return d;
}

// Dependants, alimentandos, payments of every kind, assets and debts over several rows.
DeclarationData people_declaration() {
  DeclarationData d = holder();
  d.dependants = {
      row({{"NOMEDEPEN", "PEDRO"}, {"CODIDEPEN", "#21"}, {"CPFDEPEN", "22233344405"}, {"NRODEPEN", "#1"},
           {"DATADEPEN", "@20050101"}, {"SAIUJUNT", "S"}}),
      row({{"NOMEDEPEN", "LUIZA"}, {"CODIDEPEN", "#22"}, {"CPFDEPEN", "44455566609"}, {"NRODEPEN", "#2"},
           {"DATADEPEN", "@20080704"}}),
      row({{"NOMEDEPEN", "JOHN ABROAD"}, {"CODIDEPEN", "#98"}, {"CPFDEPEN", "55566677708"}, {"NRODEPEN", "#3"}}),
      row({{"NOMEDEPEN", "MARIA"}, {"CODIDEPEN", "#99"}, {"CPFDEPEN", "66677788807"}, {"NRODEPEN", "#4"},
           {"DATADEPEN", "@20100202"}}),
  };
  d.payments = {
      row({{"I6_1", "ESCOLA ABC"}, {"I6_2", "11222333000181"}, {"I6_3", "#1"}, {"I6_4", "#5000"}, {"I6_6", "#1"}}),
      row({{"I6_1", "DR. JOSE"}, {"I6_2", "22233344405"}, {"I6_3", "#10"}, {"I6_4", "#1500"}, {"I6_5", "#200"},
           {"I6_6", "#2"}}),
      row({{"I6_1", "MARIA"}, {"I6_2", "66677788807"}, {"I6_3", "#30"}, {"I6_4", "#1200"}, {"I6_6", "#4"},
           {"I6_401", "#100"}, {"I6_402", "#1100"}}),
      row({{"I6_1", "JOHN ABROAD"}, {"I6_2", "55566677708"}, {"I6_3", "#31"}, {"I6_4", "#600"}, {"I6_6", "#3"}}),
      row({{"I6_1", "FARMACIA"}, {"I6_2", "11222333000181"}, {"I6_3", "#10"}, {"I6_4", "#300"}, {"I6_6", "#3"}}),
      row({{"I6_1", "EMPREGADA"}, {"I6_2", "12345678901"}, {"I6_7", "98765432100"}, {"I6_3", "#50"},
           {"I6_4", "#1000"}}),
      row({{"I6_1", "Estadual - SP"}, {"I6_2", "11.222.333/0001-81"}, {"I6_3", "#39"}, {"I6_4", "#100"}}),
      row({{"I6_1", "CAMPINAS - SP"}, {"I6_2", "22333444000106"}, {"I6_3", "#39"}, {"I6_4", "#50"}}),
      row({{"I6_1", "FUNDO CULTURA"}, {"I6_2", "33444555000160"}, {"I6_3", "#40"}, {"I6_4", "#80"}}),
      row({{"I6_1", "PARTIDO X"}, {"I6_2", "44555666000105"}, {"I6_3", "#98"}, {"I6_4", "#70"}}),
      row({{"I6_1", "SEM CODIGO"}, {"I6_3", "#0"}, {"I6_4", "#10"}}),
  };
  d.assets = {
      row({{"I7_0", "#10"}, {"I7_1", "#1"}, {"I7_5", "#11"}, {"I7_2", "APARTAMENTO RUA A"}, {"I7_3", "#200000"},
           {"I7_4", "#200000"}, {"ENDEIMO", "RUA A"}, {"MUNICIMO", "CAMPINAS"}, {"UFIMO", "SP"}, {"REGISTRO", "S"},
           {"UNIDADE", "S"}, {"AREAIMO", "#80.5"}}),
      row({{"I7_2", "NUMERO 12, COMPRADO EM 2001"}}),
      row({{"I7_2", "ESCRITURA NO 3o CARTORIO"}}),
      row({{"I7_0", "#20"}, {"I7_1", "#2"}, {"I7_5", "#0"}, {"I7_2", "CONTA NO EXTERIOR"}, {"I7_3", "#1000"},
           {"I7_4", "#1500"}, {"I7_7", "S"}, {"I7_8", "249"}}),
      row({{"I7_0", "#30"}, {"I7_1", "#3"}, {"I7_5", "#21"}, {"I7_3", "#100"}}),
  };
  d.debts = {
      row({{"I8_0", "#10"}, {"I8_1", "#1"}, {"I8_5", "#11"}, {"I8_2", "EMPRESTIMO BANCO"}, {"I8_3", "#5000"},
           {"I8_4", "#2000"}, {"I8_7", "#3000"}}),
      row({{"I8_2", "CONTRATO 123"}}),
      row({{"I8_0", "#20"}, {"I8_1", "#2"}, {"I8_5", "#0"}, {"I8_2", "DIVIDA COM PARENTE"}, {"I8_3", "#1000"}}),
  };
  vormel::tax::Computation(d).BALANCO();
  return d;
}

// A final estate with three heirs and their shares, rural activity in Brazil and abroad,
// variable income of the holder and a dependant, funds, and three capital gains.
DeclarationData estate_declaration() {
  DeclarationData d = holder();
  auto& v = d.vars;
  for (auto [name, value] : std::initializer_list<std::pair<const char*, const char*>>{
           {"DECFINAL", "S"}, {"CPFINVENT", "77788899906"}, {"NOMINVENT", "CARLOS INVENTARIANTE"},
           {"ENDINVENT", "RUA DO FORUM 1"}, {"CPFCONJU", "88899900005"}, {"COMARCA", "CAMPINAS"},
           {"TEMRURAL", "S"}})
    v.set_text(name, value);
  v.set("ANOOBITO", vormel::core::Decimal(2015));
  d.dependants = {
      row({{"NOMEDEPEN", "PEDRO"}, {"CODIDEPEN", "#21"}, {"CPFDEPEN", "22233344405"}, {"NRODEPEN", "#1"}}),
      row({{"NOMEDEPEN", "HERDEIRO UM"}, {"CODIDEPEN", "#100"}, {"CPFHERDE", "111.222.333-96"}, {"NRODEPEN", "#2"}}),
      row({{"NOMEDEPEN", "HERDEIRO DOIS"}, {"CODIDEPEN", "#100"}, {"CPFHERDE", "222.333.444-05"}, {"NRODEPEN", "#3"}}),
      row({{"NOMEDEPEN", "HERDEIRA TRES"}, {"CODIDEPEN", "#100"}, {"CPFHERDE", "11.222.333/0001-81"},
           {"NRODEPEN", "#4"}}),
  };
  d.assets = {
      row({{"I7_0", "#10"}, {"I7_1", "#1"}, {"I7_5", "#11"}, {"I7_2", "CASA"}, {"I7_3", "#300000"}, {"I7_4", "#300000"},
           {"I7_6", "#1"}}),
      row({{"I7_0", "#20"}, {"I7_1", "#2"}, {"I7_5", "#21"}, {"I7_2", "CARRO"}, {"I7_3", "#30000"}, {"I7_4", "#30000"},
           {"I7_6", "#2"}}),
      row({{"I7_0", "#30"}, {"I7_1", "#3"}, {"I7_5", "#61"}, {"I7_2", "POUPANCA"}, {"I7_3", "#1000"},
           {"I7_4", "#1000"}}),
  };
  d.heir_shares = {
      row({{"REFEREN", "#1"}, {"NOMEDEPEN", "HERDEIRO UM"}, {"CPFHERDE", "111.222.333-96"}, {"PERCENT", "#50"}}),
      row({{"REFEREN", "#1"}, {"NOMEDEPEN", "HERDEIRO DOIS"}, {"CPFHERDE", "222.333.444-05"}, {"PERCENT", "#50"}}),
      row({{"REFEREN", "#2"}, {"NOMEDEPEN", "HERDEIRO UM"}, {"CPFHERDE", "111.222.333-96"}, {"PERCENT", "#33.33"}}),
      row({{"REFEREN", "#2"}, {"NOMEDEPEN", "HERDEIRO DOIS"}, {"CPFHERDE", "222.333.444-05"}, {"PERCENT", "#33.33"}}),
      row({{"REFEREN", "#2"}, {"NOMEDEPEN", "HERDEIRA TRES"}, {"CPFHERDE", "11.222.333/0001-81"},
           {"PERCENT", "#33.33"}}),
  };
  // Rural activity: a farm in Brazil with its herd, asset and debt; one abroad.
  d.rural = {row({{"ATV_BRASIL", "S"}, {"I3_01OR", "#10000"}, {"I3_01OD", "#4000"}, {"I3_07OR", "#5000"},
                  {"I3_07OD", "#1000"}, {"I7_1B", "#10"}, {"I7_2B", "#5"}, {"I7_3B", "#2"}, {"I7_4B", "#1"},
                  {"I7_5B", "#3"}, {"I7_1S", "#4"}}),
             row({{"ATV_BRASIL", "N"}, {"I4R_01", "#300"}, {"I4R_02", "#300"}, {"I4R_03", "#900"}, {"OPT_20E", "S"}})};
  // The activity in hand (Brazil) has its result in the variables, as a load leaves it.
  for (const auto& [name, value] : d.rural[0].values())
    if (name != "ATV_BRASIL") d.vars.set(name, value);
  d.rural_properties = {
      row({{"ATV_BRASIL", "S"}, {"I2R_01", "FAZENDA BOA VISTA"}, {"I2R_02", "#150.5"}, {"I2R_03", "12345678"},
           {"I2R_04", "#100"}, {"I2R_05", "#1"}, {"I2R_06", "ESTRADA X KM 5"}, {"I2R_07", "#1"}}),
      row({{"ATV_BRASIL", "N"}, {"I2R_01", "ESTANCIA"}, {"I2R_02", "#20"}, {"I2R_04", "#50"}, {"I2R_05", "#2"},
           {"I2R_06", "MENDOZA"}, {"I2R_07", "#1"}, {"CODPAIS", "063"}, {"RECEXT", "#1000"}, {"DESEXT", "#400"},
           {"RESUS", "#300"}}),
  };
  d.rural_assets = {
      row({{"ATV_BRASIL", "S"}, {"ITEM", "#1"}, {"CODIGO", "#0"}, {"I8R_1", "TRATOR"}, {"I8R_2", "#50000"}}),
      row({{"ATV_BRASIL", "N"}, {"ITEM", "#2"}, {"CODIGO", "#14"}, {"I8R_1", "CERCA"}, {"I8R_2", "#2000"},
           {"I8R_3", "063"}}),
  };
  d.rural_debts = {row({{"ATV_BRASIL", "S"}, {"I9R_1", "FINANCIAMENTO RURAL"}, {"I9R_2", "#8000"}, {"I9R_3", "#6000"}})};
  // Variable income: a gain in March (holder), a day trade in May (the son), a fund in June.
  d.gains = {
      row({{"TIPO_BEM", "#4"}, {"DAY_TRADE", "1"}, {"RVAR_NRO", "#1"}, {"REC_MES03", "#5000"}}),
      row({{"TIPO_BEM", "#4"}, {"DAY_TRADE", "2"}, {"RVAR_NRO", "#1"}, {"REC_MES05", "#1000"},
           {"CPF_DEPE", "22233344405"}}),
      row({{"TIPO_BEM", "#4"}, {"DAY_TRADE", "3"}, {"RVAR_NRO", "#1"}, {"REC_MES06", "#2000"}}),
      // A house sold in June for 500,000.00 (bought in 2000 for 100,000.00), paid at once.
      row({{"TIPO_BEM", "#1"}, {"BEM_NRO", "#1"}, {"CPFALIEN", "11144477735"}, {"ESPC_BEM", "CASA EM CAMPINAS"},
           {"VAL_ALI", "#500000"}, {"CUS_ATUAL", "#100000"}, {"DATA_ALI", "@20150610"}, {"DATA_ADQ", "@20000105"},
           {"MUNICIMO", "Campinas"}, {"UFIMO", "SP"}, {"RUAIMO", "RUA"}, {"ENDEIMO", "DAS PALMAS"},
           {"CPFADQ", "99988877766"}, {"NOME_ADQ", "COMPRADOR"}, {"VEN_PRAZO", "N"}, {"NATUOPER", "COMPRA E VENDA"},
           {"REC_MES06", "#500000"}, {"DIA_REC06", "#10"}}),
      // A car of small value, two buyers.
      row({{"TIPO_BEM", "#2"}, {"BEM_NRO", "#2"}, {"CPFALIEN", "11144477735"}, {"ESPC_BEM", "CARRO"},
           {"VAL_ALI", "#30000"}, {"CUS_ATUAL", "#20000"}, {"DATA_ALI", "@20150320"}, {"DATA_ADQ", "@20100101"},
           {"PEQ_VALOR", "S"}, {"MAISDE1", "S"}, {"CPFNOME", "11122233396,PRIMEIRO,22233344405,SEGUNDO,"},
           {"REC_MES03", "#30000"}}),
      // Real-estate fund quotas: 100 held for 10,000.00, 40 sold for 6,000.00.
      row({{"TIPO_BEM", "#3"}, {"BEM_NRO", "#3"}, {"TIPOPART", "#3"}, {"CPFALIEN", "11144477735"},
           {"ESPC_BEM", "FII XPTO"}, {"CGC_SOCIE", "11222333000181"}, {"CID_SOCIE", "CAMPINAS"}, {"EST_SOCIE", "SP"},
           {"VAL_ALI", "#6000"}, {"DATA_ALI", "@20150805"}, {"REC_MES08", "#6000"}}),
  };
  d.gain_parts = {
      row({{"BEM_NRO", "#3"}, {"TIPO_OPER", "#1"}, {"TIPO_ACAO", "#3"}, {"MOV_ACAO", "#100"}, {"VALOR_CUST", "#10000"}}),
      row({{"BEM_NRO", "#3"}, {"TIPO_OPER", "#3"}, {"TIPO_ACAO", "#3"}, {"MOV_ACAO", "#40"},
           {"DATA_CUST", "@20150805"}}),
  };
  vormel::tax::Computation(d).BALANCO();
  return d;
}

void check_against_golden(const std::string& doc, const std::string& name) {
  const auto dir = interchange_test::fresh_dir("golden-" + name);
  interchange_test::write_file(dir / (name + ".xml"), doc);
  EXPECT_TRUE(interchange_test::xmllint_accepts({(dir / (name + ".xml")).string()}));
  EXPECT_EQ(doc.find('\n', doc.find("\r\n") + 2), std::string::npos);
  const auto got = interchange_test::tags_of(doc);
  const std::string golden_path = std::string(GOLDEN_DIR) + "/" + name + ".tags";
  if (std::getenv("VORMEL_UPDATE_GOLDEN")) {
    std::string text;
    for (const auto& t : got) text += t + "\n";
    interchange_test::write_file(golden_path, text);
  }
  std::vector<std::string> expected;
  std::istringstream golden(interchange_test::read_file(golden_path));
  for (std::string line; std::getline(golden, line);) expected.push_back(line);
  ASSERT_FALSE(expected.empty()) << golden_path;
  for (size_t i = 0; i < std::max(got.size(), expected.size()); ++i)
    EXPECT_EQ(i < got.size() ? got[i] : "(missing)", i < expected.size() ? expected[i] : "(extra)")
        << name << " tag " << i;
}

TEST(DocumentGoldens, PersonsPaymentsAssetsAndDebts) {
  const DeclarationData d = people_declaration();
  vormel::interchange::DocumentNotices notices;
  const std::string doc = document(d, &notices);
  check_against_golden(doc, "people");
  // What the golden holds, checked by hand where a rule decides it.
  const std::string deps = section(doc, "dependentes");
  EXPECT_NE(deps.find("<item codigo=\"21\" cpfDependente=\"222.333.444-05\" dataNascimento=\"01/01/2005\" "
                      "indSaidaPaisMesmaData=\"1\" nome=\"PEDRO\"/>"),
            std::string::npos);
  const std::string alim = section(doc, "alimentandos");
  EXPECT_NE(alim.find("nome=\"JOHN ABROAD\" residente=\"1\""), std::string::npos);
  EXPECT_NE(alim.find("nome=\"MARIA\" residente=\"0\""), std::string::npos);
  const std::string pays = section(doc, "pagamentos");
  // Alimony to an alimentando in Brazil: no CPF of the alimentando; medical to one abroad: it.
  EXPECT_NE(pays.find("<item codigo=\"30\" cpfAlimentando=\"\" cpfDependente=\"\" dependenteOuAlimentando=\"MARIA\""),
            std::string::npos);
  EXPECT_NE(pays.find("<item codigo=\"10\" cpfAlimentando=\"55566677708\" cpfDependente=\"\""), std::string::npos);
  EXPECT_NE(pays.find("niBeneficiario=\"98765432100\" nitEmpregadoDomestico=\"12345678901\""), std::string::npos);
  EXPECT_EQ(attribute(doc, "pagamentos", "totalDespesasMedicas"), "1.600,00");
  // The payment without a code is left out and told.
  EXPECT_EQ(pays.find("SEM CODIGO"), std::string::npos);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0][0], std::string("ATENÇÃO! Código em branco (0) nos Pagamentos Efetuados!"_cp));
  // Continuation rows carried into the description; an asset abroad named by its country.
  EXPECT_NE(doc.find(" discriminacao=\"APARTAMENTO RUA A NUMERO 12, COMPRADO EM 2001 ESCRITURA NO 3o CARTORIO\""),
            std::string::npos);
  EXPECT_NE(doc.find(" nomePais=\"249 - ESTADOS UNIDOS\" numero=\"\" pais=\"249\""), std::string::npos);
  EXPECT_NE(doc.find(" discriminacao=\"EMPRESTIMO BANCO CONTRATO 123\""), std::string::npos);
  EXPECT_NE(doc.find("<item codigo=\"16\" discriminacao=\"DIVIDA COM PARENTE\""), std::string::npos);
}

TEST(DocumentGoldens, FinalEstateWithHeirsAndTheAnnexes) {
  const DeclarationData d = estate_declaration();
  vormel::interchange::DocumentNotices notices;
  const std::string doc = document(d, &notices);
  check_against_golden(doc, "estate");
  EXPECT_TRUE(notices.empty());
  // The annexes between saida and the copy of the identification, in their order.
  size_t last = doc.find("<saida ");
  for (const char* element : {"<rendaVariavel ", "<rendaVariavelDependente ", "<fundosInvestimentos ",
                              "<fundosInvestimentosDependente ", "<atividadeRural>", "<ganhosDeCapital ",
                              "<moedaEstrangeira ", "<copiaIdentificador "}) {
    const size_t at = doc.find(element, last);
    ASSERT_NE(at, std::string::npos) << element;
    last = at;
  }
  // The heirs' shares of the house and of the car: 33.33 three times is 100 %.
  const std::string house = doc.substr(doc.find(" discriminacao=\"CASA\""));
  EXPECT_EQ(attribute(house, "participacoesInventario", "totalPercentual"), "100");
  EXPECT_NE(house.find("<item ni=\"111.222.333-96\" nome=\"HERDEIRO UM\" percentual=\"50,00\"/>"), std::string::npos);
  const std::string car = doc.substr(doc.find(" discriminacao=\"CARRO\""));
  EXPECT_EQ(attribute(car, "participacoesInventario", "totalPercentual"), "100");
  EXPECT_NE(car.find("<item ni=\"11.222.333/0001-81\" nome=\"HERDEIRA TRES\" percentual=\"33,33\"/>"),
            std::string::npos);
  const std::string savings = doc.substr(doc.find(" discriminacao=\"POUPANCA\""));
  EXPECT_EQ(attribute(savings, "participacoesInventario", "totalPercentual"), "0");
  // Variable income: March's gain on the spot market, the son's day trade in May.
  const std::string titular = section(doc, "rendaVariavel");
  const std::string march = titular.substr(titular.find("<marco     "));
  EXPECT_EQ(attribute(march, "operacoesComuns", "mercadoVistaAcoes"), "5.000,00");
  EXPECT_EQ(attribute(march, "operacoesComuns", "aliquotaDoImposto"), "15%");
  const std::string son = section(doc, "rendaVariavelDependente");
  EXPECT_EQ(attribute(son, "item", "cpf"), "222.333.444-05");
  EXPECT_EQ(attribute(son.substr(son.find("<maio      ")), "operacoesDayTrade", "mercadoVistaAcoes"), "1.000,00");
  EXPECT_EQ(attribute(section(doc, "fundosInvestimentos"), "jun", "resultLiquidoMes"), "2.000,00");
  // Rural: the farm with its herd (10 + 5 + 2 − 1 − 3 = 13 head); the assets in Brazil then abroad.
  const std::string brazil = section(doc, "brasil");
  EXPECT_EQ(attribute(brazil, "item", "nirf"), "12345678");
  EXPECT_EQ(attribute(brazil, "item", "area"), "150,5");
  EXPECT_EQ(attribute(brazil, "janeiro", "receitaBrutaMensal"), "10.000,00");
  EXPECT_EQ(attribute(brazil, "bovinos", "estoqueFinal"), "13,00");
  const std::string abroad = section(doc, "exterior");
  const std::string abroad_results = section(abroad, "receitasDespesas");
  EXPECT_EQ(attribute(abroad_results, "item", "descricaoPais"), "ARGENTINA");
  EXPECT_EQ(attribute(abroad_results, "item", "resultadoIMoedaOriginal"), "600,00");
  EXPECT_EQ(attribute(abroad, "apuracaoResultado", "opcaoFormaApuracao"), "1");
  const std::string rural_assets = doc.substr(doc.find("<bens tipoItens=\"serpro.ppgd.irpf.atividaderural.BemAR\""));
  EXPECT_NE(rural_assets.find("<item codigo=\"99\" discriminacao=\"TRATOR\" indice=\"1\" nomePais=\"105 - Brasil\""),
            std::string::npos);
  EXPECT_NE(rural_assets.find("nomePais=\"063 - ARGENTINA\" pais=\"063\""), std::string::npos);
  // Capital gains: the house's result I and municipality, the car's buyers, the fund's quotas.
  const std::string houses = section(doc, "bensImoveis");
  EXPECT_EQ(attribute(houses, "item", "resultado1"), "400.000,00");
  EXPECT_EQ(attribute(houses, "item", "enderecoMunicipio"), "6291");
  EXPECT_EQ(attribute(houses, "item", "indConjuntoBensSuperiorAoLimiteIsencao"), " ");
  EXPECT_EQ(attribute(houses, "item", "dataRecebimentoUltimaParcela"), "10/06/2015");
  const std::string goods = section(doc, "bensMoveis");
  EXPECT_NE(goods.find("<item ni=\"11122233396\" nome=\"PRIMEIRO\"/><item ni=\"22233344405\" nome=\"SEGUNDO\"/>"),
            std::string::npos);
  EXPECT_EQ(attribute(goods, "item", "indConjuntoBensSuperiorAoLimiteIsencao"), "N");
  const std::string quotas = section(doc, "participacoesSocietarias");
  EXPECT_EQ(attribute(quotas, "item", "aliquota"), "20,00");
  EXPECT_EQ(attribute(quotas, "item", "nomeEspecie"), "F.I.I.");
  EXPECT_EQ(attribute(quotas, "colGCapQuota", "tipoItens"), "serpro.ppgd.irpf.ganhosdecapital.ItemDadosGCapQuota");
  const std::string sold = quotas.substr(quotas.find("<colGCapQuota "));
  EXPECT_EQ(attribute(sold, "item", "quantidadeAlienada"), "40");
  EXPECT_EQ(attribute(sold, "item", "valorCusto"), "4.000,00");
  EXPECT_EQ(attribute(sold, "item", "valorPonderado"), "100,00000");
}

TEST(DocumentAnnexes, WithoutRuralActivityOrGainsTheEmptyForms) {
  DeclarationData d = holder();
  vormel::tax::Computation(d).BALANCO();
  const std::string doc = document(d);
  const std::string rural = section(doc, "atividadeRural");
  EXPECT_EQ(attribute(section(rural, "brasil"), "identificacaoImovel", "ultimoIndiceGerado"), "");
  EXPECT_EQ(attribute(section(rural, "brasil"), "apuracaoResultado", "opcaoFormaApuracao"), "");
  EXPECT_NE(section(rural, "exterior").find("<receitasDespesas tipoItens=\"serpro.ppgd.irpf.atividaderural.exterior."
                                            "ReceitaDespesa\" totais=\"0,00\"/>"),
            std::string::npos);
  EXPECT_NE(rural.find("<bens tipoItens=\"serpro.ppgd.irpf.atividaderural.BemAR\" ultimoIndiceGerado=\"0\"></bens>"),
            std::string::npos);
  EXPECT_NE(doc.find("<ganhosDeCapital totalImpostoPagoSobreGanhosCapital=\"0,00\" "
                     "totalImpostoRetidoFonteSobreGanhosCapital=\"0,00\"><bensImoveis tipoItens="),
            std::string::npos);
  EXPECT_NE(doc.find("<declarantes tipoItens=\"serpro.ppgd.irpf.ganhosdecapital.IdentificacaoDeclaranteGCAP\"/>"
                     "</ganhosDeCapital>"),
            std::string::npos);
  EXPECT_NE(doc.find("<rendaVariavelDependente tipoItens=\"serpro.ppgd.irpf.rendavariavel.ItemRendaVariavelDependente\""
                     " totalBaseCalculo=\"0,00\""),
            std::string::npos);
}

TEST(DocumentAnnexes, ARuralResultWithoutAPropertyInBrazilIsToldAndSentEmpty) {
  DeclarationData d = holder();
  d.vars.set_text("TEMRURAL", "S");
  d.rural = {row({{"ATV_BRASIL", "S"}, {"I3_01OR", "#1000"}})};
  vormel::tax::Computation(d).BALANCO();
  vormel::interchange::DocumentNotices notices;
  const std::string doc = document(d, &notices);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0][0], std::string("Sem um imovel rural não é possível transmitir a Atividade Rural"_cp));
  EXPECT_EQ(attribute(section(doc, "brasil"), "janeiro", "receitaBrutaMensal"), "0,00");
}

TEST(DocumentAnnexes, TheValueBandsOfARealEstateSale) {
  struct Case {
    const char* sale;
    const char* small;
    const char* whole_set;  // indConjuntoBensSuperiorAoLimiteIsencao
    const char* other;      // indOutraAlienacao and indPropriedadeOutroImov
  };
  const Case cases[] = {
      {"30000", "S", "N", " "},     {"35000", "S", "N", " "},  {"35000.01", "N", " ", "S"},
      {"440000", "N", " ", "S"},    {"440000.01", "N", " ", " "}, {"500000", "N", " ", " "},
  };
  for (const Case& c : cases) {
    DeclarationData d = holder();
    d.gains = {row({{"TIPO_BEM", "#1"}, {"BEM_NRO", "#1"}, {"CPFALIEN", "11144477735"}, {"ESPC_BEM", "TERRENO"},
                    {"CUS_ATUAL", "#10000"}, {"DATA_ALI", "@20150610"}, {"DATA_ADQ", "@20100105"},
                    {"PEQ_VALOR", c.small}, {"VEN_PRAZO", "N"}})};
    d.gains[0].set("VAL_ALI", *vormel::core::Decimal::parse(c.sale));
    vormel::tax::Computation(d).BALANCO();
    const std::string item = section(section(document(d), "bensImoveis"), "item");
    EXPECT_EQ(attribute(item, "item", "indConjuntoBensSuperiorAoLimiteIsencao"), c.whole_set) << c.sale;
    EXPECT_EQ(attribute(item, "item", "indOutraAlienacao"), c.other) << c.sale;
    EXPECT_EQ(attribute(item, "item", "indPropriedadeOutroImov"), c.other) << c.sale;
  }
}

// A car sold at once in March for 100,000.00 (cost 60,000.00): 6,000.00 of tax, 1,000.00 of
// it paid, which every total of the operation and of the section carries.
TEST(DocumentAnnexes, TheTaxPaidOfASaleReceivedAtOnce) {
  DeclarationData d = holder();
  d.gains = {row({{"TIPO_BEM", "#2"}, {"BEM_NRO", "#1"}, {"CPFALIEN", "11144477735"}, {"ESPC_BEM", "CARRO"},
                  {"VAL_ALI", "#100000"}, {"CUS_ATUAL", "#60000"}, {"DATA_ALI", "@20150315"},
                  {"DATA_ADQ", "@20100510"}, {"VEN_PRAZO", "N"}, {"IMPPAGO", "#1000"}})};
  vormel::tax::Computation(d).BALANCO();
  EXPECT_EQ(d.vars.money("I13_46").to_string(), "1000.00");
  const std::string doc = document(d);
  const std::string car = section(section(doc, "bensMoveis"), "item");
  EXPECT_EQ(attribute(car, "item", "impostoDevido"), "6.000,00");
  EXPECT_EQ(attribute(car, "item", "impostoPago"), "1.000,00");
  EXPECT_EQ(attribute(car, "dadosApuracao", "impostoPago"), "1.000,00");
  EXPECT_EQ(attribute(car, "colCPGC", "totalImpostoPago"), "1.000,00");
  EXPECT_EQ(attribute(car, "consolidacao", "impPagoTotal"), "1.000,00");
  EXPECT_EQ(attribute(car, "consolidacao", "rendTribExclusivaTotal"), "39.000,00");
  EXPECT_EQ(attribute(doc, "ganhosDeCapital", "totalImpostoPagoSobreGanhosCapital"), "1.000,00");
  EXPECT_EQ(attribute(section(doc, "declarantes"), "item", "valorImpostoPago"), "1.000,00");
}

TEST(DocumentAnnexes, SharesWithoutASaleOrAKindAreTold) {
  DeclarationData d = holder();
  d.gains = {row({{"TIPO_BEM", "#3"}, {"BEM_NRO", "#1"}, {"CPFALIEN", "11144477735"}, {"VAL_ALI", "#1000"},
                  {"DATA_ALI", "@20150805"}})};
  vormel::tax::Computation(d).BALANCO();
  vormel::interchange::DocumentNotices notices;
  const std::string doc = document(d, &notices);
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[0][0], std::string("Atenção! Não foi prenchido o tipo de participação ou "_cp));
  EXPECT_EQ(notices[1][1], std::string(" preenchido incorretamente. Falta a Venda das ações confira!"_cp));
  EXPECT_EQ(attribute(section(doc, "participacoesSocietarias"), "item", "aliquota"), "15,00");
}

TEST(DocumentAnnexes, ChildrensFundsCarryTheirReferenceDigits) {
  DeclarationData d = people_declaration();
  const std::string eca = section(document(d), "colecaoEstatutoCriancaAdolescente");
  // The state fund of SP and the municipal fund of Campinas.
  EXPECT_NE(eca.find("<item cnpjFundo=\"11.222.333/0001-81\" dvNumeroReferencia=\"" +
                     vormel::core::MODULO_11("11222333000181") +
                     vormel::core::MODULO_11("11222333000181" + vormel::core::MODULO_11("11222333000181")) +
                     "\" municipio=\"\" nomeMunicipio=\"\" tipoFundo=\"E\" uf=\"SP\""),
            std::string::npos)
      << eca;
  EXPECT_NE(eca.find(" municipio=\"22333444000106\" nomeMunicipio=\"CAMPINAS\" tipoFundo=\"M\" uf=\"SP\""),
            std::string::npos)
      << eca;
  EXPECT_EQ(attribute(eca, "colecaoEstatutoCriancaAdolescente", "totalDeducaoIncentivoBruto"), "150,00");
}

}  // namespace
