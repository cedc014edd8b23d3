#pragma once

// `SBItemValue.ValueFlags`: 3 marks an entry added by the dictionary form; the
// bit below marks one removed from its list.  Removed entries keep their row
// so that the numbers records store keep their meaning and are never given
// again; lists and combos leave them out.
constexpr int DictEntryAdded = 3;
constexpr int DictEntryRemoved = 256;
