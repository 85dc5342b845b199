// Leak-check suppressions for the sanitizer build: the desktop message bus library, which
// SDL opens with the display and the audio device, and glibc's locale loader, which keeps what it
// loads for a named locale for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:_nl_find_locale\n";
}
