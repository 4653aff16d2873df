#include "game/Texts.h"

namespace game::texts {

std::vector<std::string> usedByCode() {
    return {kHintCaptionLock, kHintCaptionItem,     kSeasonSpring,       kSeasonSummer,   kSeasonAutumn,
            kSeasonWinter,    kAlreadyRunningTitle, kAlreadyRunningText, kMenuEffectsOn,  kMenuEffectsOff,
            kMenuMusicOn,     kMenuMusicOff,        kMenuLanguage,       kRecordingSaved, kRecordingNotSaved};
}

}  // namespace game::texts
