// The four properties Quorvel copies from the source element to the destinations.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace core {

// Top to bottom on the window, and the order in which Match writes them.
enum class Property { Layer, Color, Width, LineType };
inline constexpr std::size_t kPropertyCount = 4;
inline constexpr Property kProperties[kPropertyCount] = {Property::Layer, Property::Color, Property::Width,
                                                         Property::LineType};

// One of something for each property, looked up by the property.
template <class T>
struct PerProperty {
  std::array<T, kPropertyCount> items{};

  T& operator[](Property property) { return items[static_cast<std::size_t>(property)]; }
  const T& operator[](Property property) const { return items[static_cast<std::size_t>(property)]; }
  auto begin() { return items.begin(); }
  auto end() { return items.end(); }
  auto begin() const { return items.begin(); }
  auto end() const { return items.end(); }
};

// Each property in words, as a sentence names it: "Object 2 already has its new line width."
inline constexpr PerProperty<std::u16string_view> kPropertyWords{{u"layer", u"color", u"line width", u"line type"}};

}  // namespace core
