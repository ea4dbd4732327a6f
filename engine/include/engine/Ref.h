#pragma once
// Intrusive reference counting. Every engine object derives from Ref; a parent retains its children, a
// running action retains its target, and autorelease() hands an object to the pool drained each frame.
#include <cstddef>
#include <cstdint>
#include <utility>

namespace engine {

class Ref {
  public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain() { ++refCount_; }
    void release();
    // Puts one reference into the current autorelease pool; it is released when the pool drains.
    Ref* autorelease();
    int refCount() const { return refCount_; }
    // Engine objects alive now, on every thread: a cheap leak check for long runs and tests.
    static std::size_t liveCount();

  protected:
    Ref();

  private:
    int refCount_ = 1;
};

// Drains every object autoreleased so far. The director calls it at the end of each frame; tests call it
// to settle a world built outside the frame loop.
void drainAutoreleasePool();
// Number of objects waiting in the pool (tests and diagnostics).
std::size_t autoreleasePoolSize();

// Owning pointer for member fields: retains on set, releases on reset.
template <class T>
class RefPtr {
  public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) { if (p_) p_->retain(); }  // NOLINT: implicit by design
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    ~RefPtr() { if (p_) p_->release(); }
    RefPtr& operator=(const RefPtr& o) { reset(o.p_); return *this; }
    RefPtr& operator=(RefPtr&& o) noexcept {
        if (this != &o) { T* old = p_; p_ = std::exchange(o.p_, nullptr); if (old) old->release(); }
        return *this;
    }
    RefPtr& operator=(T* p) { reset(p); return *this; }
    void reset(T* p = nullptr) {
        if (p) p->retain();
        T* old = p_;
        p_ = p;
        if (old) old->release();
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const T* p) const { return p_ == p; }

  private:
    T* p_ = nullptr;
};

// The construction pattern of every engine and game class: construct, init, autorelease; null when init
// fails. Usage: `static Foo* create(args) { return engine::createWith<Foo>([&](Foo* f) { return f->init(args); }); }`
template <class T, class Init>
T* createWith(Init&& init) {
    T* obj = new T();
    if (!init(obj)) {
        delete obj;
        return nullptr;
    }
    obj->autorelease();
    return obj;
}

template <class T>
T* createDefault() {
    return createWith<T>([](T* o) { return o->init(); });
}

}  // namespace engine
