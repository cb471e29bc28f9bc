// What the bench reads on its own test signal sets the floor of a reading: the
// window's leakage and float rounding are there with no device at all. A
// device's reading counts as its own only when it rises clearly above that.
#pragma once

namespace measure {

// A margin far above the repeatability of the deterministic readings, and
// small beside the 3 dB by which a component as large as the floor would lift it.
constexpr double kAboveFloorDb = 1.0;

inline bool risesAboveFloor(double readingDb, double floorDb) { return readingDb > floorDb + kAboveFloorDb; }

}  // namespace measure
