#include "pattern/rotation_file.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KOVA_RECORD_BLOCKS 1
#endif

#include "pattern/parse_number.hpp"
#include "pattern/text_ops.hpp"

namespace kova::pattern {

namespace {

// Statement line numbers of the reader, as the generic error line shows them.
namespace line {
constexpr int kOpen = 774;
constexpr int kReadRecord = 776;
constexpr int kCopyRecord = 779;
}  // namespace line

constexpr int kFile = 1;

// The most records of the usual shape that are read one by one before the blocks are tried again.
constexpr std::int32_t kShortRun = 64;

// Characters 14 to 22 of a record hold the source index.
constexpr std::size_t kIndexPosition = 14;
constexpr std::size_t kIndexLength = 9;

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

std::int32_t round_to_index(long double value) {
  // Ties to even: the program runs with rounding to nearest.
  constexpr long double kLimit = 9223372036854775808.0L;  // 2^63
  if (!(value > -kLimit && value < kLimit)) return std::numeric_limits<std::int32_t>::min();
  const auto wide = static_cast<std::uint64_t>(std::llrint(value));
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(wide));
}

// Until the records are copied, the slot of each target sample in the rotated table holds the
// source index of its record, as the bytes of a 64-bit integer: the copy then reads and writes
// one table instead of two, which the file's bytes on their way through the cache push out
// less. The slots are reached only through memcpy and vector stores while they hold indices.
void put_index(double* slot, std::int64_t index) {
  std::memcpy(slot, &index, sizeof index);
}
std::int64_t index_in(const double* slot) {
  std::int64_t index;
  std::memcpy(&index, slot, sizeof index);
  return index;
}

// The index text as the records usually hold it: nine characters, blanks and then digits,
// the last one a digit. The leading blanks are read as zeros and eight characters at once.
// -1 for any other text. Inlined into the loop over the records.
[[gnu::always_inline]] inline std::int32_t plain_index(const char* text) {
  const unsigned last = static_cast<unsigned char>(text[8]) - unsigned{'0'};
  std::uint64_t chars;
  std::memcpy(&chars, text, 8);  // the first character in the low byte
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  // The bytes below the first one that is not a blank are the leading blanks; they become "0".
  const std::uint64_t x = chars ^ (kOnes * ' ');
  const std::uint64_t leading =
      x == 0 ? ~std::uint64_t{0} : (std::uint64_t{1} << (__builtin_ctzll(x) & 56)) - 1;
  const std::uint64_t digits = chars | (leading & (kOnes * 0x10));
  // Every byte must now be a digit: one below "0" borrows in the subtraction, one above "9"
  // reaches the high bit in the addition. A borrow or carry only spoils the bytes above the
  // first byte that fails, so the test is exact; a blank after a digit fails it.
  std::uint64_t v = digits - kOnes * '0';
  if (((v | (digits + kOnes * 0x46)) & (kOnes * 0x80)) != 0 || last > 9) return -1;
  // Pairs, then fours, then all eight, the first character the most significant.
  v = (v * 10 + (v >> 8)) & 0x00ff00ff00ff00ff;
  v = (v * 100 + (v >> 16)) & 0x0000ffff0000ffff;
  v = (v * 10000 + (v >> 32)) & 0xffffffff;
  return static_cast<std::int32_t>(v * 10 + last);
}

// Blocks of four records of the usual shape of the rotation files, 22 characters and a CR LF
// (or LF CR) line end each, tested and converted 96 bytes at a time with AVX2, or eight of them
// 192 bytes at a time with AVX-512, where the processor has it. A record of a block is taken only
// when every one of its 24 bytes is one that this shape allows at its place:
//   character 1:      not a blank, tab, quote, comma, line end or Ctrl-Z (so the field input
//                     skips nothing and reads an unquoted field that starts here);
//   characters 2-13:  not a comma, line end or Ctrl-Z (the field runs on);
//   character 14:     a blank or "0";  characters 15-21: blanks or digits;  character 22: a digit
//                     (so the field ends in a digit and loses no trailing blanks);
//   bytes 23 and 24:  the line end, which the field input takes as one.
// A few other characters that would be harmless are refused as well (see below); their records
// take the general path. Such a record is exactly the field that the field input reads, and
// when the blanks among characters 15 to 22 all stand before the digits, its index text
// converts to the number of its digits with the blanks as leading zeros: blanks are skipped by
// the conversion, and a blank or "0" as character 14 changes no value.
constexpr std::size_t kUsualStride = 24;
constexpr std::size_t kBlockRecords = 4;
constexpr std::size_t kBlockBytes = kBlockRecords * kUsualStride;
constexpr std::size_t kWideBlockBytes = 2 * kBlockBytes;

// Byte k of a block is accepted when it lies in the range low[k] .. low[k] + span[k], counted
// modulo 256, or equals other[k]. The template covers a wide block; a block is its first half.
struct BlockTemplate {
  alignas(64) std::array<std::uint8_t, kWideBlockBytes> low, span, other;
};

constexpr BlockTemplate make_block_template(char end0, char end1) {
  BlockTemplate t{};
  for (std::size_t k = 0; k < kWideBlockBytes; ++k) {
    // The ranges run from "-" (0x2d) up through 0xff and on from 0 to 8 (or 9, the tab): they
    // hold the digits, letters and most punctuation, and leave out the control characters from
    // 10 to 31 (the line ends and Ctrl-Z among them), the blank and everything from "!" to ","
    // (33-44), where the quote and the comma lie; `other` takes back the blank inside the
    // record and "+" as its first character. A record holding another character from those
    // gaps is refused, never misread.
    std::uint8_t low = '-', high = 8, other = '+';  // character 1
    const std::size_t place = k % kUsualStride;
    if (place >= 1 && place <= 12) {
      high = '\t';  // a tab or a blank inside the record is part of the field
      other = ' ';
    } else if (place == 13) {
      low = high = '0';
      other = ' ';
    } else if (place >= 14 && place <= 21) {
      low = '0';
      high = '9';
      other = place == 21 ? '0' : ' ';
    } else if (place >= 22) {
      low = high = other = static_cast<std::uint8_t>(place == 22 ? end0 : end1);
    }
    t.low[k] = low;
    t.span[k] = static_cast<std::uint8_t>(high - low);
    t.other[k] = other;
  }
  return t;
}

constexpr BlockTemplate kCrLfBlock = make_block_template('\r', '\n');
constexpr BlockTemplate kLfCrBlock = make_block_template('\n', '\r');

#if KOVA_RECORD_BLOCKS
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i load_32(const void* p) {
  return _mm256_loadu_si256(static_cast<const __m256i*>(p));
}

// 0xff for each of the 32 bytes at p + at that its template accepts.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i accepted_32(const char* p,
                                                                       const BlockTemplate& t,
                                                                       std::size_t at) {
  const __m256i v = load_32(p + at);
  // v - low <= span, unsigned, is the range test modulo 256.
  const __m256i from_low = _mm256_sub_epi8(v, load_32(t.low.data() + at));
  const __m256i in_range =
      _mm256_cmpeq_epi8(_mm256_min_epu8(from_low, load_32(t.span.data() + at)), from_low);
  return _mm256_or_si256(in_range, _mm256_cmpeq_epi8(v, load_32(t.other.data() + at)));
}

