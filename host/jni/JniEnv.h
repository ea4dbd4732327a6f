#pragma once
// The calling thread's JNIEnv, and local references released at the end of a scope.
#include <jni.h>

#include <utility>

namespace jnibridge {

// Attaches a thread that is not a Java one for the life of the object and detaches it again; a Java
// thread's own environment is used as it is. An environment is never shared between threads.
class ThreadEnv {
  public:
    static constexpr const char* kAttachedName = "afterbell-host";

    explicit ThreadEnv(JavaVM* vm);
    ~ThreadEnv();
    ThreadEnv(const ThreadEnv&) = delete;
    ThreadEnv& operator=(const ThreadEnv&) = delete;

    // Null when the thread could not get one (logged).
    JNIEnv* get() const { return env_; }
    bool attached() const { return attached_; }

  private:
    JavaVM* vm_;
    JNIEnv* env_ = nullptr;
    bool attached_ = false;
};

// True when the last JNI call left an exception pending; it is cleared and logged with `what`, so the
// next JNI call is allowed.
bool clearException(JNIEnv* env, const char* what);

template <class T>
class LocalRef {
  public:
    LocalRef(JNIEnv* env, T ref) : env_(env), ref_(ref) {}
    ~LocalRef() {
        if (ref_) env_->DeleteLocalRef(ref_);
    }
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;
    T get() const { return ref_; }
    explicit operator bool() const { return ref_ != nullptr; }

  private:
    JNIEnv* env_;
    T ref_;
};

}  // namespace jnibridge
