#include "platform/ExitHook.h"

#include "platform/CooperativeThread.h"

#include <openssl/crypto.h>

#include <cstdlib>
#include <mutex>

namespace ExitHook {

void set(void (*hook)())
{
    static std::once_flag once;
    std::call_once(once, [hook] {
        // atexit runs its functions and the static objects' destructors in
        // the reverse order of their making.
        CooperativeThread::makeShared();
        OPENSSL_init_crypto(0, nullptr);
        std::atexit(hook);
    });
}

} // namespace ExitHook
