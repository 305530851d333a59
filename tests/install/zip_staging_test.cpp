// Staging real archives, most of them written byte by byte to be as hostile as possible.
#include "install/zip_staging.hpp"
#include "host/platform/owned_file.hpp"

#include <gtest/gtest.h>
#include <zip.h>

#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <cstdlib>
#include <functional>
#include <optional>
#include <set>

#include "tests/install/zip_builder.hpp"
#include "tests/support/file_helpers.hpp"
#include "tests/support/temp_folder.hpp"

namespace quillmere {
namespace {

namespace fs = std::filesystem;
using testing::read_text;
using testing::write_text;
using testing::ZipBuilder;
using testing::ZipEntry;

// A well-formed download id; the staging folder is named after it, so every expected staging path
// ends in it.
constexpr const char* kId = "3f1c2a7e-5b8d-4e21-9a6f-0c1d2e3f4a5b";

// Every path below `root`, files and folders, relative to it.
std::set<std::string> tree(const fs::path& root) {
  // A sorted set makes comparisons independent of the directory walk's order, and generic_string
  // gives forward slashes on Windows too, so the expected sets are written once.
  std::set<std::string> paths;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    paths.insert(entry.path().lexically_relative(root).generic_string());
  return paths;
}

// Each test gets a fresh folder; the package always goes to the same path under downloads, and
// staging is where an archive for kId is expected to be unpacked.
struct ZipStagingTest : ::testing::Test {
  testing::TempFolder folder;
  AppHandle app;
  fs::path package = folder / "downloads" / "package.zip";
  // The temp folder, then Quillmere/install-staging, then the id: four levels below the test
  // folder.
  fs::path staging = folder / "tmp" / "Quillmere" / "install-staging" / kId;

  // With the temp folder inside the test folder, tree() on the test folder sees anything a staging
  // attempt writes.
  void SetUp() override { app.folders.temp_folder = folder / "tmp"; }

  // Writes over the one package path, so each case in a loop replaces the previous case's archive.
  Result<fs::path> stage(const ZipBuilder& archive) {
    archive.write(package);
    return stage_zip_package(app, kId, package);
  }

