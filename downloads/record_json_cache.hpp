#pragma once
// The JSON of each record as it was last published or saved, made again only for records that
// changed, so publishing or saving a long list costs little more than the records that moved.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "downloads/download_record.hpp"

namespace quillmere {

class RecordJsonCache {
 public:
  // The list's records as JSON texts, in list order.
  std::vector<std::shared_ptr<const std::string>> texts(const std::vector<DownloadRecord>& list);
  // The whole list as the history file holds it: pretty-printed with two-space indentation.
  std::string pretty_document(const std::vector<DownloadRecord>& list);

 private:
  struct Entry {
    DownloadRecord record;
    std::shared_ptr<const std::string> json;
    std::string pretty;  // indented as an element of the document; empty until a save needs it
  };
  Entry& entry_for(const DownloadRecord& record);
  void prune(const std::vector<DownloadRecord>& list);
  std::unordered_map<std::string, Entry> entries_;  // by record id
};

}  // namespace quillmere
