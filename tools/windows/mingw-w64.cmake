# Cross-compiles for 64-bit Windows with mingw-w64's posix-threads compiler (the win32-threads
# one has no std::mutex or std::thread). Everything links statically, so the programs import
# only system DLLs. QUILLMERE_WINDOWS_PREFIX names the dependency prefix tools/windows/build-deps made.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_AR x86_64-w64-mingw32-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB x86_64-w64-mingw32-gcc-ranlib-posix CACHE FILEPATH "")

list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUILLMERE_WINDOWS_PREFIX)
if(NOT QUILLMERE_WINDOWS_PREFIX AND DEFINED ENV{QUILLMERE_WINDOWS_PREFIX})
  set(QUILLMERE_WINDOWS_PREFIX "$ENV{QUILLMERE_WINDOWS_PREFIX}")
endif()
# Only the prefix is searched: the compiler's own folder also holds a zlib import library,
# which would make the programs depend on a zlib DLL.
set(CMAKE_FIND_ROOT_PATH "${QUILLMERE_WINDOWS_PREFIX}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} "${QUILLMERE_WINDOWS_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