// The indices of the records of whole blocks from p on, as long as every record of a block has
// the shape of the template and an index within the source table: their count (a multiple of
// four, at most `max`), the indices in the slots from `out` on.
[[gnu::target("avx2")]] std::int32_t read_blocks_avx2(const char* p, std::size_t size,
                                                      const BlockTemplate& t, double* out,
                                                      std::int32_t max) {
  const std::size_t blocks =
      std::min(size / kBlockBytes, static_cast<std::size_t>(max) / kBlockRecords);
  const __m256i ones = _mm256_set1_epi8(-1);
  std::size_t b = 0;
  for (; b < blocks; ++b, p += kBlockBytes) {
    const __m256i accepted = _mm256_and_si256(
        _mm256_and_si256(accepted_32(p, t, 0), accepted_32(p, t, 32)), accepted_32(p, t, 64));
    // Characters 15 to 22 of the four records, one record per 64-bit lane, the first character
    // in the low byte.
    const auto digits = [p](std::size_t r) {
      return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + r * kUsualStride + 14));
    };
    const __m256i text = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_unpacklo_epi64(digits(0), digits(1))),
        _mm_unpacklo_epi64(digits(2), digits(3)), 1);
    // The blanks must be the lowest bytes of their lane: then the lane's blank mask plus 1 has
    // no bit in common with it.
    const __m256i blanks = _mm256_cmpeq_epi8(text, _mm256_set1_epi8(' '));
    __m256i refused = _mm256_and_si256(blanks, _mm256_add_epi64(blanks, _mm256_set1_epi64x(1)));
    // The eight digits as a number, blanks as zeros: pairs (10, 1), then fours (100, 1), then
    // eights (10000, 1); every step is exact in its integer width (99, 9999, 99999999).
    __m256i value = _mm256_maddubs_epi16(_mm256_and_si256(text, _mm256_set1_epi8(0x0f)),
                                         _mm256_set1_epi16(0x010a));
    value = _mm256_madd_epi16(value, _mm256_set1_epi32(0x00010064));
    value = _mm256_madd_epi16(_mm256_packus_epi32(value, value), _mm256_set1_epi32(0x00012710));
    value = _mm256_permute4x64_epi64(value, 0x08);  // records 1 to 4 in the low 128 bits
    refused = _mm256_or_si256(refused, _mm256_cmpgt_epi32(value, _mm256_set1_epi32(kSampleCount)));
    if (!_mm256_testc_si256(accepted, ones) || !_mm256_testz_si256(refused, ones)) break;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                        _mm256_cvtepi32_epi64(_mm256_castsi256_si128(value)));
    out += kBlockRecords;
  }
  return static_cast<std::int32_t>(b * kBlockRecords);
}

