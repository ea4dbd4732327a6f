/*
 * Finds a JNIEnv for the current thread and clears pending Java exceptions. The constructor asks
 * GetEnv first and attaches only a thread reported as detached; attached_ remembers that for the
 * destructor. Every failure is logged and leaves env_ null, so callers test get() before use.
 */
#include "JniEnv.h"

#include "engine/Log.h"

namespace jnibridge {
namespace {
// The JDK declares AttachCurrentThread's out-parameter as void**, the Android NDK as JNIEnv**; this
// converts to either.
struct EnvOut {
    JNIEnv** env;
    operator void**() const { return reinterpret_cast<void**>(env); }  // NOLINT
    operator JNIEnv**() const { return env; }                          // NOLINT
};
}  // namespace

ThreadEnv::ThreadEnv(JavaVM* vm) : vm_(vm) {
    if (!vm_) {
        engine::log("JNI: no Java VM; the host cannot be called");
        return;
    }
    void* env = nullptr;
    jint rc = vm_->GetEnv(&env, JNI_VERSION_1_6);
    if (rc == JNI_OK) {
        env_ = static_cast<JNIEnv*>(env);
        return;
    }
    if (rc != JNI_EDETACHED) {
        engine::log("JNI: GetEnv failed (%d)", static_cast<int>(rc));
        return;
    }
    JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>(kAttachedName), nullptr};
    if (vm_->AttachCurrentThread(EnvOut{&env_}, &args) != JNI_OK) {
        // The failed call was handed env_ to write to, so it is reset here.
        env_ = nullptr;
        engine::log("JNI: cannot attach the calling thread");
        return;
    }
    attached_ = true;
}

ThreadEnv::~ThreadEnv() {
    // A ThreadEnv nested inside another gets JNI_OK from GetEnv, so only the outer one detaches.
    if (attached_) vm_->DetachCurrentThread();
}

bool clearException(JNIEnv* env, const char* what) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    engine::log("JNI: %s left an exception; cleared", what);
    return true;
}

}  // namespace jnibridge
