#pragma once

#include <string>
#include <vector>

#include "match/PlayerProfileCC.h"
#include "platform/Result.h"
#include "platform/math/Vector.h"

namespace Velmora {

// One entry of a skin's pool of computer-player names.
class AIPlayerProfile {
 public:
  AIPlayerProfile() = default;
  AIPlayerProfile(std::string name, int avatarID)
      : _playerName(std::move(name)), _avatarID(avatarID) {}
  const std::string& playerName() const { return _playerName; }
  int avatarID() const { return _avatarID; }

 private:
  std::string _playerName;
  int _avatarID = 0;
};

// The symbol a rank shows: the large one in the middle and the small one in two corners.
struct RankSymbol {
  std::string big;
  std::string corner;
};

// The table assets of one skin: card colours and rank symbols, the card back, the phase-label
// colours and heights of the build piles, and the computer-player names. Read from
// assets/table.json (one entry per skin); every value has a default here, so a skin names only
// what it changes.
class GameAssetsReference {
 public:
  GameAssetsReference();

  // The skin file's JSON; a wrong type or a short colour list is an error naming the key.
  static platform::Result<GameAssetsReference> FromJson(const std::string& text);
  // The table file of the current skin (same name as its configuration file), or the defaults
  // with a log line when it is missing or broken.
  static GameAssetsReference LoadForCurrentSkin();

  // Indexed by CardColors; at least six entries.
  const std::vector<platform::Color>& cardColors() const { return _cardColors; }
  // The colour of a CardColors value, the first colour for a value out of range.
  platform::Color CardColor(int colorIndex) const;
  platform::Color cardBGColorTop() const { return _cardBGColorTop; }
  platform::Color cardBGColorBottom() const { return _cardBGColorBottom; }
  platform::Color cardFaceColor() const { return _cardFaceColor; }
  // Indexed by CardRank: 0 the wild symbol, 1..12, 13 the skip symbol.
  const std::vector<RankSymbol>& rankSprites() const { return _rankSprites; }
  const RankSymbol& RankSprite(int rank) const;
  const std::vector<AIPlayerProfile>& aiPlayerProfiles() const { return _aiPlayerProfiles; }

  platform::Color locPlayerPhaseLabelDefaultColor() const { return _locLabelDefault; }
  platform::Color locPlayerPhaseLabelShiftedPosColor() const { return _locLabelShifted; }
  platform::Color oppPhaseLabelDefaultColor() const { return _oppLabelDefault; }
  platform::Color oppPhaseLabelShiftedPosColor() const { return _oppLabelShifted; }
  float locPlayerPhaseDropCellYOffset() const { return _locDropCellY; }
  float oppPhaseDropCellYOffset() const { return _oppDropCellY; }
  float locPlayerPhaseLabelYOffset() const { return _locLabelY; }
  float oppPhaseLabelYOffset() const { return _oppLabelY; }
  float locPlayerPhaseLabelDefaultY() const { return _locLabelDefaultY; }
  float oppPhaseLabelDefaultY() const { return _oppLabelDefaultY; }

  // A new match manager: every name of the pool may be handed out again.
  void Init();
  // A computer seat's profile card; names do not repeat until the next Init. With the pool
  // used up: "AI" with avatar 0.
  PlayerProfileCC GetRandomAIProfile(bool forOnline);
  std::size_t profilesLeft() const { return _aiPlayerProfilesToUse.size(); }

 private:
  friend struct AssetsReader;
  std::vector<platform::Color> _cardColors;
  platform::Color _cardBGColorTop, _cardBGColorBottom, _cardFaceColor;
  std::vector<RankSymbol> _rankSprites;
  std::vector<AIPlayerProfile> _aiPlayerProfiles;
  platform::Color _locLabelDefault, _locLabelShifted, _oppLabelDefault, _oppLabelShifted;
  float _locDropCellY = 0, _oppDropCellY = 0;
  float _locLabelY = 0, _oppLabelY = 0;
  float _locLabelDefaultY = 0, _oppLabelDefaultY = 0;
  std::vector<AIPlayerProfile> _aiPlayerProfilesToUse;
};

}  // namespace Velmora