#define KOVA_AVX512 "avx512f,avx512bw,avx512vbmi"

// The template of a wide block in registers, 64 bytes at a time.
struct WideTemplate {
  __m512i low[3], span[3], other[3];
};

// A bit for each of the 64 bytes at p + 64 * k that the template accepts.
[[gnu::target(KOVA_AVX512), gnu::always_inline]] inline __mmask64 accepted_64(const char* p,
                                                                              const WideTemplate& t,
                                                                              std::size_t k) {
  const __m512i v = _mm512_loadu_si512(p + 64 * k);
  // v - low <= span, unsigned, is the range test modulo 256.
  const __m512i from_low = _mm512_sub_epi8(v, t.low[k]);
  return _mm512_cmple_epu8_mask(from_low, t.span[k]) | _mm512_cmpeq_epi8_mask(v, t.other[k]);
}

// The byte offsets of characters 15 to 22 of the eight records of a wide block, record by
// record: those of records 1 to 5 in the first 128 bytes, those of records 6 to 8 less 128.
constexpr auto kIndexBytes = [] {
  std::array<std::uint8_t, 64> offsets{};
  for (std::size_t r = 0; r < 8; ++r) {
    for (std::size_t k = 0; k < 8; ++k) {
      const std::size_t offset = r * kUsualStride + 14 + k;
      offsets[r * 8 + k] = static_cast<std::uint8_t>(offset < 128 ? offset : offset - 128);
    }
  }
  return offsets;
}();
constexpr __mmask64 kLastThreeRecords = ~std::uint64_t{0} << 40;

