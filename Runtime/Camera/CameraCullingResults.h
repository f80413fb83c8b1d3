// What culling found for one camera render: made before Camera::Cull, read by Camera::Render,
// destroyed after it. The culling code fills it in.
#pragma once

struct CameraCullingResults
{
};
