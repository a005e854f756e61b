#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui/Layout.h"

namespace Velmora {

// One orientation's table: the column widths, the gaps and the least row height.
struct TableValues {
  std::vector<std::int32_t> columnSizes;
  std::int32_t columnSpace = 0;
  std::int32_t rowSpace = 0;
  std::int32_t rowHeight = 0;
};

// A table whose columns and gaps follow the screen: the portrait setting on a tall screen, the
// landscape one otherwise, taken each time it is enabled.
class TableLayoutGroupDuelLayout : public platform::TableLayoutGroup {
 public:
  TableValues portraitSetting;
  TableValues landscapeSetting;

 protected:
  void OnEnable() override;
};

}  // namespace Velmora
