// The rotation-file reader as a whole, on a file that begins with the fuzzer's bytes and goes on
// with records of the usual shape, against the field rule and the index rule: how it ends (done,
// error 62 when the records run out, error 9 at the first index outside the source table), with
// which statement line and label, and every target sample copied before that.
//
// The reader reads records straight from its buffer and through the field input, as the records
// come; every input is read in each way this processor has. Depends on read_rotation_file and
// rotation_file_name of pattern/rotation_file.hpp, and on the ways of pattern/record_blocks.hpp.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/headless.hpp"
#include "models/rotation.hpp"
#include "pattern/pattern_state.hpp"
#include "pattern/record_blocks.hpp"
#include "pattern/rotation_file.hpp"
#include "support/fuzz_support.hpp"
#include "support/record_ways.hpp"

namespace {

using kova::pattern::kSampleCount;
using kova::pattern::SampleTable;

// The label recorded before every record.
constexpr double kRecordLabel = 210;

// The usual records that follow the fuzzer's bytes, each ended by `end`, name source samples
// spread over the whole table.
std::int32_t usual_index(std::int32_t t) {
  return (t * 7919 + 3) % (kSampleCount + 1);
}
std::string usual_records(const char* end) {
  std::string text;
  for (std::int32_t t = 0; t < kSampleCount; ++t) {
    char record[40];
    std::snprintf(record, sizeof record, "ABCDEFGHIJKLM%9d%s", usual_index(t), end);
    text += record;
  }
  return text;
}

struct Fixture {
  const std::string tails[4] = {usual_records("\r\n"), usual_records("\n\r"), usual_records("\n"),
                                usual_records(",")};
  std::vector<std::int32_t> tail_indices = std::vector<std::int32_t>(kSampleCount);
  // Every source sample tells where it came from; element 0 is 0.0, as the reader relies on.
  std::unique_ptr<SampleTable> linear = std::make_unique<SampleTable>();
  std::unique_ptr<SampleTable> rotated = std::make_unique<SampleTable>();
  std::vector<double> expected = std::vector<double>(SampleTable::size());
  kova::fuzz::MemoryFile file;
  kova::fuzz::NamedMemoryFiles files;

  Fixture() {
    for (std::int32_t j = 1; j <= kSampleCount; ++j) (*linear)[j] = j + 0.5;
    for (std::int32_t t = 0; t < kSampleCount; ++t)
      tail_indices[static_cast<std::size_t>(t)] = usual_index(t);
    files.name(kova::pattern::rotation_file_name(0), file);
  }
};

// Built before the fuzzing starts, so that the first input is not charged for it.
std::unique_ptr<Fixture> fixture;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  fixture = std::make_unique<Fixture>();
  kova::fuzz::say_record_ways();
  return 0;
}

// The first byte chooses the usual records' line end (bits 0-1) and, when bits 6 and 7 are
// set, leaves out 0 to 15 of them (bits 2-5); the rest begins the file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Fixture& f = *fixture;
  if (size < 1) return 0;
  const std::string_view tail = f.tails[data[0] & 3];
  const std::size_t missing = (data[0] & 0xc0) == 0xc0 ? (data[0] >> 2) & 15 : 0;
  const std::size_t record_size = tail.find("ABC", 1);
  std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const kova::fuzz::KnownRecords known{bytes.size(), record_size, f.tail_indices.data(),
                                       kSampleCount - missing};
  bytes += tail.substr(0, known.count * record_size);
  f.file.set(bytes);

  const auto model = kova::fuzz::rotation_model(bytes, f.linear->data(), f.expected.data(), known);
  using kova::pattern::RecordBlocks;
  for (const RecordBlocks way : kova::test::kRecordWays) {
    if (!kova::pattern::use_record_blocks(way)) continue;  // beyond this processor
    kova::console::HeadlessConsole h;
    h.con.files().use_file_system(&f.files);
    SampleTable& rotated = *f.rotated;
    for (std::size_t i = 0; i < SampleTable::size(); ++i) rotated.data()[i] = -1;
    bool still_open = true;
    const auto out = kova::fuzz::run(h.con, [&] {
      kova::pattern::read_rotation_file(h.con, 0, *f.linear, rotated);
      still_open = h.con.files().is_open(1);
    });

    const int w = static_cast<int>(way);
    KOVA_FUZZ_CHECK(!out.ended && out.error == model.error && out.label == kRecordLabel &&
                        (!model.error || out.statement == model.statement),
                    "way %d: the reader ended with error %d, statement %d, label %g; the rule "
                    "gives error %d, statement %d after %d records",
                    w, out.error.value_or(0), out.statement, out.label, model.error.value_or(0),
                    model.statement, model.copied);
    if (const auto i = kova::fuzz::first_difference(rotated.data(), f.expected.data(), 1,
                                                    static_cast<std::size_t>(model.copied))) {
      KOVA_FUZZ_CHECK(false, "way %d, target %zu, record \"%s\": %.17g, the rule gives %.17g", w,
                      *i, kova::fuzz::printable(model.records[*i - 1]).c_str(), rotated.data()[*i],
                      f.expected[*i]);
    }
    KOVA_FUZZ_CHECK(rotated.data()[0] == -1, "way %d: element 0 of the rotated table was written",
                    w);
    KOVA_FUZZ_CHECK(model.error || !still_open,
                    "way %d: the file is still open after the last record", w);
  }
  kova::pattern::use_record_blocks(kova::pattern::best_record_blocks());
  return 0;
}