// As read_blocks_avx2, eight records at a time, and then four at a time. (GCC 12 takes the
// undefined vectors inside some AVX-512 intrinsics for uninitialized values.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
[[gnu::target(KOVA_AVX512 ",avx2")]] std::int32_t read_blocks_avx512(
    const char* p, std::size_t size, const BlockTemplate& t, double* out, std::int32_t max) {
  const std::size_t blocks =
      std::min(size / kWideBlockBytes, static_cast<std::size_t>(max) / (2 * kBlockRecords));
  const __m512i index_bytes = _mm512_loadu_si512(kIndexBytes.data());
  // In registers: the stores into `out` might otherwise change the template for the compiler.
  WideTemplate wide;
  for (std::size_t k = 0; k < 3; ++k) {
    wide.low[k] = _mm512_load_si512(t.low.data() + 64 * k);
    wide.span[k] = _mm512_load_si512(t.span.data() + 64 * k);
    wide.other[k] = _mm512_load_si512(t.other.data() + 64 * k);
  }
  std::size_t b = 0;
  for (; b < blocks; ++b, p += kWideBlockBytes) {
    const __mmask64 accepted =
        accepted_64(p, wide, 0) & accepted_64(p, wide, 1) & accepted_64(p, wide, 2);
    // Characters 15 to 22 of the eight records, one record per 64-bit lane, the first
    // character in the low byte.
    __m512i text =
        _mm512_permutex2var_epi8(_mm512_loadu_si512(p), index_bytes, _mm512_loadu_si512(p + 64));
    text = _mm512_mask_permutexvar_epi8(text, kLastThreeRecords, index_bytes,
                                        _mm512_loadu_si512(p + 128));
    // The blanks must be the lowest bytes of their lane: bit k of the mask is byte k, so the
    // eight bits of a lane plus 1 have no bit in common with them. (A lane of eight blanks
    // carries into the next, but its record is refused anyway: character 22 is no digit.)
    const std::uint64_t blanks = _mm512_cmpeq_epi8_mask(text, _mm512_set1_epi8(' '));
    const bool misplaced_blanks = (blanks & (blanks + 0x0101010101010101)) != 0;
    // The eight digits as a number, blanks as zeros: pairs (10, 1), fours (100, 1), then the
    // first four times 10000 plus the last four; every step is exact in its integer width.
    __m512i value = _mm512_maddubs_epi16(_mm512_and_si512(text, _mm512_set1_epi8(0x0f)),
                                         _mm512_set1_epi16(0x010a));
    value = _mm512_madd_epi16(value, _mm512_set1_epi32(0x00010064));
    value = _mm512_add_epi64(_mm512_mul_epu32(value, _mm512_set1_epi64(10000)),
                             _mm512_srli_epi64(value, 32));
    const __mmask8 outside = _mm512_cmpgt_epu64_mask(value, _mm512_set1_epi64(kSampleCount));
    if (accepted != ~__mmask64{0} || misplaced_blanks || outside != 0) break;
    _mm512_storeu_si512(out, value);
    out += 2 * kBlockRecords;
  }
  const auto n = static_cast<std::int32_t>(b * 2 * kBlockRecords);
  return n + read_blocks_avx2(p, size - b * kWideBlockBytes, t, out, max - n);
}
#pragma GCC diagnostic pop
#undef KOVA_AVX512
#endif

// The best way of this processor to read records in blocks.
detail::RecordBlocks best_record_blocks() {
#if KOVA_RECORD_BLOCKS
  static const detail::RecordBlocks best =
      __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
              __builtin_cpu_supports("avx512vbmi")
          ? detail::RecordBlocks::kAvx512
      : __builtin_cpu_supports("avx2") ? detail::RecordBlocks::kAvx2
                                       : detail::RecordBlocks::kNone;
  return best;
#else
  return detail::RecordBlocks::kNone;
#endif
}

}  // namespace

