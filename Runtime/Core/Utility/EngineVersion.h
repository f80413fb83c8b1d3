// The engine's version, as serialized files, web requests and the start-up line carry it.
#pragma once

inline constexpr char kEngineVersion[] = "4.5.4p2";
inline constexpr char kEngineRevision[] = "d6bc257b4cfa";
