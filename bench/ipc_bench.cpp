// Decoding the messages the pages send most often: the chrome page's insets
// while the window is resized, an address typed into the address bar, and
// a page's media report while media plays. Beside them: the same commands
// with their name last, two refused commands, and a plain parse-then-copy
// of the address with the general JSON library as a yardstick.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/ipc/cmd_decode.h"
#include "core/ipc/content_decode.h"

namespace {

constexpr std::string_view kContentInsets =
    R"({"cmd":"contentInsets","left":0,"top":78,"right":0,"bottom":0,"dpr":2,"vw":1440.5})";
constexpr std::string_view kContentInsetsNameLast =
    R"({"left":0,"top":78,"right":0,"bottom":0,"dpr":2,"vw":1440.5,"cmd":"contentInsets"})";
constexpr std::string_view kNavigate = R"({"cmd":"navigate","input":"https://vnexpress.net/thoi-su"})";
constexpr std::string_view kNavigateNameLast = R"({"input":"https://vnexpress.net/thoi-su","cmd":"navigate"})";
constexpr std::string_view kNavigateWrongType = R"({"cmd":"navigate","input":5})";
constexpr std::string_view kContentInsetsMissing = R"({"cmd":"contentInsets","left":0,"top":78,"right":0})";
constexpr std::string_view kMedia =
    R"({"t":"media","playing":true,"title":"Nhạc Việt hay nhất 2024","artist":"Nghệ sĩ","album":"",)"
    R"("artwork":"https://i.ytimg.com/vi/abc/hqdefault.jpg","position":83.4,"duration":245.1,"rate":1,)"
    R"("video":true,"canPrev":false,"canNext":true,"pip":false})";

void BM_ContentInsets(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(orvel::ipc::parse_cmd(kContentInsets));
}
BENCHMARK(BM_ContentInsets);

void BM_Navigate(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(orvel::ipc::parse_cmd(kNavigate));
}
BENCHMARK(BM_Navigate);

void BM_MediaReport(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(orvel::ipc::parse_content_msg(kMedia));
}
BENCHMARK(BM_MediaReport);

void BM_ContentInsetsNameLast(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(orvel::ipc::parse_cmd(kContentInsetsNameLast));
}
BENCHMARK(BM_ContentInsetsNameLast);

void BM_NavigateNameLast(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(orvel::ipc::parse_cmd(kNavigateNameLast));
}
BENCHMARK(BM_NavigateNameLast);

// Refused texts, without the warning parse_cmd would log for each.
void BM_NavigateWrongType(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(orvel::ipc::read_cmd(kNavigateWrongType));
}
BENCHMARK(BM_NavigateWrongType);

void BM_ContentInsetsMissingField(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(orvel::ipc::read_cmd(kContentInsetsMissing));
}
BENCHMARK(BM_ContentInsetsMissingField);

// The yardstick: the whole text parsed into the general library's value,
// then the address copied out of it.
void BM_NavigateGeneralLibrary(benchmark::State& state) {
  for (auto _ : state) {
    auto value = nlohmann::json::parse(kNavigate);
    orvel::ipc::cmd::Navigate navigate{value.at("input").get<std::string>()};
    benchmark::DoNotOptimize(navigate);
  }
}
BENCHMARK(BM_NavigateGeneralLibrary);

}  // namespace
