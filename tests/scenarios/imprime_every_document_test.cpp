// Every document of the selection menu through `vormel imprime`: one folder (program folder
// and work folder in one) of three clients whose rows give each document something to
// print for each of them, every document in text and in PDF.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/date.h"
#include "harness.h"
#include "storage/database.h"

namespace {

using vormel::core::Decimal;
using vormel::core::STOD;
using vormel::storage::Database;
using vormel::storage::QuietReporter;

Decimal D(const char* text) { return *Decimal::parse(text); }
std::string S(const char* text) { return text; }

struct Client {
  std::string cpf, name;
};
const Client kClients[] = {
    {"11144477735", "ANA PRIMEIRA"}, {"00000000191", "BRUNO SEGUNDO"}, {"52998224725", "CARLA TERCEIRA"}};

// What the documents print the CPF as: "111.444.777-35".
std::string formatted(const std::string& cpf) {
  return cpf.substr(0, 3) + "." + cpf.substr(3, 3) + "." + cpf.substr(6, 3) + "-" + cpf.substr(9, 2);
}

// Each client alike: wages with tax left to pay in quotas (no automatic debit), the
// carnê-leão kept in the livro caixa (a receipt from an individual and a livro-caixa
// expense), a property sold, a month of stocks, a note, a rural activity in Brazil with its
// property and cash-book entries, an imported income statement, a finished session of work.
void add_client(Database& db, const Client& c) {
  auto add = [&](int area, const vormel::storage::WorkArea::FieldValues& fields) {
    db.select(area);
    ASSERT_TRUE(db.ADD_REC(1, fields)) << area;
  };
  const std::string cpf = c.cpf;
  add(9, {{"CPF", cpf}, {"NOMECONTR", c.name}, {"USAPADRAO", S("S")}, {"DEBITAUT", S("N")},
          {"TEMRURAL", S("S")}, {"ATV_BRASIL", S("S")}, {"ENDERECO", S("RUA DAS FLORES")}, {"NUMERO", S("10")},
          {"MUNICIPIO", S("CAMPINAS")}, {"UF", S("SP")}, {"CEP", S("13010000")}, {"TEM_USO", D("1800")},
          {"TAM_USO", D("2500")}});
  add(1, {{"CPF", cpf}, {"CAL_AUTO", D("3")}});
  add(2, {{"CPF", cpf}, {"I1_1", S("J")}, {"I1_11", S("S")}, {"I1_2", S("EMPRESA DO CLIENTE LTDA")},
          {"I1_3", S("11222333000181")}, {"I1_4", D("60000")}, {"I1_5", D("1000")}});
  add(2, {{"CPF", cpf}, {"I1_1", S("F")}, {"I1_11", S("S")}, {"I1_2", S("CONSULTA PARTICULAR")},
          {"I1_4", D("3000")}, {"DT_LC", STOD("20150210")}, {"TIPOCR", S("C")}});
  add(2, {{"CPF", cpf}, {"I1_1", S("L")}, {"I1_11", S("S")}, {"I1_2", S("ALUGUEL DO CONSULTORIO")},
          {"I1_4", D("500")}, {"DT_LC", STOD("20150305")}, {"TIPOCR", S("D")}});
  add(7, {{"CPF", cpf}, {"BEM_NRO", D("1")}, {"TIPO_BEM", D("1")}, {"ESPC_BEM", S("CASA VENDIDA")},
          {"VAL_ALI", D("500000")}, {"CUS_ATUAL", D("100000")}, {"DATA_ADQ", STOD("19800510")},
          {"DATA_ALI", STOD("20150615")}});
  add(7, {{"CPF", cpf}, {"TIPO_BEM", D("4")}, {"DAY_TRADE", S("1")}, {"RVAR_NRO", D("1")}, {"REC_MES03", D("8000")}});
  add(11, {{"CPF", cpf}, {"OBSERV", S("TRAZER O RECIBO DO ALUGUEL")}, {"CODERR", D("1")}});
  add(15, {{"CPF", cpf}, {"ATV_BRASIL", S("S")}});
  add(16, {{"CPF", cpf}, {"ATV_BRASIL", S("S")}, {"I2R_01", S("SITIO DAS PALMEIRAS")}, {"I2R_04", D("100")}});
  add(19, {{"CPF", cpf}, {"ATV_BRASIL", S("S")}, {"DT_LC", STOD("20150301")}, {"DESCR", S("SEMENTES")},
           {"VALOR", D("20000")}, {"NROIMO", D("1")}, {"TIPOCR", S("D")}});
  add(19, {{"CPF", cpf}, {"ATV_BRASIL", S("S")}, {"DT_LC", STOD("20150601")}, {"DESCR", S("MILHO")},
           {"VALOR", D("80000")}, {"NROIMO", D("1")}, {"TIPOCR", S("C")}});
  add(63, {{"CPF", cpf}, {"NOMECONTR", c.name}, {"NOMEFONTE", S("EMPRESA DO CLIENTE LTDA")},
           {"CNPJFONTE", S("11222333000181")}, {"RENDIMENT", D("60000")}, {"IRRETIDO", D("1000")}});
  add(73, {{"NOMEAG", S("OPERADOR")}, {"CPF", cpf}, {"NOMECONTR", c.name}, {"DATAUSO", STOD("20160310")},
           {"INIUSO", S("09:00:00")}, {"FIMUSO", S("09:30:00")}, {"TEMUSO", S("00:30:00")}});
}

void build_folder(const std::string& folder) {
  {
    QuietReporter reporter;
    Database db(reporter, {folder, folder, "00"});
    // 51: the SELIC table the program is installed with, for the DARFs' interest.
    for (int n : {51, 9, 1, 2, 7, 11, 15, 16, 19, 63, 73}) ASSERT_TRUE(db.ABERTURA(n, true)) << n;
    for (const Client& c : kClients) add_client(db, c);
  }
  // The letter, with the name and CPF markers (CP850 « and »).
  std::ofstream(folder + "AVISO.TXT", std::ios::binary)
      << "Prezado(a) \xAENome\xAF,\r\nsua declaracao (CPF \xAE" "CPF\xAF) esta pronta.\r\n";
}

std::string file_text(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// What a document needs besides its number (the letter's name, the register as sheets: its
// labels carry no CPF, the day the DARFs are paid), and a line of its own that shows it is
// that document which printed.
struct Document {
  std::vector<std::string> options;
  const char* mark;
};

Document document(int n) {
  switch (n) {
    case 1: case 2: return {{}, "DECLARACAO DE AJUSTE ANUAL"};
    case 3: return {{}, "ATIVIDADE RURAL - BRASIL"};
    case 4: return {{}, "na atividade rural,"};
    case 5: return {{"--hoje", "29/04/2016"}, "Pagto. da quota 8 de 8 do IRPF/2016"};
    case 6: return {{}, "DEMONSTRATIVO DA APURACAO DOS GANHOS DE CAPITAL"};
    case 7: return {{}, "APURACAO DE GANHOS OU PERDAS E DO IMPOSTO NA RENDA VARIAVEL"};
    case 8: return {{"--carta", "AVISO"}, "esta pronta."};
    case 9: return {{}, "TRAZER O RECIBO DO ALUGUEL"};
    case 10: return {{}, "de trabalho nao assalariado,"};
    case 11: return {{}, "Relacao dos contribuintes"};
    case 12: return {{"--modelo", "2"}, "RELACAO PARCIAL/COMPLETO DE PESSOAS"};
    case 13: return {{"--responsavel", "CONTADOR DO ESCRITORIO"}, "COMPROVANTE DE RENDIMENTOS PAGOS"};
    case 14: return {{}, "Declaracao de ajuste anual 2016"};
    default: return {{}, "Relatorio do acesso as declaracoes"};
  }
}

class EveryDocument : public testing::TestWithParam<int> {
 protected:
  static void SetUpTestSuite() {
    folder_ = new std::filesystem::path(scenario::fresh_dir("imprime_every_document"));
    build_folder(folder_->string() + "/");
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }

  // `vormel imprime --que N --todos` to the destination given: status 0, every client printed
  // with nothing to say why not.
  void imprime(const std::vector<std::string>& destination) const {
    const int n = GetParam();
    std::vector<std::string> argv{"env", "DVORMEL=" + folder_->string(), VORMEL_BIN, "imprime", "--que",
                                  std::to_string(n), "--pasta", folder_->string(), "--todos"};
    for (const auto& words : {document(n).options, destination}) argv.insert(argv.end(), words.begin(), words.end());
    std::string out, err;
    EXPECT_EQ(scenario::run_command(argv, &out, &err), 0) << out << err;
    const auto lines = scenario::lines_of(out);
    ASSERT_EQ(lines.size(), std::size(kClients)) << out << err;
    int sheets = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_TRUE(lines[i].ends_with(" SITUACAO=impresso MOTIVO=\"\"")) << lines[i] << err;
      const size_t at = lines[i].find(" PAGINAS=");
      ASSERT_NE(at, std::string::npos) << lines[i];
      const int own = std::stoi(lines[i].substr(at + 9));
      sheets += own;
      // The activity report runs on from client to client: the first one counts its sheet.
      if (n != 15) EXPECT_GT(own, 0) << lines[i];
    }
    EXPECT_GT(sheets, 0) << out;
  }

  static void expect_document(const std::string& text) {
    EXPECT_FALSE(text.empty());
    EXPECT_TRUE(scenario::contains(text, document(GetParam()).mark)) << document(GetParam()).mark << "\n" << text;
    for (const Client& c : kClients)
      EXPECT_TRUE(scenario::contains(text, formatted(c.cpf)) || scenario::contains(text, c.cpf))
          << c.cpf << "\n" << text;
  }

  std::filesystem::path file(const char* extension) const {
    return *folder_ / ("documento" + std::to_string(GetParam()) + extension);
  }

  static std::filesystem::path* folder_;
};

std::filesystem::path* EveryDocument::folder_ = nullptr;

TEST_P(EveryDocument, PrintsATextWithEachClient) {
  imprime({"--texto", file(".txt").string()});
  expect_document(file_text(file(".txt")));
}

TEST_P(EveryDocument, PrintsAPdfAReaderFindsEachClientIn) {
  imprime({"--pdf", file(".pdf").string()});
  std::string text;
  ASSERT_EQ(scenario::run_command({"pdftotext", "-layout", file(".pdf").string(), "-"}, &text), 0);
  expect_document(text);
}

INSTANTIATE_TEST_SUITE_P(Imprime, EveryDocument, testing::Range(1, 16),
                         [](const testing::TestParamInfo<int>& info) { return "Que" + std::to_string(info.param); });

}  // namespace
