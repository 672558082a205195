#pragma once

#include <type_traits>

// Bit operators for a scoped enumeration whose values are single bits of a set
// (font styles, bevel edges, draw states ...). Declare them right after the
// enumeration, in the same namespace:
//
//   enum class TFontStyle : uint8_t { fsBold = 1, fsItalic = 2 };
//   GW_ENUM_FLAGS(TFontStyle)
//
// and test a bit with HasFlag(set, TFontStyle::fsBold) or Any(set & mask).
#define GW_ENUM_FLAGS(E)                                                                   \
  constexpr E operator|(E a, E b) noexcept {                                               \
    using U = std::underlying_type_t<E>;                                                   \
    return static_cast<E>(static_cast<U>(a) | static_cast<U>(b));                          \
  }                                                                                        \
  constexpr E operator&(E a, E b) noexcept {                                               \
    using U = std::underlying_type_t<E>;                                                   \
    return static_cast<E>(static_cast<U>(a) & static_cast<U>(b));                          \
  }                                                                                        \
  constexpr E operator^(E a, E b) noexcept {                                               \
    using U = std::underlying_type_t<E>;                                                   \
    return static_cast<E>(static_cast<U>(a) ^ static_cast<U>(b));                          \
  }                                                                                        \
  constexpr E operator~(E a) noexcept {                                                    \
    using U = std::underlying_type_t<E>;                                                   \
    return static_cast<E>(static_cast<U>(~static_cast<U>(a)));                             \
  }                                                                                        \
  constexpr E& operator|=(E& a, E b) noexcept { return a = a | b; }                        \
  constexpr E& operator&=(E& a, E b) noexcept { return a = a & b; }                        \
  constexpr E& operator^=(E& a, E b) noexcept { return a = a ^ b; }                        \
  constexpr bool Any(E a) noexcept { return static_cast<std::underlying_type_t<E>>(a) != 0; } \
  constexpr bool HasFlag(E set, E bit) noexcept { return Any(set & bit); }
