#pragma once

// Extracted text judged against a gold text as bags of words: a word is a
// run of Unicode letters, marks and digits, compared in NFC and case-folded.

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <map>
#include <string>

namespace orvel::testing {

using WordBag = std::map<std::string, int>;

inline WordBag word_bag(const std::string& text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) return {};
  icu::UnicodeString folded = nfc->normalize(icu::UnicodeString::fromUTF8(text), status);
  folded.foldCase();
  // Folding can leave a sequence that composes differently.
  const icu::UnicodeString words = nfc->normalize(folded, status);
  if (U_FAILURE(status)) return {};

  WordBag bag;
  icu::UnicodeString run;
  auto flush = [&] {
    if (run.isEmpty()) return;
    std::string word;
    run.toUTF8String(word);
    ++bag[word];
    run.remove();
  };
  for (int32_t i = 0; i < words.length();) {
    const UChar32 c = words.char32At(i);
    i += U16_LENGTH(c);
    if (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_ND_MASK))
      run.append(c);
    else
      flush();
  }
  flush();
  return bag;
}

struct Overlap {
  double recall = 0;     // of the gold's words, the share found
  double precision = 0;  // of the words found, the share in the gold
};

inline Overlap overlap(const WordBag& gold, const WordBag& found) {
  int common = 0, gold_total = 0, found_total = 0;
  for (const auto& [word, n] : gold) {
    gold_total += n;
    const auto it = found.find(word);
    if (it != found.end()) common += std::min(n, it->second);
  }
  for (const auto& [word, n] : found) found_total += n;
  return {gold_total ? double(common) / gold_total : 0, found_total ? double(common) / found_total : 0};
}

}  // namespace orvel::testing
