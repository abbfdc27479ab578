// The texts that list the controls by hand or by a command, held to the bindings' table: the
// page's buttons (the key each sends, its words and its tooltip), the page's line of keys, the
// README's controls table, which must be what write_controls writes today, and the Windows
// readme's lines, which write_controls writes at build time. Reads the source tree at SOURCE_DIR.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/controls_text.h"
#include "picture/picture_kinds.h"
#include "scene/bindings.h"
#include "tests/support/source_file.h"
#include "web/web_keys.h"

namespace {

using testing_support::SourceFile;

// The part of `html` from the first match of `open` to the next `close`.
std::string Element(const std::string& html, const std::string& open, const std::string& close) {
  const std::size_t from = html.find(open);
  if (from == std::string::npos) return {};
  const std::size_t to = html.find(close, from);
  return html.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

std::string Attribute(const std::string& tag, const std::string& name) {
  std::smatch match;
  const std::regex pattern("\\b" + name + "=\"([^\"]*)\"");
  return std::regex_search(tag, match, pattern) ? match[1].str() : std::string();
}

std::string Capitalised(std::string_view words) {
  std::string text(words);
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

const scene::Binding* KeyRow(std::uint16_t key) {
  for (const scene::Binding& row : scene::Bindings()) {
    if (row.input == scene::Input::Key && row.key == key) return &row;
  }
  return nullptr;
}

struct Button {
  std::string key, title, label;
};

std::vector<Button> PageButtons() {
  const std::string controls =
      Element(SourceFile("web/shell.html"), "<div id=\"controls\"", "</div>");
  std::vector<Button> buttons;
  const std::regex button("<button\\b([^>]*)>([^<]*)</button>");
  for (std::sregex_iterator it(controls.begin(), controls.end(), button), end; it != end; ++it) {
    const std::string tag = (*it)[1].str();
    buttons.push_back({Attribute(tag, "data-key"), Attribute(tag, "title"), (*it)[2].str()});
  }
  return buttons;
}

// A button that sends no key is the page's own row of that name.
const scene::Binding* PageRow(const std::string& label) {
  for (const scene::Binding& row : scene::Bindings()) {
    if (row.input != scene::Input::Key && row.where == scene::Where::Page && row.button == label)
      return &row;
  }
  return nullptr;
}

TEST(PageControls, EachButtonSendsTheKeyOfTheRowItIsNamedByAndSaysItsWords) {
  std::map<std::string, int> shown;
  for (const Button& button : PageButtons()) {
    SCOPED_TRACE("the button \"" + button.label + "\"");
    ++shown[button.label];
    if (button.key.empty()) {
      const scene::Binding* row = PageRow(button.label);
      ASSERT_NE(row, nullptr) << "sends no key and is no row of the page's own";
      EXPECT_EQ(button.title, Capitalised(row->does));
      continue;
    }
    // The key the page hands the program for it, as the page's key table reads it.
    const auto sent = platform::web::WebKeyFor(button.key);
    ASSERT_TRUE(sent.has_value()) << "sends \"" << button.key << "\", which no key is";
    const scene::Binding* row = KeyRow(sent->virtualKey);
    ASSERT_NE(row, nullptr) << "sends \"" << button.key << "\", which is bound to nothing";
    EXPECT_EQ(button.label, row->button) << "sends " << row->said;
    EXPECT_EQ(button.title, Capitalised(row->does) + " (" + std::string(row->said) + ")");
  }
  for (const scene::Binding& row : scene::Bindings()) {
    if (row.button.empty() || row.input == scene::Input::Drop) continue;
    EXPECT_EQ(shown[std::string(row.button)], 1)
        << "the page has no single button \"" << row.button << "\" for " << row.said;
  }
}

TEST(PageControls, TheChooserIsTheDropsButton) {
  const std::string chooser =
      Element(SourceFile("web/shell.html"), "<label class=\"chooser\"", "<input");
  const std::string label = chooser.substr(chooser.find('>') + 1);
  const auto rows = scene::Bindings();
  const auto drop = std::find_if(rows.begin(), rows.end(), [](const scene::Binding& row) {
    return row.input == scene::Input::Drop;
  });
  ASSERT_NE(drop, rows.end());
  EXPECT_EQ(label, drop->button);
}

TEST(PageControls, TheLineOfKeysNamesEveryBoundKeyAndNoOther) {
  const std::string line = Element(SourceFile("web/shell.html"), "<p id=\"keys\"", "</p>");
  std::set<std::string> named;
  const std::regex kbd("<kbd>([^<]*)</kbd>");
  for (std::sregex_iterator it(line.begin(), line.end(), kbd), end; it != end; ++it) {
    named.insert((*it)[1].str());
  }
  std::set<std::string> bound;
  for (const scene::Binding& row : scene::Bindings()) {
    if (row.input == scene::Input::Key) bound.insert(std::string(row.said));
  }
  EXPECT_EQ(named, bound);
}

TEST(ReadmeControls, TheSectionIsWhatWriteControlsWrites) {
  const std::optional<std::string> section = controls_text::ReadmeSection(SourceFile("README.md"));
  ASSERT_TRUE(section.has_value())
      << "README.md has no lines <!-- controls --> and <!-- /controls -->";
  EXPECT_EQ(*section, controls_text::MarkdownControls())
      << "README.md's controls table is not the bindings' table: cmake --build --preset debug "
         "--target readme-controls writes it";
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The Windows readme's controls: a plain-text list as Notepad shows it, the input at column 2 and
// what it does at column 20, nothing past column 78.
TEST(WindowsReadmeControls, ListTheDesktopsRowsInTwoColumns) {
  const std::string text = controls_text::WindowsReadmeControls();
  const std::vector<std::string> lines = Lines(text);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(),
            "  Escape            closes the viewer (so do the close box and Alt+F4)");
  // An input too long for its column stands on a line of its own.
  EXPECT_NE(text.find("\n  Each notch of the wheel away from you\n"
                      "                    moves the cube nearer, as Page Up\n"),
            std::string::npos)
      << text;
  // A long text wraps at a space, its next line under the first.
  EXPECT_NE(
      text.find("\n  F1                switches lighting on or off (one white light, behind the\n"
                "                    eye)\n"),
      std::string::npos)
      << text;
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    EXPECT_LE(line.size(), 78u);
    EXPECT_EQ(line.rfind("  ", 0), 0u);
    const std::size_t column = line.find_first_not_of(' ');
    EXPECT_TRUE(column == 2 || column == 20) << "starts at column " << column;
  }
  // Every row the desktop has, and none of the page's own (touch, its Full screen button).
  for (const scene::Binding& row : scene::Bindings()) {
    const std::string said = "\n  " + Capitalised(row.said) + (row.said.size() > 16 ? "\n" : " ");
    EXPECT_EQ(("\n" + text).find(said) != std::string::npos, row.where != scene::Where::Page)
        << row.said;
  }
}

TEST(WindowsReadmeControls, TakeThePlaceOfTheTemplatesPlaceholderLine) {
  const std::string template_text = SourceFile("script/windows-readme.txt");
  const std::optional<std::string> readme = controls_text::WithWindowsReadmeControls(template_text);
  ASSERT_TRUE(readme.has_value()) << "script/windows-readme.txt has no line @TEXCUBE_CONTROLS@";
  EXPECT_EQ(readme->find("@TEXCUBE_CONTROLS@"), std::string::npos);
  EXPECT_NE(readme->find("\nKeys and pointer\n  Escape  "), std::string::npos);
  // The rest of the readme as it is, before the list and after it.
  const std::size_t at = template_text.find("@TEXCUBE_CONTROLS@\n");
  EXPECT_TRUE(readme->starts_with(template_text.substr(0, at) + "  Escape  "));
  const std::string after =
      template_text.substr(at + std::string_view("@TEXCUBE_CONTROLS@\n").size());
  EXPECT_TRUE(after.starts_with("\nNOTICES.txt holds")) << after;
  EXPECT_TRUE(readme->ends_with(")\n" + after));
  // Only a line of its own is the placeholder.
  EXPECT_FALSE(controls_text::WithWindowsReadmeControls("Keys: @TEXCUBE_CONTROLS@\n").has_value());
  EXPECT_FALSE(controls_text::WithWindowsReadmeControls("Keys and pointer\n").has_value());
}

// The menu entry opens the files the viewer reads: the MIME types the build writes into it are the
// chooser's, no more and no fewer (the Linux build's, which reads HEIC and AVIF).
#if TEXCUBE_READS_HEIF
TEST(DesktopEntry, ListsTheMimeTypesOfThePicturesRead) {
  EXPECT_NE(SourceFile("desktop/texcube.desktop.in").find("\nMimeType=@TEXCUBE_MIME_TYPES@\n"),
            std::string::npos);
  const char* written = TEXCUBE_MIME_TYPES_FILE;  // what write_controls wrote for the install
  std::ifstream in(written, std::ios::binary);
  ASSERT_TRUE(in) << "cannot read " << written;
  std::string line;
  std::getline(in, line);
  std::set<std::string> listed;
  std::istringstream types(line);
  for (std::string type; std::getline(types, type, ';');) {
    if (!type.empty()) listed.insert(type);
  }
  std::set<std::string> read;
  for (const picture::PictureKind& kind : picture::PictureKinds()) {
    read.insert(kind.mimeTypes.begin(), kind.mimeTypes.end());
  }
  EXPECT_EQ(listed, read);
}
#endif

}  // namespace
