/*
 * Copies the settings for the current orientation into the layout group and asks for a rebuild; a
 * later rotation is picked up at the next enable.
 */
#include "table/TableLayoutGroupDuelLayout.h"

#include "core/Game.h"

namespace Velmora {

void TableLayoutGroupDuelLayout::OnEnable() {
  const TableValues& setting = Game::isPortrait() ? portraitSetting : landscapeSetting;
  columnWidths.assign(setting.columnSizes.begin(), setting.columnSizes.end());
  columnSpacing = static_cast<float>(setting.columnSpace);
  rowSpacing = static_cast<float>(setting.rowSpace);
  minimumRowHeight = static_cast<float>(setting.rowHeight);
  MarkLayoutForRebuild();
}

}  // namespace Velmora