namespace detail {

RecordBlocks record_blocks() {
  return best_record_blocks();
}

std::int32_t read_record_blocks(RecordBlocks way, std::string_view bytes, double* out,
                                std::int32_t max) {
  if (way > best_record_blocks() || bytes.size() < kBlockBytes) return 0;
  // The line end of the first record chooses the template; any other is no usual record.
  const char* end = bytes.data() + kIndexPosition - 1 + kIndexLength;
  const BlockTemplate* block = end[0] == '\r' && end[1] == '\n'   ? &kCrLfBlock
                               : end[0] == '\n' && end[1] == '\r' ? &kLfCrBlock
                                                                  : nullptr;
  if (block == nullptr) return 0;
  switch (way) {
#if KOVA_RECORD_BLOCKS
    case RecordBlocks::kAvx512:
      return read_blocks_avx512(bytes.data(), bytes.size(), *block, out, max);
    case RecordBlocks::kAvx2:
      return read_blocks_avx2(bytes.data(), bytes.size(), *block, out, max);
#endif
    default:
      return 0;
  }
}

}  // namespace detail

namespace {

// Reads records straight from the file's buffer when they have the usual shape: a first
// character that is not a blank, tab, quote, comma or line end, and the record's end (a comma
// or a line end) within the next 32 bytes. Such a record is exactly the field that the field
// input reads, up to trailing blanks, which the index text does not see (the conversion skips
// blanks). Every other record is left to the field input, after sync().
class RecordScanner {
 public:
  static constexpr std::size_t kWindow = 32;

  explicit RecordScanner(console::InputFile& file) : file_(file) {}

  // The index of the next record when it has the layout of the last record that next() read
  // (its length of at least 22, the same two bytes at its end) and a plain index text; false,
  // with nothing taken, otherwise. The index characters, blanks and digits, hold no comma or
  // line end, so with them only the characters before and after them need the test.
  bool next_plain(std::int32_t& index) {
    if (static_cast<std::size_t>(end_ - p_) < kWindow + 1 || length_ < kPlainLength) return false;
    const char* p = p_;
    if (kNoPlainStart[static_cast<unsigned char>(p[0])]) return false;
    std::uint32_t ends = field_ends_16(p);
    if (length_ > kPlainLength) ends |= field_ends_16(p + 16) << 16;
    index = plain_index(p + kIndexPosition - 1);
    if ((ends & (end_bit_ - 1)) != 0 || two_bytes(p + length_) != end_bytes_ || index < 0) {
      return false;
    }
    p_ = p + taken_;
    return true;
  }

  // next_plain() over as many records as follow in the buffer with that layout and an index
  // within the source table, at most `max`: their indices in `out`, and their count.
  std::int32_t plain_run(double* out, std::int32_t max) {
    if (length_ != kPlainLength || static_cast<std::size_t>(end_ - p_) < kWindow + 1) return 0;
    const char* p = p_;
    const char* const last = end_ - (kWindow + 1);  // the window of every record in the buffer
    const std::size_t taken = taken_;
    const std::uint32_t end_bytes = end_bytes_;
    std::int32_t n = 0;
    for (; n < max && p <= last; ++n, p += taken) {
      if (kNoPlainStart[static_cast<unsigned char>(p[0])]) break;
      const std::int32_t index = plain_index(p + kIndexPosition - 1);
      // The index characters are blanks and digits: only the first 16 bytes need the test.
      if (field_ends_16(p) != 0 || two_bytes(p + kPlainLength) != end_bytes ||
          static_cast<std::uint32_t>(index) > static_cast<std::uint32_t>(kSampleCount)) {
        break;
      }
      put_index(out + n, index);
    }
    p_ = p;
    return n;
  }

