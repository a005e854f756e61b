#pragma once

namespace Velmora {

// Where the match reaches a layer above it. Each interface has do-nothing defaults; the higher
// layer installs its implementation, and nothing installed means the default answers.
template <class T>
class Port {
 public:
  static T& Get() { return _installed ? *_installed : Default(); }
  static bool IsInstalled() { return _installed != nullptr; }
  // Installs impl (null restores the default); returns the previous one.
  static T* Install(T* impl) {
    T* previous = _installed;
    _installed = impl;
    return previous;
  }

 private:
  static T& Default() {
    static T fallback;
    return fallback;
  }
  inline static T* _installed = nullptr;
};

// Installs an implementation for a scope (a test, a scene).
template <class T>
class ScopedPort {
 public:
  explicit ScopedPort(T& impl) : _previous(Port<T>::Install(&impl)) {}
  ~ScopedPort() { Port<T>::Install(_previous); }
  ScopedPort(const ScopedPort&) = delete;
  ScopedPort& operator=(const ScopedPort&) = delete;

 private:
  T* _previous;
};

}  // namespace Velmora
