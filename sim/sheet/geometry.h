// What the sheet draws for each element: a shape and its numbers, kept beside the model by
// element name. The host's answers never depend on it.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace sim::sheet {

struct Geometry {
  std::string kind;            // "line", "arc", ... as given by the scenario; empty for none
  std::vector<double> params;  // in sheet units
};

using Geometries = std::map<std::string, Geometry, std::less<>>;

}  // namespace sim::sheet
