#pragma once

// What the program sets for its own process, first thing in main() (before
// any thread starts and any date is read); the benchmarks do the same.
//  * The local time zone is named once (TZ=":/etc/localtime" when TZ is not
//    set): without it the C library looks at the zone file again at every
//    local time it converts, a file status call for every date a list reads.
//    The zone stays the one the system gives.
//  * The heap keeps up to 256 MB of what the program frees, so that the
//    small blocks of a list being read are not faulted in again for the
//    next; what a closed form freed is given back by ReleaseFreedMemory.
void SetUpProcess();

// Gives the heap's free pages back to the system (a form closed, a long
// list's reading done): without it the process keeps what its largest
// moment took.
void ReleaseFreedMemory();
