#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "core/result.h"

namespace orvel::net {

// Undoes a body's Content-Encoding as it arrives and tells whether the
// encoded stream reached its own end. A body cut before that end (a server
// that closes a body without a length early) is no whole answer, although
// the transfer itself ended without an error.
class ContentDecoder {
 public:
  // The encodings undone, as Accept-Encoding offers them.
  static constexpr const char* kAccepted = "gzip, deflate, br";

  // For the value of the answer's Content-Encoding (empty when it has
  // none): gzip, x-gzip, deflate and br are undone; none, "identity" and
  // any encoding not offered pass the bytes as they are.
  explicit ContentDecoder(std::string_view encoding);
  ~ContentDecoder();
  ContentDecoder(const ContentDecoder&) = delete;
  ContentDecoder& operator=(const ContentDecoder&) = delete;

  // Gives the decoded bytes of `encoded` to `out`, in pieces; stops when
  // `out` answers false. Fails on bytes that are not of the encoding, or
  // that go on after the encoded stream ended.
  Status feed(std::string_view encoded, const std::function<bool(std::string_view)>& out);

  // Whether what was fed is a whole body: an encoded stream up to its end,
  // or nothing at all; always for bytes passed as they are.
  bool whole() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace orvel::net
