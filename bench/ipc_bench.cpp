// Decoding the messages the pages send most often: the chrome page's insets
// while the window is resized, an address typed into the address bar, and
// a page's media report while media plays.
#include <benchmark/benchmark.h>

#include <string_view>

#include "core/ipc/cmd_decode.h"
#include "core/ipc/content_decode.h"

namespace {

constexpr std::string_view kContentInsets =
    R"({"cmd":"contentInsets","left":0,"top":78,"right":0,"bottom":0,"dpr":2,"vw":1440.5})";
constexpr std::string_view kNavigate = R"({"cmd":"navigate","input":"https://vnexpress.net/thoi-su"})";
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

}  // namespace
