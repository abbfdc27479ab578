// The bindings' table (scene/bindings.h) written out for each text that lists the controls: the
// manual page's entries, the metainfo's list and the README's table. write_controls.cpp writes
// them; the README's test compares its section with MarkdownControls().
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

// Every row (the desktop's and the page's) as a Markdown table.
std::string MarkdownControls();

// What lies between the README's two marker lines, or nothing when they are missing.
std::optional<std::string> ReadmeSection(std::string_view readme);

// The README with MarkdownControls() between its markers, or nothing when they are missing.
std::optional<std::string> WithReadmeSection(std::string_view readme);

}  // namespace controls_text
