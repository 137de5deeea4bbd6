// Laying out printouts as PDF: pages of a full declaration-like density (60 lines, normal
// and compressed print) into one PDF. The printout of 1,000 declarations is about 5,000
// such pages; the figure to read is pages per second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "print/pdf_printout.h"
#include "print/print_channel.h"

namespace {

std::string dense_pages(int pages) {
  vormel::print::StringSink sink;
  vormel::print::PrintChannel channel(sink);
  for (int p = 0; p < pages; ++p) {
    channel.write_at(0, 0, std::string(80, '-'));
    channel.write_at(1, 0, "Nome: CONTRIBUINTE " + std::to_string(p));
    channel.write_at(2, 0, "CPF: 123.456.789-09");
    channel.write_at(2, 44, "IMPOSTO DE RENDA - PESSOA FISICA");
    for (int row = 3; row < 60; ++row) {
      if (row % 2) channel.write_here("\x0f");
      channel.write_at(row, 1, "FONTE PAGADORA DE RENDIMENTOS LTDA " + std::to_string(row));
      channel.write_at(row, 46, "  120.000,00      13.200,00        21.345,67");
      if (row % 2) channel.write_here("\x12");
    }
    channel.eject();
  }
  return sink.text();
}

void BM_PdfPages(benchmark::State& state) {
  const int pages = static_cast<int>(state.range(0));
  const std::string bytes = dense_pages(pages);
  const std::string path =
      (std::filesystem::temp_directory_path() / ("vormel-pdf-bench-" + std::to_string(getpid()) + ".pdf")).string();
  for (auto _ : state) benchmark::DoNotOptimize(vormel::print::write_pdf_printout(bytes, path));
  state.counters["pages/s"] = benchmark::Counter(static_cast<double>(pages) * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
  state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
  std::filesystem::remove(path);
}
BENCHMARK(BM_PdfPages)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
