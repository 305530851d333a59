#pragma once
// The compact JSON of each record as it was last published, made again only for records that
// changed, so publishing a long list costs little more than the records that moved.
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

 private:
  struct Entry {
    DownloadRecord record;
    std::shared_ptr<const std::string> json;
  };
  std::unordered_map<std::string, Entry> entries_;  // by record id
};

}  // namespace quillmere
