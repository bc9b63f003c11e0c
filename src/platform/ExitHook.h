#pragma once

// A hook for a process that ends through exit() without returning from
// main() (Qt's display plugin calls exit(1) once the display is lost): it is
// called on exit, on the thread that exits, before the static objects made
// after it is set go. What the program's pool threads use is made before
// it is set, so that it goes only after the hook has run: the workers' pool
// and their list. The cipher library's state is not cleaned up on exit at
// all (OpenSSL's own clean-up is switched off where this is its first use),
// so no thread still in a cipher call finds it gone. SIGPIPE is ignored from
// then on: a display's connection that closes under a write ends the
// process through exit() too, not by the signal. Set once per process; the
// hook decides whether it has anything to do. The static objects that pool
// work uses and that are made later are never destroyed (ReplacingFile's
// registries, say).
namespace ExitHook {

void set(void (*hook)());

} // namespace ExitHook
