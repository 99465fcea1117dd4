// What the program needs of a host automation object, and the counted reference to one.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <utility>

#include "host/text.h"

namespace host {

class Value;
class Ref;
enum class Operation;

using DispId = std::int32_t;

// Laid out like the Windows GUID so the COM adapter can pass it straight through.
struct Guid {
  std::uint32_t data1;
  std::uint16_t data2;
  std::uint16_t data3;
  std::uint8_t data4[8];
  friend constexpr bool operator==(const Guid&, const Guid&) = default;
};

// A member reached by dispatch id on a typed reference. The name is only for people:
// it goes into failure reports and call logs, never to the host.
struct Member {
  DispId id;
  std::u16string_view name;
};

// One host object as the program sees it. Implementations: the COM adapter (a real
// IDispatch in another process) and the simulated host. Every operation either returns
// or throws host::HostError.
class Object {
 public:
  virtual void AddRef() noexcept = 0;
  virtual void Release() noexcept = 0;

  // Property get and method together, by dispatch id, with positional arguments.
  virtual Value Get(const Member& member, std::span<const Value> args) = 0;
  // Members looked up by name at call time; reads take no arguments.
  virtual Value GetByName(std::u16string_view name) = 0;
  virtual void PutByName(std::u16string_view name, const Value& value) = 0;
  // A method call whose result is dropped.
  virtual void Call(const Member& member) = 0;
  // A typed reference to the same object: refused when the object does not offer `iid`.
  virtual Ref Query(const Guid& iid) = 0;

 protected:
  ~Object() = default;
};

// A counted reference: copying takes a count, destruction or reassignment gives it up.
// Every operation on an empty reference fails like a host call would (the classic
// "object variable not set"), so callers need no null checks of their own.
class Ref {
 public:
  Ref() noexcept = default;
  // Takes a new count on `object`.
  explicit Ref(Object* object) noexcept : object_(object) {
    if (object_) object_->AddRef();
  }
  // Takes over a count the caller already holds.
  static Ref Adopt(Object* object) noexcept {
    Ref ref;
    ref.object_ = object;
    return ref;
  }
  Ref(const Ref& other) noexcept : Ref(other.object_) {}
  Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  // The new object is counted before the old one is given up.
  Ref& operator=(const Ref& other) noexcept {
    Ref copy(other);
    swap(copy);
    return *this;
  }
  Ref& operator=(Ref&& other) noexcept {
    Ref moved(std::move(other));
    swap(moved);
    return *this;
  }
  ~Ref() { reset(); }

  void reset() noexcept {
    if (Object* old = std::exchange(object_, nullptr)) old->Release();
  }
  void swap(Ref& other) noexcept { std::swap(object_, other.object_); }

  explicit operator bool() const noexcept { return object_ != nullptr; }
  Object* get() const noexcept { return object_; }  // borrowed
  friend bool operator==(const Ref& a, const Ref& b) noexcept { return a.object_ == b.object_; }

  Value Get(const Member& member, std::initializer_list<Value> args = {}) const;
  Value GetByName(std::u16string_view name) const;
  void PutByName(std::u16string_view name, const Value& value) const;
  void Call(const Member& member) const;
  Ref Query(const Guid& iid) const;

 private:
  Object& Checked(std::u16string_view member, Operation operation) const;

  Object* object_ = nullptr;
};

}  // namespace host
