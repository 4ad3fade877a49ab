#pragma once
// Weak references to engine objects. An object owns a small shared "alive" flag; a Handle keeps
// the flag and the address, and yields the address only while the flag says the object exists.
// Keep a Handle, never a raw pointer, across frames.

#include <memory>

namespace nomlet {

class Lifetime {
public:
    Lifetime() : alive_(std::make_shared<bool>(true)) {}
    ~Lifetime() { *alive_ = false; }
    Lifetime(const Lifetime&) : Lifetime() {}
    Lifetime& operator=(const Lifetime&) { return *this; }
    const std::shared_ptr<bool>& Flag() const { return alive_; }

private:
    std::shared_ptr<bool> alive_;
};

template <typename T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    // T must expose `const Lifetime& GetLifetime() const`.
    Handle(T* object) : object_(object), alive_(object ? object->GetLifetime().Flag() : nullptr) {}
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) : object_(other.Get()), alive_(other.Get() ? other.Get()->GetLifetime().Flag() : nullptr) {}

    T* Get() const { return alive_ && *alive_ ? object_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Handle& other) const { return Get() == other.Get(); }

private:
    T* object_ = nullptr;
    std::shared_ptr<bool> alive_;
};

} // namespace nomlet
