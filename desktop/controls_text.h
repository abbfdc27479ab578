// The bindings' table (scene/bindings.h) written out for each text that lists the controls: the
// manual page's entries, the metainfo's list, the README's table and the Windows readme's lines.
// write_controls.cpp writes them; the README's test compares its section with MarkdownControls().
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace controls_text {

// The lines that mark the README's generated table (each on a line of its own).
inline constexpr std::string_view kReadmeBegin = "<!-- controls -->\n";
inline constexpr std::string_view kReadmeEnd = "<!-- /controls -->\n";

// The desktop's rows as the manual page's tagged paragraphs (.TP), in roff.
std::string ManualControls();

// The desktop's rows as the metainfo's list items, in XML.
std::string MetainfoControls();

// The line of the Windows readme's template (script/windows-readme.txt) that its controls replace.
inline constexpr std::string_view kWindowsReadmePlaceholder = "@TEXCUBE_CONTROLS@\n";

// Every row (the desktop's and the page's) as a Markdown table.
std::string MarkdownControls();

// The desktop's rows as the Windows readme's plain-text lines: each input from column 2 and what
// it does from column 20, wrapped to 78 columns; an input too long for its column has a line of
// its own.
std::string WindowsReadmeControls();

// The Windows readme's template with WindowsReadmeControls() for its placeholder line, or nothing
// when it has none.
std::optional<std::string> WithWindowsReadmeControls(std::string_view readme);

// What lies between the README's two marker lines, or nothing when they are missing.
std::optional<std::string> ReadmeSection(std::string_view readme);

// The README with MarkdownControls() between its markers, or nothing when they are missing.
std::optional<std::string> WithReadmeSection(std::string_view readme);

}  // namespace controls_text
