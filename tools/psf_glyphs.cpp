// Converts an 8x16 PC console font (PSF1 or PSF2, plain or gzipped) whose first 256 glyphs are
// in code page 437 order into a C++ source holding those glyphs, 16 bytes each, top row first,
// leftmost pixel in the high bit.
//
//   psf_glyphs FONT.psf[.gz] IBM437-CHARMAP[.gz] OUT.cpp
//
// The font's Unicode table is checked against the code page's charmap for codes 32 to 255, so a
// font in another order fails the build instead of showing wrong characters. Codes 0 to 31 and
// 127 are control codes in the charmap; the font's own glyphs (smileys, arrows, the house) stay.
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "psf_glyphs: %s\n", message.c_str());
  std::exit(1);
}

std::vector<std::uint8_t> read_file(const char* path) {
  gzFile f = gzopen(path, "rb");  // reads plain files as they are
  if (!f) fail(std::string("cannot open ") + path);
  std::vector<std::uint8_t> data;
  std::array<std::uint8_t, 65536> chunk;
  int n;
  while ((n = gzread(f, chunk.data(), static_cast<unsigned>(chunk.size()))) > 0) {
    data.insert(data.end(), chunk.begin(), chunk.begin() + n);
  }
  gzclose(f);
  if (n < 0) fail(std::string("cannot read ") + path);
  return data;
}

std::uint32_t le32(const std::vector<std::uint8_t>& d, std::size_t at) {
  return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<std::uint32_t>(d[at + 3]) << 24;
}

// Decodes one UTF-8 sequence at `i`, advancing it.
std::uint32_t utf8(const std::vector<std::uint8_t>& d, std::size_t& i) {
  const std::uint8_t b = d[i++];
  int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
  std::uint32_t cp = extra == 0 ? b : b & (0x3F >> extra);
  while (extra-- > 0 && i < d.size()) cp = cp << 6 | (d[i++] & 0x3F);
  return cp;
}

struct Font {
  std::vector<std::array<std::uint8_t, 16>> glyphs;
  std::vector<std::set<std::uint32_t>> unicode;  // empty when the font has no table
};

Font parse_psf(const std::vector<std::uint8_t>& d) {
  Font font;
  std::size_t count, height, width, offset, size;
  bool has_table;
  bool psf2 = false;
  if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {  // PSF1
    count = (d[2] & 1) ? 512 : 256;
    has_table = (d[2] & 2) != 0;
    height = size = d[3];
    width = 8;
    offset = 4;
  } else if (d.size() >= 32 && le32(d, 0) == 0x864AB572) {  // PSF2
    psf2 = true;
    offset = le32(d, 8);
    has_table = (le32(d, 12) & 1) != 0;
    count = le32(d, 16);
    size = le32(d, 20);
    height = le32(d, 24);
    width = le32(d, 28);
  } else {
    fail("not a PSF font");
  }
  if (width != 8 || height != 16 || size != 16) fail("the font is not 8x16");
  if (count < 256) fail("the font has fewer than 256 glyphs");
  if (d.size() < offset + count * size) fail("the font file is truncated");
  for (std::size_t g = 0; g < 256; ++g) {
    std::array<std::uint8_t, 16> rows;
    for (std::size_t r = 0; r < 16; ++r) rows[r] = d[offset + g * size + r];
    font.glyphs.push_back(rows);
  }
  if (!has_table) return font;

  // Per glyph: code points, then a terminator; sequences (combining forms) are skipped.
  font.unicode.resize(count);
  std::size_t i = offset + count * size;
  for (std::size_t g = 0; g < count && i < d.size(); ++g) {
    bool in_sequence = false;
    for (;;) {
      if (i >= d.size()) fail("the font's Unicode table is truncated");
      if (psf2) {
        if (d[i] == 0xFF) {
          ++i;
          break;
        }
        if (d[i] == 0xFE) {
          ++i;
          in_sequence = true;
          continue;
        }
        const std::uint32_t cp = utf8(d, i);
        if (!in_sequence) font.unicode[g].insert(cp);
      } else {
        const std::uint32_t v = d[i] | d[i + 1] << 8;
        i += 2;
        if (v == 0xFFFF) break;
        if (v == 0xFFFE) {
          in_sequence = true;
          continue;
        }
        if (!in_sequence) font.unicode[g].insert(v);
      }
    }
  }
  return font;
}

// A glibc charmap (locales' IBM437): lines "<U00C7>     /x80         LATIN CAPITAL ...".
std::map<int, std::uint32_t> parse_charmap(const std::vector<std::uint8_t>& d) {
  std::map<int, std::uint32_t> map;
  std::istringstream in(std::string(d.begin(), d.end()));
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (line.rfind("CHARMAP", 0) == 0) inside = true;
    if (line.rfind("END CHARMAP", 0) == 0) break;
    unsigned cp = 0, code = 0;
    if (inside && std::sscanf(line.c_str(), "<U%X> /x%x", &cp, &code) == 2 && code < 256) {
      map[static_cast<int>(code)] = cp;
    }
  }
  return map;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) fail("usage: psf_glyphs FONT.psf[.gz] IBM437-CHARMAP[.gz] OUT.cpp");
  const Font font = parse_psf(read_file(argv[1]));
  const auto cp437 = parse_charmap(read_file(argv[2]));
  if (cp437.size() != 256) fail("the charmap does not cover codes 0 to 255");
  if (font.unicode.empty()) fail("the font has no Unicode table to check its order");
  for (int c = 32; c < 256; ++c) {
    if (c == 127) continue;
    const std::uint32_t want = cp437.at(c);
    if (!font.unicode[static_cast<std::size_t>(c)].count(want)) {
      char message[96];
      std::snprintf(message, sizeof message,
                    "glyph %d is not U+%04X: the font is not in code page 437 order", c, want);
      fail(message);
    }
  }

  std::ostringstream out;
  out << "// Generated by tools/psf_glyphs from " << argv[1] << "; do not edit.\n"
      << "#include \"console/window/glyphs.hpp\"\n\n"
      << "namespace kova::console::window {\n\n"
      << "const std::array<Glyph, 256> kGlyphs = {{\n";
  for (std::size_t g = 0; g < 256; ++g) {
    out << "    {{";
    for (std::size_t r = 0; r < 16; ++r) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", font.glyphs[g][r]);
      out << hex << (r + 1 < 16 ? ", " : "");
    }
    out << "}},  // " << g << "\n";
  }
  out << "}};\n\n}  // namespace kova::console::window\n";
  std::ofstream file(argv[3], std::ios::binary);
  file << out.str();
  if (!file) fail(std::string("cannot write ") + argv[3]);
  return 0;
}
