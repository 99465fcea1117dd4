// The themed floor (floors/themed_startup.cpp) writes quorvel.exe's layout out in pixels at
// 96 dpi; it stands for quorvel.exe's window only while the two agree. Checked through the
// driver, window against window, before anything is timed.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "driver/driver.h"

namespace floor_layout {

inline std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

inline std::string Describe(HWND child) {
  const RECT place = driver::RectInParent(child);
  return "id " + std::to_string(GetDlgCtrlID(child)) + " " + Narrow(driver::ClassOf(child)) + " \"" +
         Narrow(driver::TextOf(child)) + "\" at " + std::to_string(place.left) + "," + std::to_string(place.top) + "-" +
         std::to_string(place.right) + "," + std::to_string(place.bottom);
}

// Empty when the floor's window has quorvel.exe's children, in the same order, each of the
// same class and id at the same place, with the same caption where the floor gives one (its
// pictures are plain statics without a name); else what differs.
inline std::string Differences(HWND quorvel, HWND floor) {
  std::string differences;
  const std::vector<HWND> ours = driver::Children(quorvel), floors = driver::Children(floor);
  if (ours.size() != floors.size())
    differences += std::to_string(ours.size()) + " controls, the floor " + std::to_string(floors.size()) + "\n";
  for (std::size_t i = 0; i < ours.size() && i < floors.size(); ++i) {
    const RECT a = driver::RectInParent(ours[i]), b = driver::RectInParent(floors[i]);
    const std::wstring floorText = driver::TextOf(floors[i]);
    const bool same = GetDlgCtrlID(ours[i]) == GetDlgCtrlID(floors[i]) &&
                      driver::ClassOf(ours[i]) == driver::ClassOf(floors[i]) && EqualRect(&a, &b) &&
                      (floorText.empty() || floorText == driver::TextOf(ours[i]));
    if (!same) differences += Describe(ours[i]) + ", the floor's " + Describe(floors[i]) + "\n";
  }
  return differences;
}

}  // namespace floor_layout
