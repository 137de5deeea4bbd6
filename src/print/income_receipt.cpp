/*
 * Prints one income receipt for each statement record, each on a sheet of its own in normal print,
 * by filling the fixed kReceipt template. FAZ_COMPROV copies each statement, then adds the
 * beneficiary, the responsible person, the date and the divider of the profile under the field
 * names the template reads. block then places every value at its line and column.
 * kNoStatementsFile holds the two lines shown instead of printing when there is no statements
 * table.
 */
#include "print/income_receipt.h"

#include "core/cp850_literal.h"
#include "core/text.h"
#include "print/batch_dividers.h"

namespace vormel::print {

using namespace core::literals;

// Held in CP850 through the _cp literal suffix.
const std::string_view kNoStatementsFile[2] = {"Não foi criado ainda o arquivo nesta pasta!"_cp,
                                               "Para criá-lo vá em importação/comprovante."_cp};

namespace {

// The receipt as it prints; "LIN_DIV1" slots hold the divider of the profile.
const PageTemplate kReceipt{
    {
        "MINISTERIO DA FAZENDA                    COMPROVANTE DE RENDIMENTOS PAGOS E DE",
        "                                         RETENCAO DE IMPOSTO DE RENDA NA FONTE",
        "SECRETARIA DA RECEITA FEDERAL                        ANO CALENDARIO 2015",
        "",  // divider
        "1. FONTE PAGADORA PESSOA JURIDICA OU PESSOA FISICA",
        "   Nome Empresarial/Nome                                CNPJ/CPF",
        "",  // source, CNPJ
        "",  // divider
        "2. PESSOA FISICA BENEFICIARIA DOS RENDIMENTOS",
        "   CPF                  NOME  COMPLETO",
        "",  // CPF, name
        "",
        "   NATUREZA DO RENDIMENTO",
        "   Rendimento do trabalho assalariado",
        "",  // divider
        "3. RENDIMENTO TRIBUTAVEIS, DEDUCOES E IMPOSTO RETIDO NA FONTE         EM REAIS",
        "",
        "   01. Total dos Rendimentos (inclusive Férias)"_cp,
        "   02. Contribuicao Previdenciaria Oficial",
        "   03. Contribuicao Previdenciaria privada ou FAPI",
        "   04. Pensao Alimenticia -Informar nome beneficiario em (6)",
        "   05. Imposto Retido na Fonte",
        "",  // divider
        "4. RENDIMENTO ISENTOS E NAO TRIBUTAVEIS                               EM REAIS",
        "",
        "   01. Parcela Isenta dos Prov. Aposentadoria,Pensao",
        "   02. Diarias e Ajudas de Custo",
        "   03. Pensao, proventos de Aposentadoria ou Reforma",
        "   04. Lucro e dividendo pago por pessoa juridica",
        "   05. Valores pagos ao Titular ou socio de micro OU EPP",
        "   06. Idenizacoes por rescisao de contrato de trabalho",
        "   07. Outros",
        "",  // divider
        "5. RENDIMENTO SUJEITOS A TRIBUTACAO EXCLUSIVA                         EM REAIS",
        "",
        "   01. Decimo terceiro salario",
        "   02. Outros",
        "",  // divider
        "6. INFORMACOES COMPLEMENTARES",
        "",
        "   01.",
        "",
        "",
        "",
        "",  // divider
        "7. RESPONSAVEL PELAS INFORMACOES",
        "   Nome                                       Data            Assinatura",
        "                                                        Dispensa assinatura de",
        "                                                        acordo c/IN/SRF 120/00",
        "",  // divider
        "",
    },
    {
        {3, 0, "LIN_DIV1", ""},   {6, 3, "NOMEFONTE", ""},  {6, 57, "CNPJFONTE", ""},
        {7, 0, "LIN_DIV1", ""},   {10, 3, "CPF", "@R 999.999.999-99"}, {10, 25, "NOMECONTR", ""},
        {14, 0, "LIN_DIV1", ""},  {17, 64, "RENDIMENT", kAmount}, {18, 64, "PREVOFICA", kAmount},
        {19, 64, "PREVPRIVA", kAmount}, {20, 64, "PENSAOPAG", kAmount}, {21, 64, "IRRETIDO", kAmount},
        {22, 0, "LIN_DIV1", ""},  {25, 64, "ISENTOAPO", kAmount}, {26, 64, "DIARIAS", kAmount},
        {27, 64, "PENSAOREC", kAmount}, {28, 64, "LUCRODIV", kAmount}, {29, 64, "SOCIO", kAmount},
        {30, 64, "IDENIZA", kAmount}, {31, 14, "OUTROS", ""}, {31, 64, "VALOUTRO", kAmount},
        {32, 0, "LIN_DIV1", ""},  {35, 64, "DECIMO3RO", kAmount}, {36, 14, "OUTROSEXC", ""},
        {36, 64, "VALOUTRE", kAmount}, {37, 0, "LIN_DIV1", ""}, {40, 7, "COMPLENTA", ""},
        {44, 0, "LIN_DIV1", ""},  {47, 3, "CNOMERES", ""}, {47, 44, "HOJE", ""},
        {49, 0, "LIN_DIV1", ""},
    },
};

}  // namespace

// An empty list returns 0 and writes nothing, not even a page break.
int FAZ_COMPROV(PageWriter& out, const std::vector<core::Record>& statements, const ReceiptPerson& person,
                bool nao_dos) {
  int printed = 0;
  for (const core::Record& statement : statements) {
    // The statement's own fields, such as NOMEFONTE or RENDIMENT, reach the template as they are;
    // the lines below add keys or replace them.
    core::Record values = statement;
    // Every LIN_DIV1 slot of the template reads this one key, so each divider line has the
    // profile's width.
    values.set_text("LIN_DIV1", batch_dividers(nao_dos).LIN_DIV1);
    // The CPF always comes from the person, never from the statement, and the template masks it as
    // 999.999.999-99.
    values.set_text("CPF", person.CPF);
    // An empty person name falls back to the statement's NOMECONTR; either one is trimmed.
    values.set_text("NOMECONTR", core::trim(person.NOMECONTR.empty() ? statement.text("NOMECONTR") : person.NOMECONTR));
    // Trimmed first, then cut at 40 characters, so a longer name loses its end.
    values.set_text("CNOMERES", core::trim(person.CNOMERES).substr(0, 40));
    // HOJE prints on the responsible person's line, beside the name.
    values.set_text("HOJE", core::DTOC(person.today));
    // The page ends before each receipt, not after it, so the last receipt's sheet is not ended
    // here.
    out.end_page();  // every receipt on a sheet of its own
    // Normal print is set again for every receipt, whatever mode the output was left in.
    out.normal();
    out.block(kReceipt, values);
    ++printed;
  }
  return printed;
}

}  // namespace vormel::print
