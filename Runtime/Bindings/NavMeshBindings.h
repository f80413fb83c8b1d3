// What the navigation calls keep outside the managed objects, for tests.
#pragma once

// Native path records that managed NavMeshPath objects own now.
int GetLiveScriptingNavMeshPathCount();
