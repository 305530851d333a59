/*
 * Parses catalog text through a SAX handler that builds a trimmed document as the events arrive,
 * so skipped members are never stored. A stack of frames tracks each open container, its place in
 * the document and the pending key. `keeps` decides per key whether a member stays and which place
 * its value opens with, and `slot` turns that into a target in the tree or null. A skipped
 * container raises a depth counter that swallows every event until its matching close.
 */
#include "catalog/catalog_reader.hpp"

#include <array>
#include <vector>

#include "catalog/catalog_work.hpp"

namespace quillmere {

namespace {

// Which members of an object are kept, by the object's place in the document.
enum class Place { Catalog, Entry, ListingReview, Release, Everything };

// Says whether a member of an object at `place` is kept and sets `child` to the place its value
// opens with. For example, under Entry the key "release" gives Release, where only "version",
// "packages" and "packageVariants" pass, each then kept whole.
bool keeps(Place place, const std::string& key, Place& child) {
  switch (place) {
    case Place::Catalog:
    case Place::Everything: child = Place::Everything; return true;
    case Place::Entry:
      if (key == "listingReview") child = Place::ListingReview;
      else if (key == "release") child = Place::Release;
      else if (key == "id" || key == "name" || key == "membership" || key == "publisher" || key == "platforms" ||
               key == "installedDisplayName")  // the last three for matching installed programs
        child = Place::Everything;
      else return false;
      return true;
    case Place::ListingReview: child = Place::Everything; return key == "status";
    case Place::Release: child = Place::Everything; return key == "version" || key == "packages" || key == "packageVariants";
  }
  return false;
}

class CatalogSax : public nlohmann::json_sax<Json> {
 public:
  Json document;
  std::string error;

  bool null() override { return value(Json(nullptr)); }
  bool boolean(bool v) override { return value(Json(v)); }
  bool number_integer(number_integer_t v) override { return value(Json(v)); }
  bool number_unsigned(number_unsigned_t v) override { return value(Json(v)); }
  bool number_float(number_float_t v, const string_t&) override { return value(Json(v)); }
  bool string(string_t& v) override { return value(Json(std::move(v))); }
  bool binary(binary_t&) override { return value(Json(nullptr)); }

  bool start_object(std::size_t) override { return open(Json::object()); }
  bool start_array(std::size_t) override { return open(Json::array()); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }

  bool key(string_t& k) override {
    if (skipping_ > 0) return true;
    Frame& frame = stack_.back();
    frame.keep_next = keeps(frame.place, k, frame.next_place);
    frame.key = std::move(k);
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    error = e.what();
    return false;
  }

 private:
  struct Frame {
    Json* container;
    Place place;
    std::string key;
    bool keep_next = true;
    Place next_place = Place::Everything;
  };

  // Where the next value goes, or null when it is skipped.
  Json* slot(Place& place) {
    if (stack_.empty()) {
      place = Place::Catalog;
      return &document;
    }
    Frame& frame = stack_.back();
    // Array elements are always kept: an element of the top-level catalog array becomes an Entry,
    // and any other element is kept whole.
    if (frame.container->is_array()) {
      place = frame.place == Place::Catalog ? Place::Entry : Place::Everything;
      frame.container->push_back(nullptr);
      return &frame.container->back();
    }
    // The key event already decided this member; `value` drops a refused scalar, and `open` starts
    // skipping a refused container.
    if (!frame.keep_next) return nullptr;
    place = frame.next_place;
    return &(*frame.container)[frame.key];
  }

  bool value(Json&& v) {
    if (skipping_ > 0) return true;
    Place place;
    if (Json* target = slot(place)) *target = std::move(v);
    return true;
  }

  bool open(Json&& empty) {
    if (skipping_ > 0) {
      ++skipping_;
      return true;
    }
    Place place;
    Json* target = slot(place);
    if (!target) {
      // Depth starts at one for the skipped container, nested opens and closes move it up and
      // down, and its own close brings it back to zero.
      skipping_ = 1;
      return true;
    }
    // A top-level document that is not an array is kept whole.
    if (stack_.empty() && !empty.is_array()) place = Place::Everything;
    *target = std::move(empty);
    // Only the innermost open container receives values, so the pointers that outer frames hold
    // into their parents stay valid while children grow.
    stack_.push_back(Frame{target, place, {}, true, Place::Everything});
    return true;
  }

  bool close() {
    if (skipping_ > 0) {
      --skipping_;
      return true;
    }
    stack_.pop_back();
    return true;
  }

  std::vector<Frame> stack_;
  std::size_t skipping_ = 0;
};

}  // namespace

Result<Json> parse_catalog_document(std::string_view text) {
  ++catalog_work::parses;
  if (auto nul = nul_byte_error(text)) return fail(*nul);
  CatalogSax sax;
  bool ok = Json::sax_parse(text.begin(), text.end(), &sax);
  // The handler's message is used when parse_error recorded one; a false result without one gets
  // the general sentence.
  if (!ok) return fail(sax.error.empty() ? "The catalog is not valid JSON." : sax.error);
  return std::move(sax.document);
}

}  // namespace quillmere
