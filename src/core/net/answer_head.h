#pragma once

// The start of an HTTP answer as a transfer reports it, header line by
// header line, and the hand-over of a body as it comes in.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvel::net {

// A response header as received: lower-case name, value without the
// surrounding blanks, bytes as sent.
using Header = std::pair<std::string, std::string>;

// The status and headers of the latest answer of a transfer: an interim
// answer, a redirect or a proxy's answer to CONNECT is replaced by the
// one that follows it.
struct AnswerHead {
  long status = 0;
  std::vector<Header> headers;

  // One header line as received, its line end included.
  void take_line(std::string_view line);
  // The first header of that (lower-case) name.
  std::optional<std::string_view> header(std::string_view name) const;
};

// Receives the body of a success as it comes, with the answer it belongs
// to; answering false ends the transfer, which then fails.
using BodySink = std::function<bool(const AnswerHead& head, std::string_view bytes)>;

}  // namespace orvel::net
