// Two jobs for bench/zip-staging.sh:
//   zip-staging-bench tree FOLDER FILES MEGABYTES   writes a package tree to be zipped
//   zip-staging-bench stage PACKAGE TEMP             stages PACKAGE as launch_install would
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "install/zip_staging.hpp"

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

}  // namespace

int main(int argc, char** argv) {
  std::string job = argc > 1 ? argv[1] : "";
  if (job == "tree" && argc == 5) return write_tree(argv[2], std::atoi(argv[3]), std::atof(argv[4]));
  if (job == "stage" && argc == 4) return stage(argv[2], argv[3]);
  std::fprintf(stderr, "usage: zip-staging-bench tree FOLDER FILES MEGABYTES | stage PACKAGE TEMP\n");
  return 2;
}
