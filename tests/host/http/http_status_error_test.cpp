/*
 * Checks the error text built for an HTTP status: a client or server class chosen by range, the
 * reason phrase in parentheses only when it is non-empty, and no error at all for the other
 * statuses.
 */
#include "host/http/http_client.hpp"

#include <gtest/gtest.h>

namespace quillmere {
namespace {

TEST(HttpStatusError, NamesTheReasonPhraseOnlyWhenTheResponseCarriedOne) {
  struct Case {
    long status;
    std::string reason;
    std::optional<std::string> expected;
  };
  const std::string url = "https://catalog.quillmere.test/c.json";
  // A 304 and 600, one past the last server status, each yield no error text.
  const Case cases[] = {
      {404, "Not Found", "HTTP status client error (404 Not Found) for url (" + url + ")"},
      {404, "", "HTTP status client error (404) for url (" + url + ")"},  // HTTP/2 has no phrase
      {503, "Busy", "HTTP status server error (503 Busy) for url (" + url + ")"},
      {599, "", "HTTP status server error (599) for url (" + url + ")"},
      {304, "Not Modified", std::nullopt},
      {600, "", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(http_status_error(c.status, c.reason, url), c.expected) << c.status;
}

}  // namespace
}  // namespace quillmere
