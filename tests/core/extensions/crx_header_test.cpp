/*
 * Feeds hand-built packages to split_package, which tells bare zips from CRX versions 2 and 3 and
 * finds the archive and the key. For version 3 the key takes two steps: read_crx3_header gathers
 * the candidate keys and the signed id, then choose_crx3_key picks the key that the id names. The
 * header is protobuf data, put together here from pb_bytes, varint, key_proof and signed_data so
 * that single members can be broken. Ids are the first 16 bytes of a key's SHA-256 digest, written
 * as letters.
 */
#include "core/extensions/crx_header.h"

#include <gtest/gtest.h>

#include "core/extensions/crx_id.h"
#include "core/extensions/unpack.h"
#include "package_bytes.h"
#include "support/zip_maker.h"

namespace orvel::extensions {
namespace {

using namespace orvel::testing;

std::string text_of(std::optional<ByteView> bytes) {
  return bytes ? std::string(bytes->begin(), bytes->end()) : "<none>";
}

std::vector<std::string> keys_of(const Crx3Header& header) {
  std::vector<std::string> out;
  for (ByteView key : header.keys) out.emplace_back(key.begin(), key.end());
  return out;
}

TEST(CrxIdLetters, TwoLettersPerByteHighHalfFirst) {
  // Each half byte maps 0 to "a" up to 15 to "p": 00 gives "aa", 0f "ap", f0 "pa", ff "pp" and 5a
  // "fk". The explicit length keeps the leading zero byte in the string.
  EXPECT_EQ(crx_id_letters(view(std::string("\x00\x0f\xf0\xff\x5a", 5))), "aaappappfk");
  EXPECT_EQ(crx_id_letters({}), "");
  // The id of a key: the first 16 bytes of its SHA-256 digest.
  EXPECT_EQ(key_id(view("key")), crx_id_letters(view(digest16("key"))));
  EXPECT_EQ(key_id(view("key")).size(), 32u);
}

TEST(SplitPackage, RefusesWhatIsNoPackage) {
  const std::string pdf = "%PDF-1.7\n1 0 obj\n<< /Type /Catalog >>\nendobj\n";
  const std::string empty_archive = "PK\x05\x06" + std::string(18, '\0');
  // Fewer than 16 bytes is no package at all, even with the CRX magic: 4 + 4 + 7 is 15. From 16
  // bytes on the version is judged, then the lengths. The cut version 2 package needs 16 + 3 + 3 =
  // 22 bytes and has 20; the version 3 one needs 12 + 5 = 17 and has 16. The overflow case
  // declares lengths whose sum, 4,294,967,297, does not fit in 32 bits.
  const struct {
    const char* what;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"3 bytes", "PK\x03", "không phải gói tiện ích (.crx hoặc .zip)"},
      {"15 bytes of CRX", "Cr24" + le(3, 4) + "1234567", "không phải gói tiện ích (.crx hoặc .zip)"},
      {"a PDF file", pdf, "không phải gói tiện ích (.crx hoặc .zip)"},
      {"an empty archive", empty_archive, "không phải gói tiện ích (.crx hoặc .zip)"},
      {"version 4", "Cr24" + le(4, 4) + le(0, 8), "gói .crx phiên bản 4 không được hỗ trợ"},
      {"version 0", "Cr24" + le(0, 4) + le(0, 8), "gói .crx phiên bản 0 không được hỗ trợ"},
      {"version 2, lengths past the end", crx2("key", "sig", "").substr(0, 20), "gói .crx bị hỏng"},
      {"version 2, 32-bit lengths overflowing", "Cr24" + le(2, 4) + le(0xFFFFFFFF, 4) + le(2, 4), "gói .crx bị hỏng"},
      {"version 3, header past the end", "Cr24" + le(3, 4) + le(5, 4) + "1234", "gói .crx bị hỏng"},
  };
  for (const auto& c : cases) {
    const auto parts = split_package(view(c.bytes));
    ASSERT_FALSE(parts) << c.what;
    EXPECT_EQ(parts.message(), c.message) << c.what;
  }
  // Lengths that end exactly at the end leave an empty archive.
  const std::string exact = crx2("key", "sig", "");
  const auto parts = split_package(view(exact));
  ASSERT_TRUE(parts);
  // 16 + 3 + 3 uses up all 22 bytes. Splitting checks only the lengths, so whoever unpacks the
  // archive must cope with an empty one.
  EXPECT_TRUE(parts->archive.empty());
  EXPECT_EQ(text_of(parts->key), "key");
}

TEST(SplitPackage, FindsTheArchiveAndTheKey) {
  const std::string zip = make_zip({{"manifest.json", "{}"}});
  const auto bare = split_package(view(zip));
  ASSERT_TRUE(bare);
  // Version 0 stands for a bare zip, which carries no key.
  EXPECT_EQ(bare->crx_version, 0u);
  EXPECT_EQ(bare->archive.size(), zip.size());
  EXPECT_FALSE(bare->key);

  const std::string v2 = crx2("the key", "sig", zip);
  const auto two = split_package(view(v2));
  ASSERT_TRUE(two);
  EXPECT_EQ(two->crx_version, 2u);
  EXPECT_EQ(text_of(two->key), "the key");
  EXPECT_EQ(std::string(two->archive.begin(), two->archive.end()), zip);

  const std::string empty_key = crx2("", "", zip);
  const auto none = split_package(view(empty_key));
  ASSERT_TRUE(none);
  // A version 2 key of length zero is reported as present and empty, not as missing.
  EXPECT_EQ(text_of(none->key), "");

  // The signed id is the digest of k1, which is what makes k1 the chosen key.
  const std::string v3 = crx3(key_proof(2, "k1") + signed_data(digest16("k1")), zip);
  const auto three = split_package(view(v3));
  ASSERT_TRUE(three);
  EXPECT_EQ(text_of(three->key), "k1");
  EXPECT_EQ(std::string(three->archive.begin(), three->archive.end()), zip);
}

// Keys come out in the order of their appearance, with fields 2 and 3 mixed. Other fields are
// passed over, and a proof without a key member adds nothing, not even an empty entry.
TEST(Crx3Header, GathersKeysOfBothProofKindsInOrder) {
  const std::string header = key_proof(3, "ec1") + pb_bytes(1, "other") + key_proof(2, "rsa1") +
                             pb_bytes(2, pb_bytes(2, "no key here")) + key_proof(3, "ec2");
  const Crx3Header read = read_crx3_header(view(header));
  EXPECT_EQ(keys_of(read), (std::vector<std::string>{"ec1", "rsa1", "ec2"}));
  EXPECT_FALSE(read.crx_id);
}

TEST(Crx3Header, KeepsWhatCameBeforeAFault) {
  // A group after the proofs ends the header; the keys before it stay.
  const std::string group = key_proof(2, "k1") + key_proof(2, "k2") + varint(5 << 3 | 3) + key_proof(2, "k3");
  // A protobuf tag is the field number times 8 plus the wire type; type 3 opens a group. Reading
  // stops at that tag, so k3 is lost.
  EXPECT_EQ(keys_of(read_crx3_header(view(group))), (std::vector<std::string>{"k1", "k2"}));
  // A fault inside one proof ends only that proof.
  const std::string inner = pb_bytes(2, pb_bytes(1, "k1") + varint(9 << 3 | 7) + pb_bytes(1, "lost")) +
                            pb_bytes(2, varint(1 << 3 | 4)) + key_proof(3, "k2");
  // Wire type 7 does not exist, so the first proof keeps k1 and loses what follows. The second
  // proof fails at its first tag and gives no key. The header knows each proof's length and goes
  // on to the third.
  EXPECT_EQ(keys_of(read_crx3_header(view(inner))), (std::vector<std::string>{"k1", "k2"}));
  // And inside the signed data, the id before the fault counts.
  const std::string id(16, 'i');
  // Wire type 6 is undefined as well. It ends only the signed data, and k3 after it is still read.
  const std::string data = pb_bytes(10000, pb_bytes(1, id) + varint(2 << 3 | 6)) + key_proof(2, "k3");
  const Crx3Header read = read_crx3_header(view(data));
  ASSERT_TRUE(read.crx_id);
  EXPECT_EQ(std::string(read.crx_id->begin(), read.crx_id->end()), id);
  EXPECT_EQ(keys_of(read), (std::vector<std::string>{"k3"}));
}

TEST(Crx3Header, TakesTheLastSixteenByteCrxId) {
  const std::string first(16, 'a');
  const std::string second(16, 'b');
  // Only an id of exactly 16 bytes counts. The last such one wins, whether the ids share a member
  // or not, and one of another length is ignored without clearing an earlier one.
  const struct {
    const char* what;
    std::string header;
    std::optional<std::string> id;
  } cases[] = {
      {"none", key_proof(2, "k"), std::nullopt},
      {"one", signed_data(first), first},
      {"two members", signed_data(first) + signed_data(second), second},
      {"two in one member", pb_bytes(10000, pb_bytes(1, first) + pb_bytes(1, second)), second},
      {"a later one of 15 bytes does not replace", signed_data(first) + signed_data(std::string(15, 'c')), first},
      {"17 bytes", signed_data(std::string(17, 'c')), std::nullopt},
  };
  for (const auto& c : cases) {
    const Crx3Header read = read_crx3_header(view(c.header));
    const std::optional<std::string> id =
        read.crx_id ? std::optional<std::string>(std::string(read.crx_id->begin(), read.crx_id->end())) : std::nullopt;
    EXPECT_EQ(id, c.id) << c.what;
  }
}

// With an id present, only a key whose digest matches it will do, and there is no falling back to
// the first key. Without an id the first key is taken. The order of id and keys in the header does
// not matter.
TEST(Crx3Header, ChoosesTheKeyTheCrxIdNames) {
  const struct {
    const char* what;
    std::string header;
    std::string key;
  } cases[] = {
      {"the second key's id", key_proof(2, "k1") + key_proof(2, "k2") + signed_data(digest16("k2")), "k2"},
      {"an id before the keys", signed_data(digest16("k2")) + key_proof(3, "k1") + key_proof(2, "k2"), "k2"},
      {"an id of neither", key_proof(2, "k1") + key_proof(2, "k2") + signed_data(digest16("k3")), "<none>"},
      {"an id without keys", signed_data(digest16("k1")), "<none>"},
      {"no id: the first key", key_proof(3, "k1") + key_proof(2, "k2"), "k1"},
      {"nothing", "", "<none>"},
  };
  for (const auto& c : cases) EXPECT_EQ(text_of(choose_crx3_key(read_crx3_header(view(c.header)))), c.key) << c.what;
}

TEST(CrxDeclaredId, NamesTheIdThePackageSaysItIs) {
  const std::string zip = make_zip({{"manifest.json", "{}"}});
  const std::string id = digest16("k2");
  // Version 3 declares its id in the signed data, so k2's id is reported although only k1 is in
  // the package. Without signed data the answer is none, even with a key there.
  EXPECT_EQ(crx_declared_id(to_package(crx3(key_proof(2, "k1") + signed_data(id), zip))), crx_id_letters(view(id)));
  EXPECT_EQ(crx_declared_id(to_package(crx3(key_proof(2, "k1"), zip))), std::nullopt);
  // Version 2 has no id of its own; it is worked out from the key.
  EXPECT_EQ(crx_declared_id(to_package(crx2("k1", "sig", zip))), key_id(view("k1")));
  EXPECT_EQ(crx_declared_id(to_package(zip)), std::nullopt);
  EXPECT_EQ(crx_declared_id(to_package("Cr24" + le(4, 4) + le(0, 8))), std::nullopt);
  EXPECT_EQ(crx_declared_id(to_package("Cr2")), std::nullopt);
}

}  // namespace
}  // namespace orvel::extensions
