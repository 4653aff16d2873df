#pragma once

namespace testsupport {

// How many times this test program has asked for memory so far (operator new in every form).
long allocationCount();

}  // namespace testsupport