  // Whole blocks of records of the usual shape (see read_record_blocks) from the next record
  // on, at most `max` records: their indices in `out`, and their count.
  std::int32_t block_run(double* out, std::int32_t max) {
    const detail::RecordBlocks way = best_record_blocks();
    if (way == detail::RecordBlocks::kNone) return 0;
    // The records taken here go back to the file first; the buffer stays as it is.
    file_.consume(static_cast<std::size_t>(p_ - start_));
    start_ = p_;
    // The blocks refuse every Ctrl-Z, so they may read bytes not yet searched for one.
    const std::int32_t n = detail::read_record_blocks(way, file_.unsearched(), out, max);
    if (n > 0) {
      file_.consume(static_cast<std::size_t>(n) * kUsualStride);
      start_ = end_ = p_ = nullptr;
    }
    return n;
  }

  bool next(std::string_view& record) {
    // The window and the byte that may pair with a line end at its last position.
    if (static_cast<std::size_t>(end_ - p_) < kWindow + 1 && !refresh()) return false;
    const char* p = p_;
    if (kNoPlainStart[static_cast<unsigned char>(p[0])]) return false;
    const std::uint32_t ends = field_ends_16(p) | (field_ends_16(p + 16) << 16);
    if (ends == 0) return false;
    length_ = static_cast<std::size_t>(__builtin_ctz(ends));
    taken_ = bytes_taken(p, length_);
    end_bit_ = 1u << length_;
    end_bytes_ = two_bytes(p + length_);
    record = {p, length_};
    p_ = p + taken_;
    return true;
  }

  // Hands the records taken here back to the file, before the field input reads.
  void sync() {
    file_.consume(static_cast<std::size_t>(p_ - start_));
    start_ = end_ = p_ = nullptr;
  }

 private:
  static constexpr std::size_t kPlainLength = kIndexPosition - 1 + kIndexLength;  // 22

  bool refresh() {
    sync();
    const std::string_view rest = file_.look_ahead(kWindow + 1);
    start_ = p_ = rest.data();
    end_ = rest.data() + rest.size();
    return rest.size() >= kWindow + 1;
  }

  static constexpr bool is_field_end(char c) { return c == ',' || c == '\r' || c == '\n'; }

  // The first characters of records that the field input takes otherwise: blanks and tabs
  // before a record are skipped, a quote opens a quoted record, and a comma or line end ends
  // an empty one.
  static constexpr auto kNoPlainStart = [] {
    std::array<bool, 256> table{};
    for (const char c : {' ', '\t', '"', ',', '\r', '\n'}) {
      table[static_cast<unsigned char>(c)] = true;
    }
    return table;
  }();

  static std::uint32_t two_bytes(const char* p) {
    std::uint16_t bytes;
    std::memcpy(&bytes, p, 2);
    return bytes;
  }

  // The record and the comma or line end after it: CR LF and LF CR are one line end.
  static std::size_t bytes_taken(const char* p, std::size_t length) {
    const char end = p[length];
    return end != ',' && p[length + 1] == (end ^ ('\r' ^ '\n')) ? length + 2 : length + 1;
  }

  // Bit k is set when p[k] is a comma, CR or LF, for k from 0 to 15.
  static std::uint32_t field_ends_16(const char* p) {
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hit = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(',')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))),
        _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(hit));
#else
    std::uint32_t bits = 0;
    for (std::size_t k = 0; k < 16; ++k) bits |= std::uint32_t{is_field_end(p[k])} << k;
    return bits;
#endif
  }

  console::InputFile& file_;
  const char* start_ = nullptr;  // the file's buffered bytes when last looked at
  const char* p_ = nullptr;      // the next record
  const char* end_ = nullptr;
  // The layout of the last record that next() read: its length, the bytes it took with its
  // end, the two bytes at its end, and its end as a bit of the field-end mask. Until then no
  // layout matches.
  std::size_t length_ = 0;
  std::size_t taken_ = 0;
  std::uint32_t end_bytes_ = ~0u;
  std::uint32_t end_bit_ = 0;
};

}  // namespace

