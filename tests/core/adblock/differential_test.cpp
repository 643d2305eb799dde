// Our verdicts against the peer engine's on the shared 200,000-request
// workload, over the real lists. Every class of difference is named here
// and reproduced by reading the lists the way the peer does; whatever is
// left unexplained fails the test.
#include <gtest/gtest.h>
#include <libpsl.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/adblock/engine.h"
#include "core/adblock/request.h"
#include "core/omnibox/public_suffix.h"
#include "support/gzip.h"

namespace orvel::adblock {
namespace {

const std::string kAssets = "/usr/share/chromium/extensions/ublock-origin/assets/";
const std::string kBench = std::string(ORVEL_SHARED_DIR) + "/bench-data/";

struct Sample {
  std::string url, source;
  uint16_t type;
};

const std::vector<Sample>& workload() {
  static const std::vector<Sample> samples = [] {
    std::vector<Sample> out;
    std::istringstream lines(orvel::testing::read_gzip(kBench + "requests.jsonl.gz"));
    std::string line;
    while (std::getline(lines, line)) {
      auto j = nlohmann::json::parse(line, nullptr, false);
      if (j.is_discarded()) continue;
      out.push_back({j.value("url", ""), j.value("sourceUrl", ""), request_type_from_name(j.value("type", ""))});
    }
    return out;
  }();
  return samples;
}

std::string verdicts(const std::string& lists) {
  FilterSet set;
  set.add_list(lists);
  Engine engine = Engine::build(set);
  const auto& samples = workload();
  std::string out(samples.size(), '.');
  Request request;
  for (size_t i = 0; i < samples.size(); ++i) {
    if (!request.assign(samples[i].url, samples[i].source, samples[i].type, kMethodGet)) continue;
    NetworkCheck c = engine.check(request);
    out[i] = c.matched ? 'b' : (c.exception ? 'x' : '.');
  }
  return out;
}

// The lists as the peer reads them:
// 1. it applies every "!#if" block, whatever its condition (we evaluate the
//    conditions for a WebKit desktop browser, as the lists intend);
// 2. it reads a rule naming both "popup" and "doc"/"document" as a pop-up
//    rule only (we also block the page itself, as the rule says);
// 3. it never matches a "||" rule whose host part is a bare top-level
//    label such as "||com/…" (we match it at that label, as anchoring says);
// 4. it does not know "strict1p"/"strict3p" and drops such rules (we compare
//    the exact hosts);
// 5. it reads "to=" (the request's own host) as more page conditions,
//    joined to "from="/"domain=" (we check the request's host).
std::string to_as_page_condition(const std::string& line) {
  size_t dollar = line.rfind('$');
  if (dollar == std::string::npos || line.find("to=", dollar) == std::string::npos) return line;
  std::string kept, hosts;
  std::istringstream options(line.substr(dollar + 1));
  for (std::string o; std::getline(options, o, ',');) {
    size_t eq = o.find('=');
    std::string name = o.substr(0, eq);
    if (name == "to" || name == "from" || name == "domain") {
      if (!hosts.empty()) hosts += '|';
      hosts += o.substr(eq + 1);
    } else {
      kept += o + ",";
    }
  }
  return line.substr(0, dollar + 1) + kept + "domain=" + hosts;
}

std::string peer_reading(const std::string& text) {
  std::istringstream in(text);
  std::string out, line;
  while (std::getline(in, line)) {
    if (line.rfind("!#", 0) == 0) continue;
    size_t dollar = line.rfind('$');
    if (dollar != std::string::npos && line.find("##") == std::string::npos) {
      std::string options = ',' + line.substr(dollar + 1) + ',';
      if (options.find(",popup,") != std::string::npos) {
        for (const char* doc : {",doc,", ",document,"}) {
          for (size_t at; (at = options.find(doc)) != std::string::npos;) options.erase(at, std::strlen(doc) - 1);
        }
        line = line.substr(0, dollar + 1) + options.substr(1, options.size() - 2);
      }
    }
    if (line.find("strict1p") != std::string::npos || line.find("strict3p") != std::string::npos) continue;
    line = to_as_page_condition(line);
    std::string_view body = line;
    if (body.rfind("@@", 0) == 0) body.remove_prefix(2);
    if (body.rfind("||", 0) == 0) {
      size_t end = body.find_first_of("/^*$|", 2);
      std::string_view host = body.substr(2, end == std::string_view::npos ? std::string_view::npos : end - 2);
      if (host.find('.') == std::string_view::npos) continue;
    }
    out += line;
    out += '\n';
  }
  return out;
}

// The registrable domain under the ICANN section of the public-suffix list
// alone: the longest ICANN suffix and one label more.
std::string icann_registrable(std::string_view host) {
  const psl_ctx_t* psl = omnibox::PublicSuffixList::shared()->context();
  std::string best(host);
  for (size_t dot = host.find('.'); dot != std::string_view::npos; dot = host.find('.', dot + 1)) {
    std::string suffix(host.substr(dot + 1));
    if (psl_is_public_suffix2(psl, suffix.c_str(), PSL_TYPE_ICANN)) {
      size_t start = host.rfind('.', dot - 1);
      return std::string(host.substr(start == std::string_view::npos ? 0 : start + 1));
    }
  }
  return best;
}

// 6. its public-suffix list lacks the private section, so two sites under
//    a hosting suffix such as "netlify.app" are one party for it (they are
//    two parties for us and for the list's authors).
bool differs_only_by_private_suffix(const Sample& s) {
  size_t tb = 0, te = 0, sb = 0, se = 0;
  if (!find_host(s.url, tb, te) || !find_host(s.source, sb, se)) return false;
  std::string_view target = std::string_view(s.url).substr(tb, te - tb);
  std::string_view source = std::string_view(s.source).substr(sb, se - sb);
  return registrable_domain(target) != registrable_domain(source) &&
         icann_registrable(target) == icann_registrable(source);
}

std::string read_lists(std::initializer_list<const char*> names) {
  std::string text;
  for (const char* name : names) {
    std::ifstream f(kAssets + name, std::ios::binary);
    if (!f) return {};
    text += std::string(std::istreambuf_iterator<char>(f), {});
    text += '\n';
  }
  return text;
}

void compare(const std::string& config, std::initializer_list<const char*> lists) {
  std::string text = read_lists(lists);
  std::string peer = orvel::testing::read_gzip(kBench + "verdicts-" + config + ".txt.gz");
  if (text.empty() || peer.empty() || workload().empty()) GTEST_SKIP() << "lists or workload not installed";
  ASSERT_EQ(peer.size(), workload().size());
  // The peer's 'r' (blocked with a substitute resource) is a block for us:
  // no substitute resources are ever loaded.
  for (char& v : peer)
    if (v == 'r') v = 'b';

  std::string ours = verdicts(text);
  std::vector<size_t> differing;
  for (size_t i = 0; i < ours.size(); ++i)
    if (ours[i] != peer[i]) differing.push_back(i);
  double agreement = 1.0 - static_cast<double>(differing.size()) / static_cast<double>(ours.size());
  EXPECT_GE(agreement, 0.999) << config;

  std::string as_peer = verdicts(peer_reading(text));
  size_t unexplained = 0;
  for (size_t i : differing) {
    if (as_peer[i] == peer[i] || differs_only_by_private_suffix(workload()[i])) continue;
    if (++unexplained <= 20)
      ADD_FAILURE() << config << ": request " << i << " " << workload()[i].url << " from " << workload()[i].source
                    << ": ours " << ours[i] << ", peer " << peer[i];
  }
  EXPECT_EQ(unexplained, 0u) << config;
  // Read the peer's way, the lists give the peer's verdicts nearly everywhere.
  size_t residual = 0;
  for (size_t i = 0; i < ours.size(); ++i) residual += as_peer[i] != peer[i];
  EXPECT_LE(residual, ours.size() / 10000) << config;
  std::cout << config << ": " << differing.size() << " differences, agreement " << agreement * 100 << "%\n";
}

TEST(AgainstPeer, EasyListAndEasyPrivacy) {
  compare("easylist+easyprivacy", {"thirdparties/easylist/easylist.txt", "thirdparties/easylist/easyprivacy.txt"});
}

TEST(AgainstPeer, AllFourLists) {
  compare("all-four", {"thirdparties/easylist/easylist.txt", "thirdparties/easylist/easyprivacy.txt",
                       "ublock/filters.min.txt", "ublock/privacy.min.txt"});
}

}  // namespace
}  // namespace orvel::adblock
