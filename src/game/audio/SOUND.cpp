/*
 * Plays the scene's effects from one table that ties an operation name and a clip field name to a
 * method and a string member. describe walks the table to register them, and each effect method
 * hands its own member to play, which goes through playEffect. onStart supplies the audio source,
 * and while that is null the effects stay silent.
 */
#include "game/audio/SOUND.h"
#include "game/audio/Effects.h"

#include "platform/Audio.h"
#include "platform/DeviceLog.h"

namespace game {

namespace {
// Effect operation, the clip field it plays: one table for the operations, the clip fields and the
// names the scripted player reports.
struct Effect {
    // Serves twice in describe: as the operation's name and as the alias of its clip.
    const char* op;
    // Cannot be derived from op: LAST goes with lastunlock, not with a name ending in _Oto.
    const char* clipField;
    // Pointers to members rather than to one object's data, so describe can use the table without
    // an instance.
    void (SOUND::*fn)();
    std::string SOUND::*clip;
};
// A new effect needs a row here as well as its method and string member; without the row neither
// the operation nor the clip field is registered by describe.
const Effect kEffects[] = {
    {"UNLOCK", "unlock", &SOUND::UNLOCK, &SOUND::unlock},
    {"OPEN", "open", &SOUND::OPEN, &SOUND::open},
    {"GET", "get", &SOUND::GET, &SOUND::get},
    {"PUSH1", "push1", &SOUND::PUSH1, &SOUND::push1},
    {"PUSH2", "push2", &SOUND::PUSH2, &SOUND::push2},
    {"LAST", "lastunlock", &SOUND::LAST, &SOUND::lastunlock},
    {"TETUGOUSI", "tetugousi_Oto", &SOUND::TETUGOUSI, &SOUND::tetugousi_Oto},
    {"GI", "Gi_Oto", &SOUND::GI, &SOUND::Gi_Oto},
    {"KUSA", "Kusa_Oto", &SOUND::KUSA, &SOUND::Kusa_Oto},
    {"KAN", "Kan_Oto", &SOUND::KAN, &SOUND::Kan_Oto},
    {"KAMI", "Kami_Oto", &SOUND::KAMI, &SOUND::Kami_Oto},
    {"KI", "Ki_Oto", &SOUND::KI, &SOUND::Ki_Oto},
    {"ZABUTON", "Zabuton_Oto", &SOUND::ZABUTON, &SOUND::Zabuton_Oto},
    {"HUSUMA", "Husuma_Oto", &SOUND::HUSUMA, &SOUND::Husuma_Oto},
    {"KISIMI", "Kisimi_Oto", &SOUND::KISIMI, &SOUND::Kisimi_Oto},
    {"HINERI", "Hineri_Oto", &SOUND::HINERI, &SOUND::Hineri_Oto},
    {"DOOR", "Door_Oto", &SOUND::DOOR, &SOUND::Door_Oto},
    {"FIRE", "Fire_Oto", &SOUND::FIRE, &SOUND::Fire_Oto},
    {"WINE", "Wine_Oto", &SOUND::WINE, &SOUND::Wine_Oto},
    {"YOGORE", "Yogore_Oto", &SOUND::YOGORE, &SOUND::Yogore_Oto},
    {"ENPITU", "Enpitu_Oto", &SOUND::ENPITU, &SOUND::Enpitu_Oto},
    {"TUTI", "Tuti_Oto", &SOUND::TUTI, &SOUND::Tuti_Oto},
    {"WATER", "Water_Oto", &SOUND::WATER, &SOUND::Water_Oto},
    {"ITEMGET", "Itemget_Oto", &SOUND::ITEMGET, &SOUND::Itemget_Oto},
    {"HOSI", "Hosi_Oto", &SOUND::HOSI, &SOUND::Hosi_Oto},
    {"PON", "Pon_Oto", &SOUND::PON, &SOUND::Pon_Oto},
    {"KAZE", "Kaze_Oto", &SOUND::KAZE, &SOUND::Kaze_Oto},
    {"GATAGATA", "Gatagata_Oto", &SOUND::GATAGATA, &SOUND::Gatagata_Oto},
    {"SUKA", "Suka_Oto", &SOUND::SUKA, &SOUND::Suka_Oto},
};
}  // namespace

platform::ClassInfo SOUND::describe() {
    platform::ClassDef<SOUND> def("SOUND");
    // The LAST row, for instance, registers the clip field lastunlock, the operation LAST and the
    // alias LAST for that field.
    for (const Effect& e : kEffects) def.clip(e.clipField, e.clip).op(e.op, e.fn).clipAlias(e.op, e.clipField);
    return def.field("ExFlag_In", &SOUND::ExFlag_In)
        .op("OnClick", &SOUND::OnClick)
        .op("FLAG", &SOUND::FLAG)
        .build();
}

void SOUND::onStart() {
    audioSource = &object();
    ExFlag_In = 1;
    invoke("FLAG", 5.0f);
}

// A clip that was not assigned is an empty string, which playEffect drops without a sound.
void SOUND::play(const std::string& clip) {
    playEffect(*this, audioSource, clip);
}

// Each method from here to SUKA repeats the pairing of its kEffects row by hand, so change the
// member in both places together.
void SOUND::UNLOCK() { play(unlock); }
void SOUND::OPEN() { play(open); }
void SOUND::GET() { play(get); }
void SOUND::PUSH1() { play(push1); }
void SOUND::PUSH2() { play(push2); }
void SOUND::LAST() { play(lastunlock); }
void SOUND::TETUGOUSI() { play(tetugousi_Oto); }
void SOUND::GI() { play(Gi_Oto); }
void SOUND::KUSA() { play(Kusa_Oto); }
void SOUND::KAN() { play(Kan_Oto); }
void SOUND::KAMI() { play(Kami_Oto); }
void SOUND::KI() { play(Ki_Oto); }
void SOUND::ZABUTON() { play(Zabuton_Oto); }
void SOUND::HUSUMA() { play(Husuma_Oto); }
void SOUND::KISIMI() { play(Kisimi_Oto); }
void SOUND::HINERI() { play(Hineri_Oto); }
void SOUND::DOOR() { play(Door_Oto); }
void SOUND::FIRE() { play(Fire_Oto); }
void SOUND::WINE() { play(Wine_Oto); }
void SOUND::YOGORE() { play(Yogore_Oto); }
void SOUND::ENPITU() { play(Enpitu_Oto); }
void SOUND::TUTI() { play(Tuti_Oto); }
void SOUND::WATER() { play(Water_Oto); }
void SOUND::ITEMGET() { play(Itemget_Oto); }
void SOUND::HOSI() { play(Hosi_Oto); }
void SOUND::PON() { play(Pon_Oto); }
void SOUND::KAZE() { play(Kaze_Oto); }
void SOUND::GATAGATA() { play(Gatagata_Oto); }
void SOUND::SUKA() { play(Suka_Oto); }

void SOUND::OnClick() { log().write("Button Clicked!"); }

// Takes effect whenever it runs, so an earlier call ends the quiet period early and a repeated one
// changes nothing.
void SOUND::FLAG() { ExFlag_In = 0; }

}  // namespace game
