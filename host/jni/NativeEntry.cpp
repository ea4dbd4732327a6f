// What the JVM calls: the load hook that installs the JNI host bridge, and the host's pause entry point.
#include <jni.h>

#include <memory>

#include "Ios_android.h"
#include "JniEnv.h"
#include "JniHostBridge.h"
#include "TimeData.h"
#include "engine/Log.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    void* raw = nullptr;
    if (vm->GetEnv(&raw, JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
    auto* env = static_cast<JNIEnv*>(raw);
    const std::string& path = Ios_android::toIns()->getClassPath();
    // Found now, through the class loader that loads this library; later calls may come from threads
    // that only see the system class loader.
    jclass hostClass = nullptr;
    jclass local = env->FindClass(path.c_str());
    if (jnibridge::clearException(env, "FindClass at load") || !local) {
        engine::log("JNI: host class %s not found at load; looked up on each call", path.c_str());
    } else {
        hostClass = static_cast<jclass>(env->NewGlobalRef(local));
        env->DeleteLocalRef(local);
    }
    HostBridge::install(std::make_unique<JniHostBridge>(vm, hostClass, path));
    return JNI_VERSION_1_6;
}

// The host pauses or closes, on a thread of its own choosing.
extern "C" JNIEXPORT void JNICALL Java_com_mingtai_Afterbell_gamehostMyPro_getSystemTime(JNIEnv*, jclass) {
    TimeData::getInstance()->setGameExitTime();
}
