// Linked into every test program: its workers run at the normal priority.
//
// The program runs its calculation passes at the lowest priority and raises a pass only while a thread
// waits for its worker. A test polls for the state a worker brings about, and shares the machine with
// other work at the normal priority (other test programs, their X servers, a build): a lowered pass
// would get the processor only when all of that rests, and the test would meet its deadline instead of
// the state. The tests of the lowest priority itself turn it on for their own scope.

#include "platform/core/worker_thread.h"

namespace {

const bool normalPriority = [] {
    vendrel::SetIdlePriorityEnabled(false);
    return true;
}();

} // namespace
