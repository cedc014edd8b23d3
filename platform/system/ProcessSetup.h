#pragma once

// What the program sets for its own process, first thing in main() (before
// any thread starts and any date is read); the benchmarks do the same.
//  * The local time zone is named once (TZ=":/etc/localtime" when TZ is not
//    set): without it the C library looks at the zone file again at every
//    local time it converts, a file status call for every date a list reads.
//    The zone stays the one the system gives.
//  * The heap keeps up to 256 MB of what the program frees: a grid's rows
//    are many small blocks, and a heap that gave them back to the system
//    would fault every page in again for the next list.
void SetUpProcess();
