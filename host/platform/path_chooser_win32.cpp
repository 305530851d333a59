/*
 * Shows the system's file-open dialog so the user can pick one existing file or folder, and
 * answers its file-system path. COM is set up for the length of the call. The dialog and its
 * result item are held by unique_ptrs that call Release, and the path text is freed with
 * CoTaskMemFree. Each failing step returns the system's text for its HRESULT, while a cancel
 * answers an empty optional.
 */
#include "host/platform/path_chooser.hpp"

#include <windows.h>
#include <objbase.h>
#include <shobjidl.h>

#include <memory>
#include <system_error>

#include "host/platform/system_error_text.hpp"
#include "host/platform/wide_text.hpp"

namespace quillmere::platform {

namespace {
struct Release {
  void operator()(IUnknown* object) const { object->Release(); }
};
struct TaskMemFree {
  void operator()(wchar_t* text) const { CoTaskMemFree(text); }
};

std::string hresult_text(HRESULT result) {
  return system_error_text(std::error_code(static_cast<int>(result), std::system_category()));
}
}  // namespace

ChosenPath choose_path_with_system_dialog(PathKind kind, const std::string& title, void* owner) {
  // CoUninitialize is owed only when this call succeeded (S_OK or S_FALSE); if the thread already
  // has another apartment, this fails and the dialog is still tried.
  HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  struct Uninitialize {
    bool active;
    ~Uninitialize() {
      if (active) CoUninitialize();
    }
  } uninitialize{SUCCEEDED(com)};

  IFileOpenDialog* raw = nullptr;
  HRESULT created = CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                                     reinterpret_cast<void**>(&raw));
  if (FAILED(created)) return fail(hresult_text(created));
  std::unique_ptr<IFileOpenDialog, Release> dialog(raw);

  FILEOPENDIALOGOPTIONS options = 0;
  // If GetOptions fails, the dialog starts from no options instead of the call giving up.
  if (FAILED(dialog->GetOptions(&options))) options = 0;
  options |= FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST | FOS_FILEMUSTEXIST | FOS_NOCHANGEDIR;
  if (kind == PathKind::Folder) options |= FOS_PICKFOLDERS;
  if (HRESULT set = dialog->SetOptions(options); FAILED(set)) return fail(hresult_text(set));
  if (!title.empty()) dialog->SetTitle(wide_from_utf8(title).c_str());

  HRESULT shown = dialog->Show(static_cast<HWND>(owner));
  // Cancelling is tested before FAILED because a cancel is itself a failure HRESULT.
  if (shown == HRESULT_FROM_WIN32(ERROR_CANCELLED)) return std::optional<std::filesystem::path>{};
  if (FAILED(shown)) return fail(hresult_text(shown));

  IShellItem* item_raw = nullptr;
  if (HRESULT got = dialog->GetResult(&item_raw); FAILED(got)) return fail(hresult_text(got));
  std::unique_ptr<IShellItem, Release> item(item_raw);
  wchar_t* name_raw = nullptr;
  // SIGDN_FILESYSPATH asks for a plain file-system path; FOS_FORCEFILESYSTEM above limits the
  // picks to items that have one.
  if (HRESULT named = item->GetDisplayName(SIGDN_FILESYSPATH, &name_raw); FAILED(named)) return fail(hresult_text(named));
  std::unique_ptr<wchar_t, TaskMemFree> name(name_raw);
  return std::optional<std::filesystem::path>{std::filesystem::path(name.get())};
}

}  // namespace quillmere::platform
