#pragma once

// The benchmark process's own memory, from /proc/self, in megabytes.
double residentMb();
// The peak since the start or since resetPeakResident().
double peakResidentMb();
void resetPeakResident();
