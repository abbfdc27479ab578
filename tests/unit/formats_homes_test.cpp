// The texts that list the picture formats by hand, held to the formats' table (picture/formats.h):
// the Windows installer's "Open with" types, the page's manifest and its chooser, and the formats
// table of docs/pictures.md. Reads the source tree at SOURCE_DIR.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "picture/formats.h"
#include "tests/support/source_file.h"

namespace {

using testing_support::SourceFile;

// Every match of `pattern`'s first group in `text`.
std::vector<std::string> Matches(const std::string& text, const std::string& pattern) {
  std::vector<std::string> found;
  const std::regex expression(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), expression);
       it != std::sregex_iterator(); ++it) {
    found.push_back((*it)[1].str());
  }
  return found;
}

// The extensions a system registers for `rows`, with their dots, in the table's order.
template <typename Rows>
std::vector<std::string> Registered(const Rows& rows) {
  std::vector<std::string> extensions;
  for (const picture::Format& format : rows) {
    for (std::size_t i = 0; i < format.registered; ++i) {
      extensions.push_back("." + std::string(format.extensions[i]));
    }
  }
  return extensions;
}

// The installer offers "Open with texcube" for the extensions of what the Windows build reads.
TEST(WindowsInstaller, OpensWithTheExtensionsOfTheFormatsRead) {
  const std::vector<std::string> lists =
      Matches(SourceFile("desktop/windows_installer.cmake"),
              "\nset\\(TEXCUBE_WINDOWS_PICTURE_TYPES ([^)]*)\\)");
  ASSERT_EQ(lists.size(), 1u);
  std::vector<std::string> listed;
  std::istringstream types(lists[0]);
  for (std::string type; types >> type;) listed.push_back(type);
  EXPECT_EQ(listed, Registered(picture::kFormatsOn<picture::kWindows>));
}

// The page's file handlers: each MIME type the page reads, in the order it names them, with the
// registered extensions of its format.
TEST(PageManifest, HandlesTheFormatsThePageReads) {
  const std::string manifest = SourceFile("web/manifest.webmanifest.in");
  std::vector<std::pair<std::string, std::string>> listed;
  const std::regex entry("\"(image/[a-z]+)\": \\[([^\\]]*)\\]");
  for (auto it = std::sregex_iterator(manifest.begin(), manifest.end(), entry);
       it != std::sregex_iterator(); ++it) {
    listed.emplace_back((*it)[1].str(), (*it)[2].str());
  }
  std::vector<std::pair<std::string, std::string>> read;
  for (const picture::Format& format : picture::kPageFormats) {
    std::string extensions;
    for (std::size_t i = 0; i < format.registered; ++i) {
      extensions += (i > 0 ? ", \"." : "\".") + std::string(format.extensions[i]) + "\"";
    }
    for (const std::string_view type : format.mimeTypes) {
      read.emplace_back(std::string(type), extensions);
    }
  }
  EXPECT_EQ(listed, read);
}

// The page's chooser accepts the MIME types and registered extensions of what the page reads.
TEST(PageChooser, AcceptsTheFormatsThePageReads) {
  const std::vector<std::string> accepts =
      Matches(SourceFile("web/shell.html"), "id=\"picture\" accept=\"([^\"]*)\"");
  ASSERT_EQ(accepts.size(), 1u);
  std::set<std::string> listed;
  std::istringstream items(accepts[0]);
  for (std::string item; std::getline(items, item, ',');) listed.insert(item);
  std::set<std::string> read;
  for (const picture::Format& format : picture::kPageFormats) {
    read.insert(format.mimeTypes.begin(), format.mimeTypes.end());
  }
  for (const std::string& extension : Registered(picture::kPageFormats)) read.insert(extension);
  EXPECT_EQ(listed, read);
}

// docs/pictures.md's table: a line a reader and its platforms, naming every format the desktops
// read ("HEIC, AVIF" share libheif's line; a note in brackets is the page's own).
TEST(PicturesPage, TheFormatsTableIsTheFormatsRead) {
  const std::string pictures = SourceFile("docs/pictures.md");
  const std::size_t from = pictures.find("\n| Format | Read by | Where |");
  ASSERT_NE(from, std::string::npos) << "docs/pictures.md has no formats table";
  const std::string page = pictures.substr(from, pictures.find("\n\n", from) - from);
  const std::regex line("\n\\| ([^|]+?) \\| ([^|]+?) \\| ([^|]+?) \\|");
  std::map<std::string, std::pair<std::string, std::string>> documented;
  for (auto it = std::sregex_iterator(page.begin(), page.end(), line); it != std::sregex_iterator();
       ++it) {
    std::string names = std::regex_replace((*it)[1].str(), std::regex(" \\(.*\\)"), "");
    std::istringstream each(names);
    for (std::string name; std::getline(each >> std::ws, name, ',');) {
      documented[name] = {(*it)[2].str(), (*it)[3].str()};
    }
  }
  documented.erase("Format");
  std::map<std::string, std::pair<std::string, std::string>> read;
  for (const picture::Format& format : picture::kFormats) {
    const unsigned all = picture::kLinux | picture::kWindows | picture::kPage;
    std::string where = format.platforms == all ? "everywhere" : "";
    if (where.empty()) {
      where = format.platforms & picture::kLinux ? "Linux" : "";
      if (format.platforms & picture::kWindows) where += where.empty() ? "Windows" : ", Windows";
    }
    read[std::string(format.name)] = {std::string(format.library), where};
  }
  EXPECT_EQ(documented, read);
}

}  // namespace
