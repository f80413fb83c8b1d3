#pragma once

// Seconds left for a download at its average rate since startTime (seconds since start-up; at
// least 0.1 s counts as elapsed). Nothing received with bytes outstanding: infinity; nothing
// outstanding: 0.
double EstimateDownloadTimeRemaining(int receivedBytes, int expectedBytes, double startTime);
