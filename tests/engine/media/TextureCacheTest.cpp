/*
 * Exercises the shared texture cache with small PNGs written into a temporary asset folder, both
 * through direct loads and through asynchronous ones. An asynchronous request is read on a worker
 * thread, its completion is posted to the director, and the next main loop pass runs it on the
 * test's thread. Tests therefore wait for the workers first and run a frame second. A filter on
 * file reads counts them and can stall one, which makes thread timing repeatable. The cache,
 * director and file utility are singletons, so the fixture puts them back around each test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <set>
#include <thread>

#include "MediaFixtures.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

using namespace std::chrono_literals;

namespace {

// Records every file read (by bare name) and the thread it came from; can hold one name's read back
// until the test opens the gate.
struct ReadProbe {
    // Guards the members below, which the workers write from inside the read filter while the
    // test's thread looks at them.
    std::mutex m;
    std::condition_variable cv;
    std::map<std::string, int> reads;
    std::set<std::thread::id> threads;
    // Bare name of the file whose read waits. It has no effect while gateOpen is true, as it is
    // until hold() is called.
    std::string held;
    bool gateOpen = true;
    // Other files read while the gate was shut, in the order the workers reached them, so a test
    // should not rely on that order.
    std::vector<std::string> readWhileHeld;

    // The filter captures this probe by pointer, so no worker may still be reading when the probe
    // is destroyed; the fixture's TearDown waits for them.
    void install() {
        engine::FileUtils::get().setReadFilter([this](const std::string& path, engine::Bytes&) {
            // Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole path is kept
            // as the name.
            std::string name = path.substr(path.rfind('/') + 1);
            std::unique_lock<std::mutex> lock(m);
            // Counted before any waiting, so a read that is being held back already shows in
            // readsOf().
            ++reads[name];
            threads.insert(std::this_thread::get_id());
            if (name == held) {
                // Waiting releases the mutex, so other workers can pass through the filter
                // meanwhile. The 5 s limit lets a test that forgot to open the gate fail instead
                // of hanging.
                cv.wait_for(lock, 5s, [this] { return gateOpen; });
            } else if (!gateOpen) {
                readWhileHeld.push_back(name);
            }
        });
    }
    // Call this before requesting the picture: a read that has already passed the filter is not
    // held back.
    void hold(const std::string& name) {
        std::lock_guard<std::mutex> lock(m);
        held = name;
        gateOpen = false;
    }
    void open() {
        {
            std::lock_guard<std::mutex> lock(m);
            gateOpen = true;
        }
        // Notified after the lock is released, so a woken worker can take the mutex at once.
        cv.notify_all();
    }
    // Gives 0 for a file that was not read; the map lookup then adds an entry with that count.
    int readsOf(const std::string& name) {
        std::lock_guard<std::mutex> lock(m);
        return reads[name];
    }
};

// Each test starts with an empty cache and its own asset folder with two search paths, pics/ and
// more/. Tests add files through picture() and compare the loaded pixels with the copies kept in
// images.
class TextureCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Director::get().reset();
        engine::FileUtils::get().reset();
        engine::FileUtils::get().setAssetRoot(dir.str());
        engine::FileUtils::get().setSearchPaths({"pics/", "more/"});
        // Installed after the file utility's reset, so that the reset cannot affect the new
        // filter.
        probe.install();
        cache.removeAll();
        engine::SpriteFrameCache::get().removeAll();
    }
    void TearDown() override {
        // The gate opens before the wait below, since a worker still held back would stall
        // waitForWorkers() until its 5 s limit.
        probe.open();
        cache.waitForWorkers();
        // Completions still queued may refer to locals of the finished test body, so they are
        // dropped here and not run.
        engine::Director::get().reset();
        engine::SpriteFrameCache::get().removeAll();
        cache.removeAll();
        // The budget belongs to the singleton, so a small one set by a test would otherwise carry
        // over into the next.
        cache.setMemoryBudget(engine::TextureCache::kDefaultMemoryBudget);
        engine::drainAutoreleasePool();
        engine::FileUtils::get().reset();
        engine::FileUtils::get().setAssetRoot("");
    }
    // Writes a patterned PNG and keeps its pixels under the bare name. Using the same name again
    // replaces the kept pixels, even for another folder.
    void picture(const std::string& name, int w, int h, uint8_t seed, const std::string& folder = "pics/") {
        images[name] = mediatest::patternImage(w, h, seed);
        dir.write(folder + name, mediatest::rgbaPng(images[name]));
    }
    void frame() { engine::Director::get().mainLoop(1.0f / 60); }
    // The order matters: the workers post their completions first, then one frame runs them. A
    // frame run earlier could miss a decode that is still under way.
    void settle() {
        cache.waitForWorkers();
        frame();
    }

    mediatest::TempDir dir;
    mediatest::LogCapture log;
    ReadProbe probe;
    std::map<std::string, engine::Image> images;
    engine::TextureCache& cache = engine::TextureCache::get();
};

// One completion as it arrived: the index of its request, the texture or null, and the thread it
// ran on.
struct Completion {
    std::size_t request;
    engine::Texture* texture;
    std::thread::id thread;
};

}  // namespace

// Eight requests cover five names, with big.png, a.png and missing.png asked for twice. Each
// request needs its own answer, while repeats share one read and one texture.
TEST_F(TextureCacheTest, AsyncCompletionsComeOnTheMainThreadInRequestOrderOncePerRequest) {
    picture("big.png", 600, 400, 1);
    picture("a.png", 3, 5, 2);
    picture("b.png", 8, 8, 3, "more/");
    picture("c.png", 1, 1, 4);
    const std::vector<std::string> requests = {"big.png", "a.png",   "missing.png", "b.png",
                                               "a.png",   "big.png", "c.png",       "missing.png"};
    std::vector<Completion> done;
    // The index is captured by value, so each completion reports its own request even though it
    // runs after the loop.
    for (std::size_t i = 0; i < requests.size(); ++i)
        cache.loadAsync(requests[i], [&done, i](engine::Texture* t) {
            done.push_back({i, t, std::this_thread::get_id()});
        });
    EXPECT_TRUE(done.empty()) << "nothing was cached, so nothing completes inside the request";
    settle();

    ASSERT_EQ(done.size(), requests.size());
    for (std::size_t i = 0; i < done.size(); ++i) {
        SCOPED_TRACE(requests[i]);
        EXPECT_EQ(done[i].request, i);
        EXPECT_EQ(done[i].thread, std::this_thread::get_id());
        if (requests[i] == "missing.png") {
            EXPECT_EQ(done[i].texture, nullptr);
            continue;
        }
        ASSERT_NE(done[i].texture, nullptr);
        // The completion gets the very texture the cache holds under the requested name, not a
        // second copy.
        EXPECT_EQ(done[i].texture, cache.textureForName(requests[i]));
        EXPECT_EQ(done[i].texture->getName(), requests[i]);
        ASSERT_NE(done[i].texture->image(), nullptr);
        EXPECT_EQ(done[i].texture->image()->rgba, images[requests[i]].rgba);
    }
    EXPECT_EQ(done[0].texture->getContentSize(), engine::Size(600, 400));
    EXPECT_EQ(done[1].texture, done[4].texture);
    // One decode per name, none of them on this thread, and the missing one logged once.
    for (const char* name : {"big.png", "a.png", "b.png", "c.png"}) EXPECT_EQ(probe.readsOf(name), 1) << name;
    EXPECT_EQ(probe.threads.count(std::this_thread::get_id()), 0u);
    EXPECT_EQ(log.count("Get data from file(missing.png) failed!"), 1);
    // The names are expected in sorted order, where b.png precedes big.png because '.' sorts
    // before 'i'. The missing picture leaves no entry.
    EXPECT_EQ(cache.cachedNames(), (std::vector<std::string>{"a.png", "b.png", "big.png", "c.png"}));

    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(done.size(), requests.size()) << "no completion runs twice";

    // Already cached: the completion runs inside the request, with no read.
    bool called = false;
    cache.loadAsync("a.png", [&](engine::Texture* t) {
        called = true;
        EXPECT_EQ(t, done[1].texture);
    });
    EXPECT_TRUE(called);
    EXPECT_EQ(probe.readsOf("a.png"), 1);
}

// Holds back the first of four requests and checks that completions keep request order, not decode
// order. This needs at least two workers, or x.png and y.png could not be read meanwhile.
TEST_F(TextureCacheTest, APictureDecodedEarlyWaitsForTheRequestsBeforeIt) {
    picture("slow.png", 4, 4, 5);
    picture("x.png", 2, 2, 6);
    picture("y.png", 2, 3, 7);
    probe.hold("slow.png");
    std::vector<std::string> order;
    for (const char* name : {"slow.png", "x.png", "y.png", "x.png"})
        cache.loadAsync(name, [&order, name](engine::Texture* t) { order.push_back(t ? name : "null"); });
    // While the first picture is held back, the others are decoded by the other workers, yet none of
    // their completions may run.
    auto until = std::chrono::steady_clock::now() + 300ms;
    // Frames keep running during the 300 ms, so a completion released too early would be run and
    // noticed. The time is well below the probe's 5 s limit, which would let slow.png through.
    while (std::chrono::steady_clock::now() < until) {
        frame();
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_TRUE(order.empty());
    {
        std::lock_guard<std::mutex> lock(probe.m);
        // Compared as sets, because either worker may read first; the second request for x.png
        // adds no name.
        EXPECT_EQ(std::set<std::string>(probe.readWhileHeld.begin(), probe.readWhileHeld.end()),
                  (std::set<std::string>{"x.png", "y.png"}))
            << "a held picture must not stall the whole pool";
    }
    probe.open();
    settle();
    EXPECT_EQ(order, (std::vector<std::string>{"slow.png", "x.png", "y.png", "x.png"}));
}

// Covers the gap between a decode finishing and its completion running: p2 joins there, must be
// answered after p1 and before q, and must not cause a second read.
TEST_F(TextureCacheTest, ARequestJoiningAFinishedDecodeStillCompletesInOrder) {
    picture("p.png", 2, 2, 8);
    picture("q.png", 3, 3, 9);
    std::vector<std::string> order;
    auto note = [&order](const char* tag) {
        return [&order, tag](engine::Texture* t) { order.push_back(t ? tag : "null"); };
    };
    cache.loadAsync("p.png", note("p1"));
    cache.waitForWorkers();  // p is decoded and its completion posted, not yet run
    cache.loadAsync("p.png", note("p2"));
    cache.loadAsync("q.png", note("q"));
    cache.waitForWorkers();
    frame();
    EXPECT_EQ(order, (std::vector<std::string>{"p1", "p2", "q"}));
    EXPECT_EQ(probe.readsOf("p.png"), 1);
}

// Loads synchronously and also walks through three failures: no file, a file that is not a
// picture, and an empty file. The last two are read successfully and fail in the decoder, hence
// the different log line.
TEST_F(TextureCacheTest, AddImageLoadsOnceAndServesTheCachedTexture) {
    picture("s.png", 7, 9, 10);
    engine::Texture* t = cache.addImage("s.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getPixelsWide(), 7);
    EXPECT_EQ(t->getPixelsHigh(), 9);
    EXPECT_EQ(cache.addImage("s.png"), t);
    EXPECT_EQ(probe.readsOf("s.png"), 1);

    EXPECT_EQ(cache.addImage("late.png"), nullptr);
    EXPECT_EQ(log.count("Get data from file(late.png) failed!"), 1);
    dir.write("pics/broken.png", std::string("not a picture"));
    EXPECT_EQ(cache.addImage("broken.png"), nullptr);
    EXPECT_TRUE(log.anyStartsWith("Decode picture(broken.png) failed"));
    dir.write("pics/zero.png", std::string());
    EXPECT_EQ(cache.addImage("zero.png"), nullptr);
    EXPECT_TRUE(log.anyStartsWith("Decode picture(zero.png) failed"));
    // A failure is not remembered: the picture loads once it exists.
    picture("late.png", 2, 2, 11);
    EXPECT_NE(cache.addImage("late.png"), nullptr);
    EXPECT_EQ(cache.cachedNames(), (std::vector<std::string>{"late.png", "s.png"}));
}

// The direct load does not wait for the worker, so either may finish first. Whichever does, the
// completion must receive the texture that addImage returned. The read count is left unchecked
// because it may depend on that race.
TEST_F(TextureCacheTest, ASynchronousLoadDuringAnAsyncOneLeavesOneTextureForTheName) {
    picture("d.png", 5, 5, 12);
    engine::Texture* async = nullptr;
    cache.loadAsync("d.png", [&](engine::Texture* t) { async = t; });
    engine::Texture* sync = cache.addImage("d.png");
    ASSERT_NE(sync, nullptr);
    settle();
    EXPECT_EQ(async, sync);
    EXPECT_EQ(cache.cachedNames(), std::vector<std::string>{"d.png"});
}

// Four textures differ in who holds them: held.png by a sprite and a kept frame, framed.png by a
// frame in the frame cache, and loose.png and async.png by the texture cache alone.
TEST_F(TextureCacheTest, RemovingUnusedDropsWhatOnlyTheCachesHold) {
    picture("held.png", 2, 2, 13);
    picture("framed.png", 2, 2, 14);
    picture("loose.png", 2, 2, 15);
    picture("async.png", 2, 2, 16);
    engine::RefPtr<engine::Sprite> node = engine::Sprite::createWithTexture(cache.addImage("held.png"));
    engine::SpriteFrame* frame = engine::SpriteFrame::create(cache.addImage("framed.png"), "framed");
    engine::SpriteFrameCache::get().addSpriteFrame(frame, "framed");
    engine::RefPtr<engine::SpriteFrame> heldFrame =
        engine::SpriteFrame::create(cache.addImage("held.png"), "heldFrame");
    engine::SpriteFrameCache::get().addSpriteFrame(heldFrame.get(), "heldFrame");
    cache.addImage("loose.png");
    cache.loadAsync("async.png", nullptr);
    settle();  // the frame ends by draining the autorelease pool
    ASSERT_EQ(cache.cachedNames().size(), 4u);

    // Drops loose.png and async.png. framed.png survives because the cached sprite frame still
    // refers to it.
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.cachedNames(), (std::vector<std::string>{"framed.png", "held.png"}));
    EXPECT_EQ(node->getTexture()->getName(), "held.png");

    // Frames first, then the textures they held, as a loading screen clears up.
    engine::SpriteFrameCache::get().removeUnusedSpriteFrames();
    EXPECT_EQ(engine::SpriteFrameCache::get().spriteFrameByName("framed"), nullptr);
    EXPECT_EQ(engine::SpriteFrameCache::get().spriteFrameByName("heldFrame"), heldFrame.get());
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.cachedNames(), std::vector<std::string>{"held.png"});

    // With the sprite and the kept frame released, the same frames-then-textures order empties the
    // cache. The other way round, held.png would still be held by its cached frame.
    node.reset();
    heldFrame.reset();
    engine::SpriteFrameCache::get().removeUnusedSpriteFrames();
    cache.removeUnusedTextures();
    EXPECT_TRUE(cache.cachedNames().empty());
}

// --- the memory budget ------------------------------------------------------------------------------------

constexpr std::size_t kPixelBytes = 4;

// The budget is (1600 + 400) * 4 + 100 = 8100 bytes. a.png takes 6400, so b.png with another 6400
// is refused, while c.png with 1600 brings the total to 8000 and fits.
TEST_F(TextureCacheTest, APictureThatWouldPassTheMemoryBudgetIsRefusedWithALogLine) {
    picture("a.png", 40, 40, 1);
    picture("b.png", 40, 40, 2);
    picture("c.png", 20, 20, 3);
    cache.setMemoryBudget((40 * 40 + 20 * 20) * kPixelBytes + 100);
    EXPECT_NE(cache.addImage("a.png"), nullptr);
    EXPECT_EQ(cache.memoryInUse(), 40 * 40 * kPixelBytes);

    EXPECT_EQ(cache.addImage("b.png"), nullptr);
    EXPECT_TRUE(
        log.anyStartsWith("TextureCache: picture(b.png) of 40x40 needs 6400 bytes, over the memory budget "
                          "(6400 of 8100 bytes in use); not loaded"));
    // Starts out non-null, so the null seen later proves that the completion ran and reported the
    // refusal.
    engine::Texture* refusedAsync = cache.textureForName("a.png");
    cache.loadAsync("b.png", [&](engine::Texture* t) { refusedAsync = t; });
    settle();
    EXPECT_EQ(refusedAsync, nullptr);
    EXPECT_EQ(log.count("TextureCache: picture(b.png) of 40x40 needs 6400 bytes, over the memory budget "
                        "(6400 of 8100 bytes in use); not loaded"),
              2);
    // What still fits loads.
    EXPECT_NE(cache.addImage("c.png"), nullptr);
    EXPECT_EQ(cache.cachedNames(), (std::vector<std::string>{"a.png", "c.png"}));

    // Dropping a picture gives its share back.
    engine::drainAutoreleasePool();
    // This reference keeps c.png through the clean-up, so only a.png goes and 1600 bytes remain.
    // b.png then fits, at 8000 of 8100.
    engine::RefPtr<engine::Texture> keepC = cache.textureForName("c.png");
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.memoryInUse(), 20 * 20 * kPixelBytes);
    engine::Texture* loaded = nullptr;
    cache.loadAsync("b.png", [&](engine::Texture* t) { loaded = t; });
    settle();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getPixelsWide(), 40);
    keepC.reset();
    cache.removeAll();
    EXPECT_EQ(cache.memoryInUse(), 0u);
}

// Both halves count here: the dropped decode must release its bytes, and its name must not stay
// pending, or the second request would join a decode whose completion no longer comes.
TEST_F(TextureCacheTest, AResetThatDropsACompletionLeavesNothingOfItsDecodeBehind) {
    // A process ends as the runner's restart ends it: the workers finish, the director's reset drops the
    // completions waiting in its queue, and the cache is emptied. The next process starts from nothing.
    picture("a.png", 40, 40, 1);
    bool oldCompletion = false;
    cache.loadAsync("a.png", [&](engine::Texture*) { oldCompletion = true; });
    // Lets the decode finish and post its completion, so the reset below has something to drop.
    cache.waitForWorkers();
    engine::Director::get().reset();
    cache.removeAll();
    EXPECT_EQ(cache.memoryInUse(), 0u) << "the dropped decode's pixels still count against the budget";

    engine::Texture* loaded = nullptr;
    cache.loadAsync("a.png", [&](engine::Texture* t) { loaded = t; });
    settle();
    EXPECT_FALSE(oldCompletion);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(probe.readsOf("a.png"), 2) << "decoded again, not handed over from the ended process";
}

// The held read guarantees that the decode is unfinished when the cache is emptied. The request is
// still answered, and its texture is cached and counted afterwards.
TEST_F(TextureCacheTest, RemovingEverythingWhileADecodeIsQueuedStillAnswersItsRequest) {
    picture("a.png", 40, 40, 1);
    probe.hold("a.png");
    engine::Texture* loaded = nullptr;
    cache.loadAsync("a.png", [&](engine::Texture* t) { loaded = t; });
    cache.removeAll();
    probe.open();
    settle();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(cache.textureForName("a.png"), loaded);
    EXPECT_EQ(cache.memoryInUse(), 40 * 40 * kPixelBytes);
}

TEST_F(TextureCacheTest, ADecodeThatFailsAfterItsSizeWasCountedGivesItsShareBack) {
    // Its header and the amount of data pass; its pixel data is damaged.
    engine::Image image = mediatest::patternImage(40, 40, 5);
    std::vector<uint8_t> png = mediatest::rgbaPng(image);
    // The last 20 bytes are the IEND chunk (12), the IDAT CRC (4) and the zlib checksum (4), so
    // this byte lies in the final row's pixels. The stored block keeps its length, but the
    // checksums no longer match.
    png[png.size() - 40] ^= 0x5a;
    dir.write("pics/damaged.png", std::string(png.begin(), png.end()));
    picture("whole.png", 40, 40, 6);
    // Room for exactly one 40x40 picture, so a single byte left over from the failed decodes would
    // make whole.png fail.
    cache.setMemoryBudget(40 * 40 * kPixelBytes);

    EXPECT_EQ(cache.addImage("damaged.png"), nullptr);
    cache.loadAsync("damaged.png", nullptr);
    settle();
    EXPECT_TRUE(log.anyStartsWith("Decode picture(damaged.png) failed"));
    EXPECT_EQ(cache.memoryInUse(), 0u);
    // The whole budget is there for the next picture.
    EXPECT_NE(cache.addImage("whole.png"), nullptr);
}

namespace {
std::string numberedPicture(int i) {
    std::string name = "p";
    name += std::to_string(i);
    name += ".png";
    return name;
}
}  // namespace

// Several workers decode at once: the pictures they take up together stay within the budget, and the
// ones refused come back null in request order like any missing picture.
TEST_F(TextureCacheTest, DecodesUnderWayCountAgainstTheBudgetTogether) {
    const int kPictures = 12;
    for (int i = 0; i < kPictures; ++i) picture(numberedPicture(i), 64, 64, uint8_t(i));
    // The budget is exactly five of the twelve pictures, 5 * 16384 = 81920 bytes. Which five load
    // depends on the workers, so the test checks their number and not their names.
    cache.setMemoryBudget(5 * 64 * 64 * kPixelBytes);
    std::vector<std::string> order;
    int loaded = 0;
    for (int i = 0; i < kPictures; ++i) {
        const std::string name = numberedPicture(i);
        cache.loadAsync(name, [&order, &loaded, name](engine::Texture* t) {
            order.push_back(name);
            loaded += t != nullptr;
        });
    }
    settle();
    ASSERT_EQ(order.size(), std::size_t(kPictures));
    for (int i = 0; i < kPictures; ++i) EXPECT_EQ(order[std::size_t(i)], numberedPicture(i));
    EXPECT_EQ(loaded, 5);
    EXPECT_EQ(cache.cachedNames().size(), 5u);
    EXPECT_EQ(cache.memoryInUse(), 5 * 64 * 64 * kPixelBytes);
}

// A missing picture still yields a sprite, of zero size and without a texture, so callers get an
// object to work with and the log tells of the gap.
TEST_F(TextureCacheTest, SpriteFromAPictureNameAndFromAMissingOne) {
    picture("hero.png", 30, 40, 17, "more/");
    engine::Sprite* s = engine::Sprite::create(std::string("hero.png"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), engine::Size(30, 40));
    EXPECT_EQ(s->getTexture(), cache.textureForName("hero.png"));
    EXPECT_EQ(s->pictureName(), "hero.png");

    engine::Sprite* gap = engine::Sprite::create(std::string("nothing.png"));
    ASSERT_NE(gap, nullptr);
    EXPECT_EQ(gap->getContentSize(), engine::Size(0, 0));
    EXPECT_EQ(gap->getTexture(), nullptr);
    EXPECT_EQ(log.count("Get data from file(nothing.png) failed!"), 1);
    EXPECT_TRUE(log.anyStartsWith("Sprite: picture(nothing.png) is missing"));
    engine::drainAutoreleasePool();
}
