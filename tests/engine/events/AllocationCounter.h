#pragma once
// Heap allocations made so far by this test program (the global operator new is replaced to count them).
long allocationCount();
