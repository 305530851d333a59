// The packed asset set, pulled into the object file by the assembler so that embedding a few
// megabytes costs no compile time. QUILLMERE_ASSET_BLOB names the file the build packed.
#include <span>

#include "host/assets/embedded_assets.hpp"

#ifndef QUILLMERE_ASSET_BLOB
#error "QUILLMERE_ASSET_BLOB must name the packed asset blob"
#endif

// Read-only data is ".rodata" in ELF and ".rdata" in PE/COFF, which has no section stack.
#ifdef _WIN32
#define QUILLMERE_BLOB_SECTION ".section .rdata,\"dr\"\n"
#define QUILLMERE_BLOB_SECTION_END ".text\n"
#else
#define QUILLMERE_BLOB_SECTION ".section .rodata\n"
#define QUILLMERE_BLOB_SECTION_END ".previous\n"
#endif

__asm__(QUILLMERE_BLOB_SECTION
        ".balign 16\n"
        ".globl quillmere_asset_blob_start\n"
        "quillmere_asset_blob_start:\n"
        ".incbin \"" QUILLMERE_ASSET_BLOB "\"\n"
        ".globl quillmere_asset_blob_end\n"
        "quillmere_asset_blob_end:\n"
        QUILLMERE_BLOB_SECTION_END);

extern "C" const unsigned char quillmere_asset_blob_start[];
extern "C" const unsigned char quillmere_asset_blob_end[];

namespace quillmere {

const Result<AssetSet>& embedded_assets() {
  static const Result<AssetSet> assets = AssetSet::from_blob(
      std::span<const unsigned char>(quillmere_asset_blob_start, quillmere_asset_blob_end));
  return assets;
}

}  // namespace quillmere
