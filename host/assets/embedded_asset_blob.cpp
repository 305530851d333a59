// The packed asset set, pulled into the object file by the assembler so that embedding a few
// megabytes costs no compile time. QUILLMERE_ASSET_BLOB names the file the build packed.
#include <span>

#include "host/assets/embedded_assets.hpp"

#ifndef QUILLMERE_ASSET_BLOB
#error "QUILLMERE_ASSET_BLOB must name the packed asset blob"
#endif

#if !defined(QUILLMERE_BLOB_SECTION) || !defined(QUILLMERE_BLOB_SECTION_END)
#error "the build names the read-only section of the target's object format"
#endif

__asm__(QUILLMERE_BLOB_SECTION "\n"
        ".balign 16\n"
        ".globl quillmere_asset_blob_start\n"
        "quillmere_asset_blob_start:\n"
        ".incbin \"" QUILLMERE_ASSET_BLOB "\"\n"
        ".globl quillmere_asset_blob_end\n"
        "quillmere_asset_blob_end:\n"
        QUILLMERE_BLOB_SECTION_END "\n");

extern "C" const unsigned char quillmere_asset_blob_start[];
extern "C" const unsigned char quillmere_asset_blob_end[];

namespace quillmere {

const Result<AssetSet>& embedded_assets() {
  static const Result<AssetSet> assets = AssetSet::from_blob(
      std::span<const unsigned char>(quillmere_asset_blob_start, quillmere_asset_blob_end));
  return assets;
}

}  // namespace quillmere
