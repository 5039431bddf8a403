#include "pattern/record_blocks.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KOVA_RECORD_BLOCKS 1
#endif

#include "pattern/pattern_state.hpp"

namespace kova::pattern {

namespace {

// --- The usual shape, byte by byte.

// The characters of a record of the usual shape; characters 14 to 22 hold its index, of which
// 14 is a blank or "0" and so adds nothing: 15 to 22 are converted.
constexpr std::size_t kLength = 22;
constexpr std::size_t kDigits = 14;  // the offset of character 15

// A test of one byte: accepted when it lies in low .. low + span, counted modulo 256, or
// equals other. Every way tests 16, 32 or 64 bytes at once in this way.
struct ByteRule {
  std::uint8_t low, span, other;
};

constexpr ByteRule kAnyByte{0, 255, 0};

constexpr ByteRule byte_rule(char low, char high, char other) {
  const auto l = static_cast<std::uint8_t>(low);
  return {l, static_cast<std::uint8_t>(static_cast<std::uint8_t>(high) - l),
          static_cast<std::uint8_t>(other)};
}

// A line end of records of the usual shape: CR LF or LF CR, which the field input takes as one,
// or LF or CR alone, which it takes alone only when the other does not follow.
struct LineEnd {
  char first, second;
  bool pair;
  constexpr std::size_t stride() const { return pair ? kLength + 2 : kLength + 1; }
};

constexpr std::array<LineEnd, 4> kLineEnds = {
    {{'\r', '\n', true}, {'\n', '\r', true}, {'\n', '\r', false}, {'\r', '\n', false}}};

// The test of a record reads 24 bytes whatever its line end: with a line end alone, the byte
// after it too.
constexpr std::size_t kTested = kLength + 2;

// The test of the byte at `place` of a record (0 for its first character):
//   character 1:     not a blank, tab, quote, comma, line end or Ctrl-Z (so the field input
//                    skips nothing and reads an unquoted field that starts here);
//   characters 2-13: not a comma, line end or Ctrl-Z (the field runs on);
//   character 14:    a blank or "0";  characters 15-21: blanks or digits;  character 22: a
//                    digit (so the field ends in a digit and loses no trailing blanks);
//   then the line end, and after one alone any byte but the one that would pair with it.
// The ranges of characters 1 to 13 run from "-" (0x2d) up through 0xff and on from 0 to 8 (or
// 9, the tab): they hold the digits, letters and most punctuation, and leave out the control
// characters from 10 to 31 (the line ends and Ctrl-Z among them), the blank and everything from
// "!" to "," (33-44), where the quote and the comma lie; `other` takes back the blank inside
// the record and "+" as its first character. A record holding another character from those
// gaps is left to the field rule, never misread.
constexpr ByteRule record_rule(const LineEnd& end, std::size_t place) {
  if (place == 0) return byte_rule('-', 8, '+');
  if (place <= 12) return byte_rule('-', '\t', ' ');
  if (place == 13) return byte_rule('0', '0', ' ');
  if (place <= 20) return byte_rule('0', '9', ' ');
  if (place == 21) return byte_rule('0', '9', '0');
  if (place == 22) return byte_rule(end.first, end.first, end.first);
  if (end.pair) return byte_rule(end.second, end.second, end.second);
  // Every byte but end.second: the range from the byte above it round to the byte below it.
  return byte_rule(static_cast<char>(end.second + 1), static_cast<char>(end.second - 1),
                   static_cast<char>(end.second + 1));
}

// The line end of the record at p, which has at least kTested bytes, as its place in
// kLineEnds; -1 when its character 23 is no line end.
int line_end_at(const char* p) {
  for (std::size_t e = 0; e < kLineEnds.size(); ++e) {
    const LineEnd& end = kLineEnds[e];
    if (p[kLength] == end.first && (p[kLength + 1] == end.second) == end.pair) {
      return static_cast<int>(e);
    }
  }
  return -1;
}

// Characters 15 to 22 of a record whose bytes passed their tests, blanks and digits (the last a
// digit), as its index: the number of its digits when the blanks all stand before them, the
// blanks taken as zeros (the conversion skips blanks, and leading zeros change no value); -1
// otherwise. Eight characters at once, as the vector ways convert them.
std::int32_t digits_value(const char* text) {
  std::uint64_t chars;
  std::memcpy(&chars, text, 8);  // character 15 in the low byte
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  // A blank (0x20) lacks the bit 0x10 that every digit (0x30-0x39) has. The blanks must be the
  // lowest bytes: then their mask plus 1 has no bit in common with it.
  const std::uint64_t blanks = ((~chars >> 4) & kOnes) * 0xff;
  if ((blanks & (blanks + 1)) != 0) return -1;
  // Pairs, then fours, then all eight, the first character the most significant; a blank
  // gives 0. Every step is exact in its width (99, 9999, 99999999).
  std::uint64_t v = chars & (kOnes * 0x0f);
  v = (v * 10 + (v >> 8)) & 0x00ff00ff00ff00ff;
  v = (v * 100 + (v >> 16)) & 0x0000ffff0000ffff;
  v = (v * 10000 + (v >> 32)) & 0xffffffff;
  return static_cast<std::int32_t>(v);
}

void put_index(std::int64_t* slot, std::int64_t index) {
  std::memcpy(slot, &index, sizeof index);
}

// Where a reading stands: the bytes left, the next index, and how many records may still be
// taken. Each way moves it past the records it takes; the ways keep it, and the stride, in
// registers, since their stores of indices might change them for the compiler (a reload of the
// stride in the loop costs the wide blocks a tenth of their time).
struct Cursor {
  const char* p;
  std::size_t size;
  std::int64_t* index;
  std::int32_t left;

