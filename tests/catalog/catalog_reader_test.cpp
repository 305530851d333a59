/*
 * Tests for parse_catalog_document. When the document is a top-level array, each object in it is
 * cut down to the members the host reads, while every other element is left as it is. A document
 * of any other shape passes through unchanged. Invalid JSON fails with the reader's own "parse
 * error" text.
 */
#include "catalog/catalog_reader.hpp"

#include <gtest/gtest.h>

namespace quillmere {
namespace {

// Dropped members include description, source, category, release notes, translations and the
// review's reference. The packages and packageVariants subtrees are kept whole, with unknown
// members such as "extra" inside them.
TEST(CatalogReader, KeepsWhatTheHostReadsAndSkipsTheRest) {
  auto catalog = parse_catalog_document(R"([
    {"id": "a", "name": "A", "description": "long", "source": {"readme": "# A"}, "membership": "excluded",
     "publisher": "P", "platforms": ["windows"], "installedDisplayName": "A *", "category": "Notes",
     "listingReview": {"status": "approved", "reviewReference": "r"},
     "release": {"version": "v1", "notes": "n",
                 "packages": {"windows": {"url": "https://h/a.msi", "extra": [1, {"deep": true}]}},
                 "packageVariants": {"windows": [{"architecture": "arm64"}]}},
     "translations": {"zh": {"name": "甲"}}},
    5, "text", [1, [2]]
  ])");
  ASSERT_TRUE(catalog) << catalog.error();
  // The number, string and nested array after the entry come back exactly as they were sent.
  auto expected = Json::parse(R"([
    {"id": "a", "name": "A", "membership": "excluded", "publisher": "P", "platforms": ["windows"],
     "installedDisplayName": "A *", "listingReview": {"status": "approved"},
     "release": {"version": "v1",
                 "packages": {"windows": {"url": "https://h/a.msi", "extra": [1, {"deep": true}]}},
                 "packageVariants": {"windows": [{"architecture": "arm64"}]}}},
    5, "text", [1, [2]]
  ])");
  EXPECT_EQ(*catalog, expected);
}

// Objects, null, strings and even an empty array come back equal to a plain parse of the same
// text.
TEST(CatalogReader, DocumentsOfOtherShapesAreKeptWhole) {
  for (const char* text : {R"({"entries": [{"id": "a", "x": 1}]})", "{}", "null", "\"catalog\"", "[]"})
    EXPECT_EQ(parse_catalog_document(text), Json::parse(text)) << text;
}

TEST(CatalogReader, InvalidJsonAnywhereFailsWithTheReadersText) {
  // Covers a bad literal, an unclosed array, trailing text after the document, empty input, and a
  // string holding a byte that is never valid UTF-8.
  for (const char* text : {"[{\"id\": \"a\", \"description\": tru}]", "[{\"id\": \"a\"}", "[] x", "",
                           "[{\"source\": \"\xff\"}]"}) {
    auto catalog = parse_catalog_document(text);
    ASSERT_FALSE(catalog) << text;
    EXPECT_NE(catalog.error().find("parse error"), std::string::npos) << catalog.error();
  }
}

}  // namespace
}  // namespace quillmere
