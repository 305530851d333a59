#include "downloads/record_json_cache.hpp"

namespace quillmere {

RecordJsonCache::Entry& RecordJsonCache::entry_for(const DownloadRecord& record) {
  Entry& entry = entries_[record.id];
  if (!entry.json || !(entry.record == record)) {
    entry.record = record;
    entry.json = std::make_shared<const std::string>(to_compact_json(download_record_to_json(record)));
    entry.pretty.clear();
  }
  return entry;
}

// Records that left the list leave the cache once it holds many of them.
void RecordJsonCache::prune(const std::vector<DownloadRecord>& list) {
  if (entries_.size() <= list.size() * 2 + 64) return;
  std::unordered_map<std::string, Entry> kept;
  for (const auto& record : list) kept.emplace(record.id, std::move(entries_[record.id]));
  entries_ = std::move(kept);
}

std::vector<std::shared_ptr<const std::string>> RecordJsonCache::texts(const std::vector<DownloadRecord>& list) {
  std::vector<std::shared_ptr<const std::string>> texts;
  texts.reserve(list.size());
  for (const auto& record : list) texts.push_back(entry_for(record).json);
  prune(list);
  return texts;
}

// The same bytes as the whole list pretty-printed at once: "[", each element indented by two
// more spaces and separated by ",\n", then "]"; the empty list is "[]".
std::string RecordJsonCache::pretty_document(const std::vector<DownloadRecord>& list) {
  if (list.empty()) return "[]";
  std::string document = "[\n";
  for (size_t i = 0; i < list.size(); ++i) {
    Entry& entry = entry_for(list[i]);
    if (entry.pretty.empty()) {
      std::string alone = to_pretty_json(download_record_to_json(list[i]));
      entry.pretty.reserve(alone.size() + 64);
      entry.pretty = "  ";
      for (char c : alone) {
        entry.pretty += c;
        if (c == '\n') entry.pretty += "  ";
      }
    }
    if (i > 0) document += ",\n";
    document += entry.pretty;
  }
  document += "\n]";
  prune(list);
  return document;
}

}  // namespace quillmere
