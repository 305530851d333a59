#include "downloads/record_json_cache.hpp"

namespace quillmere {

std::vector<std::shared_ptr<const std::string>> RecordJsonCache::texts(const std::vector<DownloadRecord>& list) {
  std::vector<std::shared_ptr<const std::string>> texts;
  texts.reserve(list.size());
  for (const auto& record : list) {
    Entry& entry = entries_[record.id];
    if (!entry.json || !(entry.record == record)) {
      entry.record = record;
      entry.json = std::make_shared<const std::string>(to_compact_json(download_record_to_json(record)));
    }
    texts.push_back(entry.json);
  }
  // Records that left the list leave the cache once it holds many of them.
  if (entries_.size() > list.size() * 2 + 64) {
    std::unordered_map<std::string, Entry> kept;
    for (const auto& record : list) kept.emplace(record.id, std::move(entries_[record.id]));
    entries_ = std::move(kept);
  }
  return texts;
}

}  // namespace quillmere
