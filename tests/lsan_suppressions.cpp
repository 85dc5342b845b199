// Leak-check suppressions for the sanitizer build: the desktop message bus library, which
// SDL opens with the display and the audio device, keeps allocations for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
