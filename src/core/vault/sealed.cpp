/*
 * Encrypts stored content with AES-256-GCM and turns it back, passing bytes without the magic
 * through unchanged. Writing goes from write_sealed_file through write_sealed and seal to
 * seal_with, then to write_through; reading goes from read_sealed_file through open_sealed to
 * open_sealed_with. Both directions take the run's key from data_key, while the _with functions
 * get it as an argument. Encryption failures end in broken_invariant, but decryption failures come
 * back as a ReadError.
 */
#include "core/vault/sealed.h"

#include <fmt/format.h>
#include <openssl/evp.h>

#include <algorithm>
#include <fstream>
#include <memory>

#include "core/log/log.h"
#include "core/vault/random.h"

namespace orvel::vault {
namespace {

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext new_context() {
  CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!ctx) broken_invariant("encrypt");
  return ctx;
}

const unsigned char* bytes_of(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

unsigned char* bytes_of(std::string& text) {
  return reinterpret_cast<unsigned char*>(text.data());
}

// OpenSSL counts lengths in int; larger contents go through in pieces.
constexpr std::size_t piece = std::size_t{1} << 30;

bool has_magic(std::string_view bytes) {
  return bytes.size() >= seal_magic.size() && bytes.substr(0, seal_magic.size()) == seal_magic;
}

bool begins_sealed(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::string head(seal_magic.size(), '\0');
  return file.read(head.data(), static_cast<std::streamsize>(head.size())) && has_magic(head);
}

}  // namespace

std::string seal_with(const DataKey& key, std::string_view content) {
  const std::string nonce = random_bytes(nonce_size);
  std::string out;
  out.reserve(content.size() + sealed_overhead);
  out.append(seal_magic);
  out.append(nonce);
  const std::size_t body = out.size();
  // GCM ciphertext is as long as the content, so the buffer gets its final size here and both
  // ciphertext and tag are written in place.
  out.resize(body + content.size() + tag_size);

  CipherContext ctx = new_context();
  // The cipher is chosen first, since the nonce length can only be set on a context that has one;
  // key and nonce follow once that length is fixed.
  bool ok = EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, nonce_size, nullptr) == 1 &&
            EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), bytes_of(nonce)) == 1;
  std::size_t written = 0;
  // Each length stays within int: 2.5 GiB goes through as 1, 1 and 0.5 GiB. Empty content skips
  // the loop and still gets a tag.
  for (std::size_t at = 0; ok && at < content.size(); at += piece) {
    const std::size_t length = std::min(piece, content.size() - at);
    int got = 0;
    ok = EVP_EncryptUpdate(ctx.get(), bytes_of(out) + body + written, &got, bytes_of(content) + at,
                           static_cast<int>(length)) == 1;
    written += static_cast<std::size_t>(got);
  }
  int last = 0;
  ok = ok && EVP_EncryptFinal_ex(ctx.get(), bytes_of(out) + body + written, &last) == 1;
  written += static_cast<std::size_t>(last);
  // The tag can be fetched only after the final call, and it lands right behind the ciphertext.
  ok = ok && written == content.size() &&
       EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, tag_size, bytes_of(out) + body + written) == 1;
  if (!ok) broken_invariant("encrypt");
  return out;
}

std::string seal(std::string_view content) {
  const std::optional<DataKey> key = data_key();
  if (!key) return std::string(content);
  return seal_with(*key, content);
}

ReadResult open_sealed_with(const DataKey* key, std::string_view bytes) {
  if (!has_magic(bytes)) return std::string(bytes);
  if (key == nullptr) return ReadError{ReadFailure::permission_denied, "không có khoá mã hoá"};
  // The overhead is 7 + 12 + 16 = 35 bytes. Below that the subtraction for the ciphertext length
  // would wrap around; exactly 35 bytes means empty content.
  if (bytes.size() < sealed_overhead) return ReadError{ReadFailure::invalid_data, "tệp mã hoá bị cắt ngắn"};

  const std::string_view nonce = bytes.substr(seal_magic.size(), nonce_size);
  const std::string_view cipher = bytes.substr(seal_magic.size() + nonce_size, bytes.size() - sealed_overhead);
  // A copy, because the control call below takes a non-const pointer.
  std::string tag(bytes.substr(bytes.size() - tag_size));
  std::string content(cipher.size(), '\0');

  CipherContext ctx = new_context();
  bool ok = EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, nonce_size, nullptr) == 1 &&
            EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key->data(), bytes_of(nonce)) == 1;
  std::size_t written = 0;
  for (std::size_t at = 0; ok && at < cipher.size(); at += piece) {
    const std::size_t length = std::min(piece, cipher.size() - at);
    int got = 0;
    ok = EVP_DecryptUpdate(ctx.get(), bytes_of(content) + written, &got, bytes_of(cipher) + at,
                           static_cast<int>(length)) == 1;
    written += static_cast<std::size_t>(got);
  }
  int last = 0;
  // The final call compares the tag, so the tag must be set before it. Until then the decrypted
  // bytes are unverified, and on a mismatch they are dropped in favour of the error.
  ok = ok && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, tag_size, tag.data()) == 1 &&
       EVP_DecryptFinal_ex(ctx.get(), bytes_of(content) + written, &last) == 1;
  if (!ok) return ReadError{ReadFailure::invalid_data, "không giải mã được (tệp bị sửa hoặc khoá khác)"};
  return content;
}

ReadResult open_sealed(std::string_view bytes) {
  // Checked before data_key, so that plain bytes do not trigger loading the key.
  if (!has_magic(bytes)) return std::string(bytes);
  const std::optional<DataKey> key = data_key();
  return open_sealed_with(key ? &*key : nullptr, bytes);
}

ReadResult read_sealed_file(const std::filesystem::path& path) {
  ReadResult read = read_file(path);
  if (!read.ok()) return read;
  return open_sealed(read.value());
}

Status write_sealed(const std::filesystem::path& target, const std::filesystem::path& temporary,
                    std::string_view content) {
  if (!data_key()) {
    // In a run without the key a sealed file was read as its default; writing
    // that default over it would destroy the user's data for good.
    if (begins_sealed(target)) {
      const std::string message = fmt::format("không ghi đè tệp mã hoá {} khi chưa có khoá mã hoá", target.string());
      log::error("orvel_browser::core::vault", message);
      return fail(message);
    }
  }
  return write_through(target, temporary, seal(content));
}

Status write_sealed_file(const std::filesystem::path& path, std::string_view content) {
  std::filesystem::path temporary = path;
  // Appends instead of replacing the extension: a.json and a.txt get a.json.tmp and a.txt.tmp, not
  // one shared name.
  temporary += ".tmp";
  return write_sealed(path, temporary, content);
}

}  // namespace orvel::vault
