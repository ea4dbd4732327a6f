#pragma once
// The host bridge on the device: each call asks the host class's static "rtnActivity" for the activity and
// calls one of its methods through JNI, on the calling thread's own JNIEnv.
#include <jni.h>

#include <string>

#include "HostBridge.h"

class JniHostBridge : public HostBridge {
  public:
    // hostClass is a global reference to the host class, or null to look it up by path on every call.
    JniHostBridge(JavaVM* vm, jclass hostClass, std::string classPath);

    // "finishTheGame" "()V" on the activity.
    void finishTheGame() override;
    // "getSystemUpdateTimeSec" "()J" on the activity, its low 32 bits kept; 0 when anything is missing.
    int64_t getSystemUpdateTimeSec() override;

    JavaVM* javaVM() const { return vm_; }

  private:
    // A new local reference to the activity, or null (logged).
    jobject activity(JNIEnv* env);
    // The instance method on the activity's own class, or null (logged, exception cleared).
    jmethodID hostMethod(JNIEnv* env, jobject activity, const char* name, const char* signature);

    JavaVM* vm_;
    // Kept for the life of the process, like the library: dropping it would need a JNIEnv at exit.
    jclass hostClass_;
    std::string classPath_;
};
