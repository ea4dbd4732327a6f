// Sequence, Spawn, Repeat and RepeatForever: when their parts start and end, counts, and reverses.
#include <string>
#include <vector>

#include "ActionWorld.h"

using namespace engine;
using testing_support::ActionWorld;

class Composition : public ActionWorld {
  protected:
    // A call-back that records the frame it ran in under a name.
    CallFunc* mark(std::string name) {
        // The frame is read when the call-back runs, not when the mark is made.
        return CallFunc::create([this, name] { marks.push_back(name + "@" + std::to_string(frame())); });
    }
    // The frame count goes up only after the call-backs of a step have run, so the + 1 makes the
    // first step after begin() frame 1.
    int frame() const { return int(engine::Director::get().getFrameCount()) - startFrame + 1; }
    // Call it before the first step of the actions to be timed, as every mark counts from here.
    void begin() { startFrame = int(engine::Director::get().getFrameCount()); }

    std::vector<std::string> marks;
    int startFrame = 0;
};

TEST_F(Composition, SequencePartsEndOnTheirFramesAndCallBacksRunInTheFrameTheirTurnComes) {
    Node* n = addNode();
    begin();
    // In frames: the move ends on 6, the 0.05 s delay on 6 + 3 = 9, the zero delay on 9 as well,
    // and the move back on 9 + 13 = 22. A call-back runs in the frame in which the part before it
    // ends.
    n->runAction(Sequence::create({mark("start"), MoveBy::create(0.1f, Vec2(60, 0)), mark("moved"),
                                   DelayTime::create(0.05f), mark("waited"), DelayTime::create(0),
                                   mark("zero"), MoveTo::create(13 / 60.0f, Vec2(0, 0)), mark("back")}));
    step(5);
    EXPECT_NEAR(n->getPositionX(), 50, 1e-3);
    step();
    EXPECT_EQ(n->getPositionX(), 60);
    // 6 of the 22 frames are spent; the zero delay takes none of the rest.
    EXPECT_EQ(framesUntilIdle(n), 3 + 13);
    EXPECT_EQ(marks, (std::vector<std::string>{"start@1", "moved@6", "waited@9", "zero@9", "back@22"}));
    EXPECT_EQ(n->getPosition(), Vec2(0, 0));
}

TEST_F(Composition, LongSequencesStillEndTheirPartsOnTheirFrames) {
    Node* n = addNode();
    begin();
    n->runAction(Sequence::create(DelayTime::create(7.3f), mark("a"), DelayTime::create(12.45f), mark("b"),
                                  Sequence::create(DelayTime::create(30.05f), mark("c")),
                                  DelayTime::create(0.05f)));
    // 7.3 s is 438 frames, 12.45 s is 747 (438 + 747 = 1185) and 30.05 s is 1803 (2988 in all);
    // the last delay adds 3. Rounding in the float durations must not push a part to the next
    // frame, even after this long.
    EXPECT_EQ(framesUntilIdle(n), 2988 + 3);
    EXPECT_EQ(marks, (std::vector<std::string>{"a@438", "b@1185", "c@2988"}));
}

TEST_F(Composition, SequenceOfOneNestedSequencesAndTheVariadicForm) {
    Node* n = addNode();
    begin();
    // A sequence of one part is valid and keeps exactly that part's duration.
    Sequence* one = Sequence::create(MoveBy::create(0.1f, Vec2(1, 0)));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->getDuration(), 0.1f);
    auto* inner = Sequence::create(mark("a"), DelayTime::create(0.1f), mark("b"));
    n->runAction(Sequence::create(one, inner, Sequence::create(Sequence::create(mark("c"))),
                                  DelayTime::create(0.1f), mark("d")));
    EXPECT_EQ(framesUntilIdle(n), 18);
    // The single move ends on 6, where the inner sequence starts with "a". Its delay ends on 12,
    // and the doubly nested "c" takes no time, so it shares that frame with "b". The last delay
    // ends on 18.
    EXPECT_EQ(marks, (std::vector<std::string>{"a@6", "b@12", "c@12", "d@18"}));
    EXPECT_EQ(n->getPositionX(), 1);
}

TEST_F(Composition, OnlyInstantActionsAllRunInOneStep) {
    Node* n = addNode();
    begin();
    n->runAction(Sequence::create(mark("x"), Place::create(Vec2(5, 5)), mark("y")));
    // Even a sequence without duration needs one step to run and end.
    EXPECT_EQ(framesUntilIdle(n), 1);
    EXPECT_EQ(marks, (std::vector<std::string>{"x@1", "y@1"}));
    EXPECT_EQ(n->getPosition(), Vec2(5, 5));
}

