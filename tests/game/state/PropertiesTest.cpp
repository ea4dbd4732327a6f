// The property table the runner dumps and sets: names, JSON forms, accepted values, and a round trip of
// every property through its own JSON.
#include "GameWorld.h"

namespace gamestate {
namespace {

// The tests work on text: propertiesJson dumps all properties, setProperty parses one value and
// tells whether it took it.
class Properties : public testing_support::GameWorld {
  protected:
    Global* g = Global::toIns();
};

TEST_F(Properties, AFreshLaunchDumpsEveryPropertyWithItsInitialValue) {
    g->init();  // as the first Global::toIns() leaves it, before launch lays out the screen
    // The dump is compared as one string, so names, order, spacing and number forms are all fixed
    // here. The adjacent raw literals join without a line break. GameScro is a text and appears as
    // "0" in quotes, while GameHua is a bare 0. A new property needs its place in this string as
    // well as a row in the round-trip table below.
    EXPECT_EQ(
        g->propertiesJson(),
        R"({"WinZeroX":0,"WinWidthX":0,"WinZeroY":0,"WinHeighY":0,"WinScaleX":1,"WinScaleY":1,)"
        R"("CenterPos":[0, 0],"imageScale":1,"MusicOn":true,"EffectOn":true,"NextScene":99,)"
        R"("GuanQia":106,"Restart":false,"GameScro":"0","GameHua":0,"ChiPenc":0,"LoseL1":"",)"
        R"("LoseL2":"","SGMode":false,"SGScro":0,"SGGQNow":0,"SGGQChain":[101, 101, 101],"SGGQLoaded":0,)"
        R"("GQSXNUM":0,"ULGQCON":false,"ULGQCONIndex":-1,"PauseBack":false})");
}

TEST_F(Properties, SetAcceptsValuesOfThePropertysTypeOnly) {
    struct Case {
        const char* name;
        const char* text;
        bool accepted;
    };
    // Values are refused rather than converted: 3.5 is not cut to 3, 1 is not taken for true, and
    // 99999999999 is beyond a 32-bit int. Blanks around a number are allowed, and a whole number
    // is fine for a fractional property. A text needs both outer quotes and an escape before each
    // inner one.
    const Case cases[] = {
        {"GQSXNUM", "3", true},
        {"GQSXNUM", "3.5", false},
        {"GQSXNUM", "x", false},
        {"NextScene", "99999999999", false},
        {"NextScene", " 101 ", true},
        {"WinScaleX", "0.84375", true},
        {"WinScaleX", "2", true},
        {"WinScaleX", "nan", false},
        {"WinScaleX", "", false},
        {"MusicOn", "false", true},
        {"MusicOn", "1", false},
        {"LoseL1", "\"闯关要求:>60分\"", true},
        {"LoseL1", "unquoted", false},
        {"LoseL1", "\"open", false},
        {"LoseL1", "\"a\"b\"", false},
        {"CenterPos", "[320, 480.5]", true},
        {"CenterPos", "[1]", false},
        {"NoSuchThing", "1", false},
        // A chain is three games, 101..108.
        {"SGGQChain", "[108, 101, 104]", true},
        {"SGGQChain", "[ 102 ,103,105 ]", true},
        {"SGGQChain", "[101, 102]", false},
        {"SGGQChain", "[101, 102, 103, 104]", false},
        {"SGGQChain", "[101, 102, 109]", false},
        {"SGGQChain", "[100, 102, 103]", false},
        {"SGGQChain", "[101, 102, x]", false},
        {"SGGQChain", "[101, 102, 103", false},
        {"SGGQChain", "[]", false},
        {"SGGQChain", "101", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.text);
        g->resetForTests();
        // Taken after the reset and before the set, so a refused value can be shown to change
        // nothing at all. For "[101, 102, 109]" this means the two good entries must not be stored
        // before the third is found out of range.
        const std::string before = g->propertiesJson();
        EXPECT_EQ(g->setProperty(c.name, c.text), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(g->propertiesJson(), before);
        }
    }
    // The table checks only acceptance; this part checks that the parsed values arrive. 0.84375
    // and 480.5 are exact in binary, so plain equality holds.
    g->resetForTests();
    g->setProperty("GQSXNUM", "3");
    g->setProperty("WinScaleX", "0.84375");
    g->setProperty("MusicOn", "false");
    g->setProperty("LoseL1", "\"闯关要求:>60分\"");
    g->setProperty("CenterPos", "[320, 480.5]");
    EXPECT_EQ(g->getGQSXNUM(), 3);
    EXPECT_EQ(g->getWinScaleX(), 0.84375f);
    EXPECT_FALSE(g->getMusicOn());
    EXPECT_EQ(g->getLoseL1(), "闯关要求:>60分");
    EXPECT_EQ(g->getCenterPos(), engine::Vec2(320, 480.5f));
}

TEST_F(Properties, TextsAreEscapedIntoValidJsonAndReadBack) {
    g->setLoseL1(std::string("a\"b\\c\nd\x01") + "\xff" + "翻");
    // The byte that is not UTF-8 becomes an escaped U+FFFD.
    EXPECT_NE(g->propertiesJson().find(R"("LoseL1":"a\"b\\c\nd\u0001\ufffd翻")"), std::string::npos);
    EXPECT_TRUE(g->setProperty("LoseL2", R"("tab\there \u7ffb \ud83d\ude00 \/")"));
    EXPECT_EQ(g->getLoseL2(), "tab\there 翻 \xF0\x9F\x98\x80 /");
}

TEST_F(Properties, EveryPropertyRoundTripsThroughItsJson) {
    // Values away from the initial ones, so a property that ignores its input shows.
    const std::pair<const char*, const char*> values[] = {
        {"WinZeroX", "49.577"},
        {"WinWidthX", "590.423"},
        {"WinZeroY", "53.333"},
        {"WinHeighY", "906.667"},
        {"WinScaleX", "0.84507"},
        {"WinScaleY", "0.1"},
        {"CenterPos", "[320, 480]"},
        {"imageScale", "1.5"},
        {"MusicOn", "false"},
        {"EffectOn", "false"},
        {"NextScene", "104"},
        {"GuanQia", "-3"},
        {"Restart", "true"},
        {"GameScro", "\"4.5\""},
        {"GameHua", "2"},
        {"ChiPenc", "0.625"},
        {"LoseL1", "\"你翻太慢了\""},
        {"LoseL2", "\"q\\\"\\\\\\n\""},
        {"SGMode", "true"},
        {"SGScro", "275"},
        {"SGGQNow", "2"},
        {"SGGQChain", "[105, 107, 102]"},
        {"SGGQLoaded", "120"},
        {"GQSXNUM", "7"},
        {"ULGQCON", "true"},
        {"ULGQCONIndex", "3"},
        {"PauseBack", "true"},
    };
    // Stops the test when a property has no row in the table, since the round trip would then not
    // cover it.
    ASSERT_EQ(std::size(values), g->properties().size());
    for (const auto& [name, text] : values) EXPECT_TRUE(g->setProperty(name, text)) << name;
    const std::string dumped = g->propertiesJson();

    // The JSON of each property is copied out before the reset, because toJson gives the value
    // held at the time of the call.
    std::vector<std::pair<std::string, std::string>> each;
    for (const Global::Property& p : g->properties()) each.emplace_back(p.name, p.toJson());
    g->resetForTests();
    // Without this check the final comparison could pass even if setProperty did nothing, as the
    // old values might still be there.
    EXPECT_NE(g->propertiesJson(), dumped);
    for (const auto& [name, json] : each) EXPECT_TRUE(g->setProperty(name, json)) << name << " " << json;
    EXPECT_EQ(g->propertiesJson(), dumped);
    EXPECT_EQ(g->getLoseL2(), "q\"\\\n");
    // 0.1 has no exact binary form, so equality here requires the dump to print enough digits to
    // give back the same float.
    EXPECT_EQ(g->getWinScaleY(), 0.1f);
}

}  // namespace
}  // namespace gamestate