  void take(std::size_t records, std::size_t stride) {
    p += records * stride;
    size -= records * stride;
    index += records;
    left -= static_cast<std::int32_t>(records);
  }
};

// --- One by one.

// The tests of the 24 bytes of a record in two halves of 16 bytes, bytes 0 to 15 and 8 to 23.
using Bytes16 = std::uint8_t __attribute__((vector_size(16)));
constexpr std::size_t kHalves[2] = {0, kTested - 16};

struct RecordTemplate {
  std::array<std::uint8_t, 32> low, span, other;  // the halves one after the other
};

constexpr RecordTemplate record_template(const LineEnd& end) {
  RecordTemplate t{};
  for (std::size_t h = 0; h < 2; ++h) {
    for (std::size_t k = 0; k < 16; ++k) {
      const ByteRule rule = record_rule(end, kHalves[h] + k);
      t.low[16 * h + k] = rule.low;
      t.span[16 * h + k] = rule.span;
      t.other[16 * h + k] = rule.other;
    }
  }
  return t;
}

constexpr std::array<RecordTemplate, kLineEnds.size()> kRecordTemplates = {
    record_template(kLineEnds[0]), record_template(kLineEnds[1]), record_template(kLineEnds[2]),
    record_template(kLineEnds[3])};

Bytes16 load_16(const void* p) {
  Bytes16 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Whether the template accepts all 24 bytes at p.
bool accepted(const char* p, const RecordTemplate& t) {
  std::uint64_t all = ~std::uint64_t{0};
  for (std::size_t h = 0; h < 2; ++h) {
    const Bytes16 v = load_16(p + kHalves[h]);
    // v - low <= span, unsigned, is the range test modulo 256; a lane is 0 or all ones.
    const auto lanes =
        (static_cast<Bytes16>(v - load_16(&t.low[16 * h])) <= load_16(&t.span[16 * h])) |
        (v == load_16(&t.other[16 * h]));
    std::uint64_t words[2];
    std::memcpy(words, &lanes, sizeof words);
    all &= words[0] & words[1];
  }
  return all == ~std::uint64_t{0};
}

void records_one_by_one(Cursor& at, std::size_t end) {
  const RecordTemplate& t = kRecordTemplates[end];
  const std::size_t stride = kLineEnds[end].stride();
  Cursor c = at;
  while (c.left > 0 && c.size >= kTested) {
    const std::int32_t index = accepted(c.p, t) ? digits_value(c.p + kDigits) : -1;
    if (index < 0 || index > kSampleCount) break;
    put_index(c.index, index);
    c.take(1, stride);
  }
  at = c;
}

#if KOVA_RECORD_BLOCKS

// --- In blocks: four records (AVX2, 96 bytes tested) or eight (AVX-512, 192 bytes) at once.

// Byte k of a block is tested by the template's rule at k. After the records come the test of
// the byte after a line end alone, and rules that take any byte the loads read beyond it.
template <std::size_t kBytes>
struct BlockTemplate {
  alignas(64) std::array<std::uint8_t, kBytes> low, span, other;
};

template <std::size_t kBytes>
constexpr BlockTemplate<kBytes> block_template(const LineEnd& end, std::size_t records) {
  BlockTemplate<kBytes> t{};
  const std::size_t stride = end.stride();
  for (std::size_t k = 0; k < kBytes; ++k) {
    const std::size_t place = k < records * stride ? k % stride : stride + k - records * stride;
    const ByteRule rule = place < kTested ? record_rule(end, place) : kAnyByte;
    t.low[k] = rule.low;
    t.span[k] = rule.span;
    t.other[k] = rule.other;
  }
  return t;
}

constexpr std::size_t kBlockRecords = 4;
constexpr std::size_t kBlockBytes = 96;
constexpr std::size_t kWideRecords = 8;
constexpr std::size_t kWideBytes = 192;
// The last record of a block and the byte after it lie within the bytes that the loads read.
static_assert((kBlockRecords - 1) * (kLength + 2) + kTested <= kBlockBytes);
static_assert((kWideRecords - 1) * (kLength + 2) + kTested <= kWideBytes);

// The byte offsets of characters 15 to 22 of the eight records of a wide block, record by
// record: those of records 1 to 5 within the first 128 bytes, those of records 6 to 8 less 128.
constexpr std::array<std::uint8_t, 64> index_bytes(std::size_t stride) {
  std::array<std::uint8_t, 64> offsets{};
  for (std::size_t r = 0; r < kWideRecords; ++r) {
    for (std::size_t k = 0; k < 8; ++k) {
      const std::size_t offset = r * stride + kDigits + k;
      offsets[r * 8 + k] = static_cast<std::uint8_t>(r < 5 ? offset : offset - 128);
    }
  }
  return offsets;
}
static_assert(4 * (kLength + 2) + kLength <= 128 && 5 * (kLength + 1) + kDigits >= 128);

// Everything the vector ways need of one line end.
struct Blocks {
  BlockTemplate<kBlockBytes> block;
  BlockTemplate<kWideBytes> wide;
  alignas(64) std::array<std::uint8_t, 64> index_bytes;
  std::size_t stride;
};

constexpr Blocks blocks_of(const LineEnd& end) {
  return {block_template<kBlockBytes>(end, kBlockRecords),
          block_template<kWideBytes>(end, kWideRecords), index_bytes(end.stride()), end.stride()};
}

constexpr std::array<Blocks, kLineEnds.size()> kBlocks = {
    blocks_of(kLineEnds[0]), blocks_of(kLineEnds[1]), blocks_of(kLineEnds[2]),
    blocks_of(kLineEnds[3])};

[[gnu::target("avx2"), gnu::always_inline]] inline __m256i load_32(const void* p) {
  return _mm256_loadu_si256(static_cast<const __m256i*>(p));
}

// 0xff for each of the 32 bytes at p + at that the template accepts.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i accepted_32(
    const char* p, const BlockTemplate<kBlockBytes>& t, std::size_t at) {
  const __m256i v = load_32(p + at);
  // v - low <= span, unsigned, is the range test modulo 256.
  const __m256i from_low = _mm256_sub_epi8(v, load_32(t.low.data() + at));
  const __m256i in_range =
      _mm256_cmpeq_epi8(_mm256_min_epu8(from_low, load_32(t.span.data() + at)), from_low);
  return _mm256_or_si256(in_range, _mm256_cmpeq_epi8(v, load_32(t.other.data() + at)));
}

[[gnu::target("avx2")]] void blocks_avx2(Cursor& at, const Blocks& b) {
  const __m256i ones = _mm256_set1_epi8(-1);
  const std::size_t stride = b.stride;
  Cursor c = at;
  while (c.left >= static_cast<std::int32_t>(kBlockRecords) && c.size >= kBlockBytes) {
    const char* p = c.p;
    const __m256i accepted =
        _mm256_and_si256(_mm256_and_si256(accepted_32(p, b.block, 0), accepted_32(p, b.block, 32)),
                         accepted_32(p, b.block, 64));
    // Characters 15 to 22 of the four records, one record per 64-bit lane, the first character
    // in the low byte.
    const auto digits = [p, stride](std::size_t r) {
      return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + r * stride + kDigits));
    };
    const __m256i text =
        _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi64(digits(0), digits(1))),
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
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(c.index),
                        _mm256_cvtepi32_epi64(_mm256_castsi256_si128(value)));
    c.take(kBlockRecords, stride);
  }
  at = c;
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

