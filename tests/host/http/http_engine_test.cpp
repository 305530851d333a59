// The network engine on its own, against nginx and a listener that never answers on loopback:
// a body arrives whole, a tick's stop ends a fetch, a wakeup reaches every fetch at once, and
// shutdown abandons what still runs.
#include "host/http/http_engine.hpp"

#include <gtest/gtest.h>

#include <future>

#include "tests/support/file_helpers.hpp"
#include "tests/support/nginx_server.hpp"
#include "tests/support/test_authority.hpp"

namespace quillmere {
namespace {

using namespace std::chrono_literals;

struct EngineTest : ::testing::Test {
  testing::TempFolder folder;
  HttpOptions options;
  void trust(const std::string& connect_to) {
    options.extra_ca_file = testing::test_authority().ca_file.string();
    options.connect_to = {connect_to};
  }
  // A fetch whose outcome arrives in the future; `stop` is asked on each tick.
  FetchJob job(const std::string& url, std::string& body, std::promise<FetchOutcome>& done,
               std::function<bool(bool woken)> stop = [](bool) { return false; }) {
    FetchJob fetch;
    fetch.url = *parse_url(url);
    fetch.settings.deadline = 30s;
    fetch.follow = [](const Url&, int) -> Status { return fail("redirect destination is not trusted"); };
    fetch.on_tick = [stop](SteadyTime now, bool woken) { return Tick{stop(woken), now + 20ms}; };
    fetch.on_head = [](const ResponseHead&) -> Status { return {}; };
    fetch.on_body = [&body](std::string_view chunk) -> Status {
      body.append(chunk);
      return {};
    };
    fetch.on_done = [&done](const FetchOutcome& outcome) { done.set_value(outcome); };
    return fetch;
  }
};

TEST_F(EngineTest, ABodyArrivesWholeAndATicksStopEndsAFetch) {
  std::string payload(300 * 1024, 'q');
  testing::write_text(folder / "www" / "a.bin", payload);
  testing::NginxServer nginx(folder / "www");
  trust(nginx.connect_to("dl.quillmere.test"));
  HttpEngine engine;

  std::string body;
  std::promise<FetchOutcome> done;
  ASSERT_TRUE(engine.start(options, job("https://dl.quillmere.test/a.bin", body, done)));
  auto outcome = done.get_future().get();
  EXPECT_EQ(outcome.end, FetchEnd::Completed) << outcome.error;
  EXPECT_TRUE(body == payload);

  // A listener that never answers: only the stop ends the fetch, and a wakeup reaches it at once.
  testing::SilentListener silent;
  trust("dl.quillmere.test:443:127.0.0.1:" + std::to_string(silent.port()));
  std::string nothing;
  std::promise<FetchOutcome> stopped;
  std::atomic<bool> asked = false;
  ASSERT_TRUE(engine.start(options, job("https://dl.quillmere.test/a.bin", nothing, stopped,
                                        [&](bool woken) { return woken && asked.load(); })));
  std::this_thread::sleep_for(100ms);
  asked = true;
  engine.wakeup();
  auto future = stopped.get_future();
  ASSERT_EQ(future.wait_for(5s), std::future_status::ready);
  EXPECT_EQ(future.get().end, FetchEnd::Stopped);
}

TEST_F(EngineTest, ShutdownAbandonsRunningFetchesAndRefusesNewOnes) {
  testing::SilentListener silent;
  trust("dl.quillmere.test:443:127.0.0.1:" + std::to_string(silent.port()));
  HttpEngine engine;
  std::string nothing;
  std::promise<FetchOutcome> done;
  ASSERT_TRUE(engine.start(options, job("https://dl.quillmere.test/a.bin", nothing, done)));
  std::this_thread::sleep_for(100ms);
  engine.shutdown();
  auto future = done.get_future();
  ASSERT_EQ(future.wait_for(0s), std::future_status::ready);
  EXPECT_EQ(future.get().end, FetchEnd::Abandoned);
  std::promise<FetchOutcome> late;
  auto refused = engine.start(options, job("https://dl.quillmere.test/a.bin", nothing, late));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "The program is closing.");
}

}  // namespace
}  // namespace quillmere
