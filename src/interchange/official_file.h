// The tax authority program's declaration files (".DEC", ".DBK", ".BAK" and drafts), read
// into plain records. Nothing here touches the tables: the import takes these records and
// writes them. A file that fails any check gives an error and no declaration at all.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/decimal.h"

namespace vormel::interchange {

using core::Decimal;

enum class DeclarationKind { Ordinary, FinalEstate, Departure };

// Header line: the year decides what is carried (2015: structure only; 2016: everything).
struct OfficialHeader {
  std::string type;             // positions 1..12 (drafts: 1..8 and four blanks)
  int year = 0;                 // exercise: 2015 or 2016
  std::string code;             // 17..20, "2600" for an ordinary 2016 declaration
  DeclarationKind kind = DeclarationKind::Ordinary;
  bool draft = false;
  std::string receipt;          // RECIBOATU: 10 digits of the file + 2 check digits, "" when none
  std::string previous_receipt; // RECIBOANT, likewise
};

// Record 16: the register (IMP09) fields, texts in CP850 cut to the register's widths.
struct Identification {
  std::string CPF, NOMECONTR, TIPOEND, ENDERECO, NUMERO, COMPLEM, BAIRRO, CEP;
  bool abroad = false;  // EXTERIOR "S" / EBRASIL "N"
  std::string CODMUNI, MUNICIPIO, UF, CODEMB, CODPAIS, EMAIL, NIT_TIT, CPFCONJU;
  std::string DDDTEL, TELEFO;  // right-aligned numbers of 4 and 9
  std::string NASCIMENTO;      // DDMMYYYY as in the file
  std::string TITULO, CDPRO, CODAT, QTD_QUOTA;
  bool complete_model = false;      // "S" at 388: USAPADRAO "N"
  std::string RETIFICA, generated, NOVOEND, NRORECIBO, BANCO, AGENCIA;
  std::string E_INVALIDO;           // 411, the disability flag
  std::string prefilled;            // 412
  std::string CONTACO, DEBITAUT;
  std::string last_year_receipt;    // 444..453 as in the file
  std::string kind;                 // 454: "A", "E" or "S"
  std::string PROCBRASIL;
};

// Record 17 (simplified) and 19 (complete): figures of the annual record.
struct TaxFigures {
  int type = 0;
  std::string CGCPAGADOR;  // record 19 only, punctuated
  Decimal I13_31, I13_32, I13_33;
};

// Record 21: income from a legal entity, titular.
struct EntityIncome {
  std::string I1_3;  // CNPJ, punctuated
  std::string I1_2;  // source name
  Decimal I1_4, I1_6, I1_7, I1_5, I1_39;
  std::string DT_LC;
};

// Record 23: exempt income, and record 24: exclusive taxation (IMP01 amounts by name).
// Record 29: the spouse's figures, with the spouse's CPF.
struct NamedAmounts {
  int type = 0;
  std::string cpf;
  std::vector<std::pair<std::string, Decimal>> amounts;
};

// Record 25: a dependant.
// Records 35 (alimentandos: code "99" in Brazil, "98" abroad) and 58 (heirs: code "100").
struct Dependant {
  std::string NRODEPEN, CODIDEPEN, NOMEDEPEN, DATADEPEN, CPFDEPEN, SAIUJUNT, NITDEPEN;
  std::string CPFHERDE;
};

// Records 26, and 34, 90, 91 (other payments and donations).
struct Payment {
  std::string I6_3;        // code
  std::string person;      // 16..20: dependant or alimentando number
  std::string I6_2;        // CPF/CNPJ, punctuated
  std::string I6_1;        // name
  std::string I6_7;        // patient's CPF
  Decimal I6_4, I6_5;
  std::string person_kind; // 133: "D" dependant, "A" alimentando
  int record = 26;         // the record it came from
};

// Record 27: an asset.
struct Asset {
  std::string code, I7_7, I7_8, I7_2;
  Decimal I7_9, I7_4;  // 31/12/2014 and 31/12/2015
  std::string ENDEIMO, NUMIMO, COMPIMO, BAIRIMO, CEPIMO, UFIMO, MUNICIMO;
  bool registered = false;
  std::string MATRICU, LIVRORG;
  Decimal AREAIMO;
  bool hectares = false;
  std::string CARTORIO, reference;
};

// Record 28: a debt.
struct Debt {
  std::string code, I8_2;
  Decimal I8_6, I8_3;  // 31/12/2014 and 31/12/2015
};

// Records 22: a month of income from individuals, of the titular or a dependant.
struct MonthlyIndividuals {
  bool dependant = false;
  std::string CPFDEPEN;
  int month = 0;
  Decimal rents, other, abroad, cashbook, social_security, paid;
};

// Income items of the other records (29..99), by the item fields (IMP02) they fill:
// 31, 32, 33, 36, 37 (legal entities, exempt and exclusive), 45 and 47 (accumulated
// income), 80 and 81 (suspended), 82..99 (single amounts and "outros").
struct IncomeRecord {
  int type = 0;
  bool titular = true;       // T/D at 19, or the record kind itself
  std::string I1_3, I1_2;    // paying source's CNPJ (punctuated) and name
  std::string I1_8;          // the dependant's CPF
  std::vector<std::pair<std::string, Decimal>> amounts;
  std::string I1_36, TIPOCR; // accumulated income: its code, "S" adjustment / "N" exclusive
  std::string I1_35;         // 97: the description
};

// Records 49: a receipt of the livro-caixa from an individual.
struct CashbookReceipt {
  std::string I1_8;  // dependant's CPF, "" for the titular
  int month = 0;
  std::string payer, beneficiary;
  Decimal amount;
  int day = 1;  // the carnê-leão export dates its receipts
};

// Records 30, 38, 39: the inventor's or attorney's data and the estate's, by IMP01 field.
struct NamedTexts {
  int type = 0;
  std::vector<std::pair<std::string, std::string>> texts;
};

// Any other record the order admits (variable income, rural activity, heirs' shares,
// capital gains, the records the import skips), checked (type, length, control number)
// and kept as read: OfficialRecord reads its fields.
struct CheckedRecord {
  std::string type;
  int line = 0;
  std::string text;  // the line without its control number
};

struct OfficialDeclaration {
  std::string file_name;
  OfficialHeader header;
  Identification identification;
  std::vector<TaxFigures> tax_figures;
  std::vector<EntityIncome> entity_income;
  std::vector<NamedAmounts> named_amounts;
  std::vector<Dependant> dependants;
  std::vector<Payment> payments;
  std::vector<Asset> assets;
  std::vector<Debt> debts;
  std::vector<MonthlyIndividuals> monthly_individuals;
  std::vector<IncomeRecord> income_records;
  std::vector<CashbookReceipt> cashbook_receipts;
  std::vector<NamedTexts> named_texts;
  std::vector<CheckedRecord> other_records;
  bool has_receipt_records = false;  // HR, DR, R9 after T9
  int unread_from_line = 0;  // the first line after the end of the declaration, not read; 0 when none
};

struct ReadResult {
  std::optional<OfficialDeclaration> declaration;
  std::string error;  // CP850, names the file and the line; empty when read
};

struct ReadOptions {
  bool draft = false;  // a draft of the official program: two lines before record 16
};

// Reads `bytes` as the file `file_name` (the name is only used in messages).
ReadResult read_official_text(std::string_view file_name, std::string_view bytes,
                              ReadOptions options = {});
// Reads the file at `path`.
ReadResult read_official_file(const std::string& path, ReadOptions options = {});

}  // namespace vormel::interchange
