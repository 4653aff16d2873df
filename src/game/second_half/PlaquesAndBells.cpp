// The votive plaques and the bell. Their locks live with the other order locks; a plaque or bell
// button is bound to both, so the lock and the animation follow the same tap.
#include "game/exploration/SceneObjects.h"
#include "game/second_half/Fifth.h"
#include "game/second_half/StageObjects.h"

namespace game {

namespace {

using Kind = platform::TweenDesc::Kind;
using platform::Ease;
using platform::LoopType;

constexpr float kPlaqueDegrees = -20, kPlaqueSeconds = 0.2f;
constexpr int kPlaqueLegs = 2;  // out and back

// A strike from the right mirrors one from the left.
struct BellSide {
    platform::SceneObject* Fifth::*striker;
    float sign;
    const char* stroke;
};
constexpr BellSide kBellSides[] = {{&Fifth::Kane1_Go, 1, "Kane_LS"}, {&Fifth::Kane2_Go, -1, "Kane_RS"}};

constexpr float kStrikerDegrees = 7, kBellDegrees = 10, kBellSeconds = 0.5f;
// The stroke lands before the striker's forward turn ends; turns add up, so the striker still ends
// at rest.
constexpr float kStrokeAfter = 0.4f;

}  // namespace

// The knock sounds at once, before the plaque moves.
void Fifth::Ema(int plaque) {
    playOnce(Ki_Oto);
    setShown(EmaKabe_Go, true);
    tween(stage::entry(Ema_Go, plaque), Kind::TurnBy, {kPlaqueDegrees}, kPlaqueSeconds,
          {.ease = Ease::InOutQuad,
           .loops = kPlaqueLegs,
           .loopType = LoopType::BackAndForth,
           .onComplete = [this] { setShown(EmaKabe_Go, false); }});
}

void Fifth::strikeFrom(int side) {
    const BellSide& s = kBellSides[side];
    setShown(KaneKabe_Go, true);
    tween(this->*s.striker, Kind::TurnBy, {kStrikerDegrees * s.sign}, kBellSeconds,
          {.ease = Ease::InOutQuad});
    invoke(s.stroke, kStrokeAfter);
}

void Fifth::strikeBell(int side) {
    const BellSide& s = kBellSides[side];
    playOnce(Kane_Oto);
    tween(Kane3_Go, Kind::TurnBy, {kBellDegrees * s.sign}, kBellSeconds,
          {.ease = Ease::InOutQuad, .onComplete = [this, side] { settleBell(side); }});
    tween(this->*s.striker, Kind::TurnBy, {-kStrikerDegrees * s.sign}, kBellSeconds,
          {.ease = Ease::InOutQuad});
}

void Fifth::settleBell(int side) {
    tween(Kane3_Go, Kind::TurnBy, {-kBellDegrees * kBellSides[side].sign}, kBellSeconds,
          {.ease = Ease::InOutQuad, .onComplete = [this] { setShown(KaneKabe_Go, false); }});
}

}  // namespace game
