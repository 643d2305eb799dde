/*
 * Checks the Unix socket through which a second launch hands its arguments to the browser already
 * running. Arguments travel as a JSON array of strings, one message per connection. The Listening
 * tests play the browser by serving one connection at a time, so they control when a queued client
 * is read; the SingleInstance tests also cover a leftover socket file, a path that cannot be used
 * and the real server thread. A dropped connection hands on nothing, whereas an unreadable message
 * hands on an empty list.
 */
#include "win/single_unix.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <cstring>
#include <future>
#include <thread>

#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace orvel {
namespace {

using Args = std::vector<std::string>;
using testing::TempDir;

// A connection to the socket that the test drives byte by byte.
UniqueFd raw_client(const std::filesystem::path& path) {
  UniqueFd sock(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // At most size - 1 bytes are copied into the zeroed struct, so the path always ends in a null
  // byte.
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  if (::connect(sock.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return UniqueFd();
  return sock;
}

// Serves one connection and tells what was handed on, if anything.
std::optional<Args> serve_one(int listener, const PeerCheck& check = same_user) {
  // Stays empty when the connection is dropped, which keeps that apart from a launch with an empty
  // argument list.
  std::optional<Args> got;
  serve_single_instance_connection(
      listener, [&](Args args) { got = std::move(args); }, check);
  return got;
}

bool connection_waiting(int listener) {
  pollfd p{listener, POLLIN, 0};
  // A timeout of 0 asks without waiting whether a connection is queued.
  return ::poll(&p, 1, 0) == 1;
}

// A browser stand-in listening on a fresh data directory's socket.
class Listening : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(listener) << listener.message(); }

  // The order matters: the path is made from the directory and the listener is bound to the path.
  TempDir dir;
  std::filesystem::path path = single_instance_socket(dir.path());
  Result<UniqueFd> listener = bind_single_instance(path);
};

TEST(LaunchArgsWire, CompactJsonArrayOfStrings) {
  EXPECT_EQ(encode_launch_args({}), "[]");
  EXPECT_EQ(encode_launch_args({"a", "tin tức \"mới\"", "--", "x\ny"}), R"(["a","tin tức \"mới\"","--","x\ny"])");
  EXPECT_EQ(encode_launch_args({"ok", "\xff\xfe"}), "[]");  // no UTF-8: nothing to forward
}

TEST(LaunchArgsWire, AnythingButAnArrayOfStringsIsAnEmptyList) {
  struct Case {
    std::string bytes;
    Args args;
  };
  const Case cases[] = {
      {R"(["a","b c","--"])", {"a", "b c", "--"}},
      {" \n[\"x\"]\t ", {"x"}},
      {"[]", {}},
      {R"({"a":"b"})", {}},
      {"42", {}},
      {"vnexpress.net", {}},
      {R"(["a",1])", {}},
      {R"(["a"] ["b"])", {}},
      {R"(["a")", {}},
      {"", {}},
      {"[\"\xff\"]", {}},
  };
  // Decoding has no error result, and one bad element costs the whole list: ["a",1] gives an empty
  // list, not "a".
  for (const auto& c : cases) EXPECT_EQ(decode_launch_args(c.bytes), c.args) << c.bytes;
}

TEST_F(Listening, SecondLaunchHandsItsArgumentsOver) {
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  // Only the owner may read or write the socket.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // The kernel queues the connection, so the client is done before the
  // listener gets to it.
  const Args sent{"https://vnexpress.net", "--incognito", "--", "--restarted=5", "tìm kiếm"};
  ASSERT_TRUE(forward_to_running_instance(path, sent));
  EXPECT_EQ(serve_one(listener->get()), sent);
  // A launch without arguments still arrives, as an empty list rather than as nothing.
  ASSERT_TRUE(forward_to_running_instance(path, {}));
  EXPECT_EQ(serve_one(listener->get()), Args{});
}

TEST_F(Listening, UndecodableMessageStillOpensWithAnEmptyList) {
  for (std::string bytes : {R"({"cmd":"x"})", "12", "plain text"}) {
    UniqueFd client = raw_client(path);
    ASSERT_TRUE(send_all(client.get(), bytes).ok());
    // Closing the client ends the message; the bytes carry no length.
    client.reset();
    EXPECT_EQ(serve_one(listener->get()), Args{}) << bytes;
  }
}

TEST_F(Listening, SilentOrTricklingPeerIsDroppedAndTheNextLaunchGetsThrough) {
  UniqueFd silent = raw_client(path);
  ASSERT_TRUE(silent);
  // The client stays connected and sends nothing, so this returns only because the server stops
  // waiting.
  EXPECT_EQ(serve_one(listener->get()), std::nullopt);

  UniqueFd trickler = raw_client(path);
  ASSERT_TRUE(trickler);
  std::atomic<bool> stop{false};
  // Sends a byte every 100 ms without ever finishing the array. A time limit that began again with
  // each byte would let such a peer hold up the launches behind it.
  std::thread drip([&] {
    const char* bytes = "[\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
    for (int i = 0; !stop && bytes[i]; ++i) {
      // Once the server has dropped the connection, MSG_NOSIGNAL makes the send fail instead of
      // raising SIGPIPE, which would end the test process.
      if (::send(trickler.get(), bytes + i, 1, MSG_NOSIGNAL) != 1) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  ASSERT_TRUE(forward_to_running_instance(path, {"next"}));  // queued behind the trickler
  EXPECT_EQ(serve_one(listener->get()), std::nullopt);
  EXPECT_EQ(serve_one(listener->get()), Args{"next"});
  // Set before the join, which would otherwise wait for the remaining bytes.
  stop = true;
  drip.join();
}

TEST_F(Listening, OversizedMessageIsDropped) {
  // Brackets and quotes add 4 bytes, so this message is 4 over the limit.
  Args huge{std::string(kMaxForwardedBytes, 'a')};
  // Sent from a thread, since a message this large may not fit the socket's buffer and the send
  // then waits for the reader. The result is ignored because the server may hang up halfway.
  std::thread client([&] { (void)forward_to_running_instance(path, huge); });
  EXPECT_EQ(serve_one(listener->get()), std::nullopt);
  client.join();

  Args fits{std::string(kMaxForwardedBytes - 4, 'a')};  // with brackets and quotes: 1 MiB exactly
  std::thread fitting([&] { EXPECT_TRUE(forward_to_running_instance(path, fits)); });
  EXPECT_EQ(serve_one(listener->get()), fits);
  fitting.join();
}

TEST_F(Listening, PeerOfAnotherUserIsRefused) {
  ASSERT_TRUE(forward_to_running_instance(path, {"a"}));
  // The check accepts only a uid that is not the test's own, so this client counts as another
  // user.
  EXPECT_EQ(serve_one(listener->get(), [](uid_t uid) { return uid == ::geteuid() + 1; }), std::nullopt);
  // The refused connection was taken off the queue, so it cannot hold up the next launch.
  EXPECT_FALSE(connection_waiting(listener->get()));
}

TEST(SingleInstance, StaleSocketFileIsReplacedAndNobodyListensBefore) {
  TempDir dir;
  auto path = single_instance_socket(dir.path());
  EXPECT_FALSE(forward_to_running_instance(path, {"a"}));  // no file yet
  {
    auto crashed = bind_single_instance(path);
    ASSERT_TRUE(crashed);
  }  // closed without removing the file, as after a crash
  ASSERT_TRUE(std::filesystem::exists(path));
  // The file is there but nobody listens behind it, so the launch must find no running browser.
  EXPECT_FALSE(forward_to_running_instance(path, {"a"}));

  auto listener = bind_single_instance(path);
  ASSERT_TRUE(listener) << listener.message();
  ASSERT_TRUE(forward_to_running_instance(path, {"b"}));
  EXPECT_EQ(serve_one(listener->get()), Args{"b"});
}

TEST(SingleInstance, PathTooLongForASocketMeansEveryLaunchRunsAlone) {
  TempDir dir;
  // Linux allows 108 bytes for a socket path, and 100 of them go to this directory name alone.
  auto deep = dir / std::string(100, 'd');
  std::filesystem::create_directories(deep);
  auto path = single_instance_socket(deep);
  testing::LogCapture capture;
  // The warning is looked for right after the call, so the bind has to be tried before it returns.
  start_single_instance_server(path, [](Args) {});
  EXPECT_EQ(capture.messages(log::Level::Warn),
            std::vector<std::string>{"không mở được " + path.string() + " — mỗi lần chạy sẽ là một Orvel riêng"});
  EXPECT_FALSE(forward_to_running_instance(path, {"a"}));
}

TEST(SingleInstance, ServerThreadDeliversEveryLaunchInOrder) {
  TempDir dir;
  auto path = single_instance_socket(dir.path());
  struct Received {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Args> lists;
  };
  // The listener lives on for the rest of the process, so what it delivers
  // to must too.
  auto received = std::make_shared<Received>();
  start_single_instance_server(path, [received](Args args) {
    // The callback runs on the server's thread while the test reads the same list.
    std::lock_guard lock(received->mutex);
    received->lists.push_back(std::move(args));
    received->changed.notify_all();
  });
  // The first launch follows at once, so the socket must be listening when
  // start_single_instance_server returns.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(forward_to_running_instance(path, {std::to_string(i)}));
  std::unique_lock lock(received->mutex);
  // The condition is tested before the wait begins, so deliveries that are already in are not
  // missed.
  ASSERT_TRUE(received->changed.wait_for(lock, std::chrono::seconds(10), [&] { return received->lists.size() == 3; }));
  EXPECT_EQ(received->lists, (std::vector<Args>{{"0"}, {"1"}, {"2"}}));
}

TEST(SingleInstance, AFailureOnTheListenerEndsOnlyThatThread) {
  TempDir dir;
  auto path = single_instance_socket(dir.path());
  // Shared with the callback, because the server's thread is not joined and may outlast the test's
  // local variables.
  auto reached = std::make_shared<std::promise<void>>();
  start_single_instance_server(path, [reached](Args) {
    reached->set_value();
    broken_invariant("the listener fails");
  });
  ASSERT_TRUE(forward_to_running_instance(path, {"a"}));
  // This only shows that the callback was entered; the failure comes after it, so the thread still
  // needs a moment to end and close its socket.
  ASSERT_EQ(reached->get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
  // The thread is gone with its socket and the process lives on; later
  // launches start a browser of their own.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(forward_to_running_instance(path, {"b"}));
}

}  // namespace
}  // namespace orvel
