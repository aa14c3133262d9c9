#pragma once
// Counts heap allocations made while counting is switched on (this test
// executable replaces the global operator new).

namespace fl::test {

void StartCountingAllocations();
// Stops counting and returns the allocations since the start.
long StopCountingAllocations();

}  // namespace fl::test