std::string rotation_file_name(const std::string& alpha_text) {
  return "FFstep1_phi2_theta2_basic_" + alpha_text + "_V2-0.txt";
}

std::int32_t source_index(std::string_view index_text) {
  if (index_text.size() == kIndexLength) {
    if (const std::int32_t index = plain_index(index_text.data()); index >= 0) return index;
  }
  // Any other text: nine characters give at most nine digits, which an int32 holds exactly.
  // A longer text (never a record's) goes through the conversion.
  if (index_text.size() <= kIndexLength) {
    std::int32_t index = 0;
    for (const char c : index_text) {
      if (is_digit(c)) {
        index = index * 10 + (c - '0');
      } else if (c != ' ' && c != '\t') {
        return round_to_index(parse_number<long double>(index_text));
      }
    }
    return index;
  }
  return round_to_index(parse_number<long double>(index_text));
}

void read_rotation_file(console::Console& con, const std::string& alpha_text,
                        const SampleTable& linear, SampleTable& rotated) {
  auto& files = con.files();
  con.record_error_label(label::kRotationOpen);
  con.statement(line::kOpen);
  files.open_input(kFile, rotation_file_name(alpha_text));
  console::InputFile& file = files.input(kFile);
  RecordScanner scanner(file);
  std::string scratch;
  // The source indices are read first, into the slots of their targets (put_index), and
  // copied afterwards: a loop of only the copies keeps many of its scattered loads from the
  // source table in flight at once.
  double* const slots = rotated.data();
  std::int32_t copied = 0;  // each slot is copied once
  auto copy_records = [&](std::int32_t last) {
    // i and j are in range, so the tables are accessed without a second test.
    const double* in = linear.data();
    for (std::int32_t i = copied + 1; i <= last; ++i) slots[i] = in[index_in(slots + i)];
    copied = last;
  };
  const std::int32_t short_run =
      best_record_blocks() == detail::RecordBlocks::kNone ? kSampleCount : kShortRun;
  // Label 210 stands before every record; no other label is recorded in between.
  con.record_error_label(label::kRotationRecord);
  for (std::int32_t i = 1; i <= kSampleCount; ++i) {
    // The close request, tested here without a call; check_close ends the program (with the
    // records read so far copied, as they were one by one).
    if (con.keyboard().close_requested()) {
      copy_records(i - 1);
      con.check_close();
    }
    // Runs of records of the usual shape, at most a buffer's worth between two close tests:
    // whole blocks first; the records that no block takes one run at a time, a short one
    // where there are blocks, so that they take over again soon after a record of another
    // shape.
    if (const std::int32_t run = scanner.block_run(slots + i, kSampleCount - i + 1); run > 0) {
      i += run - 1;
      continue;
    }
    if (const std::int32_t run =
            scanner.plain_run(slots + i, std::min(kSampleCount - i + 1, short_run));
        run > 0) {
      i += run - 1;
      continue;
    }
    std::int32_t j;
    if (!scanner.next_plain(j)) {
      std::string_view record;
      if (!scanner.next(record)) {
        // Only the field input can fail (end of file, a refused read): its statement line.
        scanner.sync();
        con.statement(line::kReadRecord);
        try {
          file.read_field(scratch);
        } catch (const console::RuntimeError&) {
          copy_records(i - 1);  // the records before the failing one are in place
          throw;
        }
        record = scratch;
      }
      j = source_index(mid(record, kIndexPosition, kIndexLength));
    }
    // The subscript test of the source table is the range test: error 9 outside 0..65341.
    if (j < 0 || j > kSampleCount) {
      copy_records(i - 1);
      con.statement(line::kCopyRecord);
      throw console::RuntimeError{console::kSubscriptOutOfRange};
    }
    put_index(slots + i, j);
  }
  copy_records(kSampleCount);
  scanner.sync();
  con.statement(line::kCopyRecord);
  files.close(kFile);
}

}  // namespace kova::pattern