constexpr __mmask64 kLastThreeRecords = ~std::uint64_t{0} << 40;

// As blocks_avx2, eight records at a time. (GCC 12 takes the undefined vectors inside some
// AVX-512 intrinsics for uninitialized values.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
[[gnu::target(KOVA_AVX512)]] void wide_blocks_avx512(Cursor& at, const Blocks& b) {
  const __m512i index_bytes = _mm512_load_si512(b.index_bytes.data());
  WideTemplate wide;
  for (std::size_t k = 0; k < 3; ++k) {
    wide.low[k] = _mm512_load_si512(b.wide.low.data() + 64 * k);
    wide.span[k] = _mm512_load_si512(b.wide.span.data() + 64 * k);
    wide.other[k] = _mm512_load_si512(b.wide.other.data() + 64 * k);
  }
  const std::size_t stride = b.stride;
  Cursor c = at;
  while (c.left >= static_cast<std::int32_t>(kWideRecords) && c.size >= kWideBytes) {
    const char* p = c.p;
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
    _mm512_storeu_si512(c.index, value);
    c.take(kWideRecords, stride);
  }
  at = c;
}
#pragma GCC diagnostic pop
#undef KOVA_AVX512

#endif

// --- The way.

RecordBlocks best_of_this_processor() {
#if KOVA_RECORD_BLOCKS
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
      __builtin_cpu_supports("avx512vbmi")) {
    return RecordBlocks::kAvx512;
  }
  if (__builtin_cpu_supports("avx2")) return RecordBlocks::kAvx2;
