// Test-only native entries of the JNI bridge's test library: they drive the game's side from Java and read
// back what it stored. The production library does not contain them.
#include <jni.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "GlobalSchedule.h"
#include "Ios_android.h"
#include "TimeData.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"

namespace {

// The mutex guards lines, since game code may also log from a second thread, such as the one
// pauseFromNativeThread starts.
struct CapturedLog {
    std::mutex mutex;
    std::vector<std::string> lines;
};
// The static is built on first use, and C++ makes that safe when two threads arrive together.
CapturedLog& captured() {
    static CapturedLog log;
    return log;
}

// Copies the characters so that the JVM's buffer can be released before returning. A null buffer
// gives an empty string and must not be released.
std::string text(JNIEnv* env, jstring s) {
    const char* utf = env->GetStringUTFChars(s, nullptr);
    std::string out = utf ? utf : "";
    if (utf) env->ReleaseStringUTFChars(s, utf);
    return out;
}

}  // namespace

// The JVM finds these functions by their exported name, so the package, class and method names
// here must match the Java side exactly.
#define PROBE(ret, name) extern "C" JNIEXPORT ret JNICALL Java_com_mingtai_Afterbell_BridgeProbe_##name

PROBE(void, setUp)(JNIEnv* env, jclass, jstring folder) {
    engine::setLogEcho(false);
    engine::addLogSink([](const std::string& line) {
        std::lock_guard<std::mutex> lock(captured().mutex);
        captured().lines.push_back(line);
    });
    // The folder is set before removeAll, so that the clearing is aimed at the test's own store.
    engine::SettingsStore::setDataFolder(text(env, folder));
    engine::SettingsStore::get().removeAll();
    engine::Director::get().reset();
}

PROBE(void, startCountdown)(JNIEnv*, jclass) {
    GlobalSchedule::start(1.0f, 1.0f);
}

PROBE(void, exitGame)(JNIEnv*, jclass) {
    Ios_android::toIns()->ExitGameForAndroid();
}

PROBE(jlong, uptime)(JNIEnv*, jclass) {
    return static_cast<jlong>(Ios_android::toIns()->getSystemUpdateTimeSec());
}

PROBE(jstring, storedText)(JNIEnv* env, jclass, jstring key) {
    return env->NewStringUTF(engine::SettingsStore::get().getStringForKey(text(env, key), "").c_str());
}

PROBE(jint, storedInteger)(JNIEnv* env, jclass, jstring key, jint fallback) {
    return engine::SettingsStore::get().getIntegerForKey(text(env, key), fallback);
}

PROBE(jint, leftTime)(JNIEnv*, jclass) {
    GlobalSchedule* schedule = GlobalSchedule::m_pSchedule;
    // -1 means that no schedule exists.
    return schedule ? schedule->getLeftTime() : -1;
}

PROBE(void, runFrames)(JNIEnv*, jclass, jint frames) {
    // Game time advances by 1/60 s a frame, so 60 frames make one second without waiting for it.
    for (jint i = 0; i < frames; ++i) engine::Director::get().mainLoop(1.0f / 60);
}

PROBE(void, pauseFromNativeThread)(JNIEnv*, jclass, jint times) {
    // A std::thread starts out unattached to the JVM, so the game code runs here without a JNIEnv
    // of its own. The join ensures that all calls are over when Java continues.
    std::thread worker([times] {
        for (jint i = 0; i < times; ++i) TimeData::getInstance()->setGameExitTime();
    });
    worker.join();
}

PROBE(jint, logCount)(JNIEnv* env, jclass, jstring needle) {
    std::string want = text(env, needle);
    std::lock_guard<std::mutex> lock(captured().mutex);
    jint n = 0;
    // The comparison adds 0 or 1, so a line counts once however often it contains the needle.
    for (const std::string& line : captured().lines) n += line.find(want) != std::string::npos;
    return n;
}
