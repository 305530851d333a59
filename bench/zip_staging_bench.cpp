// Jobs for bench/zip-staging.sh:
//   zip-staging-bench tree FOLDER FILES MEGABYTES   writes a package tree to be zipped
//   zip-staging-bench stage PACKAGE TEMP             stages PACKAGE as launch_install would
//   zip-staging-bench bomb declared|overlap PACKAGE  writes an archive staging must refuse
//   zip-staging-bench refuse PACKAGE TEMP            stages PACKAGE, expects a refusal and
//                                                    prints its wall time in ms and its text
#include <zip.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "install/zip_staging.hpp"
#include "tests/install/zip_builder.hpp"

namespace fs = std::filesystem;

namespace {

// Files of varied size, each half text-like (compresses well) and half random (does not), in
// folders of one hundred, with one setup.exe at the top.
int write_tree(const fs::path& folder, int files, double megabytes) {
  std::mt19937_64 random(20261213);
  const std::uint64_t average = static_cast<std::uint64_t>(megabytes * 1024 * 1024 / files);
  std::string text;
  while (text.size() < 4 * average) text += "Lorem ipsum dolor sit amet, quillmere staging line " + std::to_string(text.size() % 977) + "\n";
  std::string bytes;
  for (int i = 0; i < files; ++i) {
    std::uint64_t size = average / 4 + random() % (average * 3 / 2 + 1);
    bytes.assign(text, random() % average, size / 2);
    while (bytes.size() < size) {
      std::uint64_t word = random();
      bytes.append(reinterpret_cast<const char*>(&word), std::min<std::size_t>(8, size - bytes.size()));
    }
    fs::path file = i == 0 ? folder / "setup.exe"
                           : folder / ("dir" + std::to_string(i / 100)) / ("file" + std::to_string(i) + ".dat");
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  return 0;
}

int stage(const fs::path& package, const fs::path& temp) {
  quillmere::AppHandle app;
  app.folders.temp_folder = temp;
  auto installer = quillmere::stage_zip_package(app, "6a1f0e9c-4b3d-4f2a-8c7e-5d9b0a1c2e3f", package);
  if (!installer) {
    std::fprintf(stderr, "%s\n", installer.error().c_str());
    return 1;
  }
  return 0;
}

// Twenty real entries of 100,000,000 zero bytes each, deflated, and a one-byte setup.exe: a
// declared total of 2,000,000,001 bytes, every byte of it really in the archive.
int write_declared_bomb(const fs::path& package) {
  static const std::string zeros(100'000'000, '\0');
  int error = 0;
  zip_t* archive = zip_open(package.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) return 1;
  auto add = [&](const std::string& name, const void* data, std::size_t size) {
    zip_source_t* source = zip_source_buffer(archive, data, size, 0);
    return source && zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) >= 0;
  };
  if (!add("setup.exe", "x", 1)) return 1;
  for (int i = 0; i < 20; ++i)
    if (!add("data/part-" + std::to_string(i) + ".bin", zeros.data(), zeros.size())) return 1;
  return zip_close(archive) == 0 ? 0 : 1;
}

// 10,000 entries whose central records all point at one stored 200,000-byte stream: a
// declared total of exactly 2,000,000,000 bytes from an archive of well under 1 MB.
int write_overlap_bomb(const fs::path& package) {
  std::mt19937_64 random(20261213);
  std::string kernel;
  while (kernel.size() < 200'000) kernel += static_cast<char>(random());
  quillmere::testing::ZipBuilder archive;
  std::uint32_t crc = quillmere::testing::crc32_of(kernel);
  archive.add({.name = "setup.exe", .data = kernel, .crc = crc});
  for (int i = 1; i < 10'000; ++i)
    archive.add({.name = "copy-" + std::to_string(i) + ".bin", .crc = crc, .local_of = 0});
  archive.write(package);
  return 0;
}

int refuse(const fs::path& package, const fs::path& temp) {
  quillmere::AppHandle app;
  app.folders.temp_folder = temp;
  auto start = std::chrono::steady_clock::now();
  auto installer = quillmere::stage_zip_package(app, "6a1f0e9c-4b3d-4f2a-8c7e-5d9b0a1c2e3f", package);
  std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
  if (installer) {
    std::fprintf(stderr, "staged, not refused\n");
    return 1;
  }
  std::printf("%.2f\t%s\n", took.count(), installer.error().c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string job = argc > 1 ? argv[1] : "";
  if (job == "tree" && argc == 5) return write_tree(argv[2], std::atoi(argv[3]), std::atof(argv[4]));
  if (job == "stage" && argc == 4) return stage(argv[2], argv[3]);
  if (job == "bomb" && argc == 4 && std::string(argv[2]) == "declared") return write_declared_bomb(argv[3]);
  if (job == "bomb" && argc == 4 && std::string(argv[2]) == "overlap") return write_overlap_bomb(argv[3]);
  if (job == "refuse" && argc == 4) return refuse(argv[2], argv[3]);
  std::fprintf(stderr,
               "usage: zip-staging-bench tree FOLDER FILES MEGABYTES | stage PACKAGE TEMP\n"
               "       | bomb declared|overlap PACKAGE | refuse PACKAGE TEMP\n");
  return 2;
}
