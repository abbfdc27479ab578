// The controls' texts; see controls_text.h. Every word comes from the table's rows: this file
// only gives them each text's markup.
#include "desktop/controls_text.h"

#include <cctype>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "scene/binding_words.h"
#include "scene/bindings.h"

namespace controls_text {

namespace {

using scene::Binding;

// "does (more)": the short phrase with its details, where the row has some.
std::string DoesInFull(const Binding& row) {
  std::string text(row.does);
  if (!row.more.empty()) text += " (" + std::string(row.more) + ")";
  return text;
}

// Only the first byte can change, and an empty string stays empty. The cast to unsigned char
// matters because std::toupper is undefined for a negative char.
std::string Capitalised(std::string_view words) {
  std::string text(words);
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

// roff reads a backslash as an escape.
std::string Roff(std::string_view words) {
  std::string text;
  for (const char c : words) text += c == '\\' ? std::string("\\e") : std::string(1, c);
  return text;
}

// Fits element text only: quotes pass through unescaped, so the result must not go into an
// attribute value.
std::string Xml(std::string_view words) {
  std::string text;
  for (const char c : words) {
    switch (c) {
      case '&':
        text += "&amp;";
        break;
      case '<':
        text += "&lt;";
        break;
      case '>':
        text += "&gt;";
        break;
      default:
        text += c;
    }
  }
  return text;
}

// A bare bar would end the cell early and shift the rest of the row by a column.
std::string MarkdownCell(std::string_view words) {
  std::string text;
  for (const char c : words) text += c == '|' ? std::string("\\|") : std::string(1, c);
  return text;
}

// Rows for both places pass as well; only those for the page alone are left out.
bool OnTheDesktop(const Binding& row) { return row.where != scene::Where::Page; }

}  // namespace

std::string ManualControls() {
  std::string text;
  for (const Binding& row : scene::BindingWords()) {
    if (!OnTheDesktop(row)) continue;
    // The line after .TP becomes the paragraph's tag, so the input must stay on one line. The
    // quotes keep an input of several words a single argument of .B. The full stop comes last,
    // after any details in brackets.
    text += ".TP\n.B \"" + Roff(row.said) + "\"\n" + Roff(DoesInFull(row)) + ".\n";
  }
  return text;
}

std::string MetainfoControls() {
  std::string text;
  for (const Binding& row : scene::BindingWords()) {
    if (!OnTheDesktop(row)) continue;
    // Takes the short phrase alone, without the details that DoesInFull() would add.
    text += "      <li>" + Xml(Capitalised(row.said)) + " " + Xml(row.does) + "</li>\n";
  }
  return text;
}

std::string MarkdownControls() {
  std::string text = "| Control | Does | On the page |\n|---|---|---|\n";
  for (const Binding& row : scene::BindingWords()) {
    // The order of the cases matters: a row with a button names it wherever the row applies, and
    // only rows without one are told apart by place. A row that matches no case works alike in
    // both.
    std::string page = "the same";
    if (!row.button.empty()) {
      page = "the **" + std::string(row.button) + "** button";
    } else if (!OnTheDesktop(row)) {
      page = "only there";
    } else if (row.where == scene::Where::Desktop) {
      page = "not there";
    }
    text += "| " + MarkdownCell(Capitalised(row.said)) + " | " + MarkdownCell(DoesInFull(row)) +
            " | " + MarkdownCell(page) + " |\n";
  }
  return text;
}

std::string WindowsReadmeControls() {
  constexpr std::size_t kIndent = 2;
  constexpr std::size_t kColumn = 20;
  constexpr std::size_t kWidth = 78;
  std::string text;
  for (const Binding& row : scene::BindingWords()) {
    if (!OnTheDesktop(row)) continue;
    std::string line = std::string(kIndent, ' ') + Capitalised(row.said);
    // A 16-character input makes 18 with the indent and still leaves two spaces before column 20;
    // one of 17 goes on a line of its own.
    if (line.size() + 2 > kColumn) {  // two spaces at least before what it does
      text += line + "\n";
      line.clear();
    }
    // Pads either the short input or the line just emptied, so the description starts at the same
    // column in both cases.
    line.resize(kColumn, ' ');
    const std::string does = DoesInFull(row);
    for (std::size_t from = 0; from < does.size();) {
      std::size_t to = does.find(' ', from);
      if (to == std::string::npos) to = does.size();
      const std::string_view word = std::string_view(does).substr(from, to - from);
      // A line longer than kColumn already holds a word. At 70 characters a 7-letter word just
      // fits (70 + 1 + 7 = 78), while one of 8 wraps. The first test also lets a word too wide for
      // the column stand whole instead of leaving a blank line before it.
      if (line.size() > kColumn && line.size() + 1 + word.size() > kWidth) {
        text += line + "\n";
        line.assign(kColumn, ' ');
      } else if (line.size() > kColumn) {
        line += ' ';
      }
      line += word;
      // Steps over the space. After the last word this is one past does.size(), which ends the
      // loop.
      from = to + 1;
    }
    text += line + "\n";
  }
  return text;
}

std::optional<std::string> WithWindowsReadmeControls(std::string_view readme) {
  std::size_t at = readme.find(kWindowsReadmePlaceholder);
  if (at == std::string_view::npos || (at != 0 && readme[at - 1] != '\n')) return std::nullopt;
  // The placeholder includes its newline, and the generated lines bring their own, so the text
  // after it still starts on a fresh line.
  return std::string(readme.substr(0, at)) + WindowsReadmeControls() +
         std::string(readme.substr(at + kWindowsReadmePlaceholder.size()));
}

std::optional<std::string> ReadmeSection(std::string_view readme) {
  const std::size_t begin = readme.find(kReadmeBegin);
  if (begin == std::string_view::npos) return std::nullopt;
  const std::size_t from = begin + kReadmeBegin.size();
  // Searching from behind the opening marker keeps end - from from wrapping round when a closing
  // marker stands earlier.
  const std::size_t end = readme.find(kReadmeEnd, from);
  if (end == std::string_view::npos) return std::nullopt;
  return std::string(readme.substr(from, end - from));
}

std::optional<std::string> WithReadmeSection(std::string_view readme) {
  const std::optional<std::string> section = ReadmeSection(readme);
  if (!section) return std::nullopt;
  // Finds the same opening marker as ReadmeSection() did, so the old section's length leads
  // exactly to the closing marker. Both markers survive, and the result can be processed again.
  const std::size_t from = readme.find(kReadmeBegin) + kReadmeBegin.size();
  return std::string(readme.substr(0, from)) + MarkdownControls() +
         std::string(readme.substr(from + section->size()));
}

}  // namespace controls_text
