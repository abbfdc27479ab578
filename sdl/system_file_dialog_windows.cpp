// The system's file chooser on Windows: the shell's IFileOpenDialog; see system_file_dialog.h.
// SDL_syswm.h brings in windows.h, which shobjidl.h needs before it.
#include <SDL.h>
#include <SDL_syswm.h>
#include <shobjidl.h>
#include <windows.h>

#include <cstddef>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "sdl/system_file_dialog.h"

namespace platform::sdl {

namespace {

std::wstring Wide(const std::string& utf8) {
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, wide.data(), length);
  wide.resize(static_cast<std::size_t>(length - 1));  // the count included the terminator
  return wide;
}

// The program's paths are UTF-8 on Windows, as its command line and its drops are.
std::string Utf8(const wchar_t* wide) {
  const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), length, nullptr, nullptr);
  text.resize(static_cast<std::size_t>(length - 1));
  return text;
}

// COM on this thread for the call, apartment-threaded as the shell's dialogs need. A call that
// succeeded (S_OK, or S_FALSE where this thread had it already) is this call's to balance; one
// refused because the thread is multithreaded already is not, and the dialog works there too.
class ComApartment {
 public:
  ComApartment()
      : result_(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
  ~ComApartment() {
    if (SUCCEEDED(result_)) ::CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  bool Usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }
  HRESULT Result() const { return result_; }

 private:
  HRESULT result_;
};

// A COM interface pointer released at the end of its scope.
template <typename Interface>
class Com {
 public:
  Com() = default;
  ~Com() {
    if (pointer_ != nullptr) pointer_->Release();
  }
  Com(const Com&) = delete;
  Com& operator=(const Com&) = delete;
  Interface** Out() { return &pointer_; }
  Interface* operator->() const { return pointer_; }

 private:
  Interface* pointer_ = nullptr;
};

// A string the shell allocated, freed at the end of its scope.
class ShellString {
 public:
  ShellString() = default;
  ~ShellString() { ::CoTaskMemFree(text_); }
  ShellString(const ShellString&) = delete;
  ShellString& operator=(const ShellString&) = delete;
  wchar_t** Out() { return &text_; }
  std::string Utf8Text() const { return Utf8(text_); }

 private:
  wchar_t* text_ = nullptr;
};

FileChoice Unavailable(const char* call, HRESULT result) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
  return FileChoice{.outcome = ChoiceOutcome::Unavailable,
                    .file = {},
                    .why = std::string("The system's file chooser could not be shown: ") + call +
                           " failed (" + code + ")."};
}

std::string Joined(const std::vector<std::string>& patterns) {
  std::string joined;
  for (const std::string& pattern : patterns) {
    if (!joined.empty()) joined += ';';
    joined += pattern;
  }
  return joined;
}

::HWND OwnerWindow(SDL_Window* owner) {
  if (owner == nullptr) return nullptr;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(owner, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WINDOWS) {
    return nullptr;
  }
  return info.info.win.window;
}

}  // namespace

FileChoice ChooseFileWithSystemDialog(SDL_Window* owner, const std::string& title,
                                      std::span<const FileKind> kinds) {
  const ComApartment com;
  if (!com.Usable()) return Unavailable("CoInitializeEx", com.Result());

  Com<IFileOpenDialog> dialog;
  HRESULT result = ::CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_IFileOpenDialog, reinterpret_cast<void**>(dialog.Out()));
  if (FAILED(result)) return Unavailable("CoCreateInstance(FileOpenDialog)", result);

  FILEOPENDIALOGOPTIONS options = 0;
  result = dialog->GetOptions(&options);
  if (SUCCEEDED(result)) {
    result = dialog->SetOptions(options | FOS_FILEMUSTEXIST | FOS_FORCEFILESYSTEM);
  }
  if (FAILED(result)) return Unavailable("IFileOpenDialog::SetOptions", result);

  // Every kind the program reads first, then each kind alone; the wide strings outlive the call.
  std::vector<std::string> everyPattern;
  std::vector<std::wstring> names{L"All pictures"};
  std::vector<std::wstring> specs{L""};
  for (const FileKind& kind : kinds) {
    everyPattern.insert(everyPattern.end(), kind.patterns.begin(), kind.patterns.end());
    names.push_back(Wide(kind.name));
    specs.push_back(Wide(Joined(kind.patterns)));
  }
  specs.front() = Wide(Joined(everyPattern));
  if (!kinds.empty()) {
    std::vector<COMDLG_FILTERSPEC> types;
    for (std::size_t index = 0; index < names.size(); ++index) {
      types.push_back({names[index].c_str(), specs[index].c_str()});
    }
    result = dialog->SetFileTypes(static_cast<UINT>(types.size()), types.data());
    if (SUCCEEDED(result)) result = dialog->SetFileTypeIndex(1);  // one-based: every picture
    if (FAILED(result)) return Unavailable("IFileOpenDialog::SetFileTypes", result);
  }

  result = dialog->SetTitle(Wide(title).c_str());
  if (FAILED(result)) return Unavailable("IFileOpenDialog::SetTitle", result);

  result = dialog->Show(OwnerWindow(owner));
  if (result == HRESULT_FROM_WIN32(ERROR_CANCELLED)) return FileChoice{};
  if (FAILED(result)) return Unavailable("IFileOpenDialog::Show", result);

  Com<IShellItem> item;
  result = dialog->GetResult(item.Out());
  if (FAILED(result)) return Unavailable("IFileOpenDialog::GetResult", result);
  ShellString path;
  result = item->GetDisplayName(SIGDN_FILESYSPATH, path.Out());
  if (FAILED(result)) return Unavailable("IShellItem::GetDisplayName(SIGDN_FILESYSPATH)", result);
  ShellString name;
  result = item->GetDisplayName(SIGDN_NORMALDISPLAY, name.Out());
  if (FAILED(result)) return Unavailable("IShellItem::GetDisplayName(SIGDN_NORMALDISPLAY)", result);
  return FileChoice{.outcome = ChoiceOutcome::Chosen,
                    .file = {.path = path.Utf8Text(), .name = name.Utf8Text()},
                    .why = {}};
}

}  // namespace platform::sdl
