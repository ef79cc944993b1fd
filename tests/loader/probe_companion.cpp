// A stand-in companion library.
extern "C" __attribute__((visibility("default"))) int probe_answer() {
    return 42;
}
