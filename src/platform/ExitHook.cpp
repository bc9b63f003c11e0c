#include "platform/ExitHook.h"

#include "platform/CooperativeThread.h"

#include <openssl/crypto.h>

#include <csignal>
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
        // OpenSSL's clean-up at exit is left out: a thread that still uses
        // it as the process exits (a cipher call under way, a thread's
        // state freed as it ends) would find it gone, and the end frees its
        // memory anyway. Only the first call that asks for something
        // decides (one without options decides nothing); where OpenSSL was
        // used before this one, its clean-up was registered before the hook
        // and runs after it. The ciphers and digests are what the store's
        // first connection asks for anyway.
        OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT | OPENSSL_INIT_ADD_ALL_CIPHERS | OPENSSL_INIT_ADD_ALL_DIGESTS,
                            nullptr);
        // A write to a connection whose other end has gone (the display's)
        // fails rather than ending the process by SIGPIPE: the display's
        // loss is then seen, and ends the process through exit().
        std::signal(SIGPIPE, SIG_IGN);
        std::atexit(hook);
    });
}

} // namespace ExitHook