  // After a failure: the staging folder is gone and nothing new exists anywhere else.
  void expect_nothing_left(const std::set<std::string>& before, const std::string& label) {
    // The staging folder itself must be removed after a failure, not left half-filled.
    EXPECT_FALSE(fs::exists(staging)) << label;
    // The three parents of the staging folder may be created by a refused attempt and are
    // tolerated; any other new path is reported as left behind.
    auto after = tree(folder.path());
    for (const auto& path : after)
      if (!before.contains(path) && path != "tmp" && path != "tmp/Quillmere" && path != "tmp/Quillmere/install-staging")
        ADD_FAILURE() << label << " left " << path;
  }
};

// The one archive here made by libzip, as everyday tools write it, unlike the byte-by-byte
// archives of the other tests.
TEST_F(ZipStagingTest, UnpacksEveryEntryAndAnswersTheLastSetupExe) {
  // A deflated archive as everyday tools write it.
  fs::create_directories(package.parent_path());
  int error = 0;
  zip_t* archive = zip_open(package.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(archive, nullptr);
  std::string big(300000, 'q');
  // Every seventh byte is varied so the data is not a single repeated byte; the unpacked copy must
  // match it exactly.
  for (size_t i = 0; i < big.size(); i += 7) big[i] = static_cast<char>('a' + i % 23);
  const std::pair<const char*, const std::string*> files[] = {
      {"a/setup.exe", nullptr}, {"App/Bin/data.bin", &big}, {"b/Setup.EXE", nullptr}, {"readme.txt", nullptr}};
  // The buffers are given to zip_source_buffer without being freed or copied by libzip, so they
  // must stay alive until zip_close reads them.
  static const std::string small = "installer";
  for (auto [name, data] : files) {
    const std::string& bytes = data ? *data : small;
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    ASSERT_GE(zip_file_add(archive, name, source, ZIP_FL_ENC_UTF_8), 0);
  }
  // A folder entry with no files in it must still appear in the staged tree.
  ASSERT_GE(zip_dir_add(archive, "empty", ZIP_FL_ENC_UTF_8), 0);
  ASSERT_EQ(zip_close(archive), 0);

  auto installer = stage_zip_package(app, kId, package);
  ASSERT_TRUE(installer) << installer.error();
  // Two entries are named setup.exe in different case; the later one in the archive, b/Setup.EXE,
  // is answered.
  EXPECT_EQ(*installer, staging / "b" / "Setup.EXE");
  EXPECT_EQ(tree(staging), (std::set<std::string>{"a", "a/setup.exe", "App", "App/Bin", "App/Bin/data.bin", "b",
                                                  "b/Setup.EXE", "readme.txt", "empty"}));
  EXPECT_EQ(read_text(staging / "App" / "Bin" / "data.bin"), big);
  EXPECT_EQ(read_text(*installer), "installer");
}

TEST_F(ZipStagingTest, FindsTheInstallerByItsWholeNameAtAnyDepth) {
  struct Case {
    const char* label;
    ZipBuilder archive;
    std::optional<std::string> installer;  // relative to the staging folder
  };
  // A folder named setup.exe/ and a file setup.exe.txt both fail the whole-name match, so that
  // archive has no installer at all.
  const Case cases[] = {
      {"upper case, backslashes", ZipBuilder().file("App\\Bin\\SETUP.EXE", "x"), "App/Bin/SETUP.EXE"},
      {"climbs back down", ZipBuilder().file("tools/../setup.exe", "x"), "setup.exe"},
      {"last one wins", ZipBuilder().file("a/setup.exe", "1").file("b/setup.exe", "2"), "b/setup.exe"},
      {"a folder is no installer", ZipBuilder().folder("setup.exe/").file("setup.exe.txt", "x"), std::nullopt},
      {"no installer", ZipBuilder().file("app.exe", "x").folder("docs/"), std::nullopt},
  };
  for (const auto& c : cases) {
    auto installer = stage(c.archive);
    if (c.installer) {
      ASSERT_TRUE(installer) << c.label << ": " << installer.error();
      EXPECT_EQ(*installer, staging / *c.installer) << c.label;
      EXPECT_TRUE(fs::is_regular_file(*installer)) << c.label;
    } else {
      // With no installer found the whole staging folder is removed again.
      EXPECT_EQ(installer, fail("This ZIP package does not contain setup.exe.")) << c.label;
      EXPECT_FALSE(fs::exists(staging)) << c.label;
    }
  }
}

TEST_F(ZipStagingTest, HostileArchivesWriteNothingOutsideTheStagingFolder) {
  fs::create_directories(folder / "outside");
  std::string outside = (folder / "outside").string();
  // The escapes aim at the test's own folder: four levels up from the staging folder.
  const std::string up = "../../../../";
  // Mode 0120777 marks a symbolic link in the Unix attributes, and the entry's data is the link's
  // target, the outside folder.
  ZipEntry link{.name = "link", .data = outside, .unix_mode = 0120777};
  struct Case {
    const char* label;
    ZipBuilder archive;
    // An empty error means the case must stage; kept lists what must be left in the staging folder
    // besides setup.exe.
    std::string error;  // empty: staged, with only setup.exe and `kept` inside
    std::set<std::string> kept = {};
  };
  // Climbing, absolute, drive, UNC, device and reserved names are skipped without refusing the
  // archive, and the code-page 437 name is kept as UTF-8. The "../big" entries are skipped too,
  // but their declared sizes still count, so UINT64_MAX plus setup.exe's byte overflows 64 bits.
  // The read errors are the ZIP library's own messages.
  const Case cases[] = {
      {"climbing and absolute names are skipped",
       ZipBuilder()
           .file(up + "evil-slash.txt", "x")
           .file("..\\..\\..\\..\\evil-backslash.txt", "x")
           .file("a/../../" + up + "evil-inner.txt", "x")
           .file(outside + "/evil-absolute.txt", "x")
           .file("\\" + outside + "\\evil-root.txt", "x")
           .file("C:evil-drive.txt", "x")
           .file("c:\\evil-drive.txt", "x")
           .file("\\\\server\\share\\evil-unc.txt", "x")
           .file("\\\\?\\C:\\evil-device.txt", "x")
           .file("\\\\.\\COM1", "x")
           .file("docs/NUL.txt", "x")
           .file("ok/file.txt", "kept")
           .add({.name = "caf\x82.txt", .data = "x", .flags = 0})  // code page 437
           .file("setup.exe", "x"),
       "", {"ok", "ok/file.txt", "caf\xc3\xa9.txt"}},
      // The reader turns a NUL in a stored name into a space, so the name stays inside.
      {"NUL in a name",
       ZipBuilder()
           .file(std::string("nul-in\0name.txt", 15), "x")
           .file(std::string("a\0/../../../../../evil-nul.txt", 30), "x")
           .file("setup.exe", "x"),
       "", {"nul-in name.txt"}},
      {"a link entry is a plain file", ZipBuilder().add(link).file("setup.exe", "x"), "", {"link"}},
      // Windows has no link here: the plain file where a folder should be is refused as not ours.
      {"nothing is written through a link", ZipBuilder().add(link).file("link/evil-through-link.txt", "x").file("setup.exe", "x"),
       fs::path::preferred_separator == '\\' ? platform::kNotOurFile : "Not a directory"},
      {"name marked UTF-8 that is not", ZipBuilder().file("setup.exe", "x").add({.name = "evil-\xff.txt", .data = "x"}),
       "Cannot open ZIP package: Zip archive inconsistent"},
      {"declared sizes overflow", ZipBuilder().file("setup.exe", "x").add({.name = "../big", .declared_size = UINT64_MAX}),
       "ZIP package is too large."},
      {"one huge declared size", ZipBuilder().add({.name = "big/", .declared_size = UINT64_MAX}).file("setup.exe", "x"),
       "ZIP package expands beyond the 2 GB safety limit."},
      {"wrong CRC", ZipBuilder().file("setup.exe", "x").add({.name = "data.bin", .data = "hello", .crc = 1}), "CRC error"},
      {"encrypted entry", ZipBuilder().file("setup.exe", "x").add({.name = "secret.txt", .data = "0123456789ab", .flags = 0x0801}),
       "No password provided"},
      {"unsupported method", ZipBuilder().file("setup.exe", "x").add({.name = "data.bin", .data = "hello", .method = 77}),
       "Compression method not supported"},
      {"more data than declared", ZipBuilder().file("setup.exe", "x").add({.name = "bomb.bin", .data = std::string(4096, 'b'), .declared_size = 10}),
       "Zip archive inconsistent"},
      {"less data than declared", ZipBuilder().file("setup.exe", "x").add({.name = "short.bin", .data = "abc", .declared_size = 10}),
       "Zip archive inconsistent"},
  };
  for (const auto& c : cases) {
    // Taken per case, so only the paths new to this case are judged afterwards.
    auto before = tree(folder.path());
    auto installer = stage(c.archive);
    if (c.error.empty()) {
      ASSERT_TRUE(installer) << c.label << ": " << installer.error();
      auto expected = c.kept;
      expected.insert("setup.exe");
      EXPECT_EQ(tree(staging), expected) << c.label;
      // The link entry must arrive as a plain file holding the target's text, never as a link.
      EXPECT_FALSE(fs::is_symlink(staging / "link")) << c.label;
    } else {
      EXPECT_EQ(installer, fail(c.error)) << c.label;
      expect_nothing_left(before, c.label);
    }
    // Whatever the outcome, nothing reaches the outside folder, and a path containing "evil" may
    // exist only under the staging tree.
    EXPECT_TRUE(fs::is_empty(folder / "outside")) << c.label;
    for (const auto& path : tree(folder.path()))
      EXPECT_TRUE(path.find("evil") == std::string::npos || path.starts_with("tmp/Quillmere/install-staging/"))
          << c.label << " wrote " << path;
  }
}

TEST_F(ZipStagingTest, ArchivesThatCannotBeOpenedAreRefusedWithTheirReason) {
  // A valid two-entry archive. Cutting its last 30 bytes removes the 22-byte end record,
  // ZipBuilder writing no archive comment, and 8 bytes of the central directory, so it no longer
  // reads as a ZIP.
  std::string whole = ZipBuilder().file("setup.exe", "installer").file("readme.txt", "hello").bytes();
  struct Case {
    const char* label;
    std::optional<std::string> bytes;  // none: no file at all
    std::string error;
  };
  const Case cases[] = {
      {"missing file", std::nullopt, "No such file or directory"},
      {"not a ZIP", "MZ this is an executable, not an archive", "Cannot open ZIP package: Not a zip archive"},
      {"truncated", whole.substr(0, whole.size() - 30), "Cannot open ZIP package: Not a zip archive"},
      {"empty file", "", "Cannot open ZIP package: Not a zip archive"},
  };
  for (const auto& c : cases) {
    // Removed first, so the missing-file case really has no file; write_text replaces it for the
    // others.
    fs::remove(package);
    if (c.bytes) write_text(package, *c.bytes);
    auto before = tree(folder.path());
    EXPECT_EQ(stage_zip_package(app, kId, package), fail(c.error)) << c.label;
    expect_nothing_left(before, c.label);
  }
  // A folder at the package path is refused with the system's own message, as for the missing
  // file.
  fs::create_directories(folder / "folder.zip");
  EXPECT_EQ(stage_zip_package(app, kId, folder / "folder.zip"), fail("Is a directory"));
}

TEST_F(ZipStagingTest, CountsEntriesBeforeWritingAnything) {
  // Skipped names keep the archives small and quick; every entry counts all the same.
  auto archive_of = [](int entries) {
    ZipBuilder archive;
    for (int i = 1; i < entries; ++i) archive.file("../skipped-" + std::to_string(i), "");
    return archive.file("setup.exe", "x");
  };
  // 10,000 entries is still accepted and leaves only setup.exe.
  auto staged = stage(archive_of(10'000));
  ASSERT_TRUE(staged) << staged.error();
  EXPECT_EQ(tree(staging), std::set<std::string>{"setup.exe"});

  auto before = tree(folder.path());
  // The extra entry comes after setup.exe with a plain name; since the count is refused first, it
  // is never written and nothing is left.
  ZipBuilder too_many = archive_of(10'000).file("first-entry-would-be-written.txt", "x");
  EXPECT_EQ(stage(too_many), fail("ZIP package contains too many files."));
  expect_nothing_left(before, "10,001 entries");
}

TEST_F(ZipStagingTest, AcceptsDeclaredSizesUpToTwoThousandMillionBytes) {
  // A folder entry may declare any size; it costs nothing on disk.
  auto archive_of = [](std::uint64_t total) {
    // The sizes sum to exactly total. For 2,000,000,000: setup.exe's 1, the folder's 2,000,000,000
    // − 1,000,000,001 = 999,999,999, and the skipped entry's 1,000,000,000.
    return ZipBuilder()
        .file("setup.exe", "x")
        .add({.name = "big/", .declared_size = total - 1'000'000'001, .unix_mode = 040755})
        .add({.name = "../skipped", .declared_size = 1'000'000'000});
  };
  auto staged = stage(archive_of(2'000'000'000));
  ASSERT_TRUE(staged) << staged.error();
  EXPECT_EQ(tree(staging), (std::set<std::string>{"setup.exe", "big"}));
  // One byte more than 2,000,000,000 is refused, so the limit includes its boundary.
  EXPECT_EQ(stage(archive_of(2'000'000'001)), fail("ZIP package expands beyond the 2 GB safety limit."));
  EXPECT_FALSE(fs::exists(staging));
}

// The first entry's checksum is wrong, so reading any entry before the refusal would answer
// a CRC error instead: the whole central directory is judged before anything is read or written.
TEST_F(ZipStagingTest, RefusesOversizedAndOverlappingArchivesBeforeReadingAnyEntry) {
  // CRC 1 does not match the checksum of "x", so reading this entry would fail with a CRC error.
  auto unreadable_first = [] { return ZipBuilder().add({.name = "setup.exe", .data = "x", .crc = 1}); };
  auto shared_stream = [&](int copies) {
    // kernel.bin is entry 1; the copies added below point their central records at its local
    // header and data.
    ZipBuilder archive = unreadable_first().file("kernel.bin", std::string(1000, 'k'));
    // With 9,998 copies the archive has 10,000 entries, within the count limit, so only the
    // overlap check can refuse it.
    for (int i = 0; i < copies; ++i) archive.add({.name = "copy-" + std::to_string(i), .local_of = 1});
    return archive;
  };
  struct Case {
    const char* label;
    ZipBuilder archive;
    std::string error;
  };
  // The first total is 1 + 1,999,999,999 + 1 = 2,000,000,001. The second, 1 + 1 + UINT64_MAX,
  // wraps past 64 bits and is answered as too large rather than as over the limit.
  const Case cases[] = {
      {"declared total one byte over the limit",
       unreadable_first()
           .add({.name = "big/", .declared_size = 1'999'999'999, .unix_mode = 040755})
           .add({.name = "../skipped", .declared_size = 1}),
       "ZIP package expands beyond the 2 GB safety limit."},
      {"declared total past 64 bits",
       unreadable_first()
           .add({.name = "a/", .declared_size = 1, .unix_mode = 040755})
           .add({.name = "b/", .declared_size = UINT64_MAX, .unix_mode = 040755}),
       "ZIP package is too large."},
      {"one more entry sharing an earlier one's bytes", shared_stream(1), "ZIP package contains overlapping entries."},
      {"9,998 entries sharing one stream", shared_stream(9'998), "ZIP package contains overlapping entries."},
      {"a list of files that is mostly comment",
       [] {
         // 260 comments of 65,000 bytes make a central directory of about 16.9 million bytes,
         // though each entry holds a single stored byte.
         ZipBuilder archive;
         for (int i = 0; i < 260; ++i)
           archive.add({.name = "f" + std::to_string(i), .data = "x", .comment = std::string(65'000, 'c')});
         return archive;
       }(),
       "ZIP package's list of files is too large."},
  };
  for (const auto& c : cases) {
    // Written here rather than through stage(), because each archive is const in the table.
    c.archive.write(package);
    auto before = tree(folder.path());
    EXPECT_EQ(stage_zip_package(app, kId, package), fail(c.error)) << c.label;
    expect_nothing_left(before, c.label);
  }
  // A second, empty end record hidden in the archive comment: each reader must see the same list.
  for (const auto& [label, archive] : {std::pair{"small", ZipBuilder().file("setup.exe", "x")},
                                       std::pair{"mostly comment", cases[4].archive}}) {
    // A second end record is appended for both a small archive and the 260-entry one.
    std::string bytes = archive.bytes();
    // ZipBuilder writes no archive comment and too few entries for ZIP64 records, so the final 22
    // bytes are the real end record.
    std::string fake = bytes.substr(bytes.size() - 22);
    // Bytes 8 to 19 hold the two entry counts, the list's size and its offset; zeroing them
    // describes an empty list.
    for (size_t at = 8; at < 20; ++at) fake[at] = 0;  // no entries, an empty list
    std::uint64_t fake_at = bytes.size();
    // The fake record's offset is set to where it starts, the old end of the file, so its empty
    // list is placed consistently.
    for (int i = 0; i < 4; ++i) fake[16 + i] = static_cast<char>(fake_at >> (8 * i));
    // A comment length of 22 makes the fake record the real one's comment, so the file ends in two
    // valid end records that describe different lists.
    bytes[bytes.size() - 2] = 22;  // the real record's comment is the fake one
    write_text(package, bytes + fake);
    auto before = tree(folder.path());
    EXPECT_EQ(stage_zip_package(app, kId, package), fail("ZIP package's end records disagree.")) << label;
    expect_nothing_left(before, label);
  }
  // Entries that lie side by side are still unpacked.
  ASSERT_TRUE(stage(ZipBuilder().file("setup.exe", "x").file("kernel.bin", std::string(1000, 'k'))));
  EXPECT_EQ(tree(staging), (std::set<std::string>{"setup.exe", "kernel.bin"}));
}

// The overlap check reads the layout itself; archives as a common tool writes them, with
// ZIP64 end records or with data descriptors after each entry, must still be staged.
#ifndef _WIN32  // the archives come from the zip command
TEST_F(ZipStagingTest, StagesArchivesInTheirZip64AndStreamedForms) {
  write_text(folder / "tree" / "setup.exe", "installer");
  write_text(folder / "tree" / "App" / "data.bin", std::string(200'000, 'd'));
  fs::create_directories(package.parent_path());
  // -fz forces ZIP64 records; writing to standard output, which zip cannot seek back in, makes it
  // add data descriptors after each entry.
  const std::pair<const char*, std::string> forms[] = {
      {"ZIP64 records", "zip -q -r -fz " + package.string() + " ."},
      {"written to a pipe, so with data descriptors", "zip -q -r - . | cat > " + package.string()},
  };
  for (const auto& [label, command] : forms) {
    fs::remove(package);
    // std::system runs the line through the shell, so cd and the pipe work; a nonzero status means
    // zip failed or is not installed.
    ASSERT_EQ(std::system(("cd " + (folder / "tree").string() + " && " + command).c_str()), 0) << label;
    auto staged = stage_zip_package(app, kId, package);
    ASSERT_TRUE(staged) << label << ": " << staged.error();
    EXPECT_EQ(tree(staging), (std::set<std::string>{"setup.exe", "App", "App/data.bin"})) << label;
  }
}
#endif

TEST_F(ZipStagingTest, ALaunchReplacesTheEarlierStagingFolder) {
  ASSERT_TRUE(stage(ZipBuilder().file("setup.exe", "1").file("old.txt", "x")));
  // Files an installer adds after staging must also be gone when the next launch stages again.
  write_text(staging / "added-by-installer" / "log.txt", "x");
  ASSERT_TRUE(stage(ZipBuilder().file("setup.exe", "2")));
  EXPECT_EQ(tree(staging), std::set<std::string>{"setup.exe"});
  EXPECT_EQ(read_text(staging / "setup.exe"), "2");
  // Something other than a folder in its place goes too.
  fs::remove_all(staging);
  // A plain file where the staging folder belongs is replaced as well.
  write_text(staging, "a file");
  ASSERT_TRUE(stage(ZipBuilder().file("setup.exe", "3")));
  EXPECT_EQ(read_text(staging / "setup.exe"), "3");
}

TEST_F(ZipStagingTest, RefusesADownloadIdThatIsNotOnePlainFolderName) {
  ZipBuilder().file("setup.exe", "x").write(package);
  fs::path root = folder / "tmp" / "Quillmere" / "install-staging";
  // A file beside the staging folder and one in its parent catch any id that reaches outside its
  // own folder.
  write_text(root / "other" / "keep.txt", "x");
  write_text(folder / "tmp" / "Quillmere" / "keep.txt", "x");
  // Empty and dot names, either separator, colons, a device name and a trailing slash are each
  // refused with nothing created or removed.
  for (std::string id : {"", ".", "..", "../..", "a/b", "a\\b", "..\\other", "/abs", "C:", "x:y", "nul", "other/"}) {
    auto before = tree(folder.path());
    EXPECT_EQ(stage_zip_package(app, id, package), fail("This download's id cannot name a staging folder.")) << id;
    // The whole tree must be unchanged, so not even the staging parents may be created for a
    // refused id.
    EXPECT_EQ(tree(folder.path()), before) << id;
  }
}

#ifndef _WIN32  // the private staging root of Linux: modes, owners, links, XDG folders
TEST_F(ZipStagingTest, StagesOnlyInAFolderPrivateToThisUser) {
  ZipBuilder().file("setup.exe", "x").write(package);
  fs::path tmp = folder / "tmp";
  fs::path elsewhere = folder / "elsewhere";
  // Every refusal in these cases ends with this text, whatever path it names.
  const std::string not_private = "is not private to this user.";
  struct Case {
    const char* label;
    std::function<void()> prepare;
    bool staged;
  };
  // Links or a file where a program folder belongs, and a temp folder anyone may change, are
  // refused. Our own folder opened to others is staged, and so is a shared temp folder with the
  // sticky bit.
  const Case cases[] = {
      {"a link in place of the program's folder",
       [&] { fs::create_directories(elsewhere), fs::create_directories(tmp), fs::create_directory_symlink(elsewhere, tmp / "Quillmere"); },
       false},
      {"a link in place of the staging root",
       [&] { fs::create_directories(elsewhere), fs::create_directories(tmp / "Quillmere"), fs::create_directory_symlink(elsewhere, tmp / "Quillmere" / "install-staging"); },
       false},
      {"a file in place of the staging root", [&] { write_text(tmp / "Quillmere" / "install-staging", "x"); }, false},
      {"a temporary folder that anyone may change", [&] { fs::create_directories(tmp), fs::permissions(tmp, fs::perms::all); }, false},
      {"our own folder left open to others",
       [&] { fs::create_directories(tmp / "Quillmere" / "install-staging"), fs::permissions(tmp / "Quillmere", fs::perms::all); },
       true},
      {"a shared temporary folder with the sticky bit",
       [&] { fs::create_directories(tmp), fs::permissions(tmp, fs::perms::all | fs::perms::sticky_bit); },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case starts from nothing, so one case's links or modes cannot reach the next.
    fs::remove_all(tmp);
    fs::remove_all(elsewhere);
    c.prepare();
    auto staged = stage_zip_package(app, kId, package);
    // Whatever the case, nothing lands in elsewhere, the target of the links.
    EXPECT_TRUE(!fs::exists(elsewhere) || fs::is_empty(elsewhere));
    if (!c.staged) {
      ASSERT_FALSE(staged);
      EXPECT_TRUE(staged.error().ends_with(not_private)) << staged.error();
      continue;
    }
    ASSERT_TRUE(staged) << staged.error();
    // After staging, both program folders are owner-only, including the one the case had opened to
    // everyone.
    for (const fs::path& owned : {tmp / "Quillmere", tmp / "Quillmere" / "install-staging"})
      EXPECT_EQ(fs::symlink_status(owned).permissions() & fs::perms::all, fs::perms::owner_all) << owned;
  }

  // A folder of another user in our place is never written into.
  if (geteuid() != 0) return;
  // Only root can hand the Quillmere folder to another owner; it must be refused and stay empty.
  fs::remove_all(tmp);
  fs::create_directories(tmp / "Quillmere");
  ASSERT_EQ(::chown((tmp / "Quillmere").c_str(), 65534, 65534), 0);
  auto staged = stage_zip_package(app, kId, package);
  ASSERT_FALSE(staged);
  EXPECT_TRUE(staged.error().ends_with(not_private)) << staged.error();
  EXPECT_TRUE(fs::is_empty(tmp / "Quillmere"));
}

TEST(ZipStagingRoot, IsUnderTheCacheFolderElseTheRuntimeFolder) {
  testing::TempFolder folder;
  // Saves each variable when constructed and restores or removes it when destroyed, so the test
  // leaves the process environment as it found it even when an expectation fails.
  struct Environment {
    const char* name;
    std::optional<std::string> saved;
    explicit Environment(const char* n) : name(n) {
      if (const char* value = std::getenv(n)) saved = value;
    }
    ~Environment() {
      if (saved) ::setenv(name, saved->c_str(), 1);
      else ::unsetenv(name);
    }
  } runtime("XDG_RUNTIME_DIR"), cache("XDG_CACHE_HOME"), home("HOME");
  fs::create_directories(folder / "run");
  // The runtime folder is made owner-only before it is offered as the last choice below.
  fs::permissions(folder / "run", fs::perms::owner_all);
  ::setenv("XDG_RUNTIME_DIR", (folder / "run").c_str(), 1);
  ::setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
  ::setenv("HOME", (folder / "home").c_str(), 1);
  AppHandle app;
  // XDG_CACHE_HOME comes first, and the program's folder created in it is owner-only.
  EXPECT_EQ(staging_root(app), folder / "cache" / "com.quillmere.desktop" / "install-staging");
  EXPECT_EQ(fs::status(folder / "cache" / "com.quillmere.desktop").permissions() & fs::perms::all, fs::perms::owner_all);
  ::unsetenv("XDG_CACHE_HOME");
  // Without XDG_CACHE_HOME, HOME/.cache is used; without HOME too, the runtime folder.
  EXPECT_EQ(staging_root(app), folder / "home" / ".cache" / "com.quillmere.desktop" / "install-staging");
  ::unsetenv("HOME");
  EXPECT_EQ(staging_root(app), folder / "run" / "com.quillmere.desktop" / "install-staging");
}
#endif

}  // namespace
}  // namespace quillmere
