// The process-wide batch state of the base device.
#pragma once

// The static batch index buffer lives from the first static batch until the device goes.
void ReleaseStaticBatchIndexBuffer();