TEST_F(Composition, SpawnLastsAsLongAsItsLongestPartAndTheOthersEndAtTheirEnd) {
    Node* n = addNode();
    begin();
    // The longest part, 0.5 s or 30 frames, sets the duration. The scaling ends on frame 6 and
    // "mid" comes on frame 12, while the instant "now" runs in the first step.
    auto* spawn = Spawn::create(MoveTo::create(0.5f, Vec2(30, 0)), ScaleTo::create(0.1f, 2),
                                Sequence::create(DelayTime::create(0.2f), mark("mid")), mark("now"));
    EXPECT_EQ(spawn->getDuration(), 0.5f);
    n->runAction(Sequence::create(spawn, mark("end")));
    // The scaling is complete and must hold its end value while the move goes on, which is at 30 *
    // 6 / 30 = 6.
    step(6);
    EXPECT_EQ(n->getScale(), 2);
    EXPECT_NEAR(n->getPositionX(), 6, 1e-3);
    EXPECT_EQ(framesUntilIdle(n), 24);
    EXPECT_EQ(marks, (std::vector<std::string>{"now@1", "mid@12", "end@30"}));
    EXPECT_EQ(n->getPositionX(), 30);
}

TEST_F(Composition, RepeatRunsItsActionExactlyNTimesRestartingIt) {
    struct Case {
        unsigned times;
        float innerDuration;
        int frames;
    };
    // Three runs of 6 frames take 18. Five runs without duration all fit in one step. Zero times
    // still takes a step to end, but must neither move the node nor call back.
    for (Case c : {Case{3, 0.1f, 18}, Case{1, 0.1f, 6}, Case{5, 0, 1}, Case{0, 0.1f, 1}}) {
        SCOPED_TRACE(std::to_string(c.times) + " times of " + std::to_string(c.innerDuration) + " s");
        Node* n = addNode();
        int calls = 0;
        auto* inner = Sequence::create(MoveBy::create(c.innerDuration, Vec2(10, 0)),
                                       CallFunc::create([&calls] { ++calls; }));
        n->runAction(Repeat::create(inner, c.times));
        EXPECT_EQ(framesUntilIdle(n), c.frames);
        EXPECT_EQ(calls, int(c.times));
        EXPECT_EQ(n->getPositionX(), 10.0f * float(c.times));
    }
}

TEST_F(Composition, RepeatOfAnInstantActionRunsItNTimesInOneStep) {
    Node* n = addNode();
    int calls = 0;
    // The inner action uses up no time, so all four runs happen in the first step.
    n->runAction(Repeat::create(CallFunc::create([&calls] { ++calls; }), 4));
    EXPECT_EQ(framesUntilIdle(n), 1);
    EXPECT_EQ(calls, 4);
}

TEST_F(Composition, RepeatedPulsesRestartFromWhereThePreviousEnded) {
    Node* n = addNode();
    begin();
    // One pulse is 12 + 24 + 12 = 48 frames. The second run must take its start scale from the
    // node again, which the first run left at 1.0.
    n->runAction(Sequence::create(
        Repeat::create(Sequence::create(ScaleTo::create(0.2f, 1.2f), ScaleTo::create(0.4f, 1.0f),
                                        DelayTime::create(0.2f), mark("pulse")),
                       2),
        mark("go")));
    // The end of the first scaling, where the node must show the target value exactly.
    step(12);
    EXPECT_EQ(n->getScale(), 1.2f);
    EXPECT_EQ(framesUntilIdle(n), 96 - 12);
    EXPECT_EQ(marks, (std::vector<std::string>{"pulse@48", "pulse@96", "go@96"}));
}

TEST_F(Composition, RepeatForeverKeepsItsPeriodForHours) {
    Node* n = addNode();
    begin();
    int calls = 0, lastFrame = 0;
    bool even = true;
    n->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.2f), CallFunc::create([&] {
                                                            int f = frame();
                                                            // lastFrame starts at 0, so the first run is checked
                                                            // too: it has to end on frame 12.
                                                            even = even && f - lastFrame == 12;
                                                            lastFrame = f;
                                                            ++calls;
                                                        }))));
    // 216000 steps at 12 frames a run make 18000 runs. A small error carried from run to run would
    // show up here as a gap of 11 or 13 frames.
    step(60 * 60 * 60);  // an hour
    EXPECT_EQ(calls, 5 * 60 * 60);
    EXPECT_TRUE(even);
    EXPECT_EQ(n->numberOfRunningActions(), 1u);
}

