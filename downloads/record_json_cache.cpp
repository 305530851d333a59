/*
 * Keeps one slot per record holding its compact and pretty JSON texts, tagged with the record
 * revision they were made from. `inserted`, `erased` and `replaced` shift the slots as the list
 * changes and mark the cache stale. `follow` then drops texts whose revision moved. `compact` and
 * `pretty` build the list of shared texts once per list revision, and `prepare` fills slots ahead
 * of time in bounded steps.
 */
#include "downloads/record_json_cache.hpp"

#include <algorithm>

namespace quillmere {

namespace {
std::shared_ptr<const std::string> make_compact(const DownloadRecord& record) {
  return std::make_shared<const std::string>(to_compact_json(download_record_to_json(record)));
}

std::shared_ptr<const std::string> make_pretty(const DownloadRecord& record) {
  std::string alone = to_pretty_json(download_record_to_json(record));
  std::string indented;
  indented.reserve(alone.size() + 64);
  // Every line gets two leading spaces, the first included: "{\n  \"a\": 1\n}" becomes "  {\n
  // \"a\": 1\n  }", ready to sit inside the array.
  indented = "  ";
  for (char c : alone) {
    indented += c;
    if (c == '\n') indented += "  ";
  }
  return std::make_shared<const std::string>(std::move(indented));
}

std::string join(const RecordTexts& texts, std::string_view open, std::string_view separator,
                 std::string_view close) {
  size_t size = open.size() + close.size();
  // Counts one separator per text, which may be one more than is joined; the figure is only a
  // reservation.
  for (const auto& text : *texts) size += text->size() + separator.size();
  std::string document;
  document.reserve(size);
  document += open;
  for (size_t i = 0; i < texts->size(); ++i) {
    if (i > 0) document += separator;
    document += *(*texts)[i];
  }
  document += close;
  return document;
}
}  // namespace

void RecordJsonCache::inserted(size_t position) {
  // A position past the end is taken as the end; the empty slot keeps later slots beside their
  // records, so their texts survive `follow`.
  slots_.insert(slots_.begin() + static_cast<std::ptrdiff_t>(std::min(position, slots_.size())), Slot{});
  current_ = false;
}

void RecordJsonCache::erased(size_t position) {
  // A position with no slot is ignored, but the cache still becomes stale.
  if (position < slots_.size()) slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(position));
  current_ = false;
}

void RecordJsonCache::replaced() {
  slots_.clear();
  current_ = false;
}

// Only revisions compare: a record whose revision moved gets its texts made again when asked.
void RecordJsonCache::follow(const std::vector<DownloadRecord>& list, std::uint64_t list_revision) {
  // Neither a layout change nor a new list revision: the slots and joined lists still hold.
  if (current_ && list_revision == list_revision_) return;
  slots_.resize(list.size());  // a list replaced starts from empty slots
  for (size_t i = 0; i < list.size(); ++i)
    if (slots_[i].revision != list[i].revision.value)
      slots_[i] = Slot{list[i].revision.value, {}, {}};
  current_ = true;
  list_revision_ = list_revision;
  // Joined lists belong to the old list revision and are rebuilt on the next request.
  compact_.reset();
  pretty_.reset();
}

RecordTexts RecordJsonCache::compact(const std::vector<DownloadRecord>& list, std::uint64_t list_revision) {
  follow(list, list_revision);
  if (compact_) return compact_;
  auto texts = std::make_shared<std::vector<std::shared_ptr<const std::string>>>();
  texts->reserve(list.size());
  // One for "[" plus each text with one comma; the final addition counts "]".
  std::size_t bytes = 1;
  for (size_t i = 0; i < list.size(); ++i) {
    if (!slots_[i].compact) slots_[i].compact = make_compact(list[i]);
    texts->push_back(slots_[i].compact);
    bytes += slots_[i].compact->size() + 1;
  }
  compact_bytes_ = bytes + 1;
  compact_ = std::move(texts);
  return compact_;
}

RecordTexts RecordJsonCache::pretty(const std::vector<DownloadRecord>& list, std::uint64_t list_revision) {
  follow(list, list_revision);
  if (pretty_) return pretty_;
  auto texts = std::make_shared<std::vector<std::shared_ptr<const std::string>>>();
  texts->reserve(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    if (!slots_[i].pretty) slots_[i].pretty = make_pretty(list[i]);
    texts->push_back(slots_[i].pretty);
  }
  pretty_ = std::move(texts);
  return pretty_;
}

bool RecordJsonCache::prepare(const std::vector<DownloadRecord>& list, std::uint64_t list_revision, size_t count) {
  follow(list, list_revision);
  // The list shrank below the saved cursor, so the walk starts again from the first record.
  if (prepared_ > slots_.size()) prepared_ = 0;
  for (; prepared_ < slots_.size() && count > 0; ++prepared_) {
    Slot& slot = slots_[prepared_];
    // Records that already have both texts do not use up `count`.
    if (slot.compact && slot.pretty) continue;
    if (!slot.compact) slot.compact = make_compact(list[prepared_]);
    if (!slot.pretty) slot.pretty = make_pretty(list[prepared_]);
    --count;
  }
  if (prepared_ < slots_.size()) return false;
  // Reset so the next pass walks the whole list again; with `count` 4 and ten bare records, calls
  // end at 4, 8, then 10 and true.
  prepared_ = 0;
  return true;
}

std::string compact_document(const RecordTexts& texts) { return join(texts, "[", ",", "]"); }

std::string pretty_document(const RecordTexts& texts) {
  // Handled apart because `join` would give "[\n\n]".
  if (texts->empty()) return "[]";
  return join(texts, "[\n", ",\n", "\n]");
}

}  // namespace quillmere
