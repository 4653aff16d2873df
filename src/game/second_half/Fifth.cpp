/*
 * Describes the stage controller to the platform by name and sets its stage going. The description
 * lists fields and operations, then adds named operations for each entry of the step tables, so a
 * chain can be entered at a given step. Play() only launches the chains, which then carry
 * themselves on: circles and snow through tween completions, lantern and colours through delayed
 * calls by name. The sound source stored in onStart() is what playOnce() plays through, so it must
 * be set before a board or die knocks.
 */
#include "game/second_half/Fifth.h"

#include <functional>
#include <iterator>
#include <utility>

#include "game/audio/Effects.h"
#include "game/second_half/StageSteps.h"
#include "platform/Audio.h"

namespace game {

// The scene and the delayed calls reach members by these names; writing each name once keeps the
// two from drifting apart.
#define NAMED(member) #member, &Fifth::member

platform::ClassInfo Fifth::describe() {
    platform::ClassDef<Fifth> def("Fifth");
    def.clip(NAMED(Ki_Oto))
        .clip(NAMED(Kane_Oto))
        .field(NAMED(ItemFlame_Go))
        .field(NAMED(Mondai_Kabe))
        .field(NAMED(Mondai), 6)
        .field(NAMED(Sora_Go))
        .field(NAMED(Sora_Go2))
        .field(NAMED(Tako_Go))
        .field(NAMED(Tako_Go2))
        .field(NAMED(Kumo_Go))
        .field(NAMED(Maru_Go))
        .field(NAMED(MaruMini_Go))
        .text(NAMED(Maru_Te))
        .text(NAMED(Maru_TeMini))
        .image(NAMED(Yuki_Go))
        .field(NAMED(Tourou_Go))
        .field(NAMED(TourouHiki_Go))
        .field(NAMED(Dice_Go), 6)
        .field(NAMED(DiceKabe_Go))
        .field(NAMED(Dice_In), 6)
        .field(NAMED(Swipe_Go))
        .field(NAMED(Ema_Go), 3)
        .field(NAMED(EmaKabe_Go))
        .images(NAMED(Iro_Go))
        .sprites(NAMED(Iro_Sp))
        .field(NAMED(Kane1_Go))
        .field(NAMED(Kane2_Go))
        .field(NAMED(Kane3_Go))
        .field(NAMED(KaneKabe_Go));

    def.op(NAMED(Play))
        .op(NAMED(Mondai1_Move))
        .op(NAMED(Mondai2_Move))
        .op(NAMED(Mondai3_Move))
        .op(NAMED(Mondai4_Move))
        .op(NAMED(Mondai5_Move))
        .op(NAMED(Mondai6_Move))
        .op(NAMED(Mondai_Modori))
        .op(NAMED(Sora_Move))
        .op(NAMED(Dice1))
        .op(NAMED(Dice2))
        .op(NAMED(Dice3))
        .op(NAMED(Dice4))
        .op(NAMED(Dice5))
        .op(NAMED(Dice6))
        .op(NAMED(Ema1))
        .op(NAMED(Ema2))
        .op(NAMED(Ema3))
        .op(NAMED(Kane_L))
        .op(NAMED(Kane_R))
        // The steps, by name as well: the bell and the cycles call theirs by name after a wait.
        .op(NAMED(ItemFlame_Move))
        .op(NAMED(Sora_Move2))
        .op(NAMED(Tako_Ro))
        .op(NAMED(Tako2_Ro))
        .op(NAMED(Kumo))
        .op(NAMED(Tourou_L))
        .op(NAMED(Tourou_R))
        .op(NAMED(Tourou_M1))
        .op(NAMED(Tourou_M2))
        .op(NAMED(Swipe))
        .op(NAMED(Kane_LS))
        .op(NAMED(Kane_LE))
        .op(NAMED(Kane_RS))
        .op(NAMED(Kane_RE));
    // The step operations are appended to the built description because each one carries table
    // indices, while the entries above are plain member pointers.
    platform::ClassInfo info = def.build();

    // The cast is unconditional, so these operations may run only on a Fifth; the int argument is
    // ignored.
    auto step = [&info](const char* name, std::function<void(Fifth&)> run) {
        info.ops.push_back({name, false, [run = std::move(run)](platform::Behaviour& b, int) {
                                run(static_cast<Fifth&>(b));
                            }});
    };
    // Indices are captured by value, since the operations run long after these loops have ended.
    for (int i = 0; i < static_cast<int>(std::size(stage::kKitePath)); ++i)
        for (int kite = 0; kite < 2; ++kite)
            step(stage::kKitePath[i].op[kite], [=](Fifth& f) { f.kiteStep(kite, i); });
    for (int i = 0; i < static_cast<int>(std::size(stage::kCircles)); ++i)
        for (int circle = 0; circle < 2; ++circle)
            step(stage::kCircles[i].op[circle], [=](Fifth& f) { f.circleStep(circle, i); });
    // Each fall has three phases: op[0] places the piece, op[1] drops it and op[2] fades it, after
    // which snowFade() moves on to the next fall.
    for (int i = 0; i < static_cast<int>(std::size(stage::kSnow)); ++i) {
        step(stage::kSnow[i].op[0], [i](Fifth& f) { f.snowPlace(i); });
        step(stage::kSnow[i].op[1], [i](Fifth& f) { f.snowFall(i); });
        step(stage::kSnow[i].op[2], [i](Fifth& f) { f.snowFade(i); });
    }
    // lanternStep() schedules its successor by the op name in the table, so each entry must be
    // registered here for the cycle to go on. The colour steps below work the same way.
    for (int i = 0; i < static_cast<int>(std::size(stage::kLantern)); ++i)
        step(stage::kLantern[i].op, [i](Fifth& f) { f.lanternStep(i); });
    for (int i = 0; i < static_cast<int>(std::size(stage::kColours)); ++i)
        step(stage::kColours[i].op, [i](Fifth& f) { f.colourStep(i); });
    return info;
}

#undef NAMED

void Fifth::onStart() {
    audioSource = &object();
}

// Each call starts an independent chain.
void Fifth::Play() {
    ItemFlame_Move();
    kiteStep(0, stage::kKiteFirstStep);
    Tako_Ro();
    kiteStep(1, stage::kKiteFirstStep);
    Tako2_Ro();
    Kumo();
    circleStep(0, 0);
    circleStep(1, 0);
    snowPlace(0);
    lanternStep(0);
    Swipe();
    colourStep(0);
}

// Without an object the onComplete in the options never runs either. With Yuki_Go empty,
// snowPlace(0) never leads to snowFall(0), while the lantern cycle goes on without its objects
// because its next step is scheduled by invoke().
void Fifth::tween(platform::SceneObject* object, platform::TweenDesc::Kind kind, platform::Vec3 value,
                  float seconds, platform::TweenOptions options) {
    if (object) tweens().start(platform::TweenDesc{kind, object, value, seconds, std::move(options)});
}

void Fifth::playOnce(const std::string& clip) {
    playEffect(*this, audioSource, clip);
}

}  // namespace game
