// The controls' texts; see controls_text.h. Every word comes from the table's rows: this file
// only gives them each text's markup.
#include "desktop/controls_text.h"

#include <cctype>
#include <optional>
#include <string>
#include <string_view>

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

std::string MarkdownCell(std::string_view words) {
  std::string text;
  for (const char c : words) text += c == '|' ? std::string("\\|") : std::string(1, c);
  return text;
}

bool OnTheDesktop(const Binding& row) { return row.where != scene::Where::Page; }

}  // namespace

std::string ManualControls() {
  std::string text;
  for (const Binding& row : scene::Bindings()) {
    if (!OnTheDesktop(row)) continue;
    text += ".TP\n.B \"" + Roff(row.said) + "\"\n" + Roff(DoesInFull(row)) + ".\n";
  }
  return text;
}

std::string MetainfoControls() {
  std::string text;
  for (const Binding& row : scene::Bindings()) {
    if (!OnTheDesktop(row)) continue;
    text += "      <li>" + Xml(Capitalised(row.said)) + " " + Xml(row.does) + "</li>\n";
  }
  return text;
}

std::string MarkdownControls() {
  std::string text = "| Control | Does | On the page |\n|---|---|---|\n";
  for (const Binding& row : scene::Bindings()) {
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

std::optional<std::string> ReadmeSection(std::string_view readme) {
  const std::size_t begin = readme.find(kReadmeBegin);
  if (begin == std::string_view::npos) return std::nullopt;
  const std::size_t from = begin + kReadmeBegin.size();
  const std::size_t end = readme.find(kReadmeEnd, from);
  if (end == std::string_view::npos) return std::nullopt;
  return std::string(readme.substr(from, end - from));
}

std::optional<std::string> WithReadmeSection(std::string_view readme) {
  const std::optional<std::string> section = ReadmeSection(readme);
  if (!section) return std::nullopt;
  const std::size_t from = readme.find(kReadmeBegin) + kReadmeBegin.size();
  return std::string(readme.substr(0, from)) + MarkdownControls() +
         std::string(readme.substr(from + section->size()));
}

}  // namespace controls_text
