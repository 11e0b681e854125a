// libFuzzer entry of one target, chosen when built: -DINDIGO_FUZZ_TARGET=sceneLoader (or inputTimeline,
// settingsStore). See scripts/fuzz.sh.
#include "fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::INDIGO_FUZZ_TARGET(data, size);
    return 0;
}
