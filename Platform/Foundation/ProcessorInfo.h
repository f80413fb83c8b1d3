// The number of processors the system reports.
#pragma once

int GetProcessorCount();

// Test control: answer count instead of the system's number; 0 asks the system again.
void SetProcessorCountForTesting(int count);
