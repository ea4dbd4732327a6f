// The runner prints what the game stored and logged; whatever the bytes, each line must stay valid JSON.
#include <gtest/gtest.h>

#include "JsonRead.h"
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

// The tests read a screen's description back with the test world's reader: what the writer writes must
// read back member for member, and what is not one whole JSON value must not read at all.
TEST(JsonText, TheTestReaderReadsBackWhatTheWriterWrites) {
    using testing_support::JsonValue;
    engine::json::Writer j;
    j.beginObject().key("called").value(7).key("armed").value(true).key("hand").null();
    j.key("point").beginArray().value(527.0).value(196.19999694824219).endArray();
    j.key("name").value("点名 \"x\"\n").key("nested").beginObject().key("empty").beginArray().endArray();
    j.endObject().key("negative").value(-0.5).endObject();
    std::optional<JsonValue> v = JsonValue::parse(j.str());
    ASSERT_TRUE(v.has_value()) << j.str();
    const JsonValue& o = *v;
    EXPECT_EQ(o["called"].asInt(), 7);
    EXPECT_TRUE(o["armed"].asBool());
    EXPECT_TRUE(o.has("hand"));
    EXPECT_TRUE(o["hand"].isNull());
    EXPECT_FALSE(o.has("missing"));
    ASSERT_EQ(o["point"].elements().size(), 2u);
    EXPECT_EQ(o["point"].elements()[1].asNumber(), 196.19999694824219);
    EXPECT_EQ(o["name"].asString(), "点名 \"x\"\n");
    EXPECT_EQ(o["nested"]["empty"].kind(), JsonValue::Kind::Array);
    EXPECT_TRUE(o["nested"]["empty"].elements().empty());
    EXPECT_EQ(o["negative"].asNumber(), -0.5);

    const char* notOneValue[] = {"",         "{",     R"({"a":1,})", R"({"a" 1})",
                                 "[1 2]",    "[1,]",  "tru",         R"({"a":1} x)",
                                 R"("open)", "{1:2}", "nul",         "-"};
    for (const char* text : notOneValue) EXPECT_FALSE(JsonValue::parse(text).has_value()) << text;
}

}  // namespace