#endif
  return RecordBlocks::kNone;
}

std::atomic<RecordBlocks>& chosen_way() {
  static std::atomic<RecordBlocks> way{best_record_blocks()};
  return way;
}

}  // namespace

RecordBlocks best_record_blocks() {
  static const RecordBlocks best = best_of_this_processor();
  return best;
}

RecordBlocks record_blocks() {
  return chosen_way().load(std::memory_order_relaxed);
}

bool use_record_blocks(RecordBlocks way) {
  if (way > best_record_blocks()) return false;
  chosen_way().store(way, std::memory_order_relaxed);
  return true;
}

RecordsRead read_record_blocks(RecordBlocks way, std::string_view bytes, std::int64_t* indices,
                               std::int32_t max) {
  if (way > best_record_blocks() || bytes.size() < kTested) return {};
  const int end = line_end_at(bytes.data());
  if (end < 0) return {};
  Cursor at{bytes.data(), bytes.size(), indices, max};
  // The vector ways take whole blocks as far as they can; the records after the last block
  // taken are tested one by one, up to the first one refused.
  switch (way) {
#if KOVA_RECORD_BLOCKS
    case RecordBlocks::kAvx512:
      wide_blocks_avx512(at, kBlocks[static_cast<std::size_t>(end)]);
      [[fallthrough]];
    case RecordBlocks::kAvx2:
      blocks_avx2(at, kBlocks[static_cast<std::size_t>(end)]);
      break;
#endif
    default:
      break;
  }
  records_one_by_one(at, static_cast<std::size_t>(end));
  return {static_cast<std::int32_t>(at.index - indices),
          static_cast<std::size_t>(at.p - bytes.data())};
}

}  // namespace kova::pattern
