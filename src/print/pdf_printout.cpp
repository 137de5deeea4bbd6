#include "print/pdf_printout.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <array>
#include <vector>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "core/cp850.h"
#include "core/cp850_literal.h"
#include "print/printed_pages.h"

namespace vormel::print {
using namespace core::literals;
namespace {

// A4 in points, with the margins a line printer leaves.
constexpr double kSheetWidth = 595.28;
constexpr double kSheetHeight = 841.89;
constexpr double kTopMargin = 24;
constexpr double kLineHeight = 12;  // 6 lines an inch
// DejaVu Sans Mono advances 0.602 of its size; the size is chosen so each character fills the
// width the printer gives it.
constexpr double kFontAdvance = 0.602;
constexpr const char* kFont = "DejaVu Sans Mono";

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};

double widest_line(const PrintedPage& page) {
  double widest = 80 * kNormalAdvance;
  for (const PrintedRun& run : page.runs)
    widest = std::max(widest, run.x + run.advance * static_cast<double>(run.text.size()));
  return widest;
}

// The font at each size a printout uses, with the glyph of each CP850 byte found once: the
// layout of a long batch is mostly the placing of glyphs.
class Glyphs {
 public:
  ~Glyphs() {
    for (Sized& s : sizes_) cairo_scaled_font_destroy(s.font);
  }

  // Makes the font of this size the context's and answers for its glyphs.
  void use(cairo_t* cr, double width, double height) {
    for (std::size_t i = 0; i < sizes_.size(); ++i)
      if (sizes_[i].width == width && sizes_[i].height == height) {
        current_ = i;
        cairo_set_scaled_font(cr, sizes_[i].font);
        return;
      }
    cairo_matrix_t size;
    cairo_matrix_init_scale(&size, width, height);
    cairo_set_font_matrix(cr, &size);
    Sized s{width, height, cairo_scaled_font_reference(cairo_get_scaled_font(cr)), {}, {}};
    sizes_.push_back(s);
    current_ = sizes_.size() - 1;
  }

  unsigned long glyph(unsigned char byte) {
    Sized& s = sizes_[current_];
    if (!s.known[byte]) {
      const std::string utf8 = core::cp850::to_utf8(std::string(1, static_cast<char>(byte)));
      cairo_glyph_t* found = nullptr;
      int count = 0;
      if (cairo_scaled_font_text_to_glyphs(s.font, 0, 0, utf8.data(), static_cast<int>(utf8.size()), &found, &count,
                                           nullptr, nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
          count > 0)
        s.index[byte] = found[0].index;
      cairo_glyph_free(found);
      s.known[byte] = true;
    }
    return s.index[byte];
  }

 private:
  struct Sized {
    double width, height;
    cairo_scaled_font_t* font;
    std::array<unsigned long, 256> index;
    std::array<bool, 256> known;
  };
  std::vector<Sized> sizes_;
  std::size_t current_ = 0;
};

void draw_page(cairo_t* cr, Glyphs& glyphs, const PrintedPage& page) {
  // A page wider than the sheet (expanded print past 80 columns) or longer than it is shrunk
  // to fit; an ordinary page prints at the printer's own sizes.
  const double width = widest_line(page);
  const double usable_width = kSheetWidth - 2 * 9;
  const double scale_x = std::min(1.0, usable_width / width);
  const double left = (kSheetWidth - width * scale_x) / 2;
  const double usable_height = kSheetHeight - 2 * kTopMargin;
  const double line_height = std::min(kLineHeight, usable_height / std::max(page.lines, 1));

  // The runs of one line at one width go out in one call.
  std::vector<cairo_glyph_t> line;
  for (std::size_t i = 0; i < page.runs.size();) {
    const PrintedRun& first = page.runs[i];
    const double advance = first.advance * scale_x;
    glyphs.use(cr, advance / kFontAdvance, line_height * 0.92);
    const double baseline = kTopMargin + line_height * (first.line + 0.8);
    line.clear();
    for (; i < page.runs.size() && page.runs[i].line == first.line && page.runs[i].advance == first.advance; ++i) {
      const PrintedRun& run = page.runs[i];
      double x = left + run.x * scale_x;
      for (char byte : run.text) {
        line.push_back({glyphs.glyph(static_cast<unsigned char>(byte)), x, baseline});
        x += advance;
      }
    }
    cairo_show_glyphs(cr, line.data(), static_cast<int>(line.size()));
  }
}

}  // namespace

int write_pdf_printout(std::string_view channel_bytes, const std::string& path) {
  const std::vector<PrintedPage> pages = read_printed_pages(channel_bytes);
  const std::string partial = path + ".parcial";
  {
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
        cairo_pdf_surface_create(partial.c_str(), kSheetWidth, kSheetHeight));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
      throw PrintError(std::string("não foi possível criar "_cp) + path + ": " +
                       cairo_status_to_string(cairo_surface_status(surface.get())));
    std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(surface.get()));
    cairo_select_font_face(cr.get(), kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_source_rgb(cr.get(), 0, 0, 0);
    Glyphs glyphs;
    for (const PrintedPage& page : pages) {
      draw_page(cr.get(), glyphs, page);
      cairo_show_page(cr.get());
    }
    cr.reset();
    cairo_surface_finish(surface.get());
    const cairo_status_t status = cairo_surface_status(surface.get());
    if (status != CAIRO_STATUS_SUCCESS) {
      std::remove(partial.c_str());
      throw PrintError(std::string("não foi possível gravar "_cp) + path + ": " + cairo_status_to_string(status));
    }
  }
  std::error_code error;
  std::filesystem::rename(partial, path, error);
  if (error) {
    std::remove(partial.c_str());
    throw PrintError(std::string("não foi possível gravar "_cp) + path + ": " + error.message());
  }
  return static_cast<int>(pages.size());
}

}  // namespace vormel::print
