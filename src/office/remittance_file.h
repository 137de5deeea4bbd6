// The bank's remittance file of the registered fee slips: 400-character records (one
// header, one detail per slip in nosso número order, one trailer), each ended by CR LF,
// named "C" + YYMMDD + the first free letter of the day + ".txt" in the program folder.
// No screen here: the command and the batch run both call it.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/date.h"
#include "core/decimal.h"

namespace vormel::office {

inline constexpr int kRemittanceRecordWidth = 400;

// The office as issuer of the slips (the BOL_ fields of DEFINE).
struct Issuer {
  std::string agency;     // 4 digits
  std::string account;    // 5 digits and the check digit
  std::string name;       // up to 30
  std::string cnpj;       // 14 digits, or empty
  std::string cpf;        // 11 digits, used when there is no CNPJ
  std::string portfolio;  // 3 digits
};

// One row of BOLETO.
struct Slip {
  int64_t document_number = 0;  // NRODOCUM
  int64_t nosso_numero = 0;     // NOSSONRO
  core::Date due;               // DATADOC
  core::Decimal amount;         // VALORDOC
  std::string payer_name;       // NOMESAC
  std::string payer_cpf;        // CPFSAC
};

// The payer's address as kept in its client row.
struct PayerAddress {
  std::string street_kind;  // TIPOEND
  std::string street;       // ENDERECO
  std::string number;       // NUMERO
  std::string district;     // BAIRRO
  std::string cep;          // CEP
  std::string city;         // MUNICIPIO
  std::string uf;           // UF
};

struct SlipToSend {
  Slip slip;
  PayerAddress address;
};

// The three kinds of record, each exactly 400 characters, without the line end.
std::string header_record(const Issuer& issuer, core::Date today);
std::string detail_record(const Issuer& issuer, const SlipToSend& slip, core::Date today, int sequence);
std::string trailer_record(int sequence);

// The whole file: header, details sorted by nosso número, trailer, each line ended by CR LF.
std::string remittance_text(const Issuer& issuer, std::vector<SlipToSend> slips, core::Date today);

// "C161214A.txt" for 14/12/2016 when no such file exists in `folder`, else B, C, …
// nullopt once Z is taken.
std::optional<std::string> remittance_file_name(const std::filesystem::path& folder, core::Date today);

struct RemittanceWritten {
  std::filesystem::path path;  // empty when it failed
  std::string error;           // the reason when it failed (CP850)
};

// Writes the file through a temporary file that is flushed to disk and then linked under
// its final name (never over an existing file), so the name is either absent or names
// the whole file. Only after success may the caller empty the slips table.
RemittanceWritten write_remittance_file(const std::filesystem::path& folder, const Issuer& issuer,
                                        const std::vector<SlipToSend>& slips, core::Date today);

// The nosso números carried by the remittance files already in `folder`, with the file
// that carried each: a run cut short between writing the file and emptying the table
// leaves slips that were already sent, and they must not go to the bank a second time.
struct CarriedSlip {
  int64_t nosso_numero = 0;
  std::filesystem::path file;
};
std::vector<CarriedSlip> slips_carried_by_files(const std::filesystem::path& folder);

}  // namespace vormel::office
