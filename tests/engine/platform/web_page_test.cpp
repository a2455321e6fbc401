/*
 * Checks how text is quoted for use inside a script, and what the page queries answer in a program
 * that does not run in a web page.
 */
#include "engine/platform/web_page.hpp"

#include <gtest/gtest.h>

namespace {

TEST(WebPage, StringLiteralsEscapeWhatWouldEndOrBreakTheScript) {
    struct Case {
        const char* text;
        const char* want;
    };
    // The case with alert holds quotes that would close the string early; each gains a backslash,
    // so the whole stays text. The UTF-8 bytes of the accented letter pass unchanged.
    const Case cases[] = {
        {"", "\"\""},
        {"plain", "\"plain\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"back\\slash", "\"back\\\\slash\""},
        {"two\nlines\r\ttab", "\"two\\nlines\\r\\ttab\""},
        {"bell\x07", "\"bell\\u0007\""},
        {"\");alert(1);(\"", "\"\\\");alert(1);(\\\"\""},
        {"caf\xC3\xA9", "\"caf\xC3\xA9\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(engine::js_string_literal(c.text), c.want);
    }
}

TEST(WebPage, OutsideAPageEveryQueryIsEmpty) {
    EXPECT_FALSE(engine::has_web_page());
    EXPECT_EQ(engine::page_query_string(), "");
    EXPECT_EQ(engine::page_protocol(), "");
    EXPECT_EQ(engine::page_host_name(), "");
    // The script is not evaluated, so the answer is empty and not 2.
    EXPECT_EQ(engine::page_eval("1 + 1"), "");
}

}  // namespace
