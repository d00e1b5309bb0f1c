#pragma once

// Sets up the heap for one conversion, before anything large is allocated.
void tuneHeapForConversion();
