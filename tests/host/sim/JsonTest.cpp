// The runner prints what the game stored and logged; whatever the bytes, each line must stay valid JSON.
#include <gtest/gtest.h>

#include "engine/JsonText.h"

namespace {

TEST(JsonText, TextsAreEscapedAndInvalidBytesReplaced) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"plain", R"("plain")"},
        {"quote \" and \\", R"("quote \" and \\")"},
        {"lines\n\ttab\r", R"("lines\n\ttab\r")"},
        {std::string("nul\0byte", 8), R"("nul\u0000byte")"},
        {"\x1f\x7f", R"("\u001f\u007f")"},
        {"首次访问游戏。", "\"首次访问游戏。\""},
        {"\xF0\x9F\x8E\x88", "\"\xF0\x9F\x8E\x88\""},  // four-byte sequence kept
        {"a\xff"
         "b",
         R"("a\ufffdb")"},                                      // not UTF-8 at all
        {"\xe9\xa6", R"("\ufffd\ufffd")"},                      // cut-off sequence
        {"\xc0\xaf", R"("\ufffd\ufffd")"},                      // overlong slash
        {"\xed\xa0\x80", R"("\ufffd\ufffd\ufffd")"},            // a surrogate
        {"\xf4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},  // past U+10FFFF
    };
    for (const Case& c : cases) EXPECT_EQ(engine::json::quote(c.in), c.out) << c.out;
}

TEST(JsonText, NumbersReadBackExactly) {
    EXPECT_EQ(engine::json::number(0.84375), "0.84375");
    EXPECT_EQ(engine::json::number(-0.5), "-0.5");
    EXPECT_EQ(engine::json::number(2.0), "2");
    EXPECT_EQ(engine::json::number(0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(engine::json::number(1.0 / 0.0), "null");
}

TEST(JsonText, WriterSeparatesMembersAndElements) {
    engine::json::Writer j;
    j.beginObject().key("a").value(1).key("b").beginArray().value("x").null().value(true).endArray();
    j.key("c").beginObject().endObject().key("d").raw("[1,2]").endObject();
    EXPECT_EQ(j.str(), R"({"a":1,"b":["x",null,true],"c":{},"d":[1,2]})");
}

}  // namespace
