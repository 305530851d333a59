// The window's decisions that need no web view, as both backends make them: which addresses
// the asset host answers, which message sources reach the commands, how calls are read and
// answered, and how waiting events collapse into one batch.
#include <gtest/gtest.h>

#include "host/window/web_view_rules.hpp"

namespace quillmere {
namespace {

// The origin both rule functions are checked against: it has no path and no trailing slash.
constexpr const char* kOrigin = "http://quillmere.localhost";

TEST(WebViewRules, TheAssetHostAnswersOnlyItsOwnOrigin) {
  struct Case { const char* uri; std::optional<std::string> target; };
  // A target keeps the path and query but drops the fragment; a bare origin, another port, user
  // info, another scheme or a look-alike host gets none.
  const Case cases[] = {
      {"http://quillmere.localhost/", "/"},
      {"http://quillmere.localhost/index.html", "/index.html"},
      {"http://quillmere.localhost/site/software/?surface=desktop&platform=windows#top",
       "/site/software/?surface=desktop&platform=windows"},
      {"http://quillmere.localhost", std::nullopt},
      {"http://quillmere.localhost.example.org/index.html", std::nullopt},  // a look-alike host
      {"http://quillmere.localhost:8080/index.html", std::nullopt},
      {"http://quillmere.localhost@example.org/", std::nullopt},
      {"https://quillmere.localhost/index.html", std::nullopt},
      {"https://example.org/http://quillmere.localhost/", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(asset_request_target(c.uri, kOrigin), c.target) << c.uri;
}

TEST(WebViewRules, TheBridgeHearsOnlyDocumentsOfTheAssetOrigin) {
  struct Case { const char* source; bool accepted; };
  // Only a document under the exact origin with a path is accepted; an explicit :80 is refused
  // although it is http's default port.
  const Case cases[] = {
      {"http://quillmere.localhost/index.html", true},
      {"http://quillmere.localhost/site/software/", true},
      {"http://quillmere.localhost", false},
      {"http://quillmere.localhost.example.org/index.html", false},
      {"http://quillmere.localhost:80/index.html", false},
      {"https://catalog.example.org/quillmere/", false},
      {"about:blank", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_asset_origin_document(c.source, kOrigin), c.accepted) << c.source;
}

TEST(WebViewRules, ACallNeedsAnIdAndACommandName) {
  // id_json keeps the id as JSON text, so a number stays 7 and a string keeps its quotes.
  auto call = parse_bridge_call(R"({"id":7,"cmd":"list_downloads","args":{"a":1}})");
  ASSERT_TRUE(call);
  EXPECT_EQ(call->id_json, "7");
  EXPECT_EQ(call->command, "list_downloads");
  EXPECT_EQ(call->args, Json::parse(R"({"a":1})"));

  // A missing args key and an args of null both become an empty object.
  for (const char* no_args : {R"({"id":"x","cmd":"get_platform"})", R"({"id":"x","cmd":"get_platform","args":null})"}) {
    auto plain = parse_bridge_call(no_args);
    ASSERT_TRUE(plain) << no_args;
    EXPECT_EQ(plain->id_json, "\"x\"");
    EXPECT_EQ(plain->args, Json::object()) << no_args;
  }
  // Refused: no id, no command, a command that is not a string, an array, text that is not JSON,
  // and an empty string.
  for (const char* refused : {R"({"cmd":"get_platform"})", R"({"id":1})", R"({"id":1,"cmd":5})", R"([1,"get_platform"])",
                              "not json", ""})
    EXPECT_FALSE(parse_bridge_call(refused)) << refused;
}

TEST(WebViewRules, AnswersCarryTheCallsIdAndItsValueOrSentence) {
  // The id text is put back as JSON and the result is embedded as a value, so the JSON
  // "\"windows\"" appears as the string windows.
  EXPECT_EQ(bridge_answer_json("7", Result<std::string>("\"windows\"")), R"({"id":7,"ok":"windows"})");
  // A failure gives an err key holding the sentence, with its quotes escaped.
  EXPECT_EQ(bridge_answer_json("\"x\"", Result<std::string>(fail("Say \"no\"."))), R"({"id":"x","err":"Say \"no\"."})");
}

TEST(WebViewRules, WaitingDownloadListsCollapseIntoTheNewestInOrder) {
  EventQueue queue;
  queue_event(queue, "downloads:changed", "[1]");
  queue_event(queue, "downloads:intercept-error", "\"Refused.\"");
  queue_event(queue, "downloads:changed", "[1,2]");
  queue_event(queue, "downloads:intercept-error", "\"Again.\"");
  // Only the newest downloads:changed survives, in the place where it was queued; every error is
  // kept in order.
  EXPECT_EQ(event_batch_json(queue),
            R"([["downloads:intercept-error","Refused."],["downloads:changed",[1,2]],["downloads:intercept-error","Again."]])");
  // An empty queue gives an empty array.
  EXPECT_EQ(event_batch_json({}), "[]");
}

}  // namespace
}  // namespace quillmere
