/*
 * Turns each room call into one Sent entry, stamped with the unscaled time of the current clock,
 * so that tests can check what was sent, in which order and when. Nothing is delivered to another
 * player. Count and Codes read the log back.
 */
#include "Fakes.h"

#include <algorithm>

#include "match/MatchMessages.h"
#include "platform/Runtime.h"

namespace Velmora::Testing {

namespace {
double Now() {
  return platform::CurrentClock().unscaledTime();
}
}  // namespace

void RecordingRoom::RaiseEvent(PunEvents code, int value, ReceiverGroup to) {
  sent.push_back({code, value, to, Now()});
}

// The source of the cards is not kept; only their number goes into the log.
void RecordingRoom::SendCardsAddedToHand(int count, CardDragSourceType) {
  sent.push_back({PunEvents::ON_CARD_ADDED_TO_HAND, count, ReceiverGroup::Others, Now()});
}

void RecordingRoom::SendDeck(const Deck&) {
  sent.push_back({PunEvents::SYNC_DECK, 0, ReceiverGroup::Others, Now()});
}

void RecordingRoom::SendNewGamePhase(const VelmoraGame&) {
  sent.push_back({PunEvents::SEND_NEW_GAME_PHASE, 0, ReceiverGroup::Others, Now()});
}

// The send delay is ignored, so the recorded time is that of the call and not of a later delivery.
void RecordingRoom::OnValidDrop(const PUNMoveMessage& move, double) {
  sent.push_back({PunEvents::ON_VALID_DROP, move.playerID, ReceiverGroup::Others, Now()});
}

void RecordingRoom::SendBuildPilesToOtherPlayers(const PUNBuildPilesSyncMessage& piles) {
  sent.push_back({PunEvents::SYNC_BUILD_PILES, piles.playerID, ReceiverGroup::Others, Now()});
}

void RecordingRoom::OnOppPlayerHitByLocalPlayer(const PUNOnOpponentHit& hit) {
  sent.push_back({PunEvents::ON_LOCALPLAYER_HIT_OPP, hit.dropCellID, ReceiverGroup::Others, Now()});
}

// Both completion calls are logged for All, unlike the moves and syncs above, which are logged for
// Others.
void RecordingRoom::CompletedCurrentPhase(Player& player) {
  sent.push_back({PunEvents::ON_PLAYER_COMPLETED_PHASE, player.id(), ReceiverGroup::All, Now()});
}

void RecordingRoom::CompleteCurrentPhaseAndCreateNewPhase(Player& player) {
  sent.push_back({PunEvents::ON_PLAYER_COMPLETED_HAND, player.id(), ReceiverGroup::All, Now()});
}

// A skip without a hit player is logged with the value -1, so the null pointer is not followed.
void RecordingRoom::PlayerHitWithSkip(const PUNOnHitWithSkipCard& skip) {
  sent.push_back({PunEvents::ON_HIT_WITH_SKIP,
                  skip.playerWhoGotHit ? skip.playerWhoGotHit->id() : -1, ReceiverGroup::Others,
                  Now()});
}

int RecordingRoom::Count(PunEvents code) const {
  return static_cast<int>(
      std::count_if(sent.begin(), sent.end(), [code](const Sent& s) { return s.code == code; }));
}

// The codes keep the order of the calls, so a test can compare a whole sequence at once.
std::vector<PunEvents> RecordingRoom::Codes() const {
  std::vector<PunEvents> codes;
  for (const Sent& s : sent) codes.push_back(s.code);
  return codes;
}

int RecordingSound::Count(AudioClips clip) const {
  return static_cast<int>(std::count(played.begin(), played.end(), clip));
}

}  // namespace Velmora::Testing
