#pragma once

// The places a material line's quantity and price are typed, shown and
// printed with (its line dialog, the production and outsourcing orders' print).
inline constexpr int MaterialLinePlaces = 3;
