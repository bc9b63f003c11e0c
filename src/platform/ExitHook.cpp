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
        // OpenSSL registers its clean-up at the first call that asks it for
        // something: one without options registers nothing. The ciphers and
        // digests are what the store's first connection asks for anyway.
        OPENSSL_init_crypto(OPENSSL_INIT_ADD_ALL_CIPHERS | OPENSSL_INIT_ADD_ALL_DIGESTS, nullptr);
        std::atexit(hook);
    });
}

} // namespace ExitHook
