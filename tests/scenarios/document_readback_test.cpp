// A declaration typed on the screens (three assets, one of them over two rows, two debts
// and a capital gain with its tax paid), saved, sent by `vormel envia`, and the document
// read back by an independent XML parser (python3's xml.etree): every code, index and
// amount is the one typed, under the tax authority's namespace.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "harness.h"

namespace {

namespace fs = std::filesystem;
using scenario::contains;
using scenario::Program;
using scenario::run;

constexpr const char* kClient = "11144477735";

// What the document holds, one line per element read: the root's tag, then the assets,
// the debts and the capital gains with the attributes that carry what was typed.
constexpr const char* kReader = R"(
import sys
import xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
print(root.tag)
ns = root.tag[:root.tag.find('}') + 1]
def show(element, names):
    print(element.tag.replace(ns, '') + ' ' + ' '.join(n + '=' + str(element.get(n)) for n in names))
bens = root.find(ns + 'bens')
show(bens, ['ultimoIndiceGerado', 'totalExercicioAnterior', 'totalExercicioAtual'])
for item in bens.findall(ns + 'item'):
    show(item, ['codigo', 'indice', 'valorExercicioAnterior', 'valorExercicioAtual', 'discriminacao'])
dividas = root.find(ns + 'dividas')
show(dividas, ['ultimoIndiceGerado', 'totalPgtoAnual'])
for item in dividas.findall(ns + 'item'):
    show(item, ['codigo', 'valorExercicioAnterior', 'valorExercicioAtual', 'valorPgtoAnual', 'discriminacao'])
gains = root.find(ns + 'ganhosDeCapital')
show(gains, ['totalImpostoPagoSobreGanhosCapital'])
for item in gains.find(ns + 'bensMoveis').findall(ns + 'item'):
    show(item, ['impostoDevido', 'impostoPago'])
    show(item.find(ns + 'dadosApuracao'), ['impostoPago'])
    show(item.find(ns + 'colCPGC'), ['totalImpostoDevido', 'totalImpostoPago'])
    show(item.find(ns + 'consolidacao'), ['impPagoTotal', 'rendTribExclusivaTotal'])
for item in gains.find(ns + 'declarantes').findall(ns + 'item'):
    show(item, ['valorImpostoPago'])
)";

TEST(DocumentReadBack, WhatWasTypedIsWhatTheDocumentSays) {
  Program p = scenario::with_client("readback");
  auto r = run(p,
               "<Alt+I>11144477735<Enter><Esc><F5>"
               // The assets: a house whose description goes on in a second row, a car and
               // a savings account.
               "1<Enter>CASA NA RUA DAS FLORES<Enter>100000<Enter>120000<Enter>11<Enter><Enter><Down><Ctrl+Home>"
               "0<Enter>NUMERO 10, CENTRO<Enter><Down><Ctrl+Home>"  // item 0: the house goes on
               "2<Enter>CARRO<Enter>30000<Enter>25000<Enter>21<Enter><Enter><Down><Ctrl+Home>"
               "3<Enter>CONTA POUPANCA<Enter>1000<Enter>2000<Enter>61<Enter><Enter><Dump assets><Tab>"
               // The debts: a bank loan and a mortgage.
               "1<Enter>EMPRESTIMO BANCO<Enter>5000<Enter>2000<Enter>3000<Enter>"
               "2<Enter>FINANCIAMENTO IMOVEL<Enter>1000<Enter>500<Enter>500<Enter>"
               // Their codes, in the column after the paid amount.
               "<Ctrl+PgUp><Ctrl+Home><Right><Right><Right><Right><Right>11<Enter><Enter>"
               "<Down><Ctrl+Home><Right><Right><Right><Right><Right>13<Enter><Enter><Dump debts><Esc>"
               // A car sold in March for 100,000.00, bought for 60,000.00, 1,000.00 of its
               // tax paid.
               "<Alt+G>m<Ins>Venda<Enter>CARRO ANTIGO<Enter>52998224725<Enter>JOSE<Enter>"
               "10052010<Enter>15032015<Enter>100000<Enter><Enter>60000<Enter>N<Enter>N<Enter>"
               "1000<Enter><Dump gain><Esc>"
               "<Alt+F><Enter><Wait 100>");
  EXPECT_TRUE(contains(r.screen("assets"), "│    │NUMERO 10, CENTRO")) << r.screen("assets");
  EXPECT_TRUE(contains(r.screen("debts"), "500,00│  13│")) << r.screen("debts");
  EXPECT_TRUE(contains(r.screen("gain"), "CARRO ANTIGO")) << r.screen("gain");

  const fs::path official = p.cwd / "irpf";
  fs::create_directories(official);
  std::string out, err;
  ASSERT_EQ(scenario::run_command({VORMEL_BIN, "envia", "--pasta", p.cwd.string() + "/", "--receita",
                                   official.string(), "--sem-hash", "--hoje", "10/03/2016-09:00:00"},
                                  &out, &err),
            0)
      << out << err;
  const fs::path document = official / kClient / (std::string(kClient) + ".xml");
  ASSERT_EQ(scenario::run_command({"/usr/bin/python3", "-c", kReader, document.string()}, &out, &err), 0) << err;
  EXPECT_EQ(out,
            "{http://www.receita.fazenda.gov.br/declaracao}classe\n"
            "bens ultimoIndiceGerado=3 totalExercicioAnterior=131.000,00 totalExercicioAtual=147.000,00\n"
            "item codigo=11 indice=1 valorExercicioAnterior=100.000,00 valorExercicioAtual=120.000,00 "
            "discriminacao=CASA NA RUA DAS FLORES NUMERO 10, CENTRO\n"
            "item codigo=21 indice=2 valorExercicioAnterior=30.000,00 valorExercicioAtual=25.000,00 "
            "discriminacao=CARRO\n"
            "item codigo=61 indice=3 valorExercicioAnterior=1.000,00 valorExercicioAtual=2.000,00 "
            "discriminacao=CONTA POUPANCA\n"
            "dividas ultimoIndiceGerado=2 totalPgtoAnual=3.500,00\n"
            "item codigo=11 valorExercicioAnterior=5.000,00 valorExercicioAtual=2.000,00 valorPgtoAnual=3.000,00 "
            "discriminacao=EMPRESTIMO BANCO\n"
            "item codigo=13 valorExercicioAnterior=1.000,00 valorExercicioAtual=500,00 valorPgtoAnual=500,00 "
            "discriminacao=FINANCIAMENTO IMOVEL\n"
            // 40,000.00 of gain, 6,000.00 of tax, 1,000.00 of it paid.
            "ganhosDeCapital totalImpostoPagoSobreGanhosCapital=1.000,00\n"
            "item impostoDevido=6.000,00 impostoPago=1.000,00\n"
            "dadosApuracao impostoPago=1.000,00\n"
            "colCPGC totalImpostoDevido=6.000,00 totalImpostoPago=1.000,00\n"
            "consolidacao impPagoTotal=1.000,00 rendTribExclusivaTotal=39.000,00\n"
            "item valorImpostoPago=1.000,00\n");
}

}  // namespace
