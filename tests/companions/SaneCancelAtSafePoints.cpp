// SANE's test device, scanning in this process, hands its page over through a pipe from a
// reader thread of its own, which it stops (at a cancel, and at the end of every page) by
// closing the pipe and then cancelling the thread. The thread asked for asynchronous
// cancellation, so it can be stopped anywhere: a reader that is ending by itself at that
// moment (told that the pipe closed, or done with its last block) can be stopped inside
// the memory allocator or its own thread teardown with one of the allocator's locks held,
// and every later allocation of this process then waits for ever.
//
// This test program therefore keeps every thread's cancellation deferred: a reader is
// stopped only where it waits (writing to its pipe, sleeping), which is where the device
// stops it in practice. The definition below takes the place of the C library's for the
// backend (the program exports it, tests/CMakeLists.txt).
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <pthread.h>

namespace {

using TSetCancelType = int (*)(int, int*);

TSetCancelType RealSetCancelType() {
  static const TSetCancelType Real = reinterpret_cast<TSetCancelType>(dlsym(RTLD_NEXT, "pthread_setcanceltype"));
  return Real;
}

}  // namespace

extern "C" int pthread_setcanceltype(int Type, int* OldType) {
  const TSetCancelType Real = RealSetCancelType();
  if (!Real) return ENOSYS;
  return Real(Type == PTHREAD_CANCEL_ASYNCHRONOUS ? PTHREAD_CANCEL_DEFERRED : Type, OldType);
}

namespace {

// What a backend finds when it asks for asynchronous cancellation.
TEST(SaneCancelAtSafePoints, ABackendThatAsksForAsynchronousCancellationGetsDeferredCancellation) {
  // The name as a shared library looks it up: this program's definition.
  const auto Found = reinterpret_cast<TSetCancelType>(dlsym(RTLD_DEFAULT, "pthread_setcanceltype"));
  ASSERT_NE(Found, nullptr);
  EXPECT_NE(Found, RealSetCancelType());
  int Old = -1, Now = -1;
  ASSERT_EQ(Found(PTHREAD_CANCEL_ASYNCHRONOUS, &Old), 0);
  ASSERT_EQ(Found(Old, &Now), 0);
  EXPECT_EQ(Old, PTHREAD_CANCEL_DEFERRED);
  EXPECT_EQ(Now, PTHREAD_CANCEL_DEFERRED);
}

}  // namespace
