// The bases of the settings and service managers: global ones live for the process, level
// ones belong to the loaded level. A manager's name is its class name.
#pragma once

#include "Runtime/Objects/BaseObject.h"

class GameManager : public Object
{
    DUROZ_DECLARE_OBJECT_CLASS(GameManager, Object)
public:
    GameManager(MemoryLabel label, CreationMode mode) : Super(label, mode) {}
};

class LevelGameManager : public GameManager
{
    DUROZ_DECLARE_OBJECT_CLASS(LevelGameManager, GameManager)
public:
    LevelGameManager(MemoryLabel label, CreationMode mode) : Super(label, mode) {}
    const char* GetName() const override { return ClassIDToString(GetClassIDVirtual()); }
};

class GlobalGameManager : public GameManager
{
    DUROZ_DECLARE_OBJECT_CLASS(GlobalGameManager, GameManager)
public:
    GlobalGameManager(MemoryLabel label, CreationMode mode) : Super(label, mode) {}
    const char* GetName() const override { return ClassIDToString(GetClassIDVirtual()); }
};
