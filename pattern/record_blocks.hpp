// Records of the usual shape of the rotation files, read straight from the file's bytes, many
// at a time where the processor allows; the rotation-file reader leaves every other record to
// the field rule.
//
// A record of the usual shape is 22 characters and a line end (CR LF, LF CR, LF or CR), each
// character one that makes the record exactly the field that the field input reads there, its
// characters 15 to 22 blanks and then digits (character 14 a blank or "0"), and the number they
// give within 0..65341: its index, the same that the field rule gives.
//
// The way of reading them is chosen per process: tests and fuzzers run every way this
// processor has end to end with
//
//   if (!use_record_blocks(RecordBlocks::kAvx2)) { /* not on this processor */ }
//   ... read_rotation_file(...) ...
//   use_record_blocks(best_record_blocks());
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kova::pattern {

// The ways of reading records of the usual shape: one by one, four at a time with AVX2, and
// eight at a time with AVX-512 (and then four and one at a time). Every way takes the same
// records and gives the same indices; each needs the processor to have its instructions.
enum class RecordBlocks { kNone, kAvx2, kAvx512 };

// The best way this processor has.
RecordBlocks best_record_blocks();

// The way that read_rotation_file takes: the best one, unless use_record_blocks chose another.
RecordBlocks record_blocks();

// Makes `way` the way of every later reading in this process. A way beyond this processor's
// is refused: false, and nothing changes.
bool use_record_blocks(RecordBlocks way);

struct RecordsRead {
  std::int32_t records = 0;
  std::size_t bytes = 0;  // the records with their line ends
};

// Reads the records of the usual shape from the start of `bytes` on, up to the first one that
// is not of that shape or whose line end is not that of the first, and at most `max` of them:
// the index of the k-th one goes into indices[k]. A record ended by LF or CR alone is taken
// only when the byte after it is in `bytes` and does not pair with its line end. Nothing is
// taken with a way beyond this processor's.
//
// The bytes may be bytes of the file not yet searched for a Ctrl-Z: no record that holds one
// is taken. The indices are written only by memcpy and vector stores, so a caller may lend it
// the slots of a table of doubles (the rotation-file reader does).
RecordsRead read_record_blocks(RecordBlocks way, std::string_view bytes, std::int64_t* indices,
                               std::int32_t max);

}  // namespace kova::pattern
