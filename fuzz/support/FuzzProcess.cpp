#include "FuzzTarget.h"
#include "engine/Log.h"
#include "engine/Services.h"
#include "platform/OpenSslCipher.h"

#include <memory>

namespace vm_fuzz {

void SetUpProcess() {
    engine::Services::SetCipher(std::make_unique<platform::OpenSslCipher>());
    // Millions of runs: the readers' log lines would only cost time.
    engine::Debug::SetEnabled(false);
}

} // namespace vm_fuzz
