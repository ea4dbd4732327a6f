/*
 * Calls the host's Java methods from whichever thread asks. Both public calls take the same path:
 * a ThreadEnv for the thread, activity() for the object, hostMethod() for the method id, then the
 * call and an exception check. A null at any step ends the call early, with 0 where a value is
 * due. Exceptions are cleared after each step because most JNI functions must not be called while
 * one is pending.
 */
#include "JniHostBridge.h"

#include "JniEnv.h"
#include "engine/Log.h"

using jnibridge::clearException;
using jnibridge::LocalRef;
using jnibridge::ThreadEnv;

JniHostBridge::JniHostBridge(JavaVM* vm, jclass hostClass, std::string classPath)
    : vm_(vm), hostClass_(hostClass), classPath_(std::move(classPath)) {}

jobject JniHostBridge::activity(JNIEnv* env) {
    // A thread attached from native code finds classes through the system class loader only, so the
    // class kept at load time is preferred.
    LocalRef<jclass> found(env, hostClass_ ? nullptr : env->FindClass(classPath_.c_str()));
    // clearException runs first so that a failed FindClass is cleared even though found is null as
    // well.
    if (clearException(env, "FindClass") || (!hostClass_ && !found)) {
        engine::log("JNI: host class %s not found", classPath_.c_str());
        return nullptr;
    }
    jclass cls = hostClass_ ? hostClass_ : found.get();
    jmethodID rtnActivity = env->GetStaticMethodID(cls, "rtnActivity", "()Ljava/lang/Object;");
    if (clearException(env, "GetStaticMethodID rtnActivity") || !rtnActivity) {
        engine::log("JNI: %s has no rtnActivity", classPath_.c_str());
        return nullptr;
    }
    jobject obj = env->CallStaticObjectMethod(cls, rtnActivity);
    if (clearException(env, "rtnActivity")) {
        if (obj) env->DeleteLocalRef(obj);
        return nullptr;
    }
    if (!obj) engine::log("JNI: rtnActivity returned no activity");
    return obj;
}

jmethodID JniHostBridge::hostMethod(JNIEnv* env, jobject obj, const char* name, const char* signature) {
    // Looked up on the object's own class: a method id of the host class must not be called on an object
    // that is not one.
    LocalRef<jclass> cls(env, env->GetObjectClass(obj));
    jmethodID method = cls ? env->GetMethodID(cls.get(), name, signature) : nullptr;
    if (clearException(env, "GetMethodID") || !method) {
        engine::log("该函数不存在");
        return nullptr;
    }
    return method;
}

void JniHostBridge::finishTheGame() {
    // Declared before obj so it is destroyed after it: the local reference must be deleted while
    // the thread is still attached.
    ThreadEnv thread(vm_);
    JNIEnv* env = thread.get();
    if (!env) return;
    LocalRef<jobject> obj(env, activity(env));
    if (!obj) return;
    engine::log("正确获取到 jobj");
    jmethodID finish = hostMethod(env, obj.get(), "finishTheGame", "()V");
    if (!finish) return;
    env->CallVoidMethod(obj.get(), finish);
    clearException(env, "finishTheGame");
}

int64_t JniHostBridge::getSystemUpdateTimeSec() {
    ThreadEnv thread(vm_);
    JNIEnv* env = thread.get();
    if (!env) return 0;
    LocalRef<jobject> obj(env, activity(env));
    if (!obj) return 0;
    jmethodID uptime = hostMethod(env, obj.get(), "getSystemUpdateTimeSec", "()J");
    if (!uptime) return 0;
    jlong seconds = env->CallLongMethod(obj.get(), uptime);
    // After an exception the returned number means nothing, so it is dropped.
    if (clearException(env, "getSystemUpdateTimeSec")) return 0;
    // The upper half is cut and the sign lost: 4294967301 becomes 5, and -1 becomes 4294967295.
    return static_cast<int64_t>(static_cast<uint32_t>(seconds));
}