TEST_F(Composition, RepeatForeverCarriesTheTimePastEachEndIntoTheNextRun) {
    // 0.13 s a run is 7.8 frames: runs end on frames 8, 16, 24, 32, 39 (5 x 7.8 = 39).
    Node* n = addNode();
    begin();
    std::vector<int> ends;
    // The exact ends are 7.8, 15.6, 23.4, 31.2 and 39, each rounded up to a whole frame. If every
    // run began afresh on the frame where the last one ended, each would take 8 frames and the
    // fifth would end on 40.
    n->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.13f), CallFunc::create([&] { ends.push_back(frame()); }))));
    step(39);
    EXPECT_EQ(ends, (std::vector<int>{8, 16, 24, 32, 39}));
}

TEST_F(Composition, RepeatForeverOfAnInstantActionRunsItOnceAFrame) {
    Node* n = addNode();
    int calls = 0;
    // Unlike Repeat, which does all its runs of an instant action in one step, this has no count
    // to stop at, so it is held to one run a step.
    n->runAction(RepeatForever::create(CallFunc::create([&calls] { ++calls; })));
    step(10);
    EXPECT_EQ(calls, 10);
}

TEST_F(Composition, ReversedCompositesPlayTheirPartsBackwards) {
    Node* n = addNode();
    begin();
    auto* seq =
        Sequence::create(MoveBy::create(0.1f, Vec2(10, 0)), mark("a"), MoveBy::create(0.2f, Vec2(0, 10)));
    auto* spawn =
        Spawn::create(RotateBy::create(0.3f, 90), Sequence::create(DelayTime::create(0.1f), mark("b")));
    n->runAction(Sequence::create(seq, spawn, spawn->reverse(), seq->reverse()));
    // Four parts of 0.3 s, 18 frames each. The reversed spawn ends on frame 54, so "b" falls on 54
    // - 6 = 48; the reversed sequence first undoes the 12 frames of the y move, so "a" falls on 54
    // + 12 = 66.
    EXPECT_EQ(framesUntilIdle(n), 18 * 4);
    // In the reversed spawn "b" comes 0.1 s before its end; in the reversed sequence "a" after the y move.
    EXPECT_EQ(marks, (std::vector<std::string>{"a@6", "b@24", "b@48", "a@66"}));
    // Each relative change is undone by its reverse, within float rounding.
    EXPECT_NEAR(n->getPositionX(), 0, 1e-4);
    EXPECT_NEAR(n->getPositionY(), 0, 1e-4);
    EXPECT_NEAR(n->getRotation(), 0, 1e-4);

    Repeat* twice = Repeat::create(MoveBy::create(0.1f, Vec2(5, 0)), 2);
    Repeat* back = twice->reverse();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getTimes(), 2u);
    n->runAction(Sequence::create(twice, back));
    // Two runs of 6 frames out and two back.
    EXPECT_EQ(framesUntilIdle(n), 24);
    EXPECT_NEAR(n->getPositionX(), 0, 1e-4);
    // A move to a fixed place has no reverse, and one such part makes the reverse of the whole
    // sequence null.
    EXPECT_EQ(Sequence::create(MoveTo::create(1, Vec2()), mark("x"))->reverse(), nullptr);
}

TEST_F(Composition, ClonesAreIndependent) {
    Node* a = addNode();
    Node* b = addNode();
    auto* seq = Sequence::create(MoveBy::create(0.1f, Vec2(10, 0)), MoveBy::create(0.1f, Vec2(10, 0)));
    a->runAction(seq);
    step(6);
    // The clone is made when the original is halfway, yet it has to start from its own beginning:
    // after 6 more frames a has done both moves and b only the first.
    b->runAction(seq->clone());
    step(6);
    EXPECT_EQ(a->getPositionX(), 20);
    EXPECT_EQ(b->getPositionX(), 10);
}

TEST_F(Composition, BadArgumentsGiveNullAndALogLine) {
    EXPECT_EQ(Sequence::create(std::vector<FiniteTimeAction*>{}), nullptr);
    // A null among the parts is an error, not an end mark: the valid move before it does not save
    // the sequence.
    EXPECT_EQ(Sequence::create(MoveBy::create(1, Vec2()), nullptr), nullptr);
    EXPECT_TRUE(logged("Sequence"));
    EXPECT_EQ(Spawn::create({nullptr}), nullptr);
    EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_TRUE(logged("RepeatForever"));
}
