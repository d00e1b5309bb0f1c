#pragma once

// Sets up the heap for one conversion, before anything large is allocated.
void tuneHeapForConversion();

// Between reading a model and writing it: gives the pages that the reader freed back to the
// system. The writers' records are of other sizes, so those pages would mostly stay unused
// and only add to the peak.
void releaseFreedMemory();
