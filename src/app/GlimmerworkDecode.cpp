// The decoding helper: the program starts it for every read of outside data through
// FreeImage, so that a fault of the library ends this process and not the program with
// its open documents. It limits itself before it reads the file and leaves through
// _exit, so that nothing of the library runs after the reply is written.
#include <unistd.h>

#include "files/FreeImageHelper.h"
#include "platform/Sanitizers.h"

#if defined(GW_ADDRESS_SANITIZER)
// Sanitizer builds cannot limit the address space (the shadow memory is reserved up
// front): one allocation above the limit fails instead, and leaks of the library on its
// error paths are not this process's concern.
extern "C" const char* __asan_default_options() {
  return "allocator_may_return_null=1:max_allocation_size_mb=512:hard_rss_limit_mb=1536:detect_leaks=0";
}
#endif

int main(int argc, char** argv) { _exit(RunImageHelperRequest(argc, argv)); }
