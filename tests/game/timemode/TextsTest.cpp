// The eleven pupils' stories and jokes: each begins as the design has it and keeps the design's form.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "screens/TimeModeTexts.h"

namespace {

// Checks the game's table of pupils against a second table that holds only the opening words of
// each text. The two are matched by index, so a pupil or joke moved in one table has to move in
// the other. Comparing openings leaves the rest of a text free to change, while line counts and a
// set of jokes already met guard its form.
struct Pupil {
    const char* picture;
    // The key under which the game stores that the story has been seen. Changing it would make
    // players' stored stories count as unseen.
    const char* flag;
    const char* story;
    // In the same order as the game's table, since joke j is compared with joke j.
    const char* jokes[5];
};

// The opening words of each text.
const Pupil kOpenings[] = {
    {"tm_rencuihua.png",
     "jlcuihua",
     "翠花\n从小喜欢看包青天,敬仰包大人",
     {"翠花放假在家", "翠花迷了路", "商店里,翠花正在看玩具", "翠花:爸爸,你是不是还有个名字叫淘气?",
      "有一天翠花和郝妹妹去看电影"}},
    {"tm_renlinkun.png",
     "jllinkun",
     "木棍\n本名林昆",
     {"木棍放学回家", "木棍一家三口去饭店用餐", "木棍向他爷爷要几块钱", "木棍学习小提琴",
      "木棍:河边一个美女在哭"}},
    {"tm_renshanpao.png",
     "jlshanpao",
     "山炮\n被体罚最多的学生",
     {"老师:山炮,昨天考试时你抄木棍的答案了是不是?", "山炮今天写作业", "老师:山炮,老师处罚你是因为爸爸爱你.",
      "上回山炮去偷桃子", "父亲对林蛋大说"}},
    {"tm_rendanda.png",
     "jldanda",
     "林蛋大\n本名楚中天",
     {"林蛋大放学后紧跟在一个孕妇后面", "林蛋大:我爱你愿意和我一起看月亮吗?", "林蛋大上课老是放响屁",
      "有一天上课,老师问:如何才能正确分辨章鱼的手和脚?", "老师:山炮,你的作文《我家的狗》和木棍写的一模一样"}},
    {"tm_renzhenxiang.png",
     "jlzhenxiang",
     "史珍香\n每次点名喊到她的时候,全班同学都会哄堂大笑",
     {"史珍香:一只大老鼠误入花店", "父亲带着史珍香到医院拔牙", "史珍香:妈妈,我得了一百分",
      "妈妈:今天的事,切勿拖延到明天去做.", "爸爸给史珍香讲小时候经常挨饿的事"}},
    {"tm_renludan.png",
     "jlludan",
     "鲁蛋\n人小鬼大,他的学习成绩特别好",
     {"鲁蛋:太阳的胆子真小!", "老师:碰到眼镜蛇,你该怎么办?", "一行人向鲁蛋问路", "鲁蛋对照相馆的大叔说",
      "鲁蛋:妈妈,您疼爱我吗?"}},
    {"tm_renguangtou.png",
     "jlguangtou",
     "李光头\n自从上次发型被理发师搞砸了之后",
     {"李光头:爸爸,有人把我们的车偷走了.", "老师:有一种东西,浑身长满漂亮的羽毛", "李光头哭着来找妈妈.",
      "妈妈:你为什么睡觉时照镜子?", "李光头:家里人最爱动物了"}},
    {"tm_rendatuo.png",
     "jldatuo",
     "史大佗\n青苗堂里长得最高大的同学",
     {"史大佗:爸爸,我留级您别难过!", "期末考试,史大佗战战兢兢地回到家", "史大佗感冒去诊所看病",
      "史大佗的请假条", "史大佗:珍香,你真是秀色可餐."}},
    {"tm_renheigou.png",
     "jlheigou",
     "黑狗\n青苗堂没有一个人敢欺负他",
     {"黑狗:新闻联播最真实的一句话是", "黑狗:山炮你有没有看过乌龟摇头?", "黑狗:为什么放焰火不会打到星星?",
      "黑狗:我们村里穷", "黑狗:我捡到了十元钱"}},
    {"tm_renhaomei.png",
     "jlhaomei",
     "郝妹妹\n青苗堂的班花",
     {"一天密码带郝妹妹去取款机取钱", "郝妹妹:爸爸,今天是父亲节", "郝妹妹去邮局寄信",
      "郝妹妹:1张电影票多少钱?", "爸爸带郝妹妹去看演出"}},
    {"tm_rendachui.png",
     "jldachui",
     "王大锤\n爱耍酷,油腔滑调",
     {"王大锤和木棍来到村里诊所", "王大锤:妈妈,你去哪里呀?", "王大锤带着一张假的纸币进了玩具店",
      "王大锤:木棍由于作憋被开除了.", "老师问:为什么人死后身体是冷的?"}},
};

// A text shorter than the opening compares as unequal, so it gives false without reading past its
// end. The comparison is by bytes, which suits the Chinese text as long as both sides use one
// encoding.
bool startsWith(const std::string& text, const std::string& opening) {
    return text.compare(0, opening.size(), opening) == 0;
}

// Counts line breaks and adds one: an empty text is one line, and a break at the very end adds
// another.
int lines(const std::string& text) {
    return 1 + int(std::count(text.begin(), text.end(), '\n'));
}

TEST(TimeModeTexts, EveryPupilsTextsBeginWithTheirOpeningWordsAndKeepTheirForm) {
    // Kept outside the loop, so a joke repeated by a different pupil is found as well.
    std::set<std::string> seen;
    // The index runs over the game's count, so the table above needs an entry for each of those
    // pupils.
    for (int i = 0; i < kTimeModePupilCount; ++i) {
        SCOPED_TRACE(i);
        const TimeModePupil& pupil = timeModePupil(i);
        const Pupil& expected = kOpenings[i];
        EXPECT_STREQ(pupil.picture, expected.picture);
        EXPECT_STREQ(pupil.flagKey, expected.flag);
        EXPECT_TRUE(startsWith(pupil.story, expected.story)) << pupil.story;
        // The name on a line of its own, then the story in one paragraph.
        EXPECT_EQ(lines(pupil.story), 2) << pupil.story;
        for (int j = 0; j < 5; ++j) {
            EXPECT_TRUE(startsWith(pupil.jokes[std::size_t(j)], expected.jokes[j]))
                << pupil.jokes[std::size_t(j)];
            // Four lines means at most three line breaks.
            EXPECT_LE(lines(pupil.jokes[std::size_t(j)]), 4) << pupil.jokes[std::size_t(j)];
            EXPECT_TRUE(seen.insert(pupil.jokes[std::size_t(j)]).second) << "told twice";
        }
    }
    // With eleven pupils the last index is 10, so 11 is the first one outside. Addresses are
    // compared, which shows that it is the very same entry and not a copy.
    EXPECT_EQ(&timeModePupil(11), &timeModePupil(0)) << "an index outside the table gives the first pupil";
    EXPECT_EQ(&timeModePupil(-1), &timeModePupil(0));
}

}  // namespace
