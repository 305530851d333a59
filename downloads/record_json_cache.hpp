#pragma once
// The JSON of each record, made again only when the record's revision changed, and the list's
// texts kept until the list's revision changes: publishing, listing and saving a long list cost
// only the records that changed since the last time, and under the list lock only the taking of
// shared pointers. The texts are joined into one document outside that lock.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "downloads/download_record.hpp"

namespace quillmere {

// The list's records as JSON texts, in list order, shared with the cache that made them.
using RecordTexts = std::shared_ptr<const std::vector<std::shared_ptr<const std::string>>>;

// The cache follows the list's layout as the store changes it (a record put in or taken out at
// a position, the whole list replaced) and each record's revision; `list_revision` changes with
// every change of a record or of the list.
class RecordJsonCache {
 public:
  void inserted(size_t position);
  void erased(size_t position);
  void replaced();

  // Compact texts, as events and `list_downloads` carry them.
  RecordTexts compact(const std::vector<DownloadRecord>& list, std::uint64_t list_revision);
  // Elements of the history document: pretty-printed and indented by two spaces.
  RecordTexts pretty(const std::vector<DownloadRecord>& list, std::uint64_t list_revision);
  // The size of the last compact list made, joined.
  std::size_t compact_bytes() const { return compact_bytes_; }
  // Makes both texts of at most `count` records that have none; true once every record has them.
  bool prepare(const std::vector<DownloadRecord>& list, std::uint64_t list_revision, size_t count);

 private:
  struct Slot {
    std::uint64_t revision = 0;
    std::shared_ptr<const std::string> compact;
    std::shared_ptr<const std::string> pretty;
  };
  void follow(const std::vector<DownloadRecord>& list, std::uint64_t list_revision);

  std::vector<Slot> slots_;  // one per record, in list order
  std::uint64_t list_revision_ = 0;
  bool current_ = false;
  size_t prepared_ = 0;  // slots before this one have both texts, as far as `prepare` knows
  std::size_t compact_bytes_ = 0;
  RecordTexts compact_;
  RecordTexts pretty_;
};

// "[a,b]": the list as one compact JSON array.
std::string compact_document(const RecordTexts& texts);
// The list as the history file holds it: the same bytes as pretty-printing the whole list at
// once with two-space indentation; the empty list is "[]".
std::string pretty_document(const RecordTexts& texts);

}  // namespace quillmere
