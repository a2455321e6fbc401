// The hosting web page as the program sees it: the page's address and its script context (the page
// bridge). Outside the web build there is no page: every query answers "" and no script runs.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// True when the program runs as the web build inside a page.
bool has_web_page();

// The page address's query string without its leading "?" ("perf&boot" for "...?perf&boot").
std::string page_query_string();
// The page address's protocol with its colon ("https:"), and its host name without the port.
std::string page_protocol();
std::string page_host_name();

// Runs a script in the page's global context and answers its value as text: "" when it has none
// (undefined or null), when it throws, or outside a page.
std::string page_eval(const std::string& script);

// The text as a JavaScript string literal (JSON form) for building a page script.
std::string js_string_literal(std::string_view text);

}  // namespace engine
