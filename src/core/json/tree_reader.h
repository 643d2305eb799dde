#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/json/buffered.h"
#include "core/json/source.h"

namespace orvel::json {

// Reads typed records out of a tree in memory: a value converted to its
// buffered form, or a message's buffered payload. Failures carry no
// position. The two kinds of tree differ only in how they word elements left
// over in an array: a value says "expected fewer elements in array", a
// payload "expected {n} elements in sequence".
class TreeReader final : public Source {
 public:
  enum class Origin { Value, Payload };

  // Reads the value held at `node` of `tree`.
  TreeReader(const Buffered& tree, Origin origin, Buffered::Node node = Buffered::kRoot);

  Error fail(std::string message) override;
  Result<bool> read_bool() override;
  Result<std::string> read_string() override;
  Result<Number> read_number(std::string_view expected) override;
  Result<bool> read_null() override;
  Status read_any(Value& out) override;
  Status skip() override;
  Result<std::size_t> read_variant(std::span<const std::string_view> names) override;
  Result<Form> begin_record(std::string_view expected) override;
  Status begin_seq(std::string_view expected) override;
  Status begin_map(std::string_view expected) override;
  Result<bool> next_element() override;
  Result<bool> next_key(std::string_view& key) override;
  Status enter_value() override;
  Status end_seq() override;
  Status end_map() override;
  Error duplicate(std::string_view key) override;

 private:
  static constexpr Buffered::Node kNone = static_cast<Buffered::Node>(-1);

  struct Frame {
    Buffered::Node container;
    Buffered::Node next;    // the next element, or the next entry's key
    std::size_t taken = 0;  // members stepped to so far
  };

  Buffered::Node take();  // the value the reader stands on, consumed
  Error invalid_type(Buffered::Node found, std::string_view expected) const;

  const Buffered& tree_;
  Buffered::Node current_;
  Origin origin_;
  std::vector<Frame> frames_;
};

// How a buffered value is described in failure texts: null, boolean `true`,
// integer `5`, floating point `1.5`, string "x", sequence, map.
std::string describe(const Buffered& tree, Buffered::Node node);

}  // namespace orvel::json
